#include "CommandStrings.h"

#include "CommandIds.h"
#include "StandardIds.h"

namespace
{
const CCommandString COMMAND_STRINGS[] = {
    {ID_SIM_START, "Start", "Starts the simulation", ""},
    {ID_SIM_STEP, "Step", "Steps one turn of simulation", ""},
    {ID_SIM_STOP, "Stop", "Stops the simulation", ""},
    {ID_SLIDE_ERASE, "Erase", "Erases the entire slide", ""},
    {ID_SLIDE_FILL, "Fill", "Fills the slide with a solid block of cells", ""},
    {ID_SLIDE_RANDOM, "Random", "Places random cells onto the slide", ""},
    {ID_CONFIG, "Config...", "Change the configuration", ""},
    {ID_APP_EXIT, "E&xit", "Quit the application; prompts to save documents", "Exit"},
    {ID_VIEW_AUTO_SPIN, "Auto Spin", "Spins the slide on its x,y,z axises", ""},
    {ID_VIEW_AUTO_SPAWN, "Auto Spawn",
     "When cells drop below a certain threshold, more cells are added", ""},
    {ID_VIEW_TOOLBAR, "&Toolbar", "Show or hide the toolbar", "Toggle ToolBar"},
    {ID_VIEW_STATUS_BAR, "&Status Bar", "Show or hide the status bar", "Toggle StatusBar"},
    {ID_VIEW_LIFE_RULES, "&Life Rules", "Show or hide Life Rules", "Toggle Life Rules"},
    {ID_APP_ABOUT, "&About Ostrel...", "Display program information, version number and copyright",
     "About"},
    {ID_SLIDE_2D, "2D", "Creates a 2D slide with original rules", ""},
    {ID_SLIDE_3D, "3D", "Creates a 3D slide with 3D rules", ""},
    {ID_VIEW_ZOOM_OUT, "Zoom Out", "Zooms the slide out", ""},
    {ID_VIEW_ZOOM_IN, "Zoom In", "Zooms the slide in", ""},
    {ID_FILE_NEW, "New", "Create a new document", "New"},
    {ID_FILE_OPEN, "Open", "Open an existing document", "Open"},
    {ID_FILE_SAVE, "Save", "Save the active document", "Save"},
    {ID_EDIT_UNDO, "Undo", "Undo the last action", "Undo"},
    {ID_EDIT_CUT, "Cut", "Cut the selection and put it on the Clipboard", "Cut"},
    {ID_EDIT_COPY, "Copy", "Copy the selection and put it on the Clipboard", "Copy"},
    {ID_EDIT_PASTE, "Paste", "Insert Clipboard contents", "Paste"},
    {ID_NEXT_PANE, "Next Pane", "Switch to the next window pane", "Next Pane"},
    {ID_PREV_PANE, "Previous Pane", "Switch back to the previous window pane", "Previous Pane"},
};
} // namespace

const CCommandString* FindCommandString(int id)
{
    for (const CCommandString& entry : COMMAND_STRINGS)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

QString LoadString(int id)
{
    switch (id)
    {
    case AFX_IDS_APP_TITLE:
        return QStringLiteral("Ostrel");
    case AFX_IDS_IDLEMESSAGE:
        return QStringLiteral("Ready");
    case ID_INDICATOR_CAPS:
        return QStringLiteral("CAP");
    case ID_INDICATOR_NUM:
        return QStringLiteral("NUM");
    case ID_INDICATOR_SCRL:
        return QStringLiteral("SCRL");
    default:
        return {};
    }
}

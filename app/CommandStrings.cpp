// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandStrings.h"

#include "CommandIds.h"
#include "StandardIds.h"

#include <QCoreApplication>

namespace
{
constexpr char CONTEXT[] = "CommandStrings";

// Marks a text of the table for translation; the accessors look it up at run time.
#define T(text) QT_TRANSLATE_NOOP("CommandStrings", text)

const CCommandString COMMAND_STRINGS[] = {
    {ID_SIM_START, T("Start"), T("Starts the simulation"), ""},
    {ID_SIM_STEP, T("Step"), T("Steps one turn of simulation"), ""},
    {ID_SIM_STOP, T("Stop"), T("Stops the simulation"), ""},
    {ID_SLIDE_ERASE, T("Erase"), T("Erases the entire slide"), ""},
    {ID_SLIDE_FILL, T("Fill"), T("Fills the slide with a solid block of cells"), ""},
    {ID_SLIDE_RANDOM, T("Random"), T("Places random cells onto the slide"), ""},
    {ID_CONFIG, T("Config..."), T("Change the configuration"), ""},
    {ID_FILE_OPEN, T("&Open..."), T("Open an existing document"), T("Open")},
    {ID_FILE_SAVE, T("&Save"), T("Save the active document"), T("Save")},
    {ID_FILE_SAVE_AS, T("Save &As..."), T("Save the active document with a new name"),
     T("Save As")},
    {ID_FILE_SAVE_PICTURE, T("Save &Picture..."),
     T("Save the picture of the slide, overlay included, as a PNG or JPEG image"), ""},
    {ID_APP_EXIT, T("E&xit"), T("Quit the application; prompts to save documents"), T("Exit")},
    {ID_VIEW_AUTO_SPIN, T("Auto Spin"), T("Spins the slide on its x,y,z axises"), ""},
    {ID_VIEW_AUTO_SPAWN, T("Auto Spawn"),
     T("When cells drop below a certain threshold, more cells are added"), ""},
    {ID_VIEW_TOOLBAR, T("&Toolbar"), T("Show or hide the toolbar"), T("Toggle ToolBar")},
    {ID_VIEW_STATUS_BAR, T("&Status Bar"), T("Show or hide the status bar"), T("Toggle StatusBar")},
    {ID_VIEW_LIFE_RULES, T("&Life Rules"), T("Show or hide Life Rules"), T("Toggle Life Rules")},
    {ID_VIEW_POPULATION, T("&Population"),
     T("Show or hide the plot of the population and of births, stable cells and deaths"),
     T("Toggle Population")},
    {ID_APP_ABOUT, T("&About Ostrel..."),
     T("Display program information, version number and copyright"), T("About")},
    {ID_SLIDE_2D, T("2D"), T("Creates a 2D slide with original rules"), ""},
    {ID_SLIDE_3D, T("3D"), T("Creates a 3D slide with 3D rules"), ""},
    {ID_VIEW_ZOOM_OUT, T("Zoom Out"), T("Zooms the slide out"), ""},
    {ID_VIEW_ZOOM_IN, T("Zoom In"), T("Zooms the slide in"), ""},
    {ID_FILE_NEW, T("New"), T("Create a new document"), T("New")},
    {ID_EDIT_UNDO, T("Undo"), T("Undo the last action"), T("Undo")},
    {ID_EDIT_CUT, T("Cut"), T("Cut the selection and put it on the Clipboard"), T("Cut")},
    {ID_EDIT_COPY, T("Copy"), T("Copy the selection and put it on the Clipboard"), T("Copy")},
    {ID_EDIT_PASTE, T("Paste"), T("Insert Clipboard contents"), T("Paste")},
    {ID_NEXT_PANE, T("Next Pane"), T("Switch to the next window pane"), T("Next Pane")},
    {ID_PREV_PANE, T("Previous Pane"), T("Switch back to the previous window pane"),
     T("Previous Pane")},
};

#undef T

QString Translate(const char* text)
{
    return *text ? QCoreApplication::translate(CONTEXT, text) : QString();
}
} // namespace

QString CCommandString::Menu() const
{
    return Translate(menuText);
}

QString CCommandString::Prompt() const
{
    return Translate(prompt);
}

QString CCommandString::ToolTip() const
{
    return Translate(toolTip);
}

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
        return QCoreApplication::translate(CONTEXT, "Ostrel");
    case AFX_IDS_IDLEMESSAGE:
        return QCoreApplication::translate(CONTEXT, "Ready");
    case ID_INDICATOR_CAPS:
        return QCoreApplication::translate(CONTEXT, "CAP");
    case ID_INDICATOR_NUM:
        return QCoreApplication::translate(CONTEXT, "NUM");
    case ID_INDICATOR_SCRL:
        return QCoreApplication::translate(CONTEXT, "SCRL");
    default:
        return {};
    }
}

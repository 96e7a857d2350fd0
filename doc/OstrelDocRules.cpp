#include "app/Resource.h"
#include "doc/OstrelDoc.h"
#include "doc/RulesPanel.h"
#include "doc/RulesPanelLogic.h"
#include "framework/ControlBars.h"
#include "framework/FrameWnd.h"
#include "framework/WinApp.h"

namespace
{
// The Life Rules panel of the main window, or null while there is no main window or it has
// no such panel.
CRulesPanel* FindRulesPanel()
{
    const CFrameWnd* frame = AfxGetMainWnd();
    if (!frame)
        return nullptr;
    QWidget* content = frame->GetDialogBarContent(ID_VIEW_LIFE_RULES);
    if (!content)
        return nullptr;
    if (auto* panel = qobject_cast<CRulesPanel*>(content))
        return panel;
    return content->findChild<CRulesPanel*>();
}
} // namespace

void COstrelDoc::UpdateRulesPanel()
{
    // A hidden panel is filled too: it shows the rules when it comes back.
    if (CRulesPanel* panel = FindRulesPanel())
        PushRules(m_slide, panel);
}

void COstrelDoc::OnCommit()
{
    CRulesPanel* panel = FindRulesPanel();
    if (!panel)
        return;
    PullRules(panel, m_slide);
    if (CStatusBar* bar = AfxGetMainWnd()->GetMessageBar())
        bar->SetWindowText(QStringLiteral("Rules have been updated!"));
}

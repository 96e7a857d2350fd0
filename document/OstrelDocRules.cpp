#include "OstrelDoc.h"

#include "DocumentHost.h"
#include "RulesPanel.h"
#include "RulesPanelLogic.h"

#include <QString>

void COstrelDoc::UpdateRulesPanel()
{
    // A hidden panel is filled too: it shows the rules when it comes back.
    if (CRulesPanel* panel = m_host ? m_host->GetRulesPanel() : nullptr)
        PushRules(m_slide, panel);
}

void COstrelDoc::OnCommit()
{
    CRulesPanel* panel = m_host ? m_host->GetRulesPanel() : nullptr;
    if (!panel)
        return;
    PullRules(panel, m_slide);
    m_host->SetMessageText(QStringLiteral("Rules have been updated!"));
}

// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OstrelDoc.h"

#include "DocumentHost.h"
#include "RuleNotation.h"
#include "RulesPanel.h"

#include <QCoreApplication>
#include <QString>

void COstrelDoc::UpdateRulesPanel()
{
    // A hidden panel is filled too: it shows the rules when it comes back.
    if (CRulesPanel* panel = m_host ? m_host->GetRulesPanel() : nullptr)
        panel->SetRules(GetRules(m_slide));
}

void COstrelDoc::OnCommit()
{
    CRulesPanel* panel = m_host ? m_host->GetRulesPanel() : nullptr;
    if (!panel)
        return;
    CRules rules;
    CRuleError error;
    if (!panel->GetCommitRules(rules, error))
    {
        panel->MarkRuleError(error);
        m_host->SetMessageText(panel->RuleErrorText(error));
        return;
    }
    // A preset chosen by name does all that its command does: the box and the zoom too.
    switch (panel->GetChosenPreset())
    {
    case ERulePreset::Preset2D:
        OnSlide2D();
        break;
    case ERulePreset::Preset3D:
        OnSlide3D();
        break;
    case ERulePreset::None:
        SetRules(m_slide, rules);
        UpdateRulesPanel(); // a typed rule shows in the boxes, in its canonical text
        break;
    }
    m_host->SetMessageText(QCoreApplication::translate("COstrelDoc", "Rules have been updated!"));
}

// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class CRulesPanel;
class QString;

// What the document asks of the window around it: the Life Rules panel it fills and reads,
// and the status bar's message pane. The main frame implements it and hands itself to the
// document; a document without a host leaves both alone.
class COstrelDocHost
{
public:
    virtual ~COstrelDocHost() = default;

    // The panel, or null when the window has none.
    virtual CRulesPanel* GetRulesPanel() const = 0;
    // Shows the text in the status bar's message pane, if there is one.
    virtual void SetMessageText(const QString& text) = 0;
};

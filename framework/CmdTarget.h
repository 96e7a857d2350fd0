// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <vector>

// The state a command's update handler sets for its menu item or toolbar button.
class CCmdUI
{
public:
    explicit CCmdUI(int id) : m_nID(id) {}

    void Enable(bool on = true)
    {
        m_enabled = on;
        m_enableSet = true;
    }
    void SetCheck(int check = 1)
    {
        m_checked = check != 0;
        m_checkSet = true;
    }

    int m_nID;
    bool m_enabled = true;
    bool m_checked = false;
    bool m_enableSet = false;
    bool m_checkSet = false;
};

// What a routed command asks of a table: run the handler, run the update handler, or only
// say whether a handler exists (a command nobody handles is shown disabled).
enum class CCmdCode
{
    Execute,
    Update,
    Probe
};

// One entry of a command table: a plain handler, an extended handler that receives the id
// and says whether it handled it, or an update handler.
struct CCommandEntry
{
    int id;
    std::function<void()> command;
    std::function<bool(int)> commandEx;
    std::function<void(CCmdUI&)> update;
};

// Anything that handles commands through tables of command ids. Each class of a hierarchy
// adds one table in its constructor; a derived class's table is tried before its base's,
// and within a table the first entry for the id wins.
class CCmdTarget
{
public:
    virtual ~CCmdTarget() = default;

    // True when a table of this target (or of the targets it routes to) took the command.
    virtual bool OnCmdMsg(int id, CCmdCode code, CCmdUI* ui);

    static CCommandEntry Command(int id, std::function<void()> handler);
    static CCommandEntry CommandEx(int id, std::function<bool(int)> handler);
    static CCommandEntry CommandUpdate(int id, std::function<void(CCmdUI&)> handler);

protected:
    void AddCommandTable(std::vector<CCommandEntry> table);

private:
    std::vector<std::vector<CCommandEntry>> m_tables; // base class first
};

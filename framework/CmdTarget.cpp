// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CmdTarget.h"

#include <utility>

bool CCmdTarget::OnCmdMsg(int id, CCmdCode code, CCmdUI* ui)
{
    for (auto table = m_tables.rbegin(); table != m_tables.rend(); ++table)
    {
        for (const CCommandEntry& entry : *table)
        {
            if (entry.id != id)
                continue;
            switch (code)
            {
            case CCmdCode::Execute:
                if (entry.command)
                {
                    entry.command();
                    return true;
                }
                if (entry.commandEx && entry.commandEx(id))
                    return true;
                break;
            case CCmdCode::Update:
                if (entry.update && ui)
                {
                    entry.update(*ui);
                    return true;
                }
                break;
            case CCmdCode::Probe:
                if (entry.command || entry.commandEx)
                    return true;
                break;
            }
        }
    }
    return false;
}

CCommandEntry CCmdTarget::Command(int id, std::function<void()> handler)
{
    return {id, std::move(handler), {}, {}};
}

CCommandEntry CCmdTarget::CommandEx(int id, std::function<bool(int)> handler)
{
    return {id, {}, std::move(handler), {}};
}

CCommandEntry CCmdTarget::CommandUpdate(int id, std::function<void(CCmdUI&)> handler)
{
    return {id, {}, {}, std::move(handler)};
}

void CCmdTarget::AddCommandTable(std::vector<CCommandEntry> table)
{
    m_tables.push_back(std::move(table));
}

// platform/ui/CommandTarget.cpp — command maps and the two routing entry points.
#include "CommandTarget.h"

template <class H>
const H* CommandTarget::Find(const std::vector<Entry<H>>& entries, unsigned id)
{
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)  // newest registration first
        if (id >= it->first && id <= it->last && it->handler) return &it->handler;
    return nullptr;
}

bool CommandTarget::OnCmdMsg(unsigned id, CmdMsg kind, CmdUI* ui)
{
    return HandleOwnCmdMsg(id, kind, ui);
}

bool CommandTarget::HandleOwnCmdMsg(unsigned id, CmdMsg kind, CmdUI* ui)
{
    switch (kind) {
        case CmdMsg::Command:
            if (const CommandHandler* found = Find(m_commands, id)) {
                const CommandHandler handler = *found;  // the handler may change or close us
                handler(id);
                return true;
            }
            return false;
        case CmdMsg::Query:
            return Find(m_commands, id) != nullptr;
        case CmdMsg::Update:
            if (const UpdateHandler* found = Find(m_updates, id); found && ui) {
                const UpdateHandler handler = *found;
                handler(*ui);
                return true;
            }
            return false;
    }
    return false;
}

void CommandTarget::OnCommand(unsigned id, std::function<void()> handler)
{
    OnCommandRange(id, id, [handler = std::move(handler)](unsigned) { handler(); });
}

void CommandTarget::OnCommandRange(unsigned first, unsigned last, CommandHandler handler)
{
    m_commands.push_back({first, last, std::move(handler)});
}

void CommandTarget::OnUpdateCommand(unsigned id, UpdateHandler handler)
{
    OnUpdateCommandRange(id, id, std::move(handler));
}

void CommandTarget::OnUpdateCommandRange(unsigned first, unsigned last, UpdateHandler handler)
{
    m_updates.push_back({first, last, std::move(handler)});
}

bool RouteCommand(CommandTarget& root, unsigned id)
{
    return root.OnCmdMsg(id, CmdMsg::Command, nullptr);
}

void RouteUpdate(CommandTarget& root, CmdUI& ui, bool disableIfNoHandler)
{
    ui.BeginUpdate();
    root.OnCmdMsg(ui.Id(), CmdMsg::Update, &ui);
    if (!disableIfNoHandler) return;
    // The update rule may live anywhere on the route, the command handler somewhere else: the
    // element is enabled when the rule allows it and some object on the route runs the id.
    const bool ruleAllows = !ui.EnableChanged() || ui.EnabledByHandler();
    ui.Enable(ruleAllows && root.OnCmdMsg(ui.Id(), CmdMsg::Query, nullptr));
}

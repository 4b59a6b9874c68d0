// shell/FrameToolWindows.cpp — the main frame's filter windows and tool windows.
#include "FrameToolWindows.h"

#include "FilterCommands.h"
#include "FilterDialogServices.h"
#include "MainFrame.h"

#include "dialogs/filter/FilterDialog.h"
#include "engine/RunGlobals.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ToolWindow.h"

CFrameToolWindows::CFrameToolWindows(CMainFrame& frame) : m_frame(frame) {}

void CFrameToolWindows::OpenFilterDialog(const FilterCommand& command)
{
    QPointer<QWidget>& slot =
        command.sharedSimple ? m_simpleFilterDialog : m_filterDialogs[command.filterType];
    // The shared window of the simple filters is set up for one of them at a time: asked for
    // another, it closes and opens again for the filter chosen (not while a run may use it).
    if (auto* shown = dynamic_cast<CFilterDialog*>(slot.data());
        command.sharedSimple && shown && shown->GetFilterType() != command.filterType &&
        !g_bRunActive) {
        if (shown->close()) delete shown;  // now, not later: the factory makes the new one at once
    }
    QWidget* window = slot.data();
    CreateFilterDialogThroughHook(command.filterType, QString(), &window, true);
    slot = window;
}

QWidget* CFrameToolWindows::FilterDialog(unsigned commandId) const
{
    const FilterCommand* row = FindFilterCommand(commandId);
    if (!row) return nullptr;
    if (row->sharedSimple) return m_simpleFilterDialog.data();
    const auto it = m_filterDialogs.find(row->filterType);
    return it == m_filterDialogs.end() ? nullptr : it->second.data();
}

void CFrameToolWindows::SetProvider(unsigned commandId, ToolWindowProvider provider)
{
    m_providers[commandId] = std::move(provider);
}

void CFrameToolWindows::UpdateToolWindowCommand(const ToolWindowRow& tool, CmdUI& ui) const
{
    const auto it = m_providers.find(tool.commandId);
    const bool available = it != m_providers.end();
    ui.Enable(available);
    if (tool.rule == ToolWindowRule::Toggle)
        ui.SetCheck(available && it->second.existing() ? 1 : 0);
}

void CFrameToolWindows::RunToolWindowCommand(const ToolWindowRow& tool)
{
    const auto it = m_providers.find(tool.commandId);
    if (it == m_providers.end()) return;
    const ToolWindowProvider provider = it->second;
    QWidget* window = provider.existing();
    if (!window) {
        provider.open();
        if (QWidget* opened = provider.existing())
            m_frame.LendCommandKeys(opened, LentCommands(tool.lent));
        return;
    }
    switch (tool.rule) {
        case ToolWindowRule::ShowOnce:
            break;
        case ToolWindowRule::Raise:
            BringToolWindowToTop(window);
            break;
        case ToolWindowRule::Toggle:
            if (provider.close)
                provider.close();
            else
                window->close();
            break;
    }
}

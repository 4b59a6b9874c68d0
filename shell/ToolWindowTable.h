// shell/ToolWindowTable.h — the single-instance tool windows the main frame's commands open,
// and what a command does when its window already exists. Each window is made by a factory
// that its library installs on the frame (CMainFrame::SetToolWindowFactory); a window whose
// library has not installed one does not exist yet, and its command is disabled.
#pragma once
#include "WavorCommandIds.h"

#include <array>
#include <span>

enum class ToolWindowRule {
    ShowOnce,  // exists: nothing happens (not even raised)
    Raise,     // exists: brought to the top
    Toggle,    // exists: closed; the item is checked while the window exists
};

// Which of the main window's keys still work while the tool window is active.
enum class LentKeys {
    None,             // its keys are its own: a window that edits, runs or controls something
    Display,          // it only shows things: the play keys and the file keys (LentCommands)
    DisplayButEnter,  // the same without Enter (pause), which commits a value typed in its fields
};

struct ToolWindowRow {
    unsigned commandId;
    ToolWindowRule rule;
    const char* name;  // for traces
    LentKeys lent = LentKeys::None;
};

// clang-format off
inline constexpr std::array<ToolWindowRow, 9> kToolWindows{{
    {AppCmd::kMultiFilter,   ToolWindowRule::ShowOnce, "multi-filter"},
    {AppCmd::kBatchEditor,   ToolWindowRule::Raise,    "batch editor"},
    {AppCmd::kXYDisplay,     ToolWindowRule::Toggle,   "XY display",        LentKeys::DisplayButEnter},
    {AppCmd::kTimeDisplay,   ToolWindowRule::Toggle,   "time display",      LentKeys::Display},
    {AppCmd::kVolumeControl, ToolWindowRule::Toggle,   "output volume"},
    {AppCmd::kSpectrum,      ToolWindowRule::Toggle,   "spectrum analyser", LentKeys::DisplayButEnter},
    {AppCmd::kHistoryWindow, ToolWindowRule::Toggle,   "fast-edit history"},
    {AppCmd::kDebugWindow,   ToolWindowRule::Toggle,   "debug window"},
    {AppCmd::kRipCd,         ToolWindowRule::Raise,    "CD ripper"},
}};
// clang-format on

const ToolWindowRow* FindToolWindowRow(unsigned commandId);
// The main window's commands whose keys a tool window of the row lends (UiMainFrame::
// LendCommandKeys): play or stop (Space), pause (Enter), go to end (Home), record, open, save
// and print; none for LentKeys::None.
std::span<const unsigned> LentCommands(LentKeys lent);

#include "platform/ui/ToolWindow.h"

#include <functional>

class QWidget;

// What the frame needs of one tool window's library: the window now (null when closed) and
// how to open it (make it, store it in its global, show it).
struct ToolWindowProvider {
    std::function<QWidget*()> existing;
    std::function<void()> open;
    // How the toggle command closes the window; empty: as the user closes it (QWidget::close).
    std::function<void()> close;
};

// The provider of a window kept in a global of the single-instance kind (ToolWindow.h).
template <class W, class Make>
ToolWindowProvider MakeToolWindowProvider(W*& global, Make make)
{
    W** slot = &global;
    ToolWindowProvider provider;  // close: as the user closes it
    provider.existing = [slot]() -> QWidget* { return *slot; };
    provider.open = [slot, make] { OpenToolWindow(*slot, make); };
    return provider;
}

// shell/FrameToolWindows.h — CFrameToolWindows: the main frame's single-instance windows: the
// filter windows its filter commands open (one per filter type, one shared by the six simple
// filters) and the tool windows of ToolWindowTable.h (analyser, XY display, time display,
// record window...), whose libraries install their providers here. The frame holds it and
// registers the commands that reach it. GUI thread only.
#pragma once
#include "ToolWindowTable.h"

#include <QPointer>
#include <map>

class CMainFrame;
class CmdUI;
struct FilterCommand;
class QWidget;

class CFrameToolWindows {
public:
    // Tool windows opened lend their command keys to the frame (UiMainFrame::LendCommandKeys).
    explicit CFrameToolWindows(CMainFrame& frame);

    // The libraries that build a tool window install its provider.
    void SetProvider(unsigned commandId, ToolWindowProvider provider);
    // The filter dialog a filter command has open (the shared simple-filter window for the
    // six simple filters), or null.
    QWidget* FilterDialog(unsigned commandId) const;

    // A filter command: opens (or brings up) the window of its filter.
    void OpenFilterDialog(const FilterCommand& command);
    // A tool window command: opens the window, or acts on the open one by the row's rule.
    void RunToolWindowCommand(const ToolWindowRow& tool);
    // Enabled when a provider is installed; a toggle is checked while its window exists.
    void UpdateToolWindowCommand(const ToolWindowRow& tool, CmdUI& ui) const;

private:
    CMainFrame& m_frame;
    std::map<unsigned, ToolWindowProvider> m_providers;
    std::map<int, QPointer<QWidget>> m_filterDialogs;  // by filter type
    QPointer<QWidget> m_simpleFilterDialog;            // the six simple filters' window
};

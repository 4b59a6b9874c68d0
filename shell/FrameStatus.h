// shell/FrameStatus.h — CFrameStatus: the main frame's status bar and what it shows: the text
// of pane 0, the five information panes (channels, sample rate, bits, time, free disk space)
// by the active window, and the program's status progress with its wait cursor and the run
// timer that follows the run's progress (CRunProgress). It is the program's IShellStatus; the frame
// installs it when built and it removes itself when destroyed. The frame holds it and keeps the
// coordination (the pane handlers' registration, the timer messages). GUI thread only.
#pragma once
#include "engine/ShellStatus.h"

#include <cstdint>

class CMainFrame;
class CmdUI;
class CStatusBarWithProgress;

class CFrameStatus : public IShellStatus {
public:
    static constexpr int kProgressTimerMs = 1000;
    static constexpr int kProgressWidthPx = 100;

    // Builds the status bar on the frame (the frame owns the widget) with the five panes, the
    // embedded progress indicator and its Cancel button (the frame's kStatusCancel command).
    explicit CFrameStatus(CMainFrame& frame);
    ~CFrameStatus() override;
    CFrameStatus(const CFrameStatus&) = delete;
    CFrameStatus& operator=(const CFrameStatus&) = delete;

    CStatusBarWithProgress* Bar() const { return m_bar; }

    // Pane 0's text; UpdateIdleElements runs and the bar repaints at once.
    void SetStatusText(const QString& text) override;
    void SetStatusTextId(int stringId) override;

    // Progress over [begin, end] in pane 0 and the indicator; withTimer starts the frame's
    // run timer (CMainFrame::kProgressTimerId), whose ticks call OnProgressTimer.
    void BeginProgress(int64_t begin, int64_t end, bool withTimer);
    void SetProgress(int64_t position);
    void EndProgress() override;
    bool IsProgressActive() const { return m_active; }
    // The run timer's tick: follows the run's position and ends the progress once g_bAbort is set.
    void OnProgressTimer();
    // The percentage the progress shows: (position - begin) x 100 / (end - begin), truncated
    // toward zero; 0 for an empty range.
    static int ProgressPercent(int64_t begin, int64_t end, int64_t position);

    // IShellStatus (the rest)
    void BeginStatusProgress(int64_t start, int64_t end) override;
    void SetStatusProgress(int64_t position) override;
    void EndStatusProgress() override;
    int SetProgressDlgPos(int64_t position) override;
    void BeginProgress(int64_t start, int64_t end) override;

    // The information panes' update handlers; none changes a pane during a filter run.
    void UpdateChannels(CmdUI& ui);
    void UpdateSampleRate(CmdUI& ui);
    void UpdateBits(CmdUI& ui);
    void UpdateTime(CmdUI& ui);
    void UpdateDiskFree(CmdUI& ui);

private:
    void UpdateProgressText();
    // Wait cursor of a status progress (kept balanced).
    void ShowWaitCursor();
    void EndWaitCursor();

    CMainFrame& m_frame;
    CStatusBarWithProgress* m_bar = nullptr;
    int64_t m_begin = 0;
    int64_t m_end = 0;
    int64_t m_position = 0;
    bool m_active = false;
    bool m_waitCursorShown = false;
};

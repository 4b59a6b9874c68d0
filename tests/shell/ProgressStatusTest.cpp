// tests/shell/ProgressStatusTest.cpp — the progress and status facility: the status bar's
// embedded progress indicator and Cancel button, the percentage, the run timer that follows
// the run's position (CRunProgress) through a real run, the status service's calls and the wait
// cursor.
#include "shell/MainFrame.h"

#include "shell/FrameStatus.h"
#include "shell/OvGlobals.h"
#include "shell/StatusBarWithProgress.h"

#include "engine/RunGlobals.h"
#include "engine/RunProgress.h"
#include "engine/ShellStatus.h"
#include "engine/WaveIO.h"
#include "platform/messages/StringIds.h"
#include "platform/ui/WindowTimers.h"
#include "tests/shell/RunFlagsGuard.h"
#include "tests/support/ProgressRun.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The leftmost pane shows the percentage while progress runs and the message text otherwise, so
// the tests read both from here.
QString Pane0(const CMainFrame& frame)
{
    return frame.StatusBar()->PaneText(0);
}

}  // namespace

// The percentage is the part of the range covered, (pos - begin) / (end - begin), cut and not
// rounded: 999 of 1000 stays at 99% and 1 of 3 gives 33%, so 100% appears only once the end is
// reached.
TEST(ProgressStatus, PercentIsTruncatedTowardZero)
{
    // clang-format off
    struct PercentCase { const char* name; int64_t begin, end, pos; const char* text; int bar; };
    // The last three rows are the edges: -5 of 1000 is -0.5%, which truncates to 0 where rounding
    // down would give -1; 2^39 of 2^40 does not fit in 32 bits; and 10 to 10 has no length to
    // divide by, so it has to answer 0%.
    const PercentCase kCases[] = {
        {"start",            0, 1000,    0,   "0%",   0},
        {"just below end",   0, 1000,  999,  "99%",  99},
        {"end",              0, 1000, 1000, "100%", 100},
        {"offset range",   100,  200,  150,  "50%",  50},
        {"thirds",           0,    3,    1,  "33%",  33},
        {"before begin",     0, 1000,   -5,   "0%",   0},
        {"64-bit range",     0, int64_t(1) << 40, int64_t(1) << 39, "50%", 50},
        {"empty range",     10,   10,   10,   "0%",   0},
    };
    // clang-format on
    COvGlobals globals;
    CMainFrame frame(globals);
    for (const PercentCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The third argument asks for the run timer. With false the position comes only from the
        // SetProgress call below.
        frame.Status().BeginProgress(c.begin, c.end, false);
        frame.Status().SetProgress(c.pos);
        EXPECT_EQ(Pane0(frame), c.text);
        EXPECT_EQ(frame.StatusBar()->ProgressControl()->value(), c.bar);
        // All cases share one frame, so each must end its progress before the next begins with
        // another range.
        frame.Status().EndProgress();
    }
}

TEST(ProgressStatus, BeginShowsAndEndHidesTheIndicator)
{
    COvGlobals globals;
    CMainFrame frame(globals);
    // Qt's isVisible() is false for a child of a hidden window, so without this the checks for a
    // visible indicator would fail.
    frame.show();
    const CStatusBarWithProgress* bar = frame.StatusBar();
    EXPECT_FALSE(bar->ProgressControl()->isVisible());
    EXPECT_FALSE(bar->CancelButton()->isVisible());

    frame.Status().BeginProgress(0, 400, false);
    EXPECT_TRUE(frame.Status().IsProgressActive());
    EXPECT_TRUE(bar->ProgressControl()->isVisible());
    EXPECT_TRUE(bar->CancelButton()->isVisible());
    EXPECT_EQ(bar->CancelButton()->text(), "Cancel");
    // Begin itself writes the first percentage; no SetProgress call has been made yet.
    EXPECT_EQ(Pane0(frame), "0%");
    EXPECT_EQ(bar->ProgressControl()->width(), 100);

    frame.Status().EndProgress();
    EXPECT_FALSE(frame.Status().IsProgressActive());
    EXPECT_FALSE(bar->ProgressControl()->isVisible());
    EXPECT_FALSE(bar->CancelButton()->isVisible());
    EXPECT_EQ(Pane0(frame), "Ready");
}

TEST(ProgressStatus, CancelRaisesTheStopFlag)
{
    RunFlagsGuard guard;
    COvGlobals globals;
    CMainFrame frame(globals);
    frame.show();
    frame.Status().BeginProgress(0, 100, false);
    // click() runs the button's handler before it returns, so the flag can be read without turning
    // the event loop.
    frame.StatusBar()->CancelButton()->click();
    EXPECT_EQ(g_bAbort.load(), 1);
    EXPECT_TRUE(frame.Status().IsProgressActive());  // the operation ends the progress itself
}

TEST(ProgressStatus, RunTimerFollowsTheProcessPosition)
{
    RunFlagsGuard guard;
    COvGlobals globals;
    CMainFrame frame(globals);
    // Set before BeginProgress, which leaves the wait cursor alone while a run is active.
    g_bRunActive = 1;
    frame.Status().BeginProgress(0, 1000, true);
    EXPECT_TRUE(IsWindowTimerActive(&frame, CMainFrame::kProgressTimerId));

    CRunProgress::Program().SetPosition(250);
    // The tick is made by hand, so it falls at a known position: 250 of 0 to 1000 is 25%.
    frame.OnTimer(CMainFrame::kProgressTimerId);
    EXPECT_EQ(Pane0(frame), "25%");
    CRunProgress::Program().SetPosition(999);
    frame.OnTimer(CMainFrame::kProgressTimerId);
    EXPECT_EQ(Pane0(frame), "99%");
    EXPECT_TRUE(frame.Status().IsProgressActive());

    g_bAbort = 1;  // the status bar's Cancel, seen at the next tick
    frame.OnTimer(CMainFrame::kProgressTimerId);
    // The test never calls EndProgress here: the tick that finds the stop flag ends the progress,
    // stops the timer and restores the text.
    EXPECT_FALSE(frame.Status().IsProgressActive());
    EXPECT_FALSE(IsWindowTimerActive(&frame, CMainFrame::kProgressTimerId));
    EXPECT_EQ(Pane0(frame), "Ready");
}

// During a real run with the status-bar progress, each tick shows the part of the range the
// block reader has reached.
TEST(ProgressStatus, TheRunTimerFollowsTheBlocksOfARealRun)
{
    RunFlagsGuard guard;
    COvGlobals globals;
    CMainFrame frame(globals);
    // The lambda plays the timer: it ticks the frame once and returns the text the pane then
    // shows, to be compared with the blocks read.
    ExpectProgressFollowedTheBlocks(RunForProgress(nullptr, true, [&] {
        frame.OnTimer(CMainFrame::kProgressTimerId);
        return Pane0(frame);
    }));
    EXPECT_EQ(Pane0(frame), "Ready");
}

TEST(ProgressStatus, ServiceCallsReachTheStatusBar)
{
    COvGlobals globals;
    CMainFrame frame(globals);
    // The Shell calls name no frame; constructing one is enough for them to reach its status bar.
    // This pair runs without the timer, so 50 of 200 (25%) must be set by hand.
    ShellBeginStatusProgress(0, 200);
    EXPECT_TRUE(frame.Status().IsProgressActive());
    EXPECT_FALSE(IsWindowTimerActive(&frame, CMainFrame::kProgressTimerId));
    ShellSetStatusProgress(50);
    EXPECT_EQ(Pane0(frame), "25%");
    ShellEndStatusProgress();
    EXPECT_EQ(Pane0(frame), "Ready");

    ShellBeginProgress(0, 10);  // the run's progress: with the timer
    EXPECT_TRUE(IsWindowTimerActive(&frame, CMainFrame::kProgressTimerId));
    ShellEndProgress();
    EXPECT_FALSE(IsWindowTimerActive(&frame, CMainFrame::kProgressTimerId));

    ShellSetStatusTextId(kStringReady);
    EXPECT_EQ(Pane0(frame), "Ready");
}

TEST(ProgressStatus, StatusTextRefreshesTheOtherPanes)
{
    COvGlobals globals;
    CMainFrame frame(globals);
    MainFrameServices hooks;
    // Reports a mono wave view, the source of the "Mono" expected below. It must be in place
    // before SetStatusText, the only call here that makes the panes refresh.
    hooks.viewStatus = [](UiChildFrame*) {
        ActiveViewStatus status;
        status.kind = ActiveViewStatus::Kind::Wave;
        status.channels = 1;
        return status;
    };
    frame.SetHooks(hooks);
    frame.Status().SetStatusText("Saving");
    EXPECT_EQ(Pane0(frame), "Saving");
    EXPECT_EQ(frame.StatusBar()->PaneById(13)->text(), "Mono");
}

TEST(ProgressStatus, IndicatorFollowsTheMessageText)
{
    COvGlobals globals;
    CMainFrame frame(globals);
    frame.resize(900, 500);
    frame.show();
    CStatusBarWithProgress* bar = frame.StatusBar();
    const QFontMetrics metrics(bar->font());

    bar->SetPaneText(0, "x");
    bar->ShowProgress(true);
    const int shortLeft = bar->ProgressControl()->x();
    // The indicator is hidden while the text changes, and its position is read again only after
    // the next ShowProgress(true).
    bar->ShowProgress(false);
    const QString longText = "A much longer status message";
    bar->SetPaneText(0, longText);
    EXPECT_FALSE(bar->ShowProgress(true));  // answers the previous state
    EXPECT_TRUE(bar->ShowProgress(true));
    const int longLeft = bar->ProgressControl()->x();
    // Comparing two positions cancels any fixed margin: the indicator must move by exactly the
    // difference in text width.
    EXPECT_EQ(longLeft - shortLeft,
              metrics.horizontalAdvance(longText) - metrics.horizontalAdvance("x"));
    // QRect::right() is the last pixel inside, x + width - 1, so with x 50 and width 100 it is 149
    // and the button starts at 150, touching the indicator.
    EXPECT_EQ(bar->CancelButton()->x(), bar->ProgressControl()->geometry().right() + 1);
    EXPECT_EQ(bar->CancelButton()->y(), bar->ProgressControl()->y());
}

TEST(ProgressStatus, WaitCursorStaysBalanced)
{
    RunFlagsGuard guard;
    COvGlobals globals;
    CMainFrame frame(globals);
    // A cursor left over from elsewhere would make the null checks below meaningless, so the test
    // stops here if there is one.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);

    frame.Status().BeginProgress(0, 10, false);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    // Qt stacks override cursors. A second push here would leave one behind after the single
    // EndProgress.
    frame.Status().BeginProgress(0, 10, false);  // begun twice, ended once
    frame.Status().EndProgress();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    g_bRunActive = 1;  // a run shows its own cursor: none here
    frame.Status().BeginProgress(0, 10, false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Cleared before the end, so EndProgress sees another flag value than BeginProgress did and
    // cannot tell from it whether a cursor was set.
    g_bRunActive = 0;
    frame.Status().EndProgress();  // must not pop a cursor it never set
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ProgressStatus, PlayCursorTimerStopsWithTheTransport)
{
    COvGlobals globals;
    CMainFrame frame(globals);
    int drawn = 0;
    MainFrameServices hooks;
    hooks.viewStatus = [](UiChildFrame*) {
        ActiveViewStatus status;
        status.kind = ActiveViewStatus::Kind::Wave;
        return status;
    };
    // Counts the draws, to show that a tick with the transport stopped draws no cursor.
    hooks.drawPlayCursor = [&drawn](UiView*, uint32_t) { ++drawn; };
    frame.SetHooks(hooks);
    ASSERT_TRUE(CWaveIO::Transport().IsStopped());
    // Started by hand, since nothing is playing; the single tick below must then stop it.
    SetWindowTimer(&frame, CMainFrame::kPlayCursorTimerId, 50);
    frame.OnTimer(CMainFrame::kPlayCursorTimerId);
    EXPECT_FALSE(IsWindowTimerActive(&frame, CMainFrame::kPlayCursorTimerId));
    EXPECT_EQ(drawn, 0);
}

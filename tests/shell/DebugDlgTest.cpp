// tests/shell/DebugDlgTest.cpp — the tests of DebugDlg.
#include "engine/DebugTrace.h"
#include "shell/DebugDlg.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Delivers queued calls and finishes pending deletions.
void ProcessEvents()
{
    // processEvents() alone doesn't carry out deleteLater() requests made outside a running event
    // loop, so they are sent explicitly. They go first: a closed window is gone before the
    // remaining events are handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A closed window also gives an empty string, so an empty log doesn't prove that a window is
// there.
QString LogText()
{
    return g_pDebugDlg ? g_pDebugDlg->LogEdit()->toPlainText() : QString();
}

class DebugDlgTest : public testing::Test {
protected:
    // A window left open by one test must not reach the next. Deleting a null pointer does
    // nothing, so tests that already closed it need no special case.
    void TearDown() override
    {
        delete g_pDebugDlg;
        ProcessEvents();
    }
};

TEST_F(DebugDlgTest, ClosedWindowTracesNothing)
{
    EXPECT_FALSE(IsDebugTraceOn());
    DebugTrace("lost\n");
    ProcessEvents();
    EXPECT_EQ(g_pDebugDlg, nullptr);
}

TEST_F(DebugDlgTest, LinesFromOtherThreadsArriveInOrderPerThread)
{
    CDebugDlg::ToggleDebugWindow(nullptr);
    ASSERT_NE(g_pDebugDlg, nullptr);
    ASSERT_TRUE(IsDebugTraceOn());

    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) DebugTrace(QString("t%1 %2\n").arg(t).arg(i));
        });
    }
    for (std::thread& thread : threads) thread.join();
    // The threads have finished, but this thread hasn't processed events yet, so their 800 lines
    // must still be queued.
    EXPECT_TRUE(LogText().isEmpty()) << "lines are delivered on the GUI thread only";
    ProcessEvents();

    const QStringList lines = LogText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kThreads * kLines);
    // Holds the number expected next from each thread. Lines of different threads may mix freely:
    // "t2 17" only requires that thread 2 has delivered 0 to 16 before.
    std::vector<int> next(kThreads, 0);
    for (const QString& line : lines) {
        const QStringList parts = line.mid(1).split(' ');
        ASSERT_EQ(parts.size(), 2) << line.toStdString();
        const int t = parts[0].toInt();
        // Guards the index into next on the following line.
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(parts[1].toInt(), next[t]++) << line.toStdString();
    }
}

TEST_F(DebugDlgTest, AddTextAppendsWithoutBreaksAndScrollsToEnd)
{
    CDebugDlg::ToggleDebugWindow(nullptr);
    QPlainTextEdit* edit = g_pDebugDlg->LogEdit();
    g_pDebugDlg->AddText("ab");
    // The carriage return is dropped, and two calls make one line unless the text itself has a
    // break.
    g_pDebugDlg->AddText("c\r\n");
    EXPECT_EQ(LogText(), "abc\n");

    for (int i = 0; i < 500; ++i) g_pDebugDlg->AddText(QString("line %1\n").arg(i));
    ProcessEvents();
    // Without a real scroll range the next check would pass trivially as 0 equal to 0.
    EXPECT_GT(edit->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(edit->verticalScrollBar()->value(), edit->verticalScrollBar()->maximum());
}

TEST_F(DebugDlgTest, HiddenWindowKeepsNoLine)
{
    CDebugDlg::ToggleDebugWindow(nullptr);
    g_pDebugDlg->hide();
    // Both ways in are tried, the direct call and the queued trace.
    g_pDebugDlg->AddText("direct\n");
    DebugTrace("traced\n");
    ProcessEvents();
    EXPECT_TRUE(LogText().isEmpty());
}

TEST_F(DebugDlgTest, ClosingClearsPointerAndStopsTracing)
{
    CDebugDlg::ToggleDebugWindow(nullptr);
    DebugTrace("queued before close\n");  // still queued when the window goes
    g_pDebugDlg->close();
    ProcessEvents();
    EXPECT_EQ(g_pDebugDlg, nullptr);
    EXPECT_FALSE(IsDebugTraceOn());

    // Traced with no window open, so the window opened next must not show it.
    std::thread([] { DebugTrace("while closed\n"); }).join();
    ProcessEvents();
    CDebugDlg::ToggleDebugWindow(nullptr);
    ProcessEvents();
    EXPECT_TRUE(LogText().isEmpty()) << LogText().toStdString();
}

TEST_F(DebugDlgTest, ToggleTwiceClosesTheWindowOpenedFirst)
{
    CDebugDlg::ToggleDebugWindow(nullptr);
    ASSERT_NE(g_pDebugDlg, nullptr);
    EXPECT_TRUE(g_pDebugDlg->isVisible());
    CDebugDlg::ToggleDebugWindow(nullptr);
    // Checked without processing events: the second toggle must clear the pointer at once.
    EXPECT_EQ(g_pDebugDlg, nullptr);
    EXPECT_FALSE(IsDebugTraceOn());
}

TEST_F(DebugDlgTest, ToggleAfterUserCloseOpensAgain)
{
    CDebugDlg::ToggleDebugWindow(nullptr);
    g_pDebugDlg->close();  // deletion still pending
    // The toggle must treat the closing window as gone and open a new one, and the old one's later
    // deletion must not clear the new pointer or its tracing.
    CDebugDlg::ToggleDebugWindow(nullptr);
    ProcessEvents();
    ASSERT_NE(g_pDebugDlg, nullptr);
    EXPECT_TRUE(g_pDebugDlg->isVisible());
    EXPECT_TRUE(IsDebugTraceOn());
}

TEST_F(DebugDlgTest, ReopeningWhileAThreadTracesIsSafe)
{
    std::atomic<bool> stop{false};
    std::thread tracer([&stop] {
        while (!stop.load()) {
            // The window can close between the check and the call, so DebugTrace has to cope with
            // a sink that has just gone.
            if (IsDebugTraceOn()) DebugTrace("busy\n");
        }
    });
    for (int i = 0; i < 20; ++i) {
        CDebugDlg::ToggleDebugWindow(nullptr);
        ProcessEvents();
    }
    stop = true;
    // Joined before stop goes out of scope, since the thread reads it by reference; only then are
    // its last lines processed.
    tracer.join();
    ProcessEvents();
    EXPECT_EQ(g_pDebugDlg, nullptr);  // an even number of toggles
    EXPECT_FALSE(IsDebugTraceOn());
}

TEST_F(DebugDlgTest, ClearRemovesTheFirst99999Characters)
{
    CDebugDlg::ToggleDebugWindow(nullptr);
    const QString tail = "tail of the log";
    g_pDebugDlg->AddText(QString(CDebugDlg::kClearChars, 'x') + tail);
    g_pDebugDlg->OnClear();
    EXPECT_EQ(LogText(), tail);
    // Now the log is shorter than kClearChars, and clearing must simply take all that is left.
    g_pDebugDlg->OnClear();
    EXPECT_TRUE(LogText().isEmpty());
}

TEST_F(DebugDlgTest, CopyPutsTheSelectionOnTheClipboard)
{
    CDebugDlg::ToggleDebugWindow(nullptr);
    g_pDebugDlg->AddText("first second\n");
    QPlainTextEdit* edit = g_pDebugDlg->LogEdit();
    QTextCursor cursor(edit->document());
    // "second" covers positions 6 to 11 of the text, so the selection ends at 12.
    cursor.setPosition(6);
    cursor.setPosition(12, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    // A known text, so that an older clipboard content can't make the check pass.
    QApplication::clipboard()->setText("before");
    g_pDebugDlg->OnCopy();
    EXPECT_EQ(QApplication::clipboard()->text(), "second");
}

TEST(DebugTraceTest, SinkOfAnotherOwnerIsNotRemoved)
{
    int first = 0;
    int second = 0;
    // The variables' addresses serve as owner keys and their values as call counters. The second
    // sink replaces the first, and removal by the former owner has no effect, so an old window
    // going away can't silence a newer one.
    SetDebugTraceSink(&first, [&first](const QString&) { ++first; });
    SetDebugTraceSink(&second, [&second](const QString&) { ++second; });
    RemoveDebugTraceSink(&first);
    DebugTrace("x");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    RemoveDebugTraceSink(&second);
    EXPECT_FALSE(IsDebugTraceOn());
    DebugTrace("y");
    EXPECT_EQ(second, 1);
}

}  // namespace

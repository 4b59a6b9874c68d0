// tests/document/CloseDuringRunTest.cpp — closing an audio document while a filter run is active:
// the run is told to stop, and the document goes only after the run has unwound, whichever way the
// close was asked for.
#include "DocumentTestProgram.h"

#include "document/DocumentCommandIds.h"
#include "engine/SystemInfo.h"
#include "platform/messages/MessageBox.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/EventWait.h"

#include <gtest/gtest.h>
#include <QMetaObject>
#include <QPointer>
#include <functional>

namespace {

// How the close is asked for.
struct CloseWay {
    const char* name;
    std::function<void(DocumentTestProgram&, CWavorDoc*)> close;
};

const CloseWay kCloseWays[] = {
    {"Close Source command",
     [](DocumentTestProgram& p, CWavorDoc*) { RouteCommand(*p.frame, DocCmd::kCloseSource); }},
    {"window close box", [](DocumentTestProgram&, CWavorDoc* d) { d->Frames().first()->close(); }},
    {"direct OnCloseDocument", [](DocumentTestProgram&, CWavorDoc* d) { d->OnCloseDocument(); }},
};

}  // namespace

TEST(CloseDuringRun, RaisesTheStopAndWaitsForTheRunToClear)
{
    for (const CloseWay& way : kCloseWays) {
        SCOPED_TRACE(way.name);
        DocumentTestProgram program;
        QPointer<CWavorDoc> doc = program.Open(WriteWave("take.wav"));
        ASSERT_TRUE(doc);
        bool closingWhenRunCleared = true;
        int runActiveWhenDestroyed = -1;
        QObject::connect(doc, &QObject::destroyed, [&] { runActiveWhenDestroyed = g_bRunActive; });

        g_bRunActive = 1;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                closingWhenRunCleared = doc && doc->IsClosing();
                g_bRunActive = 0;
            },
            Qt::QueuedConnection);
        way.close(program, doc);

        EXPECT_EQ(g_bAbort.load(), 1) << "the run was told to stop";
        EXPECT_TRUE(doc) << "nothing is freed while the run is active";
        EXPECT_TRUE(WaitUntil([&] { return doc.isNull(); }));
        EXPECT_FALSE(closingWhenRunCleared);
        EXPECT_EQ(runActiveWhenDestroyed, 0);
        EXPECT_TRUE(program.frame->ChildFrames().isEmpty());
    }
}

// The real shape: the run loop is further down the stack and pumps events between blocks; the
// close arrives inside one of those pumps. Waiting there for the run would never end.
TEST(CloseDuringRun, ACloseFromInsideTheRunLoopLetsTheLoopEndFirst)
{
    DocumentTestProgram program;
    QPointer<CWavorDoc> doc = program.Open(WriteWave("take.wav"));
    ASSERT_TRUE(doc);
    UiChildFrame* frame = doc->Frames().first();
    QMetaObject::invokeMethod(
        frame, [frame] { frame->close(); }, Qt::QueuedConnection);

    g_bRunActive = 1;
    int blocks = 0;
    while (!g_bAbort && blocks < 1000) {  // one filter block per turn
        ++blocks;
        PumpMessages();
        ASSERT_TRUE(doc) << "freed under the running loop";
    }
    g_bRunActive = 0;
    EXPECT_EQ(g_bAbort.load(), 1);
    EXPECT_LT(blocks, 1000);

    EXPECT_TRUE(WaitUntil([&] { return doc.isNull(); }));
}

TEST(CloseDuringRun, AWindowCloseAfterTheRunStillAsksAboutATempDestination)
{
    DocumentTestProgram program;
    QPointer<CWavorDoc> doc = program.Open(WriteWave("take.wav"));
    ASSERT_TRUE(doc);
    SetTempDestination(*doc);
    doc->SetModifiedFlag(true);
    g_bRunActive = 1;
    QMetaObject::invokeMethod(
        qApp, [] { g_bRunActive = 0; }, Qt::QueuedConnection);
    TestMessages().Clear();
    TestMessages().Answer({Msg::IdCancel});

    EXPECT_FALSE(doc->Frames().first()->close());
    EXPECT_TRUE(WaitUntil([&] { return !TestMessages().Shown().empty(); }));
    DocumentTestProgram::Flush();
    EXPECT_TRUE(doc) << "Cancel keeps the window";
}

TEST(CloseDuringRun, LeavingTheProgramOnlyStopsTheRun)
{
    DocumentTestProgram program;
    QPointer<CWavorDoc> doc = program.Open(WriteWave("take.wav"));
    ASSERT_TRUE(doc);
    g_bRunActive = 1;
    EXPECT_FALSE(program.frame->close());
    EXPECT_EQ(g_bAbort.load(), 1);
    DocumentTestProgram::Flush();
    EXPECT_TRUE(doc);
    EXPECT_EQ(program.frame->ChildFrames().size(), 1);
}

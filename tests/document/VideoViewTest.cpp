// tests/document/VideoViewTest.cpp — the video document and its view in an MDI program, offscreen:
// the video keys, the marked span on the slider, a held slider, the time and title texts, the
// end of the file, the cursor window's texts, and Extract Audio (busy, and a span opened as an
// audio document).
#include "document/DisplayInfo.h"
#include "document/DocumentCommandIds.h"
#include "document/OvVideoDoc.h"
#include "document/OvVideoView.h"
#include "tests/document/DocumentTestProgram.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/VideoFixtures.h"
#include "tests/support/EventWait.h"

#include <QKeyEvent>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

// Drives a video document and its view through key events, commands and the slider, then reads
// back position, texts and files. The fixture opens a generated AVI clip for each of its tests,
// which mostly seek the document, send the view a command and check the result at once. Times
// count 100 ns units, so 10,000,000 is one second, while slider values run in thousandths of the
// clip's length. Some tests set the globals g_pDisplayInfo or g_bRunActive and put them back
// before they end.
constexpr int64_t kSecond = 10'000'000;

class VideoViewTest : public testing::Test {
protected:
    // The template has to be registered before the clip is opened, because it supplies the
    // factories for the document, frame and view. A failed ASSERT here keeps the test body from
    // running, so the tests can use doc and view without checking them.
    void SetUp() override
    {
        program.app.AddDocTemplate(std::make_unique<DocTemplate>(
            22,
            "Wavor6\n\nWavorVideoDoc\nVideo Files (*.avi;*.asf;*.mpg;*.mpeg)\n.avi\n"
            "OvVideoDoc.Document\nCOvVideoDoc Document",
            [] { return new COvVideoDoc; }, [] { return new UiChildFrame; },
            [](UiDocument* d) { return new COVVideoView(static_cast<COvVideoDoc*>(d)); }));
        const QString clip = MakeVideoFixture(VideoFixture::Avi);
        ASSERT_FALSE(clip.isEmpty());
        doc = dynamic_cast<COvVideoDoc*>(program.app.OpenDocumentFile(clip));
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<COVVideoView*>(doc->Views().front());
        ASSERT_NE(view, nullptr);
    }
    // sendEvent delivers the key before it returns and does not take ownership, so the event can
    // live on the stack and callers can check the position straight away.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(view, &press);
    }
    DocumentTestProgram program;
    // Borrowed, like view: both are valid only while the document is open, and a test that closes
    // it must clear them.
    COvVideoDoc* doc = nullptr;
    COVVideoView* view = nullptr;
};

TEST_F(VideoViewTest, VideoKeysMoveThePosition)
{
    struct KeyCase {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        int64_t expected;  // position after the key, from 1 s; -1: the duration
    };
    // clang-format off
    const KeyCase cases[] = {
        {"Right: a second on",     Qt::Key_Right,    Qt::NoModifier,    2 * kSecond},
        {"Left: a second back",    Qt::Key_Left,     Qt::NoModifier,    0},
        {"Shift+Right: 40 ms on",  Qt::Key_Right,    Qt::ShiftModifier, kSecond + 400'000},
        {"Shift+Left: 40 ms back", Qt::Key_Left,     Qt::ShiftModifier, kSecond - 400'000},
        {"Page Up: 10 s back",     Qt::Key_PageUp,   Qt::NoModifier,    0},
        {"Page Down: 10 s on",     Qt::Key_PageDown, Qt::NoModifier,    -1},
        {"Home",                   Qt::Key_Home,     Qt::NoModifier,    0},
        {"End",                    Qt::Key_End,      Qt::NoModifier,    -1},
    };
    // clang-format on
    const int64_t duration = doc->getDuration();
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from 1 s, so none depends on where the previous key left the
        // video. Page Up from there would reach -9 s and is expected to stop at 0.
        doc->seekTo(kSecond);
        Key(c.key, c.mods);
        // Caps the target at the clip's length: Right expects 2 s, or the duration if the clip is
        // shorter than that.
        const int64_t expected = c.expected < 0 ? duration : std::min(c.expected, duration);
        EXPECT_EQ(doc->getPosition(), expected);
    }
    // Space toggles: the first press starts playback and the second stops it.
    Key(Qt::Key_Space);
    EXPECT_TRUE(doc->isRunning());
    Key(Qt::Key_Space);
    EXPECT_FALSE(doc->isRunning());
    EXPECT_EQ(COVVideoView::CommandForKey(Qt::Key_A, Qt::NoModifier), 0u);
}

TEST_F(VideoViewTest, MarkedSpanShowsOnTheSlider)
{
    const int64_t duration = doc->getDuration();
    doc->seekTo(duration / 4);
    view->OnCmdMsg(COVVideoView::kSetStart, CmdMsg::Command, nullptr);
    doc->seekTo(duration / 2);
    view->OnCmdMsg(COVVideoView::kSetEnd, CmdMsg::Command, nullptr);
    EXPECT_EQ(view->StartPoint(), duration / 4);
    EXPECT_EQ(view->EndPoint(), duration / 2);
    // In thousandths of the duration, a quarter is 250 and a half is 500.
    EXPECT_EQ(view->SliderSelection(), std::make_pair(250, 500));
    EXPECT_EQ(view->GetSelectionTexts().size(), 3);
    // Moves away from both marks first, so that the go-to commands must really seek.
    doc->seekTo(0);
    view->OnCmdMsg(COVVideoView::kGoToEnd, CmdMsg::Command, nullptr);
    EXPECT_EQ(doc->getPosition(), duration / 2);
    view->OnCmdMsg(COVVideoView::kGoToStart, CmdMsg::Command, nullptr);
    EXPECT_EQ(doc->getPosition(), duration / 4);
}

TEST_F(VideoViewTest, TheCursorWindowShowsTheVideoPositionAndSpan)
{
    // The test needs this view to be the active video view, which offscreen is not certain.
    if (GetActiveVideoView() != view) GTEST_SKIP() << "no active child frame offscreen";
    CDisplayInfo window(nullptr);
    // Points at a local object, so it must be reset before the test returns. The checks in between
    // are EXPECTs, which do not leave the function early.
    g_pDisplayInfo = &window;
    doc->seekTo(kSecond / 2);
    view->OnCmdMsg(COVVideoView::kSetStart, CmdMsg::Command, nullptr);
    EXPECT_EQ(window.StartText(), " 500.0ms");
    doc->seekTo(3 * kSecond / 2);
    view->OnCmdMsg(COVVideoView::kSetEnd, CmdMsg::Command, nullptr);
    EXPECT_EQ(window.StopText(), "00:01.5000");
    // The span is stop minus start: 1.5 s - 0.5 s = 1 s.
    EXPECT_EQ(window.SpanText(), "00:01.0000");
    doc->seekTo(kSecond / 4);
    // Called directly rather than waiting for the timer, so the position text is current when it
    // is read.
    view->FollowPlayback();  // the slider's timer
    EXPECT_EQ(window.PositionText(), " 250.0ms");
    // Without a view: no position, start or stop; the span keeps its text.
    doc->OnCloseDocument();
    doc = nullptr;
    view = nullptr;
    window.UpdatePosition();
    EXPECT_EQ(window.PositionText(), CDisplayInfo::kNoPosition);
    EXPECT_EQ(window.StartText(), CDisplayInfo::kNoPosition);
    EXPECT_EQ(window.SpanText(), "00:01.0000");
    g_pDisplayInfo = nullptr;
}

TEST_F(VideoViewTest, AHeldSliderStaysAndItsReleaseSeeks)
{
    QSlider* slider = view->PositionSlider();
    doc->seekTo(doc->getDuration() / 2);
    view->FollowPlayback();
    EXPECT_EQ(slider->value(), 500);
    slider->setSliderDown(true);
    // The video is still at half, so a FollowPlayback that ignored the held state would pull the
    // slider back to 500.
    slider->setValue(100);
    view->FollowPlayback();
    EXPECT_EQ(slider->value(), 100);  // held: the timer leaves it
    slider->setSliderDown(false);     // released: the video goes there
    EXPECT_EQ(doc->getPositionPerMille(), 100);
}

TEST_F(VideoViewTest, TheEndOfTheFileStopsOnTheLastPicture)
{
    // Starts 0.2 s before the end, so playback reaches it quickly.
    doc->seekTo(doc->getDuration() - kSecond / 5);
    view->OnCmdMsg(DocCmd::kPlayFile, CmdMsg::Command, nullptr);  // Play File
    EXPECT_TRUE(doc->isRunning());
    EXPECT_EQ(doc->Title(), doc->PathName());  // running: the name alone
    ASSERT_TRUE(WaitUntil([&] { return !doc->isRunning(); }));
    // 1000 thousandths is the very end: stopping does not rewind the video.
    EXPECT_EQ(doc->getPositionPerMille(), 1000);
}

// A negative time gives dashes, below one second the text is in milliseconds, and hours appear
// only when needed. For example 652,500,000 units are 65.25 s, shown as 01:05.2500, and
// 37,255,000,000 are 3725.5 s, shown as 01:02:05.5000. The title's position lies just above
// 2,147,483,647, the largest signed 32-bit value.
TEST(VideoTexts, TimeAndTitleTexts)
{
    // clang-format off
    const std::pair<int64_t, const char*> times[] = {
        {-1,                     "--:--:--:--"},
        {0,                      "   0.0ms"},
        {5'000'000,              " 500.0ms"},
        {652'500'000,            "01:05.2500"},
        {37'255'000'000,         "01:02:05.5000"},
    };
    // clang-format on
    for (const auto& [time, text] : times) EXPECT_EQ(COVVideoView::TimeText(time), text) << time;
    // A position past 214.7 s does not wrap.
    EXPECT_EQ(COvVideoDoc::TitleText("clip.avi", false, 2'150'000'001), "clip.avi [2150000001]");
    EXPECT_EQ(COvVideoDoc::TitleText("clip.avi", true, 5), "clip.avi");
}

TEST_F(VideoViewTest, ExtractAudioWhileBusyOnlySaysSo)
{
    // Stands in for a running process. It is cleared right after the command, before the checks,
    // so that later tests do not find the program busy.
    g_bRunActive = 1;
    TestMessages().Clear();
    view->OnCmdMsg(COVVideoView::kExtractAudio, CmdMsg::Command, nullptr);
    g_bRunActive = 0;
    EXPECT_EQ(TestMessages().Texts(),
              std::vector<QString>{"A process is already running. Please stop all other "
                                   "processing before starting this operation."});
    // No proposal means the command stopped before asking for a file name.
    EXPECT_TRUE(program.shell.proposals.empty());
}

TEST_F(VideoViewTest, ExtractAudioOpensTheSpanAsAnAudioDocument)
{
    doc->seekTo(kSecond / 2);
    view->OnCmdMsg(COVVideoView::kSetStart, CmdMsg::Command, nullptr);
    doc->seekTo(3 * kSecond / 2);
    view->OnCmdMsg(COVVideoView::kSetEnd, CmdMsg::Command, nullptr);
    const QString out = TestPath("span.wav");
    // Queued before the command, which asks for the output name while it runs. The proposal is
    // clip.wav, but this answer decides where the audio goes.
    program.shell.fileAnswers = {out};
    view->OnCmdMsg(DocCmd::kExtractAudio, CmdMsg::Command,
                   nullptr);  // the Edit menu's Extract Audio
    ASSERT_EQ(program.shell.proposals.size(), 1u);
    EXPECT_EQ(program.shell.proposals[0], TestPath("clip.wav"));
    // The span from 0.5 s to 1.5 s is one second: kFixtureRate frames of 4 bytes each.
    EXPECT_EQ(DataBytes(out).size(), kFixtureRate * 4);
    bool opened = false;
    for (UiDocument* d : program.waves->Documents()) opened = opened || d->PathName() == out;
    EXPECT_TRUE(opened);
    EXPECT_EQ(g_bRunActive, 0);
}

}  // namespace

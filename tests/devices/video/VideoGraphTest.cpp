// tests/devices/video/VideoGraphTest.cpp — the video graph on files made by ffmpeg: what it
// reports of each container, frame-accurate seeks probed by the grey of the picture shown, the
// end of the file, the fit arithmetic, the values without a graph, damaged files, and the sound
// track reaching an ALSA file device. Also run under ThreadSanitizer (the decoder thread).
#include "devices/AlsaPcm.h"
#include "devices/video/VideoGraphBase.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/WindowMessageIds.h"
#include "tests/devices/video/GraphProbes.h"
#include "tests/support/EventWait.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/VideoFixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Runs one CDxVideoGraphBase through opening, seeking, playing, stopping and release, and compares
// the number of the picture shown with the one the time calls for. GraphTest sets up the sound
// output before any file is opened; Open then gives the graph its window and the file, and owner
// counts the events the graph sends back. Within a test the graph is released between files, so
// later passes also prove that the object can be used again. The tests outside the fixture need no
// sound output: they check the fit arithmetic, a graph with nothing open, and files whose content
// is broken or untrue.
constexpr int64_t kSecond = 10'000'000;
// One picture at 25 per second lasts 400,000 units of 100 ns, which is 40 ms; a two-second file
// therefore holds pictures 0 to 49.
constexpr int64_t kFrame = kSecond / 25;

class GraphTest : public testing::Test {
protected:
    // The configuration must be complete on disk and named in the environment before ALSA reloads
    // it. A failed assertion here makes the test framework skip the test body.
    void SetUp() override
    {
        // The sound goes to a raw file through ALSA's file plug-in.
        const QString config = TestFolder() + "/asoundrc";
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("pcm.videoout {\n type file\n slave.pcm { type null }\n"
                                  " file \"%1\"\n format \"raw\"\n}\n")
                       .arg(SoundPath())
                       .toUtf8());
        // Closing writes out what QFile still buffers; without it the reload could read an
        // incomplete configuration.
        file.close();
        qputenv("ALSA_CONFIG_PATH", config.toUtf8());
        AlsaPcm::ReloadConfiguration();
        VideoPlayback::SetSoundOutputName(QStringLiteral("videoout"));
    }
    void TearDown() override
    {
        // The graph member outlives TearDown, so it is released by hand while the sound
        // configuration it was opened with is still in force.
        graph.releaseGraph();
        VideoPlayback::SetSoundOutputName({});
        qunsetenv("ALSA_CONFIG_PATH");
        AlsaPcm::ReloadConfiguration();
    }
    static QString SoundPath() { return TestFolder() + "/played.raw"; }
    void Open(VideoFixture kind)
    {
        const QString path = MakeVideoFixture(kind);
        ASSERT_FALSE(path.isEmpty());
        const VideoRect frame{0, 0, 400, 400};
        graph.setRenderWindow(&owner, &frame);
        ASSERT_GE(graph.openMediaFile(path), 0);
    }
    // Declared before the graph and so destroyed after it: the graph never holds a window that is
    // already gone.
    GraphEventCounter owner;
    CDxVideoGraphBase graph;
};

// A width of 0 stands for a file without a picture; the test then expects -1 as the picture shown.
struct ContainerCase {
    const char* name;
    VideoFixture kind;
    int width, height;
    double frameRate;
};
// clang-format off
const ContainerCase kContainers[] = {
    {"AVI (MJPEG, PCM)",  VideoFixture::Avi,       320, 240, 25},
    {"MPEG-PS",           VideoFixture::Mpeg,      320, 240, 25},
    {"ASF (WMV2, WMA2)",  VideoFixture::Asf,       320, 240, 25},
    {"no sound track",    VideoFixture::SilentAvi, 320, 240, 25},
    {"sound only",        VideoFixture::SoundOnly, 0,   0,   0},
};
// clang-format on

TEST_F(GraphTest, EachContainerReportsItsSizeRateAndDuration)
{
    for (const ContainerCase& c : kContainers) {
        SCOPED_TRACE(c.name);
        Open(c.kind);
        // Starting from -1 shows that the call really writes both values, even for the sound-only
        // file, where 0 by 0 is expected.
        int w = -1, h = -1;
        graph.getVideoSize(w, h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_NEAR(graph.getFrameRate(), c.frameRate, 0.01);
        EXPECT_NEAR(double(graph.getDuration()) / kSecond, 2.0, 0.1);
        EXPECT_FALSE(graph.isRunning());
        EXPECT_EQ(graph.getCurrentPosition(), 0);
        EXPECT_EQ(FrameShownBy(graph), c.width ? 0 : -1);  // the cued first picture
        QString name;
        // The result is -1 although the name is filled in, so the name has to be checked
        // separately.
        EXPECT_EQ(graph.getSourceName(name), -1);
        EXPECT_EQ(name, MakeVideoFixture(c.kind));
        graph.releaseGraph();
    }
}

// One step of the seek table: an operation, the position it leads to (seconds; the picture
// shown follows from it) and whether the graph runs after it.
struct SeekStep {
    const char* name;
    std::function<void(CDxVideoGraphBase&)> op;
    double seconds;  // < 0: not checked (the graph runs on)
    bool running;
};

// The steps build on each other, so their order matters: 1.0 s plus one frame is 1.04 s, and half
// a second back is 0.54 s. The next step aims at 13.5 frames, again 0.54 s, inside a picture
// rather than at its start. The 9.0 s for the end lies beyond the two-second file, and going back
// 10 s from there must stop at 0.
TEST_F(GraphTest, SeeksAreFrameAccurate)
{
    // clang-format off
    const SeekStep steps[] = {
        {"seekTo 1 s",              [](auto& g) { g.seekTo(kSecond); },                  1.0,  false},
        {"seekBy one frame",        [](auto& g) { g.seekBy(kFrame); },                   1.04, false},
        {"seekBy -0.5 s",           [](auto& g) { g.seekBy(-kSecond / 2); },             0.54, false},
        {"seekTo inside a frame",   [](auto& g) { g.seekTo(13 * kFrame + kFrame / 2); }, 0.54, false},
        {"seekPerMille 500",        [](auto& g) { g.seekPerMille(500); },                -1,   false},
        {"seekToEnd",               [](auto& g) { g.seekToEnd(); },                      9.0,  false},
        {"seekBy past the start",   [](auto& g) { g.seekBy(-10 * kSecond); },            0.0,  false},
        {"play, seekBy keeps going",[](auto& g) { g.play(); g.seekBy(kSecond / 2); },    -1,   true},
        {"rewind stops",            [](auto& g) { g.rewind(); },                         0.0,  false},
    };
    // clang-format on
    for (VideoFixture kind : {VideoFixture::Avi, VideoFixture::Mpeg, VideoFixture::Asf}) {
        SCOPED_TRACE(int(kind));
        Open(kind);
        // The pictures of a container need not start at time zero, so the expected number is
        // worked out with this file's own offset.
        const double offset = PictureStartOffset(MakeVideoFixture(kind));
        for (const SeekStep& step : steps) {
            SCOPED_TRACE(step.name);
            step.op(graph);
            if (step.seconds >= 0) {
                EXPECT_EQ(FrameShownBy(graph), FrameAt(step.seconds, offset));
            }
            EXPECT_EQ(graph.isRunning(), step.running);
        }
        EXPECT_EQ(graph.getCurrentPosition(), 0);
        graph.seekPerMille(500);
        // Dividing by 2e7 turns 100 ns units into seconds and halves them: a duration of
        // 20,000,000 gives 1.0 s. The reported duration is used because it may differ slightly
        // between containers.
        EXPECT_EQ(FrameShownBy(graph), FrameAt(double(graph.getDuration()) / 2e7, offset));
        EXPECT_EQ(graph.getPositionPerMille(), 500);
        graph.releaseGraph();
    }
}

TEST_F(GraphTest, TheEndStopsOnTheLastPictureAndTheSoundIsPlayed)
{
    // A file left by an earlier run must not satisfy the size check at the end.
    QFile::remove(SoundPath());
    Open(VideoFixture::Avi);
    graph.play();
    EXPECT_TRUE(graph.isRunning());
    ASSERT_TRUE(WaitUntil([&] { return owner.events > 0; }));
    EXPECT_EQ(graph.getGraphEvent(), VideoPlayback::kEventComplete);
    // Fetching the event removes it, so a second call finds nothing and answers 0.
    EXPECT_EQ(graph.getGraphEvent(), 0);
    graph.stop();  // as the view does on the event
    EXPECT_FALSE(graph.isRunning());
    EXPECT_EQ(FrameShownBy(graph), 49);
    EXPECT_EQ(graph.getPositionPerMille(), 1000);
    // The size is read after the release, when playback is over. Raw output has no header, so two
    // seconds make 352,800 bytes; the tolerance of 8,820 bytes is 0.05 s.
    graph.releaseGraph();
    // Two seconds of 16-bit stereo at 44.1 kHz reached the device.
    EXPECT_NEAR(double(QFileInfo(SoundPath()).size()), 2.0 * 44100 * 4, 44100 * 4 * 0.05);
}

TEST_F(GraphTest, WithoutSoundTheSystemClockRunsTheVideo)
{
    Open(VideoFixture::SilentAvi);
    // Starting at picture 45 leaves five pictures, about 0.2 s, so the end comes quickly.
    graph.seekTo(45 * kFrame);
    graph.play();
    ASSERT_TRUE(WaitUntil([&] { return owner.events > 0; }));
    EXPECT_EQ(graph.getGraphEvent(), VideoPlayback::kEventComplete);
    graph.stop();
    EXPECT_EQ(FrameShownBy(graph), 49);
}

TEST_F(GraphTest, PauseToggles)
{
    Open(VideoFixture::SilentAvi);
    // On a stopped graph the first toggle starts playing; the second one pauses. Paused does not
    // count as running, and stop also clears the pause.
    graph.togglePause();
    EXPECT_TRUE(graph.isRunning());
    graph.togglePause();
    EXPECT_TRUE(graph.isPaused());
    EXPECT_FALSE(graph.isRunning());
    graph.stop();
    EXPECT_FALSE(graph.isPaused());
}

// Rectangles are left, top, right, bottom. A 640 by 480 picture in a 320 by 320 square is limited
// by the width; a 320 by 240 one in a 400 by 100 strip is limited by the height. Without fitting,
// only the top left corner counts: 5, 6 plus 320 by 240 gives 325, 246. A picture or rectangle
// without area leaves the rectangle as it was.
TEST(VideoFit, FitsKeepingTheAspectRatio)
{
    struct Case {
        const char* name;
        VideoRect rect;
        int w, h;
        bool fit;
        VideoRect expected;
    };
    // clang-format off
    const Case cases[] = {
        {"width limits",         {0, 0, 320, 320},  640, 480, true,  {2, 42, 316, 280}},
        {"height limits",        {10, 10, 410, 110}, 320, 240, true,  {145, 12, 276, 106}},
        {"native size",          {5, 6, 0, 0},      320, 240, false, {5, 6, 325, 246}},
        {"no picture keeps it",  {0, 0, 320, 320},  0,   0,   true,  {0, 0, 320, 320}},
        {"empty rect keeps it",  {10, 10, 10, 50},  320, 240, true,  {10, 10, 10, 50}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitVideoRect(c.rect, c.w, c.h, c.fit), c.expected);
    }
}

TEST(VideoGraph, WithoutAGraphEveryOperationAnswersItsFallback)
{
    CDxVideoGraphBase graph;
    EXPECT_EQ(graph.getCurrentPosition(), -1);
    EXPECT_EQ(graph.getPosition(), 0);
    // The duration without a graph is 1, not 0, so a position can still be divided by it.
    EXPECT_EQ(graph.getDuration(), 1);
    EXPECT_EQ(graph.getPositionPerMille(), 0);
    EXPECT_EQ(graph.seekBy(kSecond), -1);
    EXPECT_EQ(graph.seekTo(kSecond), 0);
    EXPECT_EQ(graph.rewind(), 0);
    EXPECT_FALSE(graph.isRunning());
    EXPECT_FALSE(graph.isPaused());
    EXPECT_EQ(graph.getGraphEvent(), 0);
    // The count itself is one past the last index when counting from 0, so the call must fail
    // however many cameras the machine has.
    EXPECT_EQ(graph.openCaptureDevice(graph.getCaptureDeviceCount(), false), GraphResult::kFail);
    EXPECT_EQ(graph.showPropertyPage("Adjust Camera"), GraphResult::kNotImplemented);
    EXPECT_EQ(graph.setVideoWindowSize(), GraphResult::kFalse);  // no window
}

TEST(VideoGraph, ADamagedFileIsReportedAndBuildsNothing)
{
    for (VideoFixture kind : {VideoFixture::Damaged}) {
        CDxVideoGraphBase graph;
        TestMessages().Clear();
        EXPECT_LT(graph.openMediaFile(MakeVideoFixture(kind)), 0);
        // Two messages are expected, the failing FFmpeg call first and the graph building that
        // gave up second. The check is fatal because both are indexed below.
        ASSERT_EQ(TestMessages().Shown().size(), 2u);
        const MessageRequest& first = TestMessages().Shown()[0];
        EXPECT_TRUE(first.text.startsWith("FAILED(hr=0x"));
        EXPECT_TRUE(first.text.contains("in avformat_open_input(): Invalid data found"));
        EXPECT_EQ(first.caption, "FFmpeg Error Message");
        EXPECT_TRUE(first.style & Msg::IconError);
        EXPECT_TRUE(TestMessages().Shown()[1].text.endsWith("in createFilterGraph()\n"));
        EXPECT_FALSE(graph.isSeekable());
        EXPECT_EQ(graph.getDuration(), 1);
    }
    // A truncated file opens with what it holds, or is reported: never a crash.
    CDxVideoGraphBase graph;
    if (graph.openMediaFile(MakeVideoFixture(VideoFixture::Truncated)) >= 0) {
        graph.seekToEnd();
        graph.rewind();
    }
}

// A header may claim any length: one beyond what 100 ns units hold is none, never an overflow.
TEST(VideoGraph, AnAbsurdLengthInTheHeaderIsNoLength)
{
    CDxVideoGraphBase graph;
    ASSERT_GE(graph.openMediaFile(MakeVideoFixture(VideoFixture::AbsurdLength)), 0);
    // The bound is one hour, 36,000,000,000 units; the seeks that follow must also cope with a
    // file whose length is not known.
    EXPECT_LT(graph.getDuration(), int64_t(3600) * 10'000'000);
    graph.seekToEnd();
    graph.rewind();
}

}  // namespace

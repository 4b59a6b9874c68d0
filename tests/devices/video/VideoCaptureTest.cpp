// tests/devices/video/VideoCaptureTest.cpp — the capture path of the video graph. No capture
// device exists on the build machines, so the graph is given a device of FFmpeg's "lavfi" input
// instead: a test source paced in real time whose picture n has the grey GreyOfFrame(n mod 50),
// read through the same open, decode, show and write code as a V4L2 camera. Covers the live
// preview (cued, running, stopped), the end of the source, writing and halting the AVI file
// read back by the media player, the device list, and the failures of a missing device, a node
// that is no capture device, an unknown input and an unwritable file. A real camera is opened
// only where /dev/video0 exists. Also run under ThreadSanitizer (the capture thread).
#include "devices/video/VideoGraphBase.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/WindowMessageIds.h"
#include "tests/devices/video/GraphProbes.h"
#include "tests/support/EventWait.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/VideoFixtures.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int64_t kCaptureSecond = 10'000'000;

// A source of `seconds` at 25 frames a second, delivered in real time.
CaptureDevice TestSourceDevice(int seconds)
{
    const QString grey = QStringLiteral("10+5*mod(N,50)");
    CaptureDevice device;
    device.displayName = QStringLiteral(
                             "color=c=black:s=320x240:r=25:d=%1,format=rgb24,"
                             "geq=r='%2':g='%2':b='%2',format=yuv420p,realtime")
                             .arg(seconds)
                             .arg(grey);
    device.friendlyName = QStringLiteral("Test pattern");
    device.inputFormat = QStringLiteral("lavfi");
    return device;
}

// Frames shown since the first one; the source's greys repeat every 50 frames.
int FramesAfter(int first, int now)
{
    return (now - first + kFixtureFrames) % kFixtureFrames;
}

class CaptureTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestMessages().Clear();
        graph.setRenderWindow(&owner, &frame);
    }
    void TearDown() override { graph.releaseGraph(); }

    // Runs the preview until `frames` more frames than now have been shown.
    bool RunFor(int frames)
    {
        const int first = FrameShownBy(graph);
        return WaitUntil([&] { return FramesAfter(first, FrameShownBy(graph)) >= frames; });
    }

    const VideoRect frame{0, 0, 400, 400};
    GraphEventCounter owner;
    CDxVideoGraphBase graph{{TestSourceDevice(20)}};
};

TEST_F(CaptureTest, TheSourceIsCuedThenShownLiveAndStopsOnItsPicture)
{
    ASSERT_GE(graph.openCaptureDevice(0, false), 0);
    EXPECT_TRUE(TestMessages().Shown().empty());
    QString name;
    EXPECT_EQ(graph.getSourceName(name), 0);
    EXPECT_EQ(name, "Test pattern");
    int w = 0, h = 0;
    graph.getVideoSize(w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_NEAR(graph.getFrameRate(), 25, 0.01);
    EXPECT_EQ(graph.getGraphEvent(), 0);

    // Stopped, the first picture is cued and nothing more is read.
    EXPECT_FALSE(graph.isRunning());
    ASSERT_TRUE(WaitUntil([&] { return FrameShownBy(graph) >= 0; }));
    const int cued = FrameShownBy(graph);
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(FrameShownBy(graph), cued);

    graph.play();
    EXPECT_TRUE(graph.isRunning());
    ASSERT_TRUE(RunFor(5));
    EXPECT_GT(graph.getPosition(), 0);

    graph.togglePause();
    EXPECT_TRUE(graph.isPaused());
    graph.stop();
    EXPECT_FALSE(graph.isRunning());
    EXPECT_FALSE(graph.isPaused());
    const int stopped = FrameShownBy(graph);
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(FrameShownBy(graph), stopped);
    EXPECT_EQ(graph.getGraphEvent(), 0);
}

TEST_F(CaptureTest, ALiveSourceHasNoSeekingAndTheValuesSaySo)
{
    ASSERT_GE(graph.openCaptureDevice(0, true), 0);  // no format page: the source's own format
    graph.play();
    ASSERT_TRUE(RunFor(2));
    EXPECT_FALSE(graph.isSeekable());
    EXPECT_EQ(graph.getCurrentPosition(), -1);
    EXPECT_EQ(graph.getDuration(), 1);
    EXPECT_EQ(graph.getPositionPerMille(), 0);
    EXPECT_EQ(graph.seekBy(kCaptureSecond), -1);
    EXPECT_EQ(graph.seekTo(kCaptureSecond), GraphResult::kFail);
    EXPECT_EQ(graph.rewind(), 0);
    EXPECT_EQ(graph.seekToEnd(), -1);
    EXPECT_TRUE(graph.isRunning());  // none of them stopped the preview
    EXPECT_EQ(graph.adjustCamera(), GraphResult::kNotImplemented);
}

TEST_F(CaptureTest, TheEndOfTheSourceIsPostedAsComplete)
{
    CDxVideoGraphBase shortGraph({TestSourceDevice(1)});
    shortGraph.setRenderWindow(&owner, &frame);
    ASSERT_GE(shortGraph.openCaptureDevice(0, false), 0);
    shortGraph.play();
    ASSERT_TRUE(WaitUntil([&] { return owner.events > 0; }));
    EXPECT_EQ(shortGraph.getGraphEvent(), VideoSource::kEventComplete);
    EXPECT_EQ(shortGraph.getGraphEvent(), 0);
    shortGraph.stop();  // as the view does on the event
    EXPECT_GE(FrameShownBy(shortGraph), 0);
}

TEST_F(CaptureTest, CaptureToFileWritesTheRunningPicturesUntilCapturingHalts)
{
    const QString avi = TestFolder() + "/captured.avi";
    EXPECT_EQ(graph.captureToFile(avi), GraphResult::kFail);  // no device selected yet
    ASSERT_GE(graph.selectCaptureDevice(QString(), false), 0);
    // A relative name is taken from the process's folder, as every path entering the graph.
    ASSERT_GE(graph.captureToFile(QDir::current().relativeFilePath(avi)), 0);
    EXPECT_TRUE(QFile::exists(avi));
    ASSERT_TRUE(WaitUntil([&] { return FrameShownBy(graph) >= 0; }));
    const int first = FrameShownBy(graph);  // cued while stopped: not written
    graph.play();
    // Past the pictures the input read ahead while it was opened, which come at once.
    ASSERT_TRUE(RunFor(25));
    const int halted = FrameShownBy(graph);  // shown, so written
    EXPECT_EQ(graph.stopCapture(), GraphResult::kOk);
    // On a loaded machine more pictures may come between the two reads; none after this one.
    const int afterHalt = FrameShownBy(graph);
    ASSERT_TRUE(RunFor(8));  // shown, not written
    graph.releaseGraph();    // finishes the file

    // The file holds the pictures from the start of the run up to the halt, one after another.
    CDxVideoGraphBase file;
    file.setRenderWindow(&owner, &frame);
    ASSERT_GE(file.openMediaFile(avi), 0);
    int w = 0, h = 0;
    file.getVideoSize(w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_NEAR(file.getFrameRate(), 25, 0.01);
    const int written = int(file.getDuration() * 25 / kCaptureSecond);
    EXPECT_GE(written, FramesAfter(first, halted));
    EXPECT_LE(written, FramesAfter(first, afterHalt) + 2);  // those on their way at the halt
    const int start = FrameShownBy(file);
    EXPECT_EQ(FramesAfter(first, start), 1);  // the picture after the cued one
    for (int k : {1, 5, written - 1}) {
        SCOPED_TRACE(k);
        file.seekTo(k * kCaptureSecond / 25);
        EXPECT_EQ(FrameShownBy(file), (start + k) % kFixtureFrames);
    }
    EXPECT_TRUE(TestMessages().Shown().empty());
}

TEST_F(CaptureTest, StartAndStopCaptureNeedACaptureGraph)
{
    EXPECT_EQ(graph.startCapture(), GraphResult::kFail);
    EXPECT_EQ(graph.stopCapture(), GraphResult::kFail);
    ASSERT_GE(graph.openCaptureDevice(0, false), 0);
    EXPECT_EQ(graph.stopCapture(), GraphResult::kOk);  // without a file there is nothing to halt
    EXPECT_EQ(graph.startCapture(), GraphResult::kOk);
}

TEST(VideoCaptureDevices, TheListIsCutAtTenAndLooksUpByDisplayName)
{
    QList<CaptureDevice> devices;
    for (int n = 0; n < 12; ++n)
        devices << CaptureDevice{QStringLiteral("/dev/video%1").arg(n),
                                 QStringLiteral("Camera %1").arg(n)};
    CDxVideoGraphBase graph(devices);
    EXPECT_EQ(graph.getCaptureDeviceCount(), CDxVideoGraphBase::kMaxCaptureDevices);
    QString friendly, display;
    EXPECT_TRUE(graph.getCaptureDeviceName(9, friendly, display));
    EXPECT_EQ(friendly, "Camera 9");
    EXPECT_EQ(display, "/dev/video9");
    EXPECT_FALSE(graph.getCaptureDeviceName(10, friendly, display));
    EXPECT_FALSE(graph.getCaptureDeviceName(-1, friendly, display));
    TestMessages().Clear();
    EXPECT_EQ(graph.openCaptureDevice(10, false), GraphResult::kFail);
    EXPECT_EQ(graph.selectCaptureDevice("/dev/video11", false), GraphResult::kFail);
    EXPECT_TRUE(TestMessages().Shown().empty());  // out of range: nothing built, nothing said
}

// Whether FFmpeg's device library is mapped into this process.
bool CaptureLibraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libavdevice.so");
}

// The capture inputs' library (with the many libraries it brings) is loaded by the first
// capture, not at start: a fresh process has none of it until a capture opens.
TEST(VideoCaptureDevices, TheCaptureLibraryIsLoadedByTheFirstCaptureOnly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, not a copy of this one
    EXPECT_EXIT(
        {
            const bool before = CaptureLibraryMapped();
            CDxVideoGraphBase graph({TestSourceDevice(1)});
            const bool opened = graph.openCaptureDevice(0, false) >= 0;
            const bool after = CaptureLibraryMapped();
            graph.releaseGraph();
            std::fprintf(stderr, "mapped before %d, opened %d, mapped after %d\n", before, opened,
                         after);
            std::_Exit(!before && opened && after ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(VideoCaptureDevices, FailingOpensAreReportedAndBuildNothing)
{
    const QString missing = TestFolder() + "/video-missing";
    const QString regular = TestFolder() + "/video-regular";
    WriteFileBytes(regular, "not a device");
    struct Case {
        const char* name;
        CaptureDevice device;
        const char* expected;  // the first message holds this
    };
    // clang-format off
    const Case cases[] = {
        {"missing device", {missing, "Camera", "v4l2"},
         "in avformat_open_input(): No such file or directory: the capture device "},
        {"no capture device", {regular, "File", "v4l2"}, "is no video capture device"},
        {"unknown input", {"x", "X", "no-such-input"}, "in av_find_input_format(): "},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDxVideoGraphBase graph({c.device});
        TestMessages().Clear();
        EXPECT_LT(graph.openCaptureDevice(0, false), 0);
        ASSERT_EQ(TestMessages().Shown().size(), 2u);
        const MessageRequest& first = TestMessages().Shown()[0];
        EXPECT_TRUE(first.text.startsWith("FAILED(hr=0x")) << first.text.toStdString();
        EXPECT_TRUE(first.text.contains(c.expected)) << first.text.toStdString();
        EXPECT_EQ(first.caption, "FFmpeg Error Message");
        EXPECT_TRUE(TestMessages().Shown()[1].text.endsWith("in createFilterGraph()\n"));
        EXPECT_FALSE(graph.isRunning());
        graph.play();
        EXPECT_FALSE(graph.isRunning());
        int w = -1, h = -1;
        graph.getVideoSize(w, h);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
    }
}

TEST(VideoCaptureDevices, AnUnwritableFileIsReportedAndBuildsNothing)
{
    CDxVideoGraphBase graph({TestSourceDevice(20)});
    ASSERT_GE(graph.openCaptureDevice(0, false), 0);
    TestMessages().Clear();
    EXPECT_LT(graph.captureToFile(TestFolder() + "/no-such-folder/captured.avi"), 0);
    const std::vector<QString> texts = TestMessages().Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_TRUE(texts[0].contains("in avio_open(): No such file or directory"));
    EXPECT_TRUE(texts[1].endsWith("in addRenderFilters(pProcessedOut)\n"));
    EXPECT_TRUE(texts[2].endsWith("in createFilterGraph()\n"));
    graph.play();
    EXPECT_FALSE(graph.isRunning());
}

TEST(VideoCaptureDevices, FailureTextsSayWhatIsWrongWithTheDevice)
{
    struct Case {
        int error;  // FFmpeg's codes for system errors are the negated errno values
        const char* says;
    };
    // clang-format off
    const Case cases[] = {
        {-ENOENT, "No such file or directory: the capture device /dev/video0 is not connected"},
        {-ENODEV, ": /dev/video0 is no video capture device"},
        {-EBUSY,  "Device or resource busy: the capture device /dev/video0 is in use by another program"},
        {-EACCES, "Permission denied: no permission to open the capture device /dev/video0"},
        {-EIO,    "Input/output error (/dev/video0)"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        EXPECT_TRUE(VideoCapture::OpenFailureText(c.error, "/dev/video0").endsWith(c.says))
            << VideoCapture::OpenFailureText(c.error, "/dev/video0").toStdString();
    }
}

// Only where a camera is connected: its first picture reaches the view.
TEST(VideoCaptureDevices, ARealCameraShowsItsPicture)
{
    if (CDxVideoGraphBase::FindCaptureDevices().isEmpty()) GTEST_SKIP() << "no /dev/video device";
    GraphEventCounter owner;
    const VideoRect frame{0, 0, 400, 400};
    CDxVideoGraphBase graph;
    graph.setRenderWindow(&owner, &frame);
    TestMessages().Clear();
    const int result = graph.openCaptureDevice(0, false);
    for (const QString& text : TestMessages().Texts()) ADD_FAILURE() << text.toStdString();
    ASSERT_GE(result, 0);
    graph.play();
    EXPECT_TRUE(WaitUntil([&] { return FrameShownBy(graph) >= 0; }, 10000));
    graph.releaseGraph();
}

}  // namespace

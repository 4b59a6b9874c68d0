// tests/shell/RecordCommandsTest.cpp — recording through the started program on the
// message-driven device over ALSA's file plug-in: Record File opens the one record window (the
// document then sees it open), a timed start and stop posted to the main frame record into
// the timer's file and open it, Save refuses a file open as a document, and a filter's Run with
// the window in feed-through filters the input live, whatever audio window is active, while the
// window records or only monitors, and until a Stop or a take that cannot be written.
#include "shell/FrameRunDriver.h"
#include "shell/MainFrame.h"
#include "shell/WavorApp.h"
#include "shell/WavorCommandIds.h"

#include "devices/AlsaEventLoopDevice.h"
#include "dialogs/record/RecordDlg.h"
#include "document/DocumentServices.h"
#include "engine/RunGlobals.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveIO.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/UiDocument.h"
#include "platform/ui/WindowMessage.h"
#include "platform/ui/WindowMessageIds.h"
#include "tests/shell/TestApplication.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/EventWait.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LiveRunProbe.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr uint32_t kInputBytes = 40000;

class RecordCommands : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(
            WriteTestAlsaConfig(TestFolder() + "/out.raw", TestFolder() + "/in.raw"));
        QByteArray ramp;
        for (uint32_t i = 0; ramp.size() < int(kInputBytes); ++i)
            WavBuilder::PutLe(ramp, i * 97 + 1, 2);
        WriteFileBytes(TestFolder() + "/in.raw", ramp);
        m_app = StartTestApplication();
        ASSERT_NE(m_app, nullptr);
        // The multimedia driver on the test's devices; its messages go through the frame.
        settings::kDriverTechnology.Write(0);
        auto device = std::make_unique<CMMEAudio>();
        device->SetDeviceNames({"testout"}, {"testin"});
        device->SetInputDevice(0);
        device->SetOutputDevice(0);
        device->SetCallbackWindow(m_app->GetMainFrame());
        CWaveIO::Transport().Links().SetSoundDevice(device.get());
        CWaveIO::Transport().Links().SetDriverOptions(false, 7);
        m_app->m_pSoundIO = std::move(device);
        TestMessages().Clear();
    }
    void TearDown() override { EndTestApplication(m_app); }

    std::unique_ptr<CWavorApp> m_app;
};

TEST_F(RecordCommands, RecordFileOpensTheOneRecordWindow)
{
    CMainFrame* frame = m_app->GetMainFrame();
    EXPECT_FALSE(DocumentServices().IsRecordWindowOpen());
    QAction* item = frame->CommandAction(AppCmd::kRecordFile);
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_NE(g_pRecordDlg, nullptr);
    CRecordDlg* first = g_pRecordDlg;
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(DocumentServices().IsRecordWindowOpen());
    item->trigger();
    EXPECT_EQ(g_pRecordDlg, first);
    EXPECT_TRUE(bool(frame->Hooks().timerRecordDialog));
    ASSERT_TRUE(frame->Hooks().stopLiveRecording);
    EXPECT_TRUE(frame->Hooks().stopLiveRecording());
    first->CloseButton()->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g_pRecordDlg, nullptr);
    EXPECT_FALSE(DocumentServices().IsRecordWindowOpen());
    EXPECT_FALSE(frame->Hooks().stopLiveRecording());
}

TEST_F(RecordCommands, ATimedStartAndStopRecordIntoTheFileAndOpenIt)
{
    CMainFrame* frame = m_app->GetMainFrame();
    const QString file = TestFolder() + "/timed.wav";
    PostWindowMessage(frame, Wm::kTimerRecordStart, 1, 0, file);
    ASSERT_TRUE(WaitUntil([] { return g_pRecordDlg != nullptr; }));
    EXPECT_EQ(g_pRecordDlg->Take().Name(), file);
    EXPECT_EQ(CWaveIO::Transport().GetState(), CWaveIO::State::Recording);
    ASSERT_TRUE(WaitUntil([] { return CWaveIO::Transport().GetCapturedBytes() >= kInputBytes; }));
    PostWindowMessage(frame, Wm::kTimerRecordStop, 1, 0);
    ASSERT_TRUE(WaitUntil([this] { return !m_app->Documents().isEmpty(); }));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g_pRecordDlg, nullptr);
    EXPECT_TRUE(CWaveIO::Transport().IsStopped());
    EXPECT_EQ(m_app->Documents().first()->PathName(), file);
    uint32_t bytes = 0;
    int channels = 0, rate = 0;
    ASSERT_EQ(wavefile::GetFileInfo(file, bytes, channels, rate, true), 0);
    EXPECT_GE(bytes, kInputBytes);
}

TEST_F(RecordCommands, ATimedStartLeavesAnOpenDocumentAlone)
{
    const QString file = TestFolder() + "/open.wav";
    ASSERT_TRUE(WavBuilder().Format(1, 2, 44100, 16).Data(QByteArray(400, '\1')).WriteTo(file));
    ASSERT_NE(m_app->OpenDocumentFile(file), nullptr);
    PostWindowMessage(m_app->GetMainFrame(), Wm::kTimerRecordStart, 1, 0, file);
    ASSERT_TRUE(WaitUntil([] { return !TestMessages().Texts().empty(); }));
    EXPECT_EQ(TestMessages().Texts().front(), LoadStringId(kStringOpenElsewhere));
    EXPECT_TRUE(CWaveIO::Transport().IsStopped());
    EXPECT_EQ(QFileInfo(file).size(), 44 + 400);
}

TEST_F(RecordCommands, SaveRefusesAFileOpenAsADocument)
{
    const QString open = TestFolder() + "/open.wav";
    ASSERT_TRUE(WavBuilder().Format(1, 2, 44100, 16).Data(QByteArray(400, '\1')).WriteTo(open));
    ASSERT_NE(m_app->OpenDocumentFile(open), nullptr);
    m_app->GetMainFrame()->TriggerCommand(AppCmd::kRecordFile);
    CRecordDlg* window = g_pRecordDlg;
    ASSERT_NE(window, nullptr);
    window->RecordButton()->click();
    ASSERT_TRUE(WaitUntil([] { return CWaveIO::Transport().GetCapturedBytes() >= kInputBytes; }));
    window->StopButton()->click();
    const QString take = window->Take().Name();
    int asked = 0;
    window->SetChooseSaveFile([&open, &asked](QString& path) {
        path = open;
        return ++asked == 1;  // the refusal brings the dialog back, which is then cancelled
    });
    TestMessages().Answer({Msg::IdYes});
    window->SaveButton()->click();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(g_pRecordDlg, window);  // still open
    EXPECT_EQ(TestMessages().Texts().back(), LoadStringId(kStringOpenElsewhere));
    EXPECT_TRUE(QFileInfo::exists(take));
    EXPECT_EQ(QFileInfo(open).size(), 44 + 400);
}

// The data of a wave file (empty when it cannot be read).
QByteArray RecordCommandsWaveData(const QString& path)
{
    CWaveBuffer reader(4096, 4096);
    if (reader.OpenForRead(path, true) != 0) return {};
    QByteArray data(int(reader.GetDataLength()), '\0');
    const int got = reader.ReadRaw(data.data(), data.size());
    reader.Close();
    data.truncate(std::max(got, 0));
    return data;
}

// A live run without a take being recorded has no source: it does not start. (Should it wait for
// input, a stop ends it after a while, so that the test fails instead of hanging.)
void ExpectNoLiveRunWithoutCapture(CMainFrame* frame)
{
    CWaveIO::Transport().SetLiveMode(1);
    CLiveHalfFilter idle(0, {});
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, [] { g_bAbort = 1; });
    stop.start(5000);
    EXPECT_EQ(frame->Runs().RunFilter(CLiveHalfFilter::kTypeId, &idle, nullptr, false), 0);
    EXPECT_EQ(idle.Blocks(), 0);
    EXPECT_EQ(g_bRunActive, 0);
}

// How the record window captures while a filter runs live: recording the take, or only
// monitoring (Record, then Preview: the take pauses while the capture goes on). Either way the
// window's Stop ends the run, its playback and the capture.
struct RecordCommandsLiveCase {
    const char* name;
    bool pauseTake;
    CWaveIO::State state;  // the transport's state while the run plays
};
const RecordCommandsLiveCase kRecordCommandsLiveCases[] = {
    {"recording", false, CWaveIO::State::PlayingWhileRecording},
    {"monitoring", true, CWaveIO::State::Monitoring},
};

TEST_F(RecordCommands, AFilterRunsLiveFromTheRecordWindowInFeedThrough)
{
    // ALSA's file plug-in delivers faster than real time, so the live queue drops what its
    // reader has not taken yet: the input is far longer than what a run captures before its
    // stop, so that every block the filter gets is input and not the silence after it.
    constexpr int kBlockBytes = 4096 * 2, kInputBlocks = 1024, kStopAfter = 10;
    QByteArray input;
    for (uint32_t i = 0; input.size() < kInputBlocks * kBlockBytes; ++i)
        WavBuilder::PutLe(input, i * 131 + 7, 2);
    WriteFileBytes(TestFolder() + "/in.raw", input);
    // An audio window is active: the live input is still the source.
    const QString open = TestFolder() + "/open.wav";
    ASSERT_TRUE(WavBuilder().Format(1, 2, 44100, 16).Data(QByteArray(4000, '\1')).WriteTo(open));
    ASSERT_NE(m_app->OpenDocumentFile(open), nullptr);

    CMainFrame* frame = m_app->GetMainFrame();
    CWaveIO& transport = CWaveIO::Transport();
    frame->TriggerCommand(AppCmd::kRecordFile);
    CRecordDlg* window = g_pRecordDlg;
    ASSERT_NE(window, nullptr);
    ExpectNoLiveRunWithoutCapture(frame);
    const QString sink = TestFolder() + "/out.raw";
    transport.Takes().EnableInputRecording(true);
    transport.Takes().EnableOutputRecording(true);
    window->SetFeedThruMode(true, nullptr);
    for (const RecordCommandsLiveCase& c : kRecordCommandsLiveCases) {
        SCOPED_TRACE(c.name);
        const QString inLog = TestFolder() + "/live in " + c.name + ".wav";
        const QString outLog = TestFolder() + "/live out " + c.name + ".wav";
        transport.Takes().SetInputFileName(inLog);
        transport.Takes().SetOutputFileName(outLog);
        window->RewButton()->click();  // a new take: the input log starts afresh
        window->RecordToFile(QString());
        if (c.pauseTake) window->PreviewButton()->click();
        CWaveIO::State stateAtStop = CWaveIO::State::Stopped;
        CLiveHalfFilter filter(kStopAfter, [window, &transport, &stateAtStop] {
            stateAtStop = transport.GetState();
            window->StopButton()->click();
        });
        EXPECT_EQ(frame->Runs().RunFilter(CLiveHalfFilter::kTypeId, &filter, nullptr, false), 1);

        EXPECT_EQ(stateAtStop, c.state);
        EXPECT_EQ(g_bRunActive, 0);
        EXPECT_EQ(filter.RunContext().channelMode, ChannelMode::kStereo);  // the stereo input's
        EXPECT_TRUE(transport.IsStopped());
        EXPECT_EQ(transport.GetLiveMode(), 0);
        EXPECT_EQ(window->RecordButton()->text(), QStringLiteral("Re-&Record"));
        EXPECT_GE(filter.Blocks(), kStopAfter);
        // The input log holds what was captured from the start.
        const QByteArray captured = RecordCommandsWaveData(inLog);
        ASSERT_GE(captured.size(), filter.Blocks() * kBlockBytes);
        ASSERT_LT(captured.size(), input.size());
        EXPECT_EQ(captured, input.left(captured.size()));
        // Each block the filter made is the halved copy of a run of the input, in the order
        // captured; the blocks went into the output log and, in turn, to the device.
        const QByteArray made = RecordCommandsWaveData(outLog);
        EXPECT_EQ(made.size(), filter.Blocks() * kBlockBytes);
        ExpectLiveBlocksInOrder(made, HalvedPcm16(captured), kBlockBytes, 4);
        const QByteArray played = ReadFileBytes(sink);
        EXPECT_GT(played.size(), 0);
        EXPECT_EQ(played, made.left(played.size()));
    }
    // The take has ended: its buffer stays in live-input mode, but nothing fills it.
    ExpectNoLiveRunWithoutCapture(frame);
    EXPECT_EQ(m_app->Documents().size(), 1);  // nothing written into the open document
    EXPECT_EQ(QFileInfo(open).size(), 44 + 4000);
    transport.SetLiveMode(0);
    transport.Takes().EnableInputRecording(false);
    transport.Takes().EnableOutputRecording(false);
    transport.Takes().SetInputFileName(QString());
    transport.Takes().SetOutputFileName(QString());
}

// A take that cannot be written stops the capture with the device's message; the live run
// waiting for its input ends then, and its end stops the window without a second message.
TEST_F(RecordCommands, ALiveRunEndsWhenItsTakeCannotBeWritten)
{
    constexpr rlim_t kTakeLimit = 300000;  // bytes: the input log fails within the first pass
    CMainFrame* frame = m_app->GetMainFrame();
    CWaveIO& transport = CWaveIO::Transport();
    frame->TriggerCommand(AppCmd::kRecordFile);
    CRecordDlg* window = g_pRecordDlg;
    ASSERT_NE(window, nullptr);
    const QString inLog = TestFolder() + "/live in.wav";
    transport.Takes().SetInputFileName(inLog);
    transport.Takes().EnableInputRecording(true);
    window->SetFeedThruMode(true, nullptr);
    CLiveHalfFilter filter(0, {});
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        g_bAbort = 1;
    });
    {
        const FileSizeLimit fileLimit(kTakeLimit);
        window->RecordToFile(QString());
        ASSERT_EQ(transport.GetState(), CWaveIO::State::PlayingWhileRecording);
        limit.start(20000);
        EXPECT_EQ(frame->Runs().RunFilter(CLiveHalfFilter::kTypeId, &filter, nullptr, false), 1);
    }
    EXPECT_FALSE(timedOut) << "the run waited for input after the capture had stopped";
    EXPECT_EQ(TestMessages().Texts(),
              std::vector<QString>{QStringLiteral("Error Saving captured audio data.")});
    EXPECT_EQ(g_bRunActive, 0);
    EXPECT_TRUE(transport.IsStopped());
    EXPECT_EQ(transport.GetLiveMode(), 0);
    EXPECT_EQ(window->RecordButton()->text(), QStringLiteral("Re-&Record"));
    EXPECT_LE(QFileInfo(inLog).size(), qint64(kTakeLimit));
    transport.Takes().EnableInputRecording(false);
    transport.Takes().SetInputFileName(QString());
}

}  // namespace

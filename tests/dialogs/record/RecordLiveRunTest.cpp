// tests/dialogs/record/RecordLiveRunTest.cpp — a filter run live from the record window in
// feed-through, on the real transport and block loop, over ALSA's file plug-in with both
// devices (message-driven and threaded; the threaded one also under ThreadSanitizer): the
// captured input goes into the input log, the filtered blocks play and go into the output log,
// and a stop from the record window or from the filter ends run, playback and capture, as does
// a take that cannot be written.
#include "RecordWindowFixture.h"

#include "devices/AlsaDevice.h"
#include "engine/RunGlobals.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveIO.h"
#include "filters/framework/FilterBlockLoop.h"
#include "filters/framework/FilterFactory.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LiveRunProbe.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

// The capture side runs faster than real time over the file plug-in, and past the end of its
// file it delivers silence: the live queue (32 blocks of 4096 samples) drops its oldest frames
// while the reader catches up, so the blocks a run makes are runs of what was captured.
constexpr int kLiveInputBytes = 24 * 4096 * 2;
constexpr int kStopAfterBlocks = 12;  // each block: 4096 samples, 8192 bytes
constexpr int kBlockBytes = 4096 * 2;

// The main frame's part of a live run: at its end the open record window stops recording.
class RecordWindowShell final : public IBlockLoopShell {
public:
    void OpenProgressDialog(CWaveBuffer*, uint32_t) override {}
    void CloseProgressDialog() override {}
    bool StopLiveRecording() override
    {
        if (!g_pRecordDlg) return false;
        g_pRecordDlg->StopRecording();
        return true;
    }
};

struct LiveCase {
    const char* name;
    bool threadedDevice;  // CDirectSound over ALSA, else the message-driven device
    bool stopFromWindow;  // the record window's Stop, else the filter's Stop
    bool outputLog;       // the output switch on and an output log named
};
// clang-format off
const LiveCase kLiveCases[] = {
    {"message-driven, window stop, output log", false, true,  true},
    {"message-driven, filter stop, played only", false, false, false},
    {"threaded, window stop, output log",       true,  true,  true},
    {"threaded, filter stop, output log",       true,  false, true},
};
// clang-format on

void ExpectBlocksInOrder(const QByteArray& made, const QByteArray& source)
{
    ExpectLiveBlocksInOrder(made, source, kBlockBytes, 4);
}

class RecordLiveRun : public RecordWindowTest {
protected:
    void TearDown() override
    {
        CWaveIO& transport = CWaveIO::Transport();
        transport.Takes().EnableInputRecording(false);
        transport.Takes().EnableOutputRecording(false);
        transport.Takes().SetInputFileName(QString());
        transport.Takes().SetOutputFileName(QString());
        RecordWindowTest::TearDown();  // the transport lets go of the device first
        m_threaded.reset();
    }
    // The threaded device over the same test devices, from now on.
    void UseThreadedDevice()
    {
        if (m_threaded) return;
        m_threaded = std::make_unique<CDirectSound>();
        m_threaded->SetOutputGuid("testout");
        m_threaded->SetInputGuid("testin");
        CWaveIO::Transport().Links().SetSoundDevice(m_threaded.get());
        CWaveIO::Transport().Links().SetDriverOptions(true, 7);
    }
    // A live run with no stop of its own, on the record buffer, played only; a stop after 20 s
    // makes a run that waits for ever fail instead of hanging (true when it had to).
    int RunUntilItEnds(CLiveHalfFilter& filter, bool& timedOut)
    {
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [&timedOut] {
            timedOut = true;
            StopProcessing();
        });
        limit.start(20000);
        return RunLive(filter);
    }
    // A live run of filter on the record buffer, its blocks also written to destination when
    // one is named.
    static int RunLive(CLiveHalfFilter& filter, const QString& destination = QString())
    {
        CWaveIO& transport = CWaveIO::Transport();
        RecordWindowShell shell;
        FilterRunRequest request;
        request.source = transport.Takes().GetRecordBuffer();
        request.destination = destination;
        request.filterType = CLiveHalfFilter::kTypeId;
        request.filter = &filter;
        return CFilterBlockLoop(&shell).ProcessWithFilter(request);
    }
    std::unique_ptr<CDirectSound> m_threaded;
};

TEST_F(RecordLiveRun, FiltersTheCapturedInputUntilAStop)
{
    const QByteArray input = Ramp(kLiveInputBytes, 3);
    WriteInput(input);
    CWaveIO& transport = CWaveIO::Transport();
    for (const LiveCase& c : kLiveCases) {
        SCOPED_TRACE(c.name);
        if (c.threadedDevice) UseThreadedDevice();
        const QString sink = TestFolder() + "/out.raw";
        QFile::remove(sink);
        const QString inLog = TestFolder() + "/" + c.name + " in.wav";
        const QString outLog = c.outputLog ? TestFolder() + "/" + c.name + " out.wav" : QString();
        transport.Takes().SetInputFileName(inLog);
        transport.Takes().SetOutputFileName(outLog);
        transport.Takes().EnableInputRecording(true);
        transport.Takes().EnableOutputRecording(c.outputLog);

        m_window->SetFeedThruMode(true, nullptr);
        m_window->RecordToFile(QString());
        ASSERT_EQ(transport.GetState(), CWaveIO::State::PlayingWhileRecording);
        ASSERT_EQ(transport.GetLiveMode(), 1);

        // The stop comes once the device has taken some of the output (its thread starts after
        // the pre-roll).
        CRecordDlg* window = m_window;
        std::function<void()> stop = [&] {
            if (QFileInfo(sink).size() == 0) {
                QTimer::singleShot(10, window, stop);
                return;
            }
            if (c.stopFromWindow)
                window->StopButton()->click();
            else
                StopProcessing();
        };
        CLiveHalfFilter filter(kStopAfterBlocks, stop);
        EXPECT_EQ(RunLive(filter, outLog), kRunOk);

        // Run, playback and capture have ended, and the window knows it.
        EXPECT_EQ(g_bRunActive, 0);
        EXPECT_TRUE(transport.IsStopped());
        EXPECT_EQ(transport.GetLiveMode(), 0);
        EXPECT_EQ(m_window->RecordButton()->text(), QStringLiteral("Re-&Record"));
        EXPECT_GE(filter.Blocks(), kStopAfterBlocks);

        // The input log holds what was captured from the start (and, past the end of the input
        // file, the silence the file plug-in goes on delivering).
        const QByteArray captured = WaveData(inLog);
        EXPECT_GE(captured.size(), filter.Blocks() * kBlockBytes);
        const int head = std::min(captured.size(), input.size());
        EXPECT_EQ(captured.left(head), input.left(head));
        // Counted once into the take (not again when the run's end stops the window).
        EXPECT_GT(m_window->Take().RecordedBytes(), 0u);
        EXPECT_LE(m_window->Take().RecordedBytes(), uint32_t(captured.size()));

        // The file plug-in's source delivers faster than real time (and past the end of its
        // file), so the live queue drops its oldest frames while the reader catches up: each
        // block the filter made is the halved copy of one run of what was captured, in the
        // order captured. The blocks went into the output log and, in turn, to the device.
        const QByteArray source = HalvedPcm16(captured);
        const QByteArray played = ReadFileBytes(sink);
        EXPECT_GT(played.size(), 0);
        if (c.outputLog) {
            const QByteArray made = WaveData(outLog);
            EXPECT_EQ(made.size(), filter.Blocks() * kBlockBytes);
            ExpectBlocksInOrder(made, source);
            EXPECT_EQ(played, made.left(played.size()));
        } else {
            EXPECT_FALSE(QFileInfo::exists(outLog));
            EXPECT_LE(played.size(), filter.Blocks() * kBlockBytes);
            ExpectBlocksInOrder(played.left(played.size() - played.size() % kBlockBytes), source);
        }
        m_window->Rewind();
    }
}

TEST_F(RecordLiveRun, AnOutputLogOfAnotherFormatIsRefusedAndTheLiveInputEnds)
{
    WriteInput(Ramp(kLiveInputBytes, 4));
    CWaveIO& transport = CWaveIO::Transport();
    const QString outLog = TestFolder() + "/mono.wav";
    ASSERT_TRUE(WavBuilder().Format(1, 1, 44100, 16).Data(QByteArray(400, '\1')).WriteTo(outLog));
    transport.Takes().SetInputFileName(TestFolder() + "/in.wav");
    transport.Takes().SetOutputFileName(outLog);
    transport.Takes().EnableInputRecording(false);
    transport.Takes().EnableOutputRecording(true);
    m_window->SetFeedThruMode(true, nullptr);
    m_window->RecordToFile(QString());
    ASSERT_EQ(transport.GetState(), CWaveIO::State::PlayingWhileRecording);
    CLiveHalfFilter filter(0, {});
    EXPECT_EQ(RunLive(filter, outLog), kRunDestinationFailed);
    EXPECT_EQ(TestMessages().Texts().back(), LoadStringId(kStringLiveLogIncompatible));
    EXPECT_EQ(filter.Blocks(), 0);
    // The live input ended with the run; the log is as it was.
    EXPECT_TRUE(transport.IsStopped());
    EXPECT_EQ(transport.GetLiveMode(), 0);
    EXPECT_EQ(QFileInfo(outLog).size(), 44 + 400);
}

// When the take cannot be written, the device stops the capture and says so; the run that
// waits for its input ends then (it would otherwise wait until the user's Stop), and its end
// stops the window without a second message.
TEST_F(RecordLiveRun, ATakeThatCannotBeWrittenEndsTheRunWithOneMessage)
{
    constexpr rlim_t kTakeLimit = 300000;  // bytes: the input log fails within the first pass
    // The played side goes to a device file, which no file-size limit meets: only the take may
    // fail (the ALSA file plug-in aborts when its own output cannot be written, and on a loaded
    // machine the played output can pass the limit before the take does).
    ASSERT_NO_FATAL_FAILURE(WriteTestAlsaConfig(QStringLiteral("/dev/null"), InPath()));
    WriteInput(Ramp(kLiveInputBytes, 5));
    CWaveIO& transport = CWaveIO::Transport();
    for (const bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "threaded" : "message-driven");
        if (threaded) UseThreadedDevice();
        const QString inLog = TestFolder() + (threaded ? "/threaded in.wav" : "/driven in.wav");
        transport.Takes().SetInputFileName(inLog);
        transport.Takes().SetOutputFileName(QString());
        transport.Takes().EnableInputRecording(true);
        transport.Takes().EnableOutputRecording(false);
        m_window->SetFeedThruMode(true, nullptr);
        TestMessages().Clear();
        CLiveHalfFilter filter(0, {});
        bool timedOut = false;
        {
            const FileSizeLimit limit(kTakeLimit);
            m_window->RecordToFile(QString());
            ASSERT_EQ(transport.GetState(), CWaveIO::State::PlayingWhileRecording);
            EXPECT_EQ(RunUntilItEnds(filter, timedOut), kRunOk);
        }
        EXPECT_FALSE(timedOut) << "the run waited for input after the capture had stopped";
        EXPECT_EQ(TestMessages().Texts(),
                  std::vector<QString>{QStringLiteral("Error Saving captured audio data.")});
        EXPECT_EQ(g_bRunActive, 0);
        EXPECT_TRUE(transport.IsStopped());
        EXPECT_EQ(transport.GetLiveMode(), 0);
        EXPECT_EQ(m_window->RecordButton()->text(), QStringLiteral("Re-&Record"));
        EXPECT_LE(QFileInfo(inLog).size(), qint64(kTakeLimit));
        m_window->Rewind();
    }
}

}  // namespace

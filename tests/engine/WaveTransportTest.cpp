// tests/engine/WaveTransportTest.cpp — tests of the transport CWaveIO against a recording sound
// device: the state table, the device calls of file and block playback, pause, resume, skips, seek,
// scrub speed, the position texts, the end-of-play notices, recording into a take with continuation
// parts, the level trigger and its markers, and meter feeding (also from another thread) through
// test sinks.
#include "engine/RunGlobals.h"
#include "engine/RunProgress.h"
#include "engine/ShellServices.h"
#include "engine/SoundIO.h"
#include "engine/TransportServices.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveIO.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A sound device that records every call ("Name(args)") and answers from a table of statuses.
// Capture() stands in for the capture thread: it feeds the transport's peaks and trigger and
// writes accepted bytes to the take, continuing in a new part past partLimit bytes.
class TransportRecordingDevice final : public CSoundIO {
public:
    // The log in the order of the calls, compared word for word by the tests. Spacing and argument
    // format are therefore part of what they check.
    std::vector<std::string> calls;
    // A status set here answers all later calls of that name until it is removed. WriteBlock,
    // StopOutput and StopInput do not return it.
    std::map<std::string, int> results;  // by operation name; 0 when absent
    int writeBlockRefusals = 0;          // WriteBlock answers this many times first ...
    int refusal = kSoundNoRoom;          // ... with this status
    std::vector<bool> finalFlags;        // the flag of every WriteBlock
    uint32_t playPosition = 0;
    // Bytes in the current part, not in the whole take: it goes back to 0 when the input opens and
    // when a new part starts.
    uint32_t recordedBytes = 0;
    // Checked after a block is written, so a part may end up longer than this.
    uint32_t partLimit = 1000;
    // Set by the fixture. Capture() uses it without a check.
    CWaveIO* transport = nullptr;
    // The take last given to OpenInput(). The device does not own it, but closes it in
    // StopInput().
    CWaveBuffer* capture = nullptr;

    // Logs whether an owner was passed, not which one: "owner" for a window, "main" for null.
    int InitOutput(QObject* owner) override { return Call("InitOutput", owner ? "owner" : "main"); }
    int InitInput() override { return Call("InitInput"); }
    void NotifyStop() override { Call("NotifyStop"); }
    // Left out of the log, so the expected call lists do not have to mention it.
    void SetReInitOnPlay(bool) override {}
    int WriteBlock(CWaveBuffer*, bool final) override
    {
        Call("WriteBlock");
        finalFlags.push_back(final);
        if (writeBlockRefusals > 0) {
            --writeBlockRefusals;
            return refusal;
        }
        return 0;
    }
    QString GetErrorText(int status) override
    {
        return QString::asprintf("device error %d", status);
    }
    int OpenInput(CWaveBuffer* take) override
    {
        // The take is remembered even when the status set for OpenInput is a failure, so a later
        // StopInput() can still close it.
        capture = take;
        recordedBytes = 0;
        return Call("OpenInput");
    }
    int OpenOutput(CWaveBuffer*, int blockMode, int preRoll) override
    {
        return Call("OpenOutput", std::to_string(blockMode) + "," + std::to_string(preRoll));
    }
    int TestInputFormat(const WAVEFORMATEX* format) override
    {
        // cbSize is logged so a test can see that the format was asked for without extra bytes.
        return Call("TestInputFormat", std::to_string(format->cbSize));
    }
    // The two position queries are not logged: the exact call lists stay the same however often
    // the transport polls.
    uint32_t GetRecordedBytes() override { return recordedBytes; }
    uint32_t GetPlayPosition() override { return playPosition; }
    int PlayRange(uint32_t start, uint32_t end) override
    {
        return Call("PlayRange", std::to_string(start) + "," + std::to_string(end));
    }
    int StartBlockOutput(uint32_t start, uint32_t end) override
    {
        return Call("StartBlockOutput", std::to_string(start) + "," + std::to_string(end));
    }
    int StopOutput() override
    {
        Call("StopOutput");
        return 0;
    }
    int Pause() override { return Call("Pause"); }
    void Resume() override { Call("Resume"); }
    void SkipBack() override { Call("SkipBack"); }
    void SkipForward() override { Call("SkipForward"); }
    void SeekPermille(int permille) override { Call("SeekPermille", std::to_string(permille)); }
    void SetPan(int pan) override { Call("SetPan", std::to_string(pan)); }
    void SetSpeed(int speed) override { Call("SetSpeed", std::to_string(speed)); }
    int StartInput() override { return Call("StartInput"); }
    int StopInput() override
    {
        Call("StopInput");
        // There is no take if the input was never opened. Closing the chunks before the file
        // leaves the sizes in the header, which DataChunkBytes() reads after a recording.
        if (capture) {
            capture->CloseChunks(riff::kDirty);
            capture->Close();
        }
        return 0;
    }
    void SetReverse(bool reverse) override { Call("SetReverse", reverse ? "1" : "0"); }

    // Plays the part of one delivery from the sound hardware. The peaks come first because the
    // trigger decides by them, and a block that arrives while the trigger is closed is dropped,
    // not written and not counted.
    void Capture(const QByteArray& bytes)
    {
        transport->Meters().ScanInputPeaks(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                           int(bytes.size()), capture);
        if (!transport->CheckRecordTrigger()) return;
        capture->WriteRaw(bytes.constData(), int(bytes.size()));
        recordedBytes += uint32_t(bytes.size());
        // The block that crosses the limit still belongs to the old part. With a limit of 1000,
        // blocks of 600 bytes give a part of 1200. The capture pointer stays as it is, since the
        // transport moves the same buffer on to the next file.
        if (recordedBytes > partLimit) {
            ASSERT_TRUE(transport->Takes().StartNextRecordPart());
            recordedBytes = 0;
        }
    }

    // True if this exact text, arguments included, is in the log since it was last emptied.
    bool Called(const std::string& call) const
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

private:
    // Logs the call before looking up its answer, so a call that fails is recorded as well. An
    // operation without an entry succeeds with 0.
    int Call(const std::string& name, const std::string& args = std::string())
    {
        calls.push_back(name + "(" + args + ")");
        const auto it = results.find(name);
        return it == results.end() ? 0 : it->second;
    }
};

// The window owning a playback: records the notices it gets and the thread they arrive on.
class RecordingOwner final : public QObject, public CTransportOwner {
public:
    // The notices as text in order of arrival: "timer <id> <ms>", "end" or "command <id>".
    std::vector<std::string> events;
    void StartCursorTimer(int id, int ms) override
    {
        events.push_back("timer " + std::to_string(id) + " " + std::to_string(ms));
    }
    void OnEndOfPlay() override { events.push_back("end"); }
    void OnTransportCommand(int id) override { events.push_back("command " + std::to_string(id)); }
};

// A level meter that logs what it is told and notes whether any of it came from a thread other
// than the GUI's.
class RecordingMeter final : public CMeterSink {
public:
    std::vector<std::string> events;
    bool offGuiThread = false;
    void Reset() override { Note("reset"); }
    void SetLevels(int l, int r, int rate, int flags) override
    {
        Note("levels " + std::to_string(l) + " " + std::to_string(r) + " " + std::to_string(rate) +
             " " + std::to_string(flags));
    }
    void Repaint() override { Note("repaint"); }

private:
    void Note(const std::string& e)
    {
        // Once set, the flag stays set, so a single call from the wrong thread is still visible at
        // the end of the test.
        offGuiThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
        events.push_back(e);
    }
};

// Stands in for the spectrum and the XY display: it keeps a copy of each block it gets and counts
// the stop notices.
class RecordingBlockSink final : public CBlockSink {
public:
    std::vector<std::vector<int32_t>> blocks;
    int stops = 0;
    void TakeBlock(const std::vector<int32_t>& samples, const WAVEFORMATEX&) override
    {
        blocks.push_back(samples);
    }
    void OnOutputStopped() override { ++stops; }
};

// Delivers the calls that the transport has queued for the GUI thread. Before this runs a test can
// check that nothing was called directly, and afterwards that the notice arrived.
void ProcessQueuedCalls()
{
    QCoreApplication::processEvents();
}

QString TransportPath(const QString& name)
{
    return TestFolder() + "/" + name;
}

// A 16-bit stereo 44.1 kHz WAV of frames frames.
QString WriteWave(const QString& name, int frames)
{
    std::vector<int32_t> samples(size_t(frames) * 2);
    // A ramp from -100 to 99 running through both channels in turn.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int32_t(i % 200) - 100;
    const QString path = TransportPath(name);
    EXPECT_TRUE(WavBuilder().Format(1, 2, 44100, 16).Samples(samples, 2).WriteTo(path));
    return path;
}

// Little-endian 16-bit stereo frames, all with the given left and right values.
QByteArray Frames16(int frames, int16_t left, int16_t right)
{
    // Each frame adds 4 bytes, so 150 frames make 600. The cast to uint16_t keeps the bit pattern
    // of negative values.
    QByteArray out;
    for (int i = 0; i < frames; ++i) {
        WavBuilder::PutLe(out, uint16_t(left), 2);
        WavBuilder::PutLe(out, uint16_t(right), 2);
    }
    return out;
}

// The size of the file's audio data. An unreadable file gives 0xFFFFFFFF and not 0, because 0 is a
// valid answer that a test expects for an empty take.
uint32_t DataChunkBytes(const QString& path)
{
    uint32_t bytes = 0;
    int channels = 0, rate = 0;
    const int r = wavefile::GetFileInfo(path, bytes, channels, rate, true);
    return r == 0 ? bytes : 0xFFFFFFFFu;
}

// Connects a transport to the recording device and puts the program-wide state back around each
// test. Members are destroyed in reverse order, so the transport goes before the document, the
// owner and the device it points to.
class WaveTransport : public testing::Test {
protected:
    void SetUp() override
    {
        // These switches and the run state are globals shared by all tests of the program, so they
        // are cleared here as well as in TearDown().
        g_bLeftOnly = g_bRightOnly = false;
        g_bRunActive = 0;
        g_bAbort = 0;
        CRunProgress::Program().SetRange(0, 0);
        // The link goes both ways: the transport calls the device, and Capture() calls back into
        // the transport.
        device.transport = &transport;
        transport.Links().SetSoundDevice(&device);
        transport.Links().SetDriverOptions(false, 7);  // message-driven: no retry pauses
        // The trigger reads its time from ticks, so a test lets time pass by adding to it, without
        // waiting.
        transport.Trigger().SetTickSource([this] { return ticks; });
    }
    void TearDown() override
    {
        g_bLeftOnly = g_bRightOnly = false;
        g_bRunActive = 0;
        g_bAbort = 0;
        CRunProgress::Program().SetRange(0, 0);
        // Takes the device away before the members are destroyed.
        transport.Links().SetSoundDevice(nullptr);
    }

    // Plays the first second of a fresh file; returns PlayBuffer's result.
    TransportResult PlayDocument()
    {
        document.SetFileName(WriteWave("doc.wav", 44100));
        return transport.PlayBuffer(&document, 0, 0, &owner);
    }
    // Returns the log and empties it, so the next comparison sees only what happened after this
    // call.
    std::vector<std::string> TakeCalls() { return std::exchange(device.calls, {}); }

    TransportRecordingDevice device;
    RecordingOwner owner;
    // Owned by the fixture, not by the transport, which must therefore not delete it.
    CWaveBuffer document{4096, 4096};
    CWaveIO transport;
    // Milliseconds as the trigger sees them.
    uint32_t ticks = 100000;
};

// State -----------------------------------------------------------------------------------------

TEST_F(WaveTransport, FollowsTheStateTable)
{
    // Each row forces a starting state, performs one action and checks where it ends. Playback and
    // capture are independent: stopping the output during a take leads back to Recording, and
    // stopping the capture leaves the output Playing. A live run keeps the state it finds, where
    // plain block playback leaves Monitoring for Playing.
    struct Case {
        const char* name;
        TransportState from;
        // 0 PlayBuffer, 1 StartBlockPlayback, 2 Pause, 3 Resume, 4 Stop, 5 StopCapture,
        // 6 StartBlockPlayback in live mode
        int action;
        TransportState to;
    };
    // clang-format off
    const Case cases[] = {
        {"play from stopped", TransportState::Stopped, 0, TransportState::Playing},
        {"play while recording", TransportState::Recording, 0, TransportState::PlayingWhileRecording},
        {"play again while recording", TransportState::PlayingWhileRecording, 0, TransportState::PlayingWhileRecording},
        {"block playback from stopped", TransportState::Stopped, 1, TransportState::Playing},
        {"block playback keeps the take", TransportState::Recording, 1, TransportState::PlayingWhileRecording},
        {"block playback stays playing while recording", TransportState::PlayingWhileRecording, 1, TransportState::PlayingWhileRecording},
        {"block playback while monitoring", TransportState::Monitoring, 1, TransportState::Playing},
        {"live run while monitoring", TransportState::Monitoring, 6, TransportState::Monitoring},
        {"live run while recording", TransportState::PlayingWhileRecording, 6, TransportState::PlayingWhileRecording},
        {"pause", TransportState::Playing, 2, TransportState::Paused},
        {"resume", TransportState::Paused, 3, TransportState::Playing},
        {"stop while playing", TransportState::Playing, 4, TransportState::Stopped},
        {"stop while paused", TransportState::Paused, 4, TransportState::Stopped},
        {"end of playback during a take", TransportState::PlayingWhileRecording, 4, TransportState::Recording},
        {"stop capture", TransportState::Recording, 5, TransportState::Stopped},
        {"stop capture, output plays on", TransportState::PlayingWhileRecording, 5, TransportState::Playing},
    };
    // clang-format on
    CWaveBuffer block(4096, 4096);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the state alone, without the device calls that would normally lead to it.
        transport.SetState(c.from);
        switch (c.action) {
            case 0:
                ASSERT_EQ(PlayDocument(), TransportResult::Done);
                break;
            case 1:
                ASSERT_EQ(transport.StartBlockPlayback(1000, &block), TransportResult::Done);
                break;
            case 2:
                transport.Pause();
                break;
            case 3:
                transport.Resume();
                break;
            case 4:
                transport.Stop();
                break;
            case 5:
                transport.StopCapture();
                break;
            case 6:
                transport.SetLiveMode(1);
                ASSERT_EQ(transport.StartBlockPlayback(1000, &block), TransportResult::Done);
                // Live mode would change how the following rows behave, so it is switched off at
                // once.
                transport.SetLiveMode(0);
                break;
        }
        EXPECT_EQ(transport.GetState(), c.to);
        // Lets go of the row's buffer. The next row starts without it, and the transport is not
        // left pointing at the local block when the test returns.
        transport.SetBuffer(nullptr);
    }
}

// The check is for exactly two states. PlayingWhileRecording gives false although both are going
// on, and code that relies on this call has to take that into account.
TEST_F(WaveTransport, PlayingOrRecordingMeansExactlyPlayingOrRecording)
{
    using S = TransportState;
    const std::map<S, bool> expected = {{S::Playing, true},   {S::Paused, false},
                                        {S::Stopped, false},  {S::Monitoring, false},
                                        {S::Recording, true}, {S::PlayingWhileRecording, false}};
    for (const auto& [state, playingOrRecording] : expected) {
        transport.SetState(state);
        EXPECT_EQ(transport.IsPlayingOrRecording(), playingOrRecording) << int(state);
        EXPECT_EQ(transport.IsStopped(), state == S::Stopped) << int(state);
    }
}

// File and buffer playback ----------------------------------------------------------------------

TEST_F(WaveTransport, PlayBufferDrivesTheDeviceAndStartsTheOwnersCursorTimer)
{
    document.SetFileName(WriteWave("doc.wav", 44100));
    ASSERT_EQ(transport.PlayBuffer(&document, 400, 8000, &owner), TransportResult::Done);
    // The order matters: the device is set up for the owner, opened in file mode (0), given the
    // byte range, and then panned.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"InitOutput(owner)", "OpenOutput(0,0)",
                                                     "PlayRange(400,8000)", "SetPan(0)"}));
    EXPECT_TRUE(document.IsFileOpen());
    EXPECT_EQ(transport.GetBuffer(), &document);
    EXPECT_EQ(transport.GetOwner(), &owner);
    EXPECT_TRUE(owner.events.empty());  // queued, not called from inside the transport
    ProcessQueuedCalls();
    EXPECT_EQ(owner.events, (std::vector<std::string>{"timer 1217 50"}));
}

TEST_F(WaveTransport, PansToTheChannelThatIsProcessedAlone)
{
    struct Case {
        const char* name;
        bool left, right;
        const char* pan;
    };
    // -10000 is fully left and 10000 fully right. With both switches set, the left one is tested
    // first and wins.
    const Case cases[] = {{"both", false, false, "SetPan(0)"},
                          {"left only", true, false, "SetPan(-10000)"},
                          {"right only", false, true, "SetPan(10000)"},
                          {"left wins", true, true, "SetPan(-10000)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_bLeftOnly = c.left;
        g_bRightOnly = c.right;
        ASSERT_EQ(PlayDocument(), TransportResult::Done);
        // The pan is the last call of a start, so back() finds it.
        EXPECT_EQ(device.calls.back(), c.pan);
        TakeCalls();
    }
}

TEST_F(WaveTransport, DeviceFailureStopsAndShowsTheDeviceTextOnlyForThreadDrivenDevices)
{
    for (const bool threadDriven : {true, false}) {
        SCOPED_TRACE(threadDriven ? "thread-driven" : "message-driven");
        TestMessages().Clear();
        transport.Links().SetDriverOptions(threadDriven, 7);
        // The failure comes after the device was opened, so it has to be stopped again. The entry
        // stays in place for both rounds.
        device.results["PlayRange"] = -5;
        EXPECT_EQ(PlayDocument(), TransportResult::DeviceFailed);
        EXPECT_EQ(transport.GetState(), TransportState::Stopped);
        EXPECT_TRUE(device.Called("StopOutput()"));
        EXPECT_TRUE(device.Called("NotifyStop()"));
        // The start ends at the refused range and does not go on to the pan.
        EXPECT_FALSE(device.Called("SetPan(0)"));
        if (threadDriven) {
            ASSERT_EQ(TestMessages().Shown().size(), 1u);
            EXPECT_EQ(TestMessages().Shown()[0].text, "device error -5");
            EXPECT_EQ(TestMessages().Shown()[0].style & Msg::IconMask, unsigned(Msg::IconWarning));
        } else {
            EXPECT_TRUE(TestMessages().Shown().empty());
        }
        TakeCalls();
    }
}

TEST_F(WaveTransport, UnreadableFileIsReportedAndNeverReachesTheDevice)
{
    document.SetFileName(TransportPath("missing.wav"));
    EXPECT_EQ(transport.PlayBuffer(&document, 0, 0, &owner), TransportResult::FileFailed);
    // Not even InitOutput appears, which shows that the file is opened before the device is
    // touched.
    EXPECT_TRUE(device.calls.empty());
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_EQ(transport.GetState(), TransportState::Stopped);
}

TEST_F(WaveTransport, PlayFileKeepsItsOwnBufferForTheSameFileAndReplacesItForAnother)
{
    const QString first = WriteWave("first.wav", 1000);
    const QString second = WriteWave("second.wav", 1000);
    ASSERT_EQ(transport.PlayFile(first, 0, 0, &owner, false, -1), TransportResult::Done);
    // The transport created this buffer itself. Its address serves below to tell whether it was
    // kept.
    CWaveBuffer* own = transport.GetBuffer();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetFileName(), first);
    transport.Stop();
    ASSERT_EQ(transport.PlayFile(first, 0, 0, &owner, false, -1), TransportResult::Done);
    // The same file again keeps the buffer object and does not build a new one.
    EXPECT_EQ(transport.GetBuffer(), own);
    transport.Stop();
    ASSERT_EQ(transport.PlayFile(second, 0, 0, &owner, false, -1), TransportResult::Done);
    // The name is compared, not the address, since a new buffer may be placed where the deleted
    // one was.
    EXPECT_EQ(transport.GetBuffer()->GetFileName(), second);
    transport.Stop();
    // A document's buffer handed in is never deleted: it stays usable after being replaced.
    ASSERT_EQ(PlayDocument(), TransportResult::Done);
    transport.Stop();
    ASSERT_EQ(transport.PlayFile(first, 0, 0, &owner, false, -1), TransportResult::Done);
    EXPECT_EQ(document.Reopen(true), 0);
    document.Close();
}

// The old buffer belongs to the transport and is being read by the device. The output must stop
// before the buffer is replaced, so the two stop calls have to come ahead of everything the new
// file causes.
TEST_F(WaveTransport, ReplacingAPlayingBufferOfOursStopsTheOutputFirst)
{
    ASSERT_EQ(transport.PlayFile(WriteWave("a.wav", 1000), 0, 0, &owner, false, -1),
              TransportResult::Done);
    TakeCalls();
    ASSERT_EQ(transport.PlayFile(WriteWave("b.wav", 1000), 0, 0, &owner, false, -1),
              TransportResult::Done);
    const auto calls = TakeCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "StopOutput()");
    EXPECT_EQ(calls[1], "NotifyStop()");
}

TEST_F(WaveTransport, PlayingTheSameFileOrBufferAgainStopsTheOutputBeforeReopeningIt)
{
    // The device's play thread reads the buffer: it must be stopped and joined before the
    // buffer's file is closed and reopened, whether the transport owns the buffer or not.
    const QString path = WriteWave("again.wav", 1000);
    document.SetFileName(WriteWave("doc.wav", 1000));
    struct Case {
        const char* name;
        std::function<TransportResult()> play;
    };
    const Case cases[] = {
        {"same file", [&] { return transport.PlayFile(path, 0, 0, &owner, false, -1); }},
        {"same buffer", [&] { return transport.PlayBuffer(&document, 0, 0, &owner); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.play(), TransportResult::Done);
        // Drops the calls of the first start, so that index 0 is the first call of the second one.
        TakeCalls();
        ASSERT_EQ(c.play(), TransportResult::Done);
        const auto calls = TakeCalls();
        ASSERT_GE(calls.size(), 3u);
        // The stop must come before the new InitOutput. The other way round, the device would
        // still be reading while the file is closed and reopened.
        EXPECT_EQ(calls[0], "StopOutput()");
        EXPECT_EQ(calls[1], "NotifyStop()");
        EXPECT_EQ(calls[2], "InitOutput(owner)");
        // Leaves the output stopped, so the next case starts from rest.
        transport.Stop();
    }
    document.Close();
}

// Stop and end-of-play notices -------------------------------------------------------------------

TEST_F(WaveTransport, StopNotifiesTheOwnerOnItsThreadByTheLoopSwitch)
{
    struct Case {
        const char* name;
        bool loop;
        const char* notice;
    };
    // With the loop on, the owner gets a command in place of the end notice. It does not get both.
    const Case cases[] = {{"loop off", false, "end"}, {"loop on", true, "command 32780"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(PlayDocument(), TransportResult::Done);
        // Delivers the cursor timer's start first, so that it can be cleared and only the notice
        // of the stop remains.
        ProcessQueuedCalls();
        owner.events.clear();
        TakeCalls();
        transport.SetLoopPlay(c.loop);
        transport.Stop();
        // The device sees the same two calls either way: the loop switch affects only what the
        // owner is told.
        EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"StopOutput()", "NotifyStop()"}));
        EXPECT_FALSE(document.IsFileOpen());
        ProcessQueuedCalls();
        EXPECT_EQ(owner.events, (std::vector<std::string>{c.notice}));
    }
}

TEST_F(WaveTransport, StopFromADeviceThreadReachesTheOwnerOnTheGuiThread)
{
    ASSERT_EQ(PlayDocument(), TransportResult::Done);
    ProcessQueuedCalls();
    owner.events.clear();
    // The stop comes from another thread, as it would when a device reaches the end of its range
    // by itself.
    std::thread deviceThread([this] { transport.Stop(); });
    deviceThread.join();
    // The thread has been joined, so Stop() is over, yet the owner has heard nothing. The notice
    // waits in the queue of the GUI thread.
    EXPECT_TRUE(owner.events.empty());
    ProcessQueuedCalls();
    EXPECT_EQ(owner.events, (std::vector<std::string>{"end"}));
}

TEST_F(WaveTransport, NoticeForAnOwnerThatIsGoneIsDropped)
{
    // Held by pointer so that the owner can be destroyed at a chosen moment, after the notice was
    // queued and before it is delivered.
    auto shortLived = std::make_unique<RecordingOwner>();
    document.SetFileName(WriteWave("doc.wav", 100));
    ASSERT_EQ(transport.PlayBuffer(&document, 0, 0, shortLived.get()), TransportResult::Done);
    transport.Stop();
    shortLived.reset();
    ProcessQueuedCalls();  // would call into freed memory under the sanitizer
    // The transport notices that its owner was destroyed and answers null, not a stale pointer.
    EXPECT_EQ(transport.GetOwner(), nullptr);
}

// An ordinary stop closes the buffer's file. In live mode it stays open, so the test has to close
// it.
TEST_F(WaveTransport, StopKeepsTheBufferOpenInLiveMode)
{
    ASSERT_EQ(PlayDocument(), TransportResult::Done);
    transport.SetLiveMode(1);
    transport.Stop();
    EXPECT_TRUE(document.IsFileOpen());
    document.Close();
}

// Block playback --------------------------------------------------------------------------------

TEST_F(WaveTransport, BlockPlaybackOpensTheDeviceInBlockModeAndStartsTheMainWindowTimer)
{
    RecordingOwner mainWindow;
    transport.Links().SetMainWindow(&mainWindow);
    document.SetFileName(WriteWave("doc.wav", 100));
    // The file is opened first so that the check below can show that block playback closes it: the
    // samples come from memory, not from the file.
    ASSERT_EQ(document.Reopen(true), 0);
    ASSERT_EQ(transport.StartBlockPlayback(88200, &document), TransportResult::Done);
    // Without an owner the device is set up for the main window. Block mode is 1, and the 7 is the
    // value the fixture gave to SetDriverOptions(), passed on as the pre-roll.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"InitOutput(main)", "OpenOutput(1,7)",
                                                     "StartBlockOutput(0,88200)", "SetPan(0)"}));
    EXPECT_EQ(document.GetOutputMode(), 8);
    EXPECT_FALSE(document.IsFileOpen());
    // Reading starts again at the beginning of the block.
    EXPECT_EQ(document.GetReadPointer(), document.GetBlockStart());
    EXPECT_EQ(transport.GetBuffer(), &document);
    ProcessQueuedCalls();
    EXPECT_EQ(mainWindow.events, (std::vector<std::string>{"timer 1217 50"}));
}

// The same start as above in live mode: the buffer gets output mode 10 in place of 8, and the main
// window is not asked for a cursor timer.
TEST_F(WaveTransport, LiveBlockPlaybackKeepsTheBufferAndStartsNoTimer)
{
    RecordingOwner mainWindow;
    transport.Links().SetMainWindow(&mainWindow);
    transport.SetLiveMode(1);
    CWaveBuffer live(4096, 4096);
    ASSERT_EQ(transport.StartBlockPlayback(1000, &live), TransportResult::Done);
    EXPECT_EQ(live.GetOutputMode(), 10);
    ProcessQueuedCalls();
    EXPECT_TRUE(mainWindow.events.empty());
}

TEST_F(WaveTransport, BlockPlaybackFailures)
{
    CWaveBuffer block(4096, 4096);
    // The two steps are made to fail one after the other: first opening the device, then, with
    // that working again, starting the output.
    device.results["OpenOutput"] = -7;
    EXPECT_EQ(transport.StartBlockPlayback(1000, &block), TransportResult::DeviceFailed);
    EXPECT_EQ(transport.GetState(), TransportState::Stopped);
    device.results.clear();
    device.results["StartBlockOutput"] = -9;
    EXPECT_EQ(transport.StartBlockPlayback(1000, &block), TransportResult::DeviceFailed);
}

TEST_F(WaveTransport, SubmitBlockWaitsForRoomAndGivesUpOnlyOnAStopRequest)
{
    CWaveBuffer block(4096, 4096);
    device.writeBlockRefusals = 3;
    EXPECT_EQ(transport.SubmitBlock(&block, false), TransportResult::Done);
    // Three refusals for lack of room and then the accepted call make four attempts.
    EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "WriteBlock()"), 4);

    TakeCalls();
    // Far more refusals than needed: if the stop request were ignored, the call count below would
    // show it.
    device.writeBlockRefusals = 1000;
    g_bAbort = 1;
    EXPECT_EQ(transport.SubmitBlock(&block, true), TransportResult::Stopped);
    // One attempt is made even when the stop is already requested, and there is no second one.
    EXPECT_EQ(device.calls.size(), 1u);
    g_bAbort = 0;
    EXPECT_EQ(device.finalFlags.back(), true);  // the last block is marked for the device
}

TEST_F(WaveTransport, SubmitBlockRetriesOnlyWhileTheDeviceHasNoRoom)
{
    // A block larger than the ring or a stopped output never gets better by waiting.
    CWaveBuffer block(4096, 4096);
    // Both statuses differ from kSoundNoRoom, so the first refusal is final. With 1000 refusals
    // waiting, a retry would show up in the number of calls.
    for (const int status : {kSoundFail, int(0x80070057u)}) {
        SCOPED_TRACE(status);
        TakeCalls();
        device.writeBlockRefusals = 1000;
        device.refusal = status;
        EXPECT_EQ(transport.SubmitBlock(&block, false), TransportResult::DeviceFailed);
        EXPECT_EQ(device.calls.size(), 1u);
    }
}

// Pause, resume, skips, seek, scrub -------------------------------------------------------------

TEST_F(WaveTransport, ResumeRestartsTheCursorTimer)
{
    ASSERT_EQ(PlayDocument(), TransportResult::Done);
    transport.Pause();
    // Empties the queue so that the timer from the start of playback is not mistaken for the one
    // from Resume().
    ProcessQueuedCalls();
    owner.events.clear();
    transport.Resume();
    EXPECT_TRUE(device.Called("Pause()"));
    EXPECT_TRUE(device.Called("Resume()"));
    ProcessQueuedCalls();
    EXPECT_EQ(owner.events, (std::vector<std::string>{"timer 1217 50"}));
}

TEST_F(WaveTransport, SkipsAndSeekActOnlyWhilePlayingOrRecording)
{
    using S = TransportState;
    for (const S state : {S::Playing, S::Paused, S::Stopped, S::Monitoring, S::Recording,
                          S::PlayingWhileRecording}) {
        SCOPED_TRACE(int(state));
        transport.SetState(state);
        transport.SkipBack();
        transport.SkipForward();
        transport.SeekPermille(500);
        // Paused counts as not acting, and so does PlayingWhileRecording: the gate gives the same
        // answers as IsPlayingOrRecording(). In the other states the call is dropped without
        // reaching the device.
        const bool acts = state == S::Playing || state == S::Recording;
        const auto expected =
            acts ? std::vector<std::string>{"SkipBack()", "SkipForward()", "SeekPermille(500)"}
                 : std::vector<std::string>{};
        EXPECT_EQ(TakeCalls(), expected);
    }
}

// Speeds are in thousandths, and 0 stands for the normal 1000. The flag is set when a speed is
// given or when scrubbing is asked for, so it can be true at normal speed. The direction goes to
// the device before the speed, which keeps its sign: -500 sends SetReverse(1) and then
// SetSpeed(-500).
TEST_F(WaveTransport, ScrubSpeedSetsDirectionSpeedAndFlag)
{
    struct Case {
        const char* name;
        int speed;
        bool scrub;
        int playSpeed;
        bool flag;
        const char* reverse;
    };
    // clang-format off
    const Case cases[] = {
        {"normal",              0,    false, 1000, false, "SetReverse(0)"},
        {"normal while scrub",  0,    true,  1000, true,  "SetReverse(0)"},
        {"half speed backwards",-500, false, -500, true,  "SetReverse(1)"},
        {"double speed",        2000, false, 2000, true,  "SetReverse(0)"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transport.SetScrubSpeed(c.speed, c.scrub);
        EXPECT_EQ(transport.GetPlaySpeed(), c.playSpeed);
        EXPECT_EQ(transport.GetScrubFlag(), c.flag);
        EXPECT_EQ(TakeCalls(), (std::vector<std::string>{
                                   c.reverse, "SetSpeed(" + std::to_string(c.playSpeed) + ")"}));
    }
}

// Positions -------------------------------------------------------------------------------------

TEST_F(WaveTransport, PositionCountsFromTheRunRangeDuringAFilterRun)
{
    device.playPosition = 1000;
    EXPECT_EQ(transport.GetPosition(), 1000u);
    g_bRunActive = 1;
    // During a run the device counts from the start of the range, so 40000 + 1000 gives 41000.
    CRunProgress::Program().SetRange(40000, 80000);
    EXPECT_EQ(transport.GetPosition(), 41000u);
}

TEST_F(WaveTransport, PositionTextIsATimeInThePlayBuffersFormat)
{
    // Without a buffer there is no format to turn bytes into time, and a fixed text is returned.
    EXPECT_EQ(transport.GetPositionText(), "0:0:0");
    ASSERT_EQ(PlayDocument(), TransportResult::Done);
    device.playPosition = 176400 * 65 + 88200;  // 65.5 s of 16-bit stereo at 44.1 kHz
    EXPECT_EQ(transport.GetPositionText(), "01:05.5000");
    // The device still reports its old position. The text falls back because the buffer is gone.
    transport.ReleasePlayBuffer();
    EXPECT_EQ(transport.GetPositionText(), "0:0:0");
}

// Recording -------------------------------------------------------------------------------------

WAVEFORMATEX Stereo16()
{
    return WAVEFORMATEX{};  // 44.1 kHz, 2 channels, 16 bits
}

TEST_F(WaveTransport, RecordingContinuesInPartFilesPastTheLimit)
{
    const QString take = TransportPath("take.wav");
    ASSERT_EQ(transport.BeginRecordToFile(take, Stereo16(), kWriteCreate), TransportResult::Done);
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"InitInput()", "OpenInput()", "StartInput()"}));
    // The test sets the state by hand. Without it CheckRecordTrigger() refuses every block and
    // nothing would be written.
    transport.SetState(TransportState::Recording);
    device.partLimit = 1000;
    // The parts fill up as 600, then 1200, which is over 1000 and starts part 2, again 600 and
    // 1200 for part 3, and the fifth block leaves 600 there.
    for (int i = 0; i < 5; ++i) device.Capture(Frames16(150, 100, -100));  // 600 bytes each
    transport.StopCapture();

    ASSERT_EQ(transport.Takes().GetRecordedPartCount(), 3);
    const QString part2 = TransportPath("take_part2.wav");
    // A new name is built from that of the part before it, not from the first file's, so the
    // suffixes add up.
    const QString part3 = TransportPath("take_part2_part3.wav");
    EXPECT_EQ(transport.Takes().GetRecordedPartName(0), take);
    EXPECT_EQ(transport.Takes().GetRecordedPartName(1), part2);
    EXPECT_EQ(transport.Takes().GetRecordedPartName(2), part3);
    // An index past either end gives an empty name.
    EXPECT_EQ(transport.Takes().GetRecordedPartName(3), QString());
    EXPECT_EQ(transport.Takes().GetRecordedPartName(-1), QString());
    EXPECT_EQ(DataChunkBytes(take), 1200u);
    EXPECT_EQ(DataChunkBytes(part2), 1200u);
    EXPECT_EQ(DataChunkBytes(part3), 600u);
    EXPECT_EQ(transport.GetState(), TransportState::Stopped);
}

TEST_F(WaveTransport, ANewTakeReplacesAPartFileLeftByAnOlderTake)
{
    const QString take = TransportPath("take.wav");
    // 5000 frames are 20000 bytes, far more than the new part gets, so old content left in place
    // would show in the size.
    WriteWave("take_part2.wav", 5000);  // left by an earlier take of that name
    ASSERT_EQ(transport.BeginRecordToFile(take, Stereo16(), kWriteCreate), TransportResult::Done);
    transport.SetState(TransportState::Recording);
    device.partLimit = 1000;
    for (int i = 0; i < 3; ++i) device.Capture(Frames16(150, 1, 1));
    transport.StopCapture();
    // The first two blocks fill the take with 1200 bytes, and the third is all that the new part
    // holds.
    EXPECT_EQ(DataChunkBytes(TransportPath("take_part2.wav")), 600u);
}

TEST_F(WaveTransport, AppendingKeepsThePartListAndANewTakeEmptiesIt)
{
    ASSERT_EQ(transport.BeginRecordToFile(TransportPath("t.wav"), Stereo16(), kWriteCreate),
              TransportResult::Done);
    transport.SetState(TransportState::Recording);
    // 50 frames are 200 bytes, so the single block is enough to start a second part.
    device.partLimit = 100;
    device.Capture(Frames16(50, 1, 1));
    transport.StopCapture();
    ASSERT_EQ(transport.Takes().GetRecordedPartCount(), 2);
    // Recording goes on at the end of the last part, which still belongs to the same take, so its
    // list of parts has to survive.
    ASSERT_EQ(transport.BeginRecordToFile(TransportPath("t_part2.wav"), Stereo16(), kWriteAppend),
              TransportResult::Done);
    transport.StopCapture();
    EXPECT_EQ(transport.Takes().GetRecordedPartCount(), 2);
    ASSERT_EQ(transport.BeginRecordToFile(TransportPath("t.wav"), Stereo16(), kWriteCreate),
              TransportResult::Done);
    transport.StopCapture();
    // The list stays empty until a take is continued. A take in a single file counts 0 parts, not
    // 1.
    EXPECT_EQ(transport.Takes().GetRecordedPartCount(), 0);
}

TEST_F(WaveTransport, RecordingFailures)
{
    ASSERT_EQ(transport.BeginRecordToFile(TransportPath("no/such/folder/take.wav"), Stereo16(),
                                          kWriteCreate),
              TransportResult::FileFailed);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(TestMessages().Texts()[0], LoadStringId(kStringCannotWriteWave));
    // The file is created before the device is asked for anything, so a bad path leaves the device
    // alone.
    EXPECT_TRUE(device.calls.empty());

    for (const bool threadDriven : {true, false}) {
        SCOPED_TRACE(threadDriven ? "thread-driven" : "message-driven");
        TestMessages().Clear();
        transport.Links().SetDriverOptions(threadDriven, 7);
        device.results["OpenInput"] = -3;
        EXPECT_EQ(transport.BeginRecordToFile(TransportPath("take.wav"), Stereo16(), kWriteCreate),
                  TransportResult::DeviceFailed);
        // After the refused OpenInput the recording must not be started.
        EXPECT_FALSE(device.Called("StartInput()"));
        const auto texts = TestMessages().Texts();
        if (threadDriven) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], "ERROR. An error occurred setting up the recording hardware.");
        } else {
            EXPECT_TRUE(texts.empty());
        }
        // The file was already created when the device refused, so it has to be closed with a
        // proper header and no audio.
        EXPECT_EQ(DataChunkBytes(TransportPath("take.wav")), 0u);  // a valid, empty take
    }
}

// In live mode the input goes to the separate input file, and the name passed to
// BeginRecordToFile() is not created by this call.
TEST_F(WaveTransport, LiveModeRecordsTheRawInputIntoTheInputFile)
{
    transport.SetLiveMode(1);
    transport.Takes().SetInputFileName(TransportPath("live-in.wav"));
    ASSERT_EQ(transport.BeginRecordToFile(TransportPath("take.wav"), Stereo16(), kWriteCreate),
              TransportResult::Done);
    CWaveBuffer* take = transport.Takes().GetRecordBuffer();
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->GetOutputMode(), 4);
    EXPECT_TRUE(QFile::exists(TransportPath("live-in.wav")));
    EXPECT_FALSE(QFile::exists(TransportPath("take.wav")));
    transport.StopCapture();
}

// Each operation that can fail tells its caller what failed: the file, the device or the
// format, or that there was nothing to play; with the device gone, every device operation says so.
TEST_F(WaveTransport, FailuresReachTheCallerByName)
{
    using R = TransportResult;
    CWaveBuffer block(4096, 4096);
    const QString take = TransportPath("take.wav");
    struct Case {
        const char* name;
        // False runs the case with no sound device installed at all.
        bool withDevice;
        std::function<R()> run;
        R expected;
    };
    const Case cases[] = {
        {"play without a buffer", true, [&] { return transport.PlayBuffer(nullptr, 0, 0, &owner); },
         R::NothingToPlay},
        {"block playback without a buffer", true,
         [&] { return transport.StartBlockPlayback(1000, nullptr); }, R::NothingToPlay},
        {"a file that cannot be read", true,
         [&] { return transport.PlayFile(TransportPath("gone.wav"), 0, 0, &owner, false, -1); },
         R::FileFailed},
        {"a take that cannot be written", true,
         [&] {
             return transport.BeginRecordToFile(TransportPath("no/such/folder/t.wav"), Stereo16(),
                                                kWriteCreate);
         },
         R::FileFailed},
        {"the device refuses the range", true,
         [&] {
             device.results["PlayRange"] = -5;
             return PlayDocument();
         },
         R::DeviceFailed},
        {"the device refuses a block", true,
         [&] {
             // A single refusal is enough, because this status is not retried.
             device.writeBlockRefusals = 1;
             device.refusal = kSoundFail;
             return transport.SubmitBlock(&block, false);
         },
         R::DeviceFailed},
        {"the device refuses the format", true,
         [&] {
             device.results["TestInputFormat"] = 4;
             return transport.TestDeviceFormat(Stereo16());
         },
         R::FormatRejected},
        {"no device: play", false, [&] { return PlayDocument(); }, R::DeviceFailed},
        {"no device: block playback", false,
         [&] { return transport.StartBlockPlayback(1000, &block); }, R::DeviceFailed},
        {"no device: a block", false, [&] { return transport.SubmitBlock(&block, false); },
         R::DeviceFailed},
        {"no device: record", false,
         [&] { return transport.BeginRecordToFile(take, Stereo16(), kWriteCreate); },
         R::DeviceFailed},
        {"no device: the format", false, [&] { return transport.TestDeviceFormat(Stereo16()); },
         R::FormatRejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases set failures on the shared device, so these are removed before the next one,
        // and the device itself is put in or taken out.
        device.results.clear();
        device.writeBlockRefusals = 0;
        transport.Links().SetSoundDevice(c.withDevice ? &device : nullptr);
        EXPECT_EQ(c.run(), c.expected);
        // Whatever failed, the transport must be back at rest and not stuck in a half-started
        // state.
        EXPECT_EQ(transport.GetState(), TransportState::Stopped);
        // A recording that failed may leave its take behind, which the next case must not inherit.
        transport.Takes().AbandonTake();
        TestMessages().Clear();
    }
}

TEST_F(WaveTransport, TestDeviceFormatAsksWithoutExtraBytesAndWarnsOnRefusal)
{
    EXPECT_EQ(transport.TestDeviceFormat(Stereo16()), TransportResult::Done);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"TestInputFormat(0)"}));
    EXPECT_TRUE(TestMessages().Shown().empty());
    device.results["TestInputFormat"] = 4;
    EXPECT_EQ(transport.TestDeviceFormat(Stereo16()), TransportResult::FormatRejected);
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    // The warning carries the device's own text for the status, here 4.
    EXPECT_EQ(TestMessages().Shown()[0].text, "device error 4");
}

// Level trigger ---------------------------------------------------------------------------------

TEST_F(WaveTransport, TriggerLevelAndHoldFromDecibelsAndSeconds)
{
    // The level is on the 24-bit scale: -20 dB is a tenth of full scale, cut to 838860, and the 2
    // seconds are kept as 2000 ms.
    transport.Trigger().SetRecordTrigger(true, -20, 2);
    EXPECT_EQ(transport.Trigger().GetTriggerLevel(), 838860);
    EXPECT_EQ(transport.Trigger().GetTriggerHoldMs(), 2000);
    transport.Trigger().SetRecordTrigger(false, 0, 0);
    // 0 dB gives the largest 24-bit sample, the highest level a peak on the positive side can
    // reach.
    EXPECT_EQ(transport.Trigger().GetTriggerLevel(), 8388607);
}

// No level trigger is switched on here and no audio is fed, so the answer depends on the state
// alone: both recording states let audio through and the other four do not.
TEST_F(WaveTransport, TriggerCountsOnlyWhileRecording)
{
    using S = TransportState;
    for (const S state : {S::Playing, S::Paused, S::Stopped, S::Monitoring, S::Recording,
                          S::PlayingWhileRecording}) {
        transport.SetState(state);
        EXPECT_EQ(transport.CheckRecordTrigger(),
                  state == S::Recording || state == S::PlayingWhileRecording)
            << int(state);
    }
}

TEST_F(WaveTransport, TriggerOpensOnLevelHoldsAndDropsAMarkerEachTimeItOpens)
{
    const QByteArray loud = Frames16(64, 20000, 0);  // 20000 << 8 = 5,120,000 > 838,860
    // 100 << 8 is 25600, far below the level of 838860.
    const QByteArray quiet = Frames16(64, 100, -100);
    // Does what Capture() does for one block, peaks first and then the trigger, but writes
    // nothing, so recordedBytes stays as the test sets it.
    const auto feed = [this](const QByteArray& b) {
        transport.Meters().ScanInputPeaks(reinterpret_cast<const uint8_t*>(b.constData()),
                                          int(b.size()), &document);
        return transport.CheckRecordTrigger();
    };
    transport.Trigger().SetRecordTrigger(true, -20, 2);
    transport.Trigger().EnableTriggerMarkers(true);
    transport.SetState(TransportState::Recording);
    // A marker takes the recorded byte count at the moment the trigger opens as its position, so
    // different values here tell the openings apart.
    device.recordedBytes = 4000;

    EXPECT_FALSE(feed(quiet)) << "closed before the first loud block";
    EXPECT_TRUE(feed(loud));
    EXPECT_TRUE(transport.Trigger().IsTriggered());
    device.recordedBytes = 5000;
    EXPECT_TRUE(feed(loud));  // still open: no second marker
    // The loud block has just restarted the hold. After exactly 2000 ms the trigger is still open,
    // and one millisecond more closes it.
    ticks += 2000;
    EXPECT_TRUE(feed(quiet)) << "within the hold time";
    ticks += 1;
    EXPECT_FALSE(feed(quiet)) << "hold time passed";
    EXPECT_FALSE(transport.Trigger().IsTriggered());
    device.recordedBytes = 9000;
    // A loud block after the close opens the trigger again and drops the second marker, at 9000.
    EXPECT_TRUE(feed(loud));

    std::array<WAVEMARKER, kMaxWaveMarkers> markers{};
    int count = -1;
    // The call gets no array size, so the caller must provide room for kMaxWaveMarkers entries.
    transport.Trigger().GetTriggerMarkers(markers.data(), count);
    // Three blocks were loud after the start, but only two of them found the trigger closed.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(markers[0].position, 4000);
    EXPECT_EQ(markers[1].position, 9000);
    const QRegularExpression label(R"(^\d\d/\d\d/\d\d, \d\d:\d\d:\d\d$)");
    EXPECT_TRUE(label.match(QString::fromUtf8(markers[0].label)).hasMatch()) << markers[0].label;
}

TEST_F(WaveTransport, AFullMarkerTableStillOpensTheTrigger)
{
    // With no hold time a quiet block 10 ms later closes the trigger, so each round of the loop is
    // a new opening.
    transport.Trigger().SetRecordTrigger(true, -20, 0);
    transport.Trigger().EnableTriggerMarkers(true);
    transport.SetState(TransportState::Recording);
    const QByteArray loud = Frames16(8, 20000, 20000);
    const QByteArray quiet = Frames16(8, 0, 0);
    const auto feed = [this](const QByteArray& b) {
        transport.Meters().ScanInputPeaks(reinterpret_cast<const uint8_t*>(b.constData()),
                                          int(b.size()), &document);
        return transport.CheckRecordTrigger();
    };
    // Goes five openings past the size of the table. The trigger must still open, since losing a
    // marker is better than losing audio.
    for (int i = 0; i < kMaxWaveMarkers + 5; ++i) {
        ASSERT_TRUE(feed(loud));
        ticks += 10;
        ASSERT_FALSE(feed(quiet));
    }
    std::array<WAVEMARKER, kMaxWaveMarkers> markers{};
    int count = 0;
    transport.Trigger().GetTriggerMarkers(markers.data(), count);
    // The surplus markers are dropped, and the count stops at the size of the table.
    EXPECT_EQ(count, kMaxWaveMarkers);
    transport.Trigger().EnableTriggerMarkers(false);
    transport.Trigger().GetTriggerMarkers(markers.data(), count);
    // Switching the markers off also hides those already collected.
    EXPECT_EQ(count, 0);
}

// A gate is open when its own switch is on and the trigger is either off or open. In the last row
// the trigger is open but the input switch is off, so only the output gate opens.
TEST_F(WaveTransport, RecordingGatesFollowTheTriggerWhenItIsOn)
{
    struct Case {
        const char* name;
        bool triggerOn, triggered, input, output;
        bool inOpen, outOpen;
    };
    // clang-format off
    const Case cases[] = {
        {"trigger off, switches on",   false, false, true,  true,  true,  true},
        {"trigger off, input only",    false, false, true,  false, true,  false},
        {"trigger on, closed",         true,  false, true,  true,  false, false},
        {"trigger on, open",           true,  true,  true,  true,  true,  true},
        {"trigger on, open, out only", true,  true,  false, true,  false, true},
    };
    // clang-format on
    const QByteArray loud = Frames16(8, 20000, 20000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trigger is on for every row at first, so that a loud or silent block can bring it to
        // the wanted state. The row's own setting follows after that.
        transport.Trigger().SetRecordTrigger(true, -20, 0);
        transport.SetState(TransportState::Recording);
        // Moves past the hold time of 0, so that a silent block closes a trigger that the row
        // before left open.
        ticks += 100;
        transport.Meters().ScanInputPeaks(
            reinterpret_cast<const uint8_t*>(c.triggered ? loud.constData() : "\0\0\0\0"),
            c.triggered ? int(loud.size()) : 4, &document);
        transport.CheckRecordTrigger();
        // Makes sure the row starts as described before the gates are judged.
        ASSERT_EQ(transport.Trigger().IsTriggered(), c.triggered);
        transport.Trigger().SetRecordTrigger(c.triggerOn, -20, 0);
        transport.Takes().EnableInputRecording(c.input);
        transport.Takes().EnableOutputRecording(c.output);
        EXPECT_EQ(transport.Takes().IsInputRecordingOpen(), c.inOpen);
        EXPECT_EQ(transport.IsOutputRecordingOpen(), c.outOpen);
    }
}

// Meters ----------------------------------------------------------------------------------------

TEST_F(WaveTransport, InputPeaksAreOnTheTwentyFourBitScale)
{
    // The negative channel shows that a peak is a magnitude: -300 counts as 300, shifted by 8 bits
    // to 76800. The right channel gives 307200.
    const QByteArray block = Frames16(10, -300, 1200);
    transport.Meters().ScanInputPeaks(reinterpret_cast<const uint8_t*>(block.constData()),
                                      int(block.size()), &document);
    int left = 0, right = 0;
    transport.Meters().GetInputPeaks(left, right);
    EXPECT_EQ(left, 300 << 8);
    EXPECT_EQ(right, 1200 << 8);
}

TEST_F(WaveTransport, FeedsTheMeterAndAnalysersOnTheGuiThread)
{
    RecordingMeter meter;
    RecordingBlockSink spectrum, xy;
    transport.Meters().SetMeterSink(&meter);
    transport.Meters().SetSpectrumSink(&spectrum);
    transport.Meters().SetXYSink(&xy);
    transport.Meters().SetSpectrumShown(true);
    transport.Meters().SetXYOn(true);
    const QByteArray block = Frames16(4, 1000, -2000);
    // Feeds the meters from another thread, first with a block and then with a null one, which
    // reports that the output has stopped.
    std::thread deviceThread([&] {
        transport.Meters().FeedMeters(reinterpret_cast<const uint8_t*>(block.constData()),
                                      int(block.size()), &document);
        transport.Meters().FeedMeters(nullptr, 0, &document);
    });
    deviceThread.join();
    // Nothing may reach a sink from the device's thread, so the log is still empty after the join.
    EXPECT_TRUE(meter.events.empty());
    ProcessQueuedCalls();
    EXPECT_FALSE(meter.offGuiThread);
    // The levels are magnitudes, so the right channel shows 2000 << 8 = 512000. The repaint
    // belongs to the stop: a block alone causes just the levels entry.
    EXPECT_EQ(meter.events, (std::vector<std::string>{"levels 256000 512000 44100 0", "repaint"}));
    // The analysers get the samples in channel order and with their signs, on the 24-bit scale.
    const std::vector<int32_t> samples = {256000, -512000, 256000, -512000,
                                          256000, -512000, 256000, -512000};
    EXPECT_EQ(spectrum.blocks, (std::vector<std::vector<int32_t>>{samples}));
    EXPECT_EQ(xy.blocks, (std::vector<std::vector<int32_t>>{samples}));
    // The stop notice goes to the XY display but not to the spectrum.
    EXPECT_EQ(spectrum.stops, 0);
    EXPECT_EQ(xy.stops, 1);
    // The sinks are local objects, so the transport must let go of them before the test returns.
    transport.Meters().SetMeterSink(nullptr);
    transport.Meters().SetSpectrumSink(nullptr);
    transport.Meters().SetXYSink(nullptr);
}

// Hiding the spectrum or switching XY off stops its blocks but not the levels. While a run is
// being stopped, the meter and the spectrum get nothing, yet the XY display is still fed.
TEST_F(WaveTransport, MeterFeedingFollowsVisibilityAndAStoppingRun)
{
    struct Case {
        const char* name;
        bool shown, xyOn, stopping;
        int levels, spectrum, xy;
    };
    // clang-format off
    const Case cases[] = {
        {"all fed",               true,  true,  false, 1, 1, 1},
        {"analysers off",         false, false, false, 1, 0, 0},
        {"run being stopped",     true,  true,  true,  0, 0, 1},
    };
    // clang-format on
    const QByteArray block = Frames16(4, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingMeter meter;
        RecordingBlockSink spectrum, xy;
        transport.Meters().SetMeterSink(&meter);
        transport.Meters().SetSpectrumSink(&spectrum);
        transport.Meters().SetXYSink(&xy);
        transport.Meters().SetSpectrumShown(c.shown);
        transport.Meters().SetXYOn(c.xyOn);
        // A stopping run is one that is active with an abort requested, so both globals are set.
        // The last row leaves them set, and TearDown() clears them.
        g_bRunActive = c.stopping;
        g_bAbort = c.stopping;
        transport.Meters().FeedMeters(reinterpret_cast<const uint8_t*>(block.constData()),
                                      int(block.size()), &document);
        ProcessQueuedCalls();
        // One block produces a single entry, the levels.
        EXPECT_EQ(int(meter.events.size()), c.levels);
        EXPECT_EQ(int(spectrum.blocks.size()), c.spectrum);
        EXPECT_EQ(int(xy.blocks.size()), c.xy);
        transport.Meters().SetMeterSink(nullptr);
        transport.Meters().SetSpectrumSink(nullptr);
        transport.Meters().SetXYSink(nullptr);
    }
}

// The feed has queued a call for the meter when the meter is removed and destroyed. The queued
// call therefore has to look up the sink that is installed when it runs, and find none.
TEST_F(WaveTransport, ASinkUninstalledBeforeTheQueuedCallRunsGetsNothing)
{
    auto meter = std::make_unique<RecordingMeter>();
    transport.Meters().SetMeterSink(meter.get());
    const QByteArray block = Frames16(4, 1, 1);
    transport.Meters().FeedMeters(reinterpret_cast<const uint8_t*>(block.constData()),
                                  int(block.size()), &document);
    // This order is required of any owner of a sink: uninstall first, destroy second.
    transport.Meters().SetMeterSink(nullptr);
    meter.reset();
    ProcessQueuedCalls();  // would touch the freed sink under the sanitizer
    // There is nothing to compare. The test passes by getting here without a crash.
    SUCCEED();
}

}  // namespace

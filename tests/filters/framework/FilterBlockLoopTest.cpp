// tests/filters/framework/FilterBlockLoopTest.cpp — tests of the filter block loop: the result
// codes and clean-up of every path (one table, with failures injected at each step), the overwrite
// question, history priming, overlap and look-ahead as the filter sees them, channel flags and
// bypass, the output format, selective filtering into an existing destination, progress, the
// multi-filter hand-over, and the preview hand-over to the transport through a recording sound
// device. Real WAV files throughout.
#include "filters/framework/FilterBlockLoop.h"

#include "engine/RunGlobals.h"
#include "engine/RunProgress.h"
#include "engine/ShellServices.h"
#include "engine/ShellStatus.h"
#include "engine/SoundIO.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveIO.h"
#include "engine/WorkFiles.h"
#include "filters/framework/FilterDialogLink.h"
#include "filters/framework/OvFilter.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "tests/support/BlockRecordingSoundIO.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/KillAtRename.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// A filter that records what the loop hands it and passes (or inverts) its input.
class CRecordingProbe final : public COvFilter {
public:
    // The defaults make a plain pass-through: no history, no look-ahead, no failure. The probe
    // lives as long as its test, so tests that loop over cases assign opt = {} first; otherwise a
    // setting of one case would act in the next.
    struct Options {
        int history = 0;
        int lookahead = 0;
        bool primeWithSilence = false;
        bool beginOk = true;
        int failProcessAt = -1;  // Process of this block returns 0
        int stopAt = -1;         // Process of this block raises g_bAbort first
        // Read only in the block that stopAt names. With false the probe still writes that block's
        // samples and returns 1; with true it returns 0 with g_bAbort already raised.
        bool stopReturnsZero = false;
        bool invert = false;  // result = -input (before bypass and channel flags)
        bool writeOutput = true;
        int endResult = 1;
        std::function<void(int)> onProcess;  // called with the block index
    };

    Options opt;
    std::string calls;  // "Begin Process End", consecutive Process calls once
    // One entry per Process call in each vector, as copies, so tests can compare them after the
    // run. The size of blocks is also the block counter: clearing it makes the next block index 0
    // again, which failProcessAt and stopAt count on.
    std::vector<std::vector<int32_t>> blocks, histories, lookaheads;
    // chainOwnedInRun starts as true, so a test that expects false also proves that Begin was
    // reached.
    bool leftOnly = false, rightOnly = false, chainOwnedInRun = true, finalSeen = false;

    CRecordingProbe() { SetIdentity(99, "Probe", "Probe Filter"); }

    // Counted in interleaved samples, not frames, since Process steps back from the block start by
    // this number. A history of 64 over a stereo source is 32 frames.
    int GetHistoryLength() override { return opt.history; }
    int GetLookahead() override { return opt.lookahead; }
    int PrimeWithSilence() override { return opt.primeWithSilence ? 1 : 0; }

    // The flags and the ownership are copied here because they are the run's state: the loop gives
    // the chain ownership back afterwards, so reading it after the run would show something else.
    // Returning 0 is how a test makes the start of a filter fail.
    int Begin(CWaveBuffer&, CWaveBuffer&) override
    {
        Call("Begin");
        leftOnly = m_bLeftOnly;
        rightOnly = m_bRightOnly;
        chainOwnedInRun = IsChainOwned();
        return opt.beginOk ? 1 : 0;
    }
    int End(CWaveBuffer&, CWaveBuffer&) override
    {
        Call("End");
        return opt.endResult;
    }
    // Records first and acts afterwards, so a block that fails or stops is still counted in
    // blocks. Returns 0 for failure, 1 otherwise; the samples written go through OutputSample, so
    // bypass and the channel flags act on the probe as on a filter that uses it.
    int Process(CWaveBuffer& in, CWaveBuffer& out) override
    {
        Call("Process");
        // Taken before this block is appended, so the first block of a cleared probe is 0.
        const int index = int(blocks.size());
        const int32_t* start = in.GetBlockStart();
        const int32_t* end = in.GetWritePointer();
        blocks.emplace_back(start, end);
        // Reads in front of the block start, so the loop must have placed opt.history samples
        // there, primed or carried over from the block before.
        histories.emplace_back(start - opt.history, start);
        // Reads past the write pointer, where the loop must have put the samples of the following
        // block. For the last block there are none, and the tests leave that entry unchecked.
        lookaheads.emplace_back(end, end + opt.lookahead);
        finalSeen = finalSeen || in.IsFinalBlock();
        // Called before the failure and stop checks and before any output, so a callback can close
        // the source, start a second run or kill the process in the middle of a block.
        if (opt.onProcess) opt.onProcess(index);
        if (index == opt.failProcessAt) return 0;
        if (index == opt.stopAt) {
            g_bAbort = 1;
            if (opt.stopReturnsZero) return 0;
        }
        if (!opt.writeOutput) return 1;
        const int channels = in.GetChannels();
        // Walks interleaved samples, with i telling the channel: in stereo, even positions belong
        // to one channel and odd ones to the other. The input sample goes along with the result so
        // that OutputSample can choose between them.
        for (std::ptrdiff_t i = 0; i < end - start; ++i) {
            const double result = opt.invert ? -double(start[i]) : double(start[i]);
            if (!out.WriteSample(OutputSample(start[i], result, ChannelOfSample(i, channels))))
                return 0;
        }
        return 1;
    }

private:
    // Folds a series of Process calls into one word, so the expected text is the same for a run of
    // one block and a run of five: "Begin Process End". A Process after some other call is added
    // again, so a wrong order still shows.
    void Call(const std::string& name)
    {
        if (name == "Process" && calls.ends_with("Process")) return;
        calls += (calls.empty() ? "" : " ") + name;
    }
};

// Keeps the EnableEdits calls in order and ignores the rest. A run that leaves the edits alone
// gives an empty list, which the tests tell apart from a list holding one true.
class RecordingDialog final : public IFilterDialogLink {
public:
    std::vector<bool> edits;
    void SetFilter(COvFilter*) override {}
    void EnableEdits(bool enable) override { edits.push_back(enable); }
    void PostFeedback(unsigned, std::intptr_t, std::intptr_t) override {}
    bool IsWindowOpen() const override { return false; }
    void DestroyWindow() override {}
};

// The main frame's side: progress window and live recording.
class RecordingShell final : public IBlockLoopShell, public IShellStatus {
public:
    // Progress calls as text, in order. The numbers are byte counts of the range: 3000 stereo
    // 16-bit frames appear as OpenDialog(12000) or BeginProgress(0,12000).
    std::vector<std::string> calls;
    void OpenProgressDialog(CWaveBuffer*, uint32_t total) override
    {
        calls.push_back("OpenDialog(" + std::to_string(total) + ")");
    }
    void CloseProgressDialog() override { calls.push_back("CloseDialog"); }
    bool StopLiveRecording() override { return false; }
    void SetStatusText(const QString&) override {}
    void SetStatusTextId(int) override {}
    void BeginStatusProgress(int64_t, int64_t) override {}
    void SetStatusProgress(int64_t) override {}
    void EndStatusProgress() override {}
    int SetProgressDlgPos(int64_t) override { return 0; }
    void BeginProgress(int64_t start, int64_t end) override
    {
        calls.push_back("BeginProgress(" + std::to_string(start) + "," + std::to_string(end) + ")");
    }
    void EndProgress() override { calls.push_back("EndProgress"); }
};

using RecordingDevice = BlockRecordingSoundIO;

// A ramp of file-level sample values that visits the whole range of the width.
std::vector<int32_t> Ramp(int count, int bits)
{
    // The steps are odd, so no value repeats within 2 to the power of the width. In 16 bits, index
    // 0 gives -32768, index 1 gives -32731, and index 1772 wraps round to -32740. Neighbouring
    // blocks therefore differ, and a lost, doubled or shifted sample shows up in a comparison.
    std::vector<int32_t> values(count);
    for (int i = 0; i < count; ++i) {
        // 8-bit WAV samples are unsigned, so these values run from 0 to 255; the two wider widths
        // are signed and have half their range subtracted.
        if (bits == 8)
            values[i] = (i * 3) % 256;
        else if (bits == 16)
            values[i] = (i * 37) % 65536 - 32768;
        else
            values[i] = (i * 4099) % 16777216 - 8388608;
    }
    return values;
}

// Internal 24-bit samples of 16-bit file values.
std::vector<int32_t> Internal16(const std::vector<int32_t>& values)
{
    // Multiplying by 256 moves 16 bits to the top of 24: -32768 becomes -8388608 and 32767 becomes
    // 8388352. Expected blocks and played samples are compared in this scale, file contents in
    // their own.
    std::vector<int32_t> out;
    for (int32_t v : values) out.push_back(v * 256);
    return out;
}

// The values are interleaved, so a stereo file of 10,000 frames takes 20,000 of them and has
// 40,000 data bytes. A second call with the same name in one test replaces the file. A failed
// write is reported but does not end the test, and the path is returned regardless.
QString WriteWave(const QString& name, int channels, int bits, const std::vector<int32_t>& values)
{
    const QString path = TestFolder() + "/" + name;
    EXPECT_TRUE(
        WavBuilder().Format(1, channels, 44100, bits).Samples(values, bits / 8).WriteTo(path));
    return path;
}

// Puts a recording device, shell, dialog and filter around the block loop and resets the
// process-wide flags it works with. The members are public because the arrange functions in the
// case tables change them through a reference to this class, which protected access would not
// allow from a derived test.
class FilterBlockLoopTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // These three outlive a test, so their values are kept here and put back in TearDown. The
        // run and abort flags are simply zeroed at both ends.
        m_saved = {settings::kLoopPreview.Read(), g_bLeftOnly, g_bRightOnly};
        settings::kLoopPreview.Write(0);
        g_bLeftOnly = g_bRightOnly = false;
        g_bRunActive = 0;
        g_bAbort = 0;
        CRunProgress::Program().SetRange(0, 0);
        CWaveIO& transport = CWaveIO::Transport();
        transport.SetLiveMode(0);
        transport.Links().SetDriverOptions(false, 2);
        // The transport is a program-wide object that now points at members of this fixture, as
        // the shell status does; TearDown has to take both pointers out again before the members
        // are destroyed.
        transport.Links().SetSoundDevice(&device);
        transport.SetState(CWaveIO::State::Stopped);
        SetShellStatus(&shell);
        // A safety net: a preview that never ends would otherwise hang the suite.
        m_watchdog.setSingleShot(true);
        // This raises the same flag as a stop request, so a stuck run ends along its usual stop
        // path. The timer can fire only while events are dispatched on this thread. Being the
        // context object, m_watchdog takes the connection with it when it is destroyed.
        QObject::connect(&m_watchdog, &QTimer::timeout, [] { g_bAbort = 1; });
        m_watchdog.start(20000);
    }
    void TearDown() override
    {
        CWaveIO& transport = CWaveIO::Transport();
        // The buffer a run used belongs to the test body and is gone by now, so the transport must
        // not keep a pointer to it.
        transport.SetBuffer(nullptr);
        transport.SetState(CWaveIO::State::Stopped);
        transport.Links().SetSoundDevice(nullptr);
        SetShellStatus(nullptr);
        // Done while device and shell still exist, since the fixture's members are destroyed after
        // TearDown. The flags are zeroed after it, so nothing these events set is carried into the
        // next test.
        QCoreApplication::processEvents();  // the device's queued stops
        settings::kLoopPreview.Write(m_saved.loop);
        g_bLeftOnly = m_saved.left;
        g_bRightOnly = m_saved.right;
        g_bRunActive = 0;
        g_bAbort = 0;
    }

    // A source buffer over a WAV file, open for reading.
    std::unique_ptr<CWaveBuffer> Source(const QString& path)
    {
        // Block counts and offsets in the tests rest on this size: a block holds 4096 interleaved
        // samples, which is 2048 stereo frames or 8192 bytes of 16-bit data. 18,000 samples make
        // four full blocks and one of 1616.
        auto source = std::make_unique<CWaveBuffer>(4096, 4096);
        EXPECT_EQ(source->OpenForRead(path, false), 0);
        return source;
    }

    // Fills in the fields given here and leaves the range, channel mode, selective flag and filter
    // type as the test set them. Those carry over from one call to the next, so a loop over cases
    // has to set them again itself. An empty destination sends the output to the device instead of
    // a file.
    int Run(CWaveBuffer* source, const QString& destination, bool preview = false,
            bool statusProgress = false)
    {
        request.source = source;
        request.destination = destination;
        request.preview = preview;
        request.filter = &probe;
        request.dialog = &dialog;
        request.useStatusProgress = statusProgress;
        return CFilterBlockLoop(&shell).ProcessWithFilter(request);
    }

    RecordingDevice device;
    RecordingShell shell;
    RecordingDialog dialog;
    CRecordingProbe probe;
    // Kept as a member so that the arrange functions can change it before the run. A request is
    // read by the loop at the call, so changes must come first.
    FilterRunRequest request;

private:
    struct Saved {
        int loop;
        bool left, right;
    } m_saved{};
    QTimer m_watchdog;
};

// --- Result codes and clean-up ----------------------------------------------------------------

struct ResultCase {
    // One path through the loop: what is set up, and what must be seen afterwards in the result,
    // the message boxes, the filter's calls and the dialog.
    const char* name;
    int expected;
    std::vector<int> messageIds;  // string-table ids of the boxes shown, in order
    const char* calls;            // what the filter saw
    bool editsEnabled;            // the dialog's edits were enabled again
    // Gets the source pointer and the destination by reference because the test copies both into
    // the request afterwards. Other request fields, the probe and the device are reached through
    // the fixture.
    std::function<void(FilterBlockLoopTest&, CWaveBuffer*&, QString&)> arrange;
};

// Each case starts from a request that would succeed, and arrange spoils one thing in it. After
// the run the common checks apply whatever the result: the flag is down, the source closed, the
// transport empty and stopped, and the filter no longer marked as chain-owned.
TEST_F(FilterBlockLoopTest, ResultCodesAndCleanUpOfEveryPath)
{
    const std::vector<int32_t> stereo = Ramp(2 * 10000, 16);  // 10,000 frames, 40,000 bytes
    const std::vector<int32_t> mono = Ramp(10000, 16);
    const auto none = [](FilterBlockLoopTest&, CWaveBuffer*&, QString&) {};
    const std::vector<ResultCase> cases = {
        {"whole run", kRunOk, {}, "Begin Process End", false, none},
        {"source cannot be reopened",
         kRunSourceUnreadable,
         {123},
         "",
         false,
         [](auto&, CWaveBuffer*& source, QString&) {
             // Closing the buffer first forces the run to open the file by name, and that name
             // does not exist.
             source->Close();
             source->SetFileName(TestFolder() + "/missing.wav");
         }},
        {"mono source, stereo mode",
         kRunNeedsStereo,
         {282},
         "",
         false,
         [&](auto& t, CWaveBuffer*& source, QString&) {
             source->OpenForRead(WriteWave("mono.wav", 1, 16, mono), false);
             t.request.channelMode = ChannelMode::kSum;
         }},
        {"stereo source, mono mode",
         kRunNeedsMono,
         {284},
         "",
         false,
         [](auto& t, CWaveBuffer*&, QString&) {
             t.request.channelMode = ChannelMode::kMonoToStereo;
         }},
        {"destination of another format",
         kRunDestinationFailed,
         {306},
         "",
         false,
         [&](auto& t, CWaveBuffer*&, QString&) {
             // Selective filtering writes into the file that is there, so a mono file cannot take
             // stereo output. Without the selective flag the existing file would lead to the
             // overwrite question instead.
             WriteWave("out.wav", 1, 16, mono);
             t.request.selective = true;
         }},
        {"destination is the source",
         kRunDestinationFailed,
         {1520},
         "",
         false,
         [](auto&, CWaveBuffer*& source, QString& destination) {
             destination = source->GetFileName();
         }},
        {"selective destination too short",
         kRunDestinationShort,
         {281},
         "",
         false,
         [&](auto& t, CWaveBuffer*&, QString& destination) {
             // The destination has 100 frames, 400 bytes, and the range starts at byte 4000, so
             // there would be a hole between the old end and the first byte written. A destination
             // that reaches the range start but not its end is accepted and grows.
             WriteWave("out.wav", 2, 16, Ramp(2 * 100, 16));
             t.request.selective = true;
             t.request.rangeStart = 4000;
             (void)destination;
         }},
        {"range start past the source",
         kRunBusy,
         {32927},
         "",
         false,
         [](auto& t, CWaveBuffer*&, QString&) { t.request.rangeStart = 40000; }},
        {"reversed range",
         kRunEmptyRange,
         {61901},
         "",
         false,
         [](auto& t, CWaveBuffer*&, QString&) {
             t.request.rangeStart = 8000;
             t.request.rangeEnd = 4000;
         }},
        {"zero-length range",
         kRunEmptyRange,
         {61901},
         "",
         false,
         [](auto& t, CWaveBuffer*&, QString&) {
             t.request.rangeStart = t.request.rangeEnd = 4000;
         }},
        {"less than a frame",
         kRunEmptyRange,
         {61901},
         "",
         false,
         [](auto& t, CWaveBuffer*&, QString&) {
             // Both offsets lie inside the 4-byte frame that starts at 4000, so the range holds no
             // whole frame although its end is larger than its start.
             t.request.rangeStart = 4001;
             t.request.rangeEnd = 4003;
         }},
        {"another run is active",
         kRunBusy,
         {},
         "",
         false,
         [](auto&, CWaveBuffer*&, QString&) { g_bRunActive = 1; }},
        {"no filter",
         kRunNoFilter,
         {126},
         "",
         false,
         [](FilterBlockLoopTest& t, CWaveBuffer*&, QString&) { t.request.filter = nullptr; }},
        {"Begin fails",
         kRunWriteFailed,
         {},
         "Begin End",
         false,
         [](FilterBlockLoopTest& t, CWaveBuffer*&, QString&) { t.probe.opt.beginOk = false; }},
        {"Begin fails in a preview",
         kRunOk,
         {},
         "Begin End",
         false,
         [](FilterBlockLoopTest& t, CWaveBuffer*&, QString& destination) {
             // Without a destination a failed Begin gives kRunOk, where the run into a file gives
             // kRunWriteFailed. End is still expected after the failed Begin in both.
             t.probe.opt.beginOk = false;
             destination.clear();
         }},
        {"Process fails",
         kRunWriteFailed,
         {190},
         "Begin Process End",
         true,
         [](FilterBlockLoopTest& t, CWaveBuffer*&, QString&) { t.probe.opt.failProcessAt = 1; }},
        {"Process fails in a preview",
         kRunOk,
         {},
         "Begin Process End",
         true,
         [](FilterBlockLoopTest& t, CWaveBuffer*&, QString& destination) {
             // The same failure in a run into a file also shows message 190; the preview shows
             // none and returns kRunOk. The dialog's edits are enabled again in both.
             t.probe.opt.failProcessAt = 1;
             destination.clear();
         }},
        {"End fails",
         kRunOk,
         {},
         "Begin Process End",
         false,
         [](FilterBlockLoopTest& t, CWaveBuffer*&, QString&) { t.probe.opt.endResult = 0; }},
        {"stop request",
         kRunOk,
         {},
         "Begin Process End",
         false,
         [](FilterBlockLoopTest& t, CWaveBuffer*&, QString&) { t.probe.opt.stopAt = 1; }},
        {"filter stops on the stop request",
         kRunOk,
         {},
         "Begin Process End",
         false,
         [](FilterBlockLoopTest& t, CWaveBuffer*&, QString&) {
             // A Process that returns 0 while g_bAbort is up counts as a stop and not as a
             // failure: no message, result kRunOk, and the edits are not touched.
             t.probe.opt.stopAt = 1;
             t.probe.opt.stopReturnsZero = true;
         }},
        {"preview fails to start",
         kRunOk,
         {},
         "",
         false,
         [](FilterBlockLoopTest& t, CWaveBuffer*&, QString& destination) {
             // Playback is refused before the filter is begun, so the probe must see no call at
             // all.
             t.device.openOutputResult = kSoundFail;
             destination.clear();
         }},
    };
    const QString input = WriteWave("in.wav", 2, 16, stereo);
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestMessages().Clear();
        // The probe, dialog, device and request are shared by the cases, so whatever a case may
        // have changed is put back before the next one is arranged.
        probe.opt = {};
        probe.calls.clear();
        probe.blocks.clear();
        dialog.edits.clear();
        device.openOutputResult = 0;
        request = {};
        request.filter = &probe;
        // A file left by the case before would bring up the overwrite question and add a message
        // that the case does not expect.
        QFile::remove(TestFolder() + "/out.wav");
        auto owned = Source(input);
        CWaveBuffer* source = owned.get();
        QString destination = TestFolder() + "/out.wav";
        // The filter is already in the request at this point, so that a case can take it out;
        // source and destination go in afterwards, so that a case can change them.
        c.arrange(*this, source, destination);
        // Read before the call, because afterwards the flag alone would not tell a refused run
        // from one that forgot to clear it.
        const bool wasActive = g_bRunActive != 0;
        // The run's progress says otherwise: the run goes by its request alone.
        CRunProgress::Program().SetRange(2, 1);

        request.source = source;
        request.destination = destination;
        request.dialog = &dialog;
        const int result = CFilterBlockLoop(&shell).ProcessWithFilter(request);

        EXPECT_EQ(result, c.expected);
        // Compared as a whole list, so a missing box, an extra one or a wrong order fails as well.
        std::vector<QString> expectedTexts;
        for (int id : c.messageIds) expectedTexts.push_back(LoadStringId(id));
        EXPECT_EQ(TestMessages().Texts(), expectedTexts);
        EXPECT_EQ(probe.calls, c.calls);
        EXPECT_EQ(dialog.edits, c.editsEnabled ? std::vector<bool>{true} : std::vector<bool>{});
        if (wasActive) {
            // The running run keeps its flag and is asked to stop; nothing else was touched.
            EXPECT_EQ(g_bRunActive, 1);
            EXPECT_EQ(g_bAbort.load(), 1);
            EXPECT_TRUE(source->IsFileOpen());
            EXPECT_EQ(CRunProgress::Program().Start(), 2u) << "the running run's progress stays";
            EXPECT_EQ(CRunProgress::Program().GetRange().end, 1u);
            // The refused run must not lower a flag it did not raise, so the test does it.
            // g_bAbort is left up on purpose of the check that follows: the next case expects it
            // down after its own run, so the loop itself has to clear it.
            g_bRunActive = 0;
            continue;
        }
        EXPECT_EQ(g_bRunActive, 0);
        EXPECT_FALSE(source->IsFileOpen());
        EXPECT_EQ(CWaveIO::Transport().GetBuffer(), nullptr);
        EXPECT_EQ(CWaveIO::Transport().GetState(), CWaveIO::State::Stopped);
        EXPECT_FALSE(probe.IsChainOwned());
        // The expectation comes from the case's name: those beginning with "stop" or "filter
        // stops" must leave g_bAbort raised, the others must not. Renaming a case can therefore
        // change what is checked.
        const bool stopped = std::string(c.name).starts_with("stop") ||
                             std::string(c.name).starts_with("filter stops");
        EXPECT_EQ(g_bAbort.load() != 0, stopped);
        g_bAbort = 0;
    }
}

// Whether the run fails or is stopped in its first block, no output has reached a file, so the old
// one must stay byte for byte. The stopped case returns kRunOk all the same.
TEST_F(FilterBlockLoopTest, ARunThatWritesNothingKeepsTheExistingDestination)
{
    struct Case {
        const char* name;
        int expected;
        std::function<void(FilterBlockLoopTest&)> arrange;
    };
    const Case cases[] = {
        {"range start past the source", kRunBusy, [](auto& t) { t.request.rangeStart = 40000; }},
        {"Begin fails", kRunWriteFailed, [](auto& t) { t.probe.opt.beginOk = false; }},
        {"Process fails", kRunWriteFailed, [](auto& t) { t.probe.opt.failProcessAt = 0; }},
        {"stopped before any output", kRunOk, [](auto& t) { t.probe.opt.stopAt = 0; }},
    };
    const QString input = WriteWave("in.wav", 2, 16, Ramp(2 * 10000, 16));
    const QString out = WriteWave("out.wav", 2, 16, Ramp(2 * 300, 16));
    // Owner-only permissions are set and read back, so that the last part of the test can see
    // whether the replacing file takes them over.
    ASSERT_TRUE(QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner));
    const QFile::Permissions permissions = QFile::permissions(out);
    const QByteArray before = ReadFileBytes(out);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe.opt = {};
        probe.blocks.clear();  // block indices count from 0 again
        request.rangeStart = 0;
        request.rangeEnd = kRunToDataEnd;
        g_bAbort = 0;
        c.arrange(*this);
        TestMessages().Answer({Msg::IdYes});  // overwrite? yes
        auto source = Source(input);
        EXPECT_EQ(Run(source.get(), out), c.expected);
        EXPECT_EQ(ReadFileBytes(out), before);
        // The two are in.wav and out.wav. Hidden files are counted too, so a work file left beside
        // the destination fails the test.
        EXPECT_EQ(QDir(TestFolder()).entryList(QDir::Hidden | QDir::Files).size(), 2);
    }
    // A run that writes replaces the file and keeps its permissions.
    probe.opt = {};
    request.rangeStart = 0;
    request.rangeEnd = kRunToDataEnd;
    g_bAbort = 0;
    TestMessages().Answer({Msg::IdYes});
    auto source = Source(input);
    EXPECT_EQ(Run(source.get(), out), kRunOk);
    EXPECT_EQ(DataBytes(out), DataBytes(input));
    EXPECT_EQ(QFile::permissions(out), permissions);
    EXPECT_EQ(QDir(TestFolder()).entryList(QDir::Hidden | QDir::Files).size(), 2);
}

// A source closed while the run reads it (by a command let through the run's message
// dispatch) is no early end of the data: the run fails with a message and keeps nothing.
TEST_F(FilterBlockLoopTest, ASourceClosedUnderTheRunFailsIt)
{
    auto source = Source(WriteWave("in.wav", 2, 16, Ramp(2 * 10000, 16)));
    const QString out = TestFolder() + "/out.wav";
    CWaveBuffer* reader = source.get();
    // The callback runs inside the second block, after the first has been processed. The loop
    // meets the closed source only when it goes on, and must not take it for the end of the data
    // and keep a shortened file.
    probe.opt.onProcess = [reader](int index) {
        if (index == 1) reader->Close();
    };
    EXPECT_EQ(Run(source.get(), out), kRunSourceUnreadable);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(TestMessages().Texts()[0],
              FormatString1(LoadStringId(kStringSourceClosed), source->GetFileName()));
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_EQ(QDir(TestFolder()).entryList(QDir::Hidden | QDir::Files), QStringList{"in.wav"});
}

// An output that cannot be made is told as it is: the file, and the system's reason (a missing
// folder, a temp folder that is a plain file), never "incompatible".
TEST_F(FilterBlockLoopTest, AnOutputThatCannotBeMadeSaysWhatFailed)
{
    // A path that leads through a plain file as if it were a folder fails with ENOTDIR, whereas a
    // folder that does not exist gives ENOENT. The two cases thus need different reasons in the
    // message.
    WriteFileBytes(TestFolder() + "/plain", "x");
    struct Case {
        const char* name;
        QString destination;
        int error;
    };
    const Case cases[] = {
        {"missing folder", TestFolder() + "/no/such/folder/out.wav", ENOENT},
        {"temp folder is a file", TestFolder() + "/plain/ovtmp1.wav", ENOTDIR},
    };
    const QString input = WriteWave("in.wav", 2, 16, Ramp(2 * 1000, 16));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMessages().Clear();
        auto source = Source(input);
        EXPECT_EQ(Run(source.get(), c.destination), kRunDestinationFailed);
        ASSERT_EQ(TestMessages().Texts().size(), 1u);
        const QString text = TestMessages().Texts()[0];
        EXPECT_TRUE(text.contains(c.destination)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(c.error))))
            << text.toStdString();
        EXPECT_FALSE(text.contains("incompatible")) << text.toStdString();
    }
}

// A run onto a full disk (a file-size limit stands in) says once which file could not be
// written and why, and leaves no file behind.
TEST_F(FilterBlockLoopTest, AFullDiskIsToldWithTheDestinationAndItsCause)
{
    // The input is written before the limit is set, because its 40,000 data bytes would exceed the
    // limit too.
    auto source = Source(WriteWave("in.wav", 2, 16, Ramp(2 * 10000, 16)));
    const QString out = TestFolder() + "/out.wav";
    int result = kRunOk;
    {
        // The inner scope lifts the limit before the checks run. The limit of 8192 bytes lies
        // below the size of the output, so writing fails part of the way with EFBIG, the error for
        // a file grown past its limit.
        const FileSizeLimit full(8192);
        result = Run(source.get(), out);
    }
    EXPECT_EQ(result, kRunWriteFailed);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(TestMessages().Texts()[0], LoadStringId(kStringCannotWriteWave) + "\n" + out + ": " +
                                             QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_FALSE(QFileInfo::exists(out));
}

// A destination marked read-only is never written into, even selectively.
TEST_F(FilterBlockLoopTest, AReadOnlyDestinationIsRefusedAsReadOnly)
{
    const QString out = WriteWave("out.wav", 2, 16, Ramp(2 * 10000, 16));
    ASSERT_TRUE(QFile::setPermissions(out, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = ReadFileBytes(out);
    auto source = Source(WriteWave("in.wav", 2, 16, Ramp(2 * 10000, 16)));
    request.selective = true;
    // Source and destination hold the same ramp, so a pass-through that did write would leave the
    // same bytes and go unnoticed. Inverted output makes a write visible.
    probe.opt.invert = true;
    EXPECT_EQ(Run(source.get(), out), kRunDestinationFailed);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(TestMessages().Texts()[0], FormatString1(LoadStringId(kStringReadOnlyFile), out));
    EXPECT_EQ(ReadFileBytes(out), before);
}

TEST_F(FilterBlockLoopTest, StopRequestFinishesTheFileWithTheBlocksWritten)
{
    const std::vector<int32_t> values = Ramp(2 * 10000, 16);
    auto source = Source(WriteWave("in.wav", 2, 16, values));
    const QString out = TestFolder() + "/out.wav";
    probe.opt.stopAt = 1;  // the stop button pressed while the second block is processed

    EXPECT_EQ(Run(source.get(), out), kRunOk);
    // 4096 samples of 2 bytes are one block. The stop comes while the second block is processed,
    // and that block does not reach the file although the probe filled its output; the file is
    // finished with the first block alone.
    EXPECT_EQ(DataBytes(out), DataBytes(source->GetFileName()).left(4096 * 2));
}

// The filter is handed the range actually run and the mode; the run's progress holds the same
// range and the position the block reader reached.
TEST_F(FilterBlockLoopTest, RunProgressHoldsTheAlignedRangeThatRan)
{
    auto source = Source(WriteWave("in.wav", 2, 16, Ramp(2 * 10000, 16)));
    request.rangeStart = 4003;         // not on a frame
    request.rangeEnd = kRunToDataEnd;  // to the end
    EXPECT_EQ(Run(source.get(), TestFolder() + "/out.wav"), kRunOk);
    const FilterRunContext& run = probe.RunContext();
    // A stereo 16-bit frame has 4 bytes, so the start of 4003 is moved down to 4000, the frame it
    // lies in.
    EXPECT_EQ(run.rangeStart, 4000u);
    EXPECT_EQ(run.rangeEnd, 40000u);
    EXPECT_EQ(run.channelMode, ChannelMode::kStereo);  // kBySource over a stereo source
    EXPECT_FALSE(run.selective);
    EXPECT_EQ(run.source, source.get());
    EXPECT_EQ(run.Position(), 40000u);
    EXPECT_EQ(CRunProgress::Program().Start(), 4000u);
    EXPECT_EQ(CRunProgress::Program().GetRange().end, 40000u);
    EXPECT_EQ(CRunProgress::Program().Position(), 40000u);
    // The output begins at the aligned start and holds 36,000 bytes; an output taken from byte
    // 4003 would be shifted against this.
    EXPECT_EQ(DataBytes(TestFolder() + "/out.wav"), DataBytes(source->GetFileName()).mid(4000));
}

// A range end means one thing wherever it comes from: the exclusive end, an end past the data
// stopping at the data's end. An end of 0 is an empty range, not "to the end".
TEST_F(FilterBlockLoopTest, ARangeEndIsExclusiveAndStopsAtTheDataEnd)
{
    struct Case {
        const char* name;
        uint32_t start, end;
        int result;
        uint32_t ranStart, ranEnd;  // the range the filter was handed
    };
    // The file has 40,000 data bytes and 4-byte frames, so 39996 leaves out exactly the last
    // frame, while 50000 is cut back to 40000. For the empty ranges the expected 0, 0 means that
    // the filter was handed nothing.
    const Case cases[] = {
        {"a run over the whole file", 0, kRunToDataEnd, kRunOk, 0, 40000},
        {"a selection ending at the last sample", 4000, 40000, kRunOk, 4000, 40000},
        {"a selection ending one frame before it", 4000, 39996, kRunOk, 4000, 39996},
        {"an end past the data", 4000, 50000, kRunOk, 4000, 40000},
        {"an empty selection at the start", 0, 0, kRunEmptyRange, 0, 0},
        {"an empty selection inside", 4000, 4000, kRunEmptyRange, 0, 0},
    };
    const QString in = WriteWave("in.wav", 2, 16, Ramp(2 * 10000, 16));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMessages().Clear();
        probe.calls.clear();
        // Clears the context of the case before, which would otherwise still be there after a run
        // that is refused before it reaches the filter.
        probe.SetRunContext({});
        request.rangeStart = c.start;
        request.rangeEnd = c.end;
        auto source = Source(in);
        EXPECT_EQ(Run(source.get(), TestFolder() + "/out.wav"), c.result);
        const FilterRunContext& run = probe.RunContext();
        EXPECT_EQ(run.rangeStart, c.ranStart);
        EXPECT_EQ(run.rangeEnd, c.ranEnd);
        if (c.result == kRunOk)
            EXPECT_EQ(DataBytes(TestFolder() + "/out.wav"),
                      DataBytes(in).mid(c.ranStart, c.ranEnd - c.ranStart));
        else
            EXPECT_EQ(probe.calls, "") << "an empty range runs no filter";
        QFile::remove(TestFolder() + "/out.wav");
    }
}

// While the blocks go by, the run's progress is where the source's block reader is, and the
// transport's position is the device's, counted from the range's start.
TEST_F(FilterBlockLoopTest, TheRunsProgressAndThePlayPositionFollowTheBlockReader)
{
    auto owned = Source(WriteWave("in.wav", 2, 16, Ramp(2 * 10000, 16)));
    CWaveBuffer* source = owned.get();
    request.rangeStart = 4000;
    std::vector<uint32_t> positions, reached, played, heard;
    // Takes the four positions at the same moment within a block. The pairs must agree block by
    // block, not just at the end of the run.
    probe.opt.onProcess = [&](int) {
        positions.push_back(CRunProgress::Program().Position());
        reached.push_back(source->BlockPosition());
        played.push_back(CWaveIO::Transport().GetPosition());
        heard.push_back(4000 + device.playedBytes);
    };
    ASSERT_EQ(Run(source, QString()), kRunOk);  // a preview: the blocks go to the device
    ASSERT_EQ(reached.size(), 5u);              // 36,000 bytes in blocks of 8,192
    // The block has been read before the filter sees it, so the position is the end of the block:
    // 4000 + 8192 = 12192 in the first call.
    EXPECT_EQ(reached.front(), 4000u + 8192u);
    EXPECT_EQ(positions, reached);
    EXPECT_EQ(played, heard);
    // Without this the comparison of played and heard would also hold if nothing had been played
    // and both stayed at 4000.
    EXPECT_GT(played.back(), 4000u) << "blocks were played during the run";
    EXPECT_EQ(CRunProgress::Program().Position(), 40000u);
    // After the run the position is the device's own again.
    EXPECT_EQ(CWaveIO::Transport().GetPosition(), device.playedBytes);
}

// The device and meter threads read the run's progress while the blocks go by on this thread:
// once the reader sees the run's range, every position it sees lies in it and never goes back.
TEST_F(FilterBlockLoopTest, AnotherThreadReadsTheRunsProgressWhileTheBlocksGoBy)
{
    auto source = Source(WriteWave("in.wav", 2, 16, Ramp(2 * 100000, 16)));
    request.rangeStart = 4000;
    std::atomic<bool> done{false}, rangeSeen{false};
    std::vector<uint32_t> seen;  // the reader's, read here once it has ended
    bool inside = true;
    // Polls without a pause until done is set. Samples taken before the run has set its range are
    // skipped by the start value 4000, which the fixture's initial range of 0 to 0 does not have.
    std::thread reader([&] {
        while (!done.load()) {
            const CRunProgress::Range range = CRunProgress::Program().GetRange();
            const uint32_t position = CRunProgress::Program().Position();
            if (range.start != 4000) continue;
            rangeSeen = true;
            // 100,000 stereo 16-bit frames are 400,000 bytes, the end that must be seen. inside
            // and seen are plain variables: this thread alone touches them until join, after which
            // the test reads them.
            inside = inside && range.end == 400000 && position >= 4000 && position <= 400000;
            seen.push_back(position);
        }
    });
    probe.opt.onProcess = [&](int block) {
        while (block == 0 && !rangeSeen.load()) std::this_thread::yield();  // the reader is on
    };
    const int result = Run(source.get(), TestFolder() + "/out.wav");
    done = true;
    reader.join();
    EXPECT_EQ(result, kRunOk);
    EXPECT_TRUE(rangeSeen);
    EXPECT_TRUE(inside);
    // Equal neighbours are allowed, as the reader polls more often than the position moves; a step
    // backwards is not.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

// The run's channel mode comes from its request alone: the source's own for kBySource, and a
// mode outside the defined ones runs as mono to mono.
TEST_F(FilterBlockLoopTest, TheRunsChannelModeIsTheRequestsOrMonoToMono)
{
    // asked is a plain number so that values without a name can be tried. -1 follows the source
    // and becomes mono to mono or stereo, and 12 is outside the defined modes.
    struct Case {
        int asked, channels;
        ChannelMode ran;
    };
    const Case cases[] = {
        {-1, 1, ChannelMode::kMonoToMono},  {0, 1, ChannelMode::kMonoToMono},
        {1, 1, ChannelMode::kMonoToStereo}, {-1, 2, ChannelMode::kStereo},
        {11, 2, ChannelMode::kStereoRight}, {12, 1, ChannelMode::kMonoToMono},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked << " over " << c.channels);
        probe.SetRunContext({});
        request.channelMode = ChannelMode(c.asked);
        auto source = Source(WriteWave("in.wav", c.channels, 16, Ramp(c.channels * 3000, 16)));
        // Run without a destination, so no output file is left to raise the overwrite question in
        // the next case.
        ASSERT_EQ(Run(source.get(), QString()), kRunOk);
        EXPECT_EQ(probe.RunContext().channelMode, c.ran);
    }
}

// --- Output bytes
// ---------------------------------------------------------------------------------

struct FormatCase {
    // mode is the number of a ChannelMode: 3 is used for the stereo rows and 0 for the mono ones.
    // History and look-ahead are counted in samples.
    const char* name;
    int channels, bits, mode;
    int history, lookahead;
};

TEST_F(FilterBlockLoopTest, RampThroughPassThroughProbeComesBackBitForBit)
{
    // 9001 frames do not fill whole blocks: stereo gives 18,002 samples, four blocks of 4096 and a
    // rest of 1618. The rows with history and look-ahead show that these extra samples do not leak
    // into the output.
    const FormatCase cases[] = {
        {"stereo 16-bit", 2, 16, 3, 0, 0},
        {"stereo 16-bit with history and look-ahead", 2, 16, 3, 64, 32},
        {"mono 24-bit", 1, 24, 0, 0, 0},
        {"mono 8-bit", 1, 8, 0, 100, 7},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        probe.opt = {};
        probe.opt.history = c.history;
        probe.opt.lookahead = c.lookahead;
        request.channelMode = ChannelMode(c.mode);
        request.rangeStart = 0;
        request.rangeEnd = kRunToDataEnd;
        const QString in = WriteWave("in.wav", c.channels, c.bits, Ramp(c.channels * 9001, c.bits));
        const QString out = TestFolder() + "/out.wav";
        auto source = Source(in);
        ASSERT_EQ(Run(source.get(), out), kRunOk);
        EXPECT_EQ(DataBytes(out), DataBytes(in));
        uint32_t bytes = 0;
        int channels = 0, rate = 0, bits = 0;
        ASSERT_EQ(wavefile::GetFileInfo(out, bytes, channels, rate, nullptr, &bits, true, nullptr,
                                        nullptr),
                  0);
        EXPECT_EQ(channels, c.channels);
        EXPECT_EQ(bits, c.bits);
        EXPECT_TRUE(probe.finalSeen);
        QFile::remove(out);
    }
}

TEST_F(FilterBlockLoopTest, MonoToStereoModeWritesAStereoFile)
{
    auto source = Source(WriteWave("mono.wav", 1, 16, Ramp(1000, 16)));
    request.channelMode = ChannelMode::kMonoToStereo;
    const QString out = TestFolder() + "/out.wav";
    ASSERT_EQ(Run(source.get(), out), kRunOk);
    const QByteArray bytes = ReadFileBytes(out);
    // Guards the reads below, the last of which takes bytes 32 and 33.
    ASSERT_GE(bytes.size(), 36);
    // Puts together n bytes at an offset, lowest byte first as WAV headers store them, by starting
    // at the highest one. The bytes 10 B1 02 00 at offset 28 give 0x0002B110, which is 176400.
    const auto le = [&](int at, int n) {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | uint8_t(bytes[at + i]);
        return v;
    };
    EXPECT_EQ(le(22, 2), 2u);       // channels
    EXPECT_EQ(le(24, 4), 44100u);   // rate
    // 44,100 frames of two 16-bit samples: 44100 * 4. Together with the block align of 4 this
    // shows that the derived fields follow the new channel count and not the mono source.
    EXPECT_EQ(le(28, 4), 176400u);  // bytes per second
    EXPECT_EQ(le(32, 2), 4u);       // block align
}

// --- What the filter receives -----------------------------------------------------------------

struct PrimingCase {
    const char* name;
    // In bytes, while the history is counted in samples: byte 40,000 of the mono 16-bit file is
    // sample 20,000.
    uint32_t start;
    bool silence;
    bool expectSamplesBefore;
};

TEST_F(FilterBlockLoopTest, HistoryIsPrimedWithTheSamplesBeforeTheRange)
{
    const std::vector<int32_t> values = Ramp(40000, 16);
    const QString in = WriteWave("mono.wav", 1, 16, values);
    const std::vector<int32_t> internal = Internal16(values);
    // In the last row byte 1500 leaves 750 samples in front of the range, fewer than the 1000
    // asked for. The history is then silence throughout, not 750 real samples with zeros before
    // them.
    const PrimingCase cases[] = {
        {"from byte 0", 0, false, false},
        {"from byte 40,000", 40000, false, true},
        {"from byte 40,000, silence asked", 40000, true, false},
        {"fewer samples before the range than the history", 1500, false, false},
    };
    request.channelMode = ChannelMode::kMonoToMono;
    for (const PrimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        probe.opt = {};
        probe.opt.history = 1000;
        probe.opt.primeWithSilence = c.silence;
        probe.histories.clear();
        probe.blocks.clear();
        request.rangeStart = c.start;
        request.rangeEnd = kRunToDataEnd;
        auto source = Source(in);
        ASSERT_EQ(Run(source.get(), QString(), false), kRunOk);
        ASSERT_FALSE(probe.histories.empty());
        // Two bytes per mono sample. For a start of 40,000 the expected history is samples 19,000
        // up to but not including 20,000.
        const std::size_t first = c.start / 2;
        const std::vector<int32_t> expected =
            c.expectSamplesBefore
                ? std::vector<int32_t>(internal.begin() + first - 1000, internal.begin() + first)
                : std::vector<int32_t>(1000, 0);
        EXPECT_EQ(probe.histories[0], expected);
        EXPECT_EQ(probe.blocks[0].front(), internal[first]);  // the block starts at the range
    }
}

// Walks the recorded blocks along the ramp: a block must begin where the last one ended, carry the
// 64 samples before it and see the 1024 after it, without those being counted into the block
// itself.
TEST_F(FilterBlockLoopTest, EachBlockCarriesTheOverlapAndSeesTheLookahead)
{
    const std::vector<int32_t> values = Ramp(2 * 9000, 16);
    auto source = Source(WriteWave("in.wav", 2, 16, values));
    probe.opt.history = 64;
    probe.opt.lookahead = 1024;
    ASSERT_EQ(Run(source.get(), QString()), kRunOk);
    ASSERT_EQ(probe.blocks.size(), 5u);  // 18,000 samples in blocks of 4,096
    const std::vector<int32_t> internal = Internal16(values);
    std::size_t at = 0;
    for (std::size_t k = 0; k < probe.blocks.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(probe.blocks[k],
                  std::vector<int32_t>(internal.begin() + at,
                                       internal.begin() + at + probe.blocks[k].size()));
        // The first block has nothing before it in the file; its priming is covered by the test
        // above.
        if (k > 0) {
            EXPECT_EQ(probe.histories[k],
                      std::vector<int32_t>(internal.begin() + at - 64, internal.begin() + at));
        }
        // From here on at is the end of this block, which is where its look-ahead starts: for
        // block 0, samples 4096 to 5119.
        at += probe.blocks[k].size();
        // The last block has no following samples to compare. The one before it does: the rest of
        // 1616 samples is longer than the look-ahead of 1024, so the comparison stays inside the
        // data.
        if (k + 1 < probe.blocks.size()) {
            EXPECT_EQ(probe.lookaheads[k],
                      std::vector<int32_t>(internal.begin() + at, internal.begin() + at + 1024));
        }
    }
    // The blocks add up to the whole file, so none was dropped at the end and none was read twice.
    EXPECT_EQ(at, internal.size());
}

// The first three flags go in, the last two say which channel must come out inverted; the other
// channel has to equal the input.
struct FlagCase {
    const char* name;
    bool leftOnly, rightOnly, bypass;
    bool leftInverted, rightInverted;
};

TEST_F(FilterBlockLoopTest, ChannelFlagsAndBypassReachTheFilter)
{
    const std::vector<int32_t> values = Ramp(2 * 3000, 16);
    const QString in = WriteWave("in.wav", 2, 16, values);
    const FlagCase cases[] = {
        {"both channels", false, false, false, true, true},
        {"left only", true, false, false, true, false},
        {"right only", false, true, false, false, true},
        {"bypass", false, false, true, false, false},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set as globals, which is where the run takes them from; the probe then finds them in its
        // own members at Begin.
        g_bLeftOnly = c.leftOnly;
        g_bRightOnly = c.rightOnly;
        probe.opt = {};
        probe.opt.invert = true;
        probe.SetBypass(c.bypass);
        // Marked as owned beforehand, so the test can see the run take the mark away and put it
        // back. Starting from false would prove only half of that.
        probe.SetChainOwned(true);
        const QString out = TestFolder() + "/out.wav";
        QFile::remove(out);
        auto source = Source(in);
        ASSERT_EQ(Run(source.get(), out), kRunOk);
        EXPECT_EQ(probe.leftOnly, c.leftOnly);
        EXPECT_EQ(probe.rightOnly, c.rightOnly);
        EXPECT_FALSE(probe.chainOwnedInRun);  // the run owns the filter while it runs
        EXPECT_TRUE(probe.IsChainOwned());    // and gives it back

        const QByteArray data = DataBytes(out);
        ASSERT_EQ(data.size(), qsizetype(values.size() * 2));
        // A step of 998 samples is even, so i stays on the left channel and i + 1 is the right
        // one; 6000 samples give seven places spread over both blocks. The first left value is
        // -32768, so the clipped case below is reached.
        for (std::size_t i = 0; i < values.size(); i += 2 * 499) {
            for (std::size_t ch = 0; ch < 2; ++ch) {
                const int16_t written =
                    int16_t(uint8_t(data[2 * (i + ch)]) | uint8_t(data[2 * (i + ch) + 1]) << 8);
                const bool inverted = ch == 0 ? c.leftInverted : c.rightInverted;
                // Wider than the 16 bits of the file, so that -v can hold 32768 before it is cut
                // to 32767.
                const int32_t v = values[i + ch];
                // -(-32768) clips to 32767 in 16 bits.
                const int32_t want = inverted ? std::min(-v, 32767) : v;
                EXPECT_EQ(written, want) << "sample " << i + ch;
            }
        }
    }
}

// --- Overwrite question and selective filtering
// ---------------------------------------------------

TEST_F(FilterBlockLoopTest, OverwriteQuestionDecidesWhetherTheDestinationIsReplaced)
{
    const QString in = WriteWave("in.wav", 2, 16, Ramp(2 * 2000, 16));
    const QString out = WriteWave("out.wav", 2, 16, Ramp(2 * 10, 16));
    const QByteArray before = ReadFileBytes(out);
    // No comes first, because Yes replaces the file and the comparison with the old bytes would no
    // longer hold. Declining is not an error: the run returns kRunOk without beginning the filter.
    for (int answer : {Msg::IdNo, Msg::IdYes}) {
        SCOPED_TRACE(answer == Msg::IdYes ? "yes" : "no");
        TestMessages().Clear();
        TestMessages().Answer({answer});
        probe.calls.clear();
        auto source = Source(in);
        EXPECT_EQ(Run(source.get(), out), kRunOk);
        ASSERT_EQ(TestMessages().Shown().size(), 1u);
        const MessageRequest& box = TestMessages().Shown()[0];
        EXPECT_EQ(box.text, "The destination file already exists, do you want to overwrite " + out);
        EXPECT_EQ(box.caption, "File exists");
        EXPECT_EQ(box.style, unsigned(Msg::YesNo | Msg::IconQuestion));
        if (answer == Msg::IdNo) {
            EXPECT_EQ(probe.calls, "");
            EXPECT_EQ(ReadFileBytes(out), before);
            EXPECT_EQ(g_bRunActive, 0);
        } else {
            EXPECT_EQ(DataBytes(out), DataBytes(in));
        }
    }
    // A preview flag and selective filtering never ask.
    TestMessages().Clear();
    auto source = Source(in);
    EXPECT_EQ(Run(source.get(), out, true), kRunOk);
    request.selective = true;
    source = Source(in);
    EXPECT_EQ(Run(source.get(), out), kRunOk);
    EXPECT_TRUE(TestMessages().Shown().empty());
}

// The destination's size is given in frames, the range in bytes: 2000 frames are 8000 bytes.
struct SelectiveCase {
    const char* name;
    int destinationFrames;
    uint32_t start, end;
};

// The destination is filled with the value 7 and the source is a ramp, so the bytes show where
// writing began and ended. In the second row the file grows from 8000 to 32,000 bytes, and its
// first 4000 stay as they were.
TEST_F(FilterBlockLoopTest, SelectiveFilteringWritesTheRangeIntoTheExistingDestination)
{
    const std::vector<int32_t> values = Ramp(2 * 8000, 16);
    const QString in = WriteWave("in.wav", 2, 16, values);
    const SelectiveCase cases[] = {
        {"range inside the destination", 8000, 4000, 12000},
        {"to the end of a shorter destination", 2000, 4000, kRunToDataEnd},
    };
    request.selective = true;
    for (const SelectiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out =
            WriteWave("out.wav", 2, 16, std::vector<int32_t>(2 * c.destinationFrames, 7));
        QByteArray expected = DataBytes(out);
        const QByteArray source = DataBytes(in);
        // Turns kRunToDataEnd into the real end of the source, 32,000 bytes.
        const uint32_t end = std::min(c.end, uint32_t(source.size()));
        // The bytes added here have no defined value, but the replace below covers them: it runs
        // from 4000 to 32,000, and the old data reached 8000.
        if (expected.size() < qsizetype(end)) expected.resize(end);
        expected.replace(c.start, end - c.start, source.mid(c.start, end - c.start));
        request.rangeStart = c.start;
        request.rangeEnd = c.end;
        auto buffer = Source(in);
        ASSERT_EQ(Run(buffer.get(), out), kRunOk);
        EXPECT_TRUE(TestMessages().Shown().empty());
        EXPECT_EQ(DataBytes(out), expected);
    }
}

// A selective run killed half way (the process ends inside a filter block) leaves the
// destination as it was, and nothing beside it once the next start has cleared the leftovers.
TEST_F(FilterBlockLoopTest, AKilledSelectiveRunLeavesTheDestinationAsItWas)
{
    const QString in = WriteWave("in.wav", 2, 16, Ramp(2 * 200000, 16));
    const QString out = WriteWave("out.wav", 2, 16, std::vector<int32_t>(2 * 200000, 7));
    const QByteArray before = ReadFileBytes(out);
    request.selective = true;
    request.rangeStart = 0;
    request.rangeEnd = kRunToDataEnd;
    // Makes sure the output differs clearly from the constant 7 in the destination, so a partial
    // write could not pass unseen.
    probe.opt.invert = true;
    probe.opt.onProcess = [](int block) {
        // SIGKILL cannot be caught, so no destructor or clean-up of the run gets to work. The
        // 400,000 samples make 98 blocks, so block 60 is in the middle of the run. The process id
        // is asked for inside the callback, so the signal hits the process that runs the filter.
        if (block == 60) ::kill(::getpid(), SIGKILL);  // well after the first writes
    };
    ASSERT_TRUE(KilledInChild([&] {
        auto source = Source(in);
        Run(source.get(), out);
    }));
    RemoveLeftoverWorkFiles();  // what the next start does
    // Compared with == inside EXPECT_TRUE, so that a failure does not print two arrays of some
    // 800,000 bytes.
    EXPECT_TRUE(ReadFileBytes(out) == before) << "the destination changed";
    EXPECT_EQ(QDir(TestFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{"in.wav", "out.wav"}));
}

// --- Progress and the multi-filter
// ----------------------------------------------------------------

TEST_F(FilterBlockLoopTest, ProgressOpensAndClosesOnEveryPathThatReachedIt)
{
    // 3000 stereo 16-bit frames: the 12000 in the expected calls is their size in bytes.
    const QString in = WriteWave("in.wav", 2, 16, Ramp(2 * 3000, 16));
    struct Row {
        const char* name;
        bool statusProgress;
        int failProcessAt;
        std::vector<std::string> calls;
    } rows[] = {
        {"progress window", false, -1, {"OpenDialog(12000)", "CloseDialog"}},
        {"progress window, Process fails", false, 0, {"OpenDialog(12000)", "CloseDialog"}},
        {"status bar", true, -1, {"BeginProgress(0,12000)", "EndProgress"}},
        {"status bar, Process fails", true, 0, {"BeginProgress(0,12000)", "EndProgress"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        shell.calls.clear();
        probe.opt = {};
        probe.opt.failProcessAt = row.failProcessAt;
        request.rangeStart = 0;
        request.rangeEnd = kRunToDataEnd;
        auto source = Source(in);
        // The result is not looked at here; what counts is that an opened progress display is
        // closed again, also when the first block fails.
        Run(source.get(), TestFolder() + "/out.wav", false, row.statusProgress);
        EXPECT_EQ(shell.calls, row.calls);
    }
    // A run that fails before the range is known shows no progress at all.
    shell.calls.clear();
    request.channelMode = ChannelMode::kMonoToStereo;
    auto source = Source(in);
    EXPECT_EQ(Run(source.get(), TestFolder() + "/out.wav"), kRunNeedsMono);
    EXPECT_TRUE(shell.calls.empty());
}

class RecordingChain final : public IFilterChainRun {
public:
    std::vector<std::string> calls;
    bool beginOk = true;
    bool CreateBuffers(CWaveBuffer&, CWaveBuffer&) override { return Call("CreateBuffers"); }
    void SetChannelFlags(bool left, bool right) override
    {
        Call("SetChannelFlags(" + std::to_string(left) + "," + std::to_string(right) + ")");
    }
    void SetRunContext(const FilterRunContext& run) override
    {
        Call("SetRunContext(" + std::to_string(run.rangeStart) + "," +
             std::to_string(run.rangeEnd) + "," + std::to_string(int(run.channelMode)) + ")");
    }
    // Records the call before failing, so the expected list contains BeginFilters in both cases.
    // Call returns true, so beginOk alone decides.
    bool BeginFilters() override { return Call("BeginFilters") && beginOk; }
    bool ProcessChain() override { return Call("ProcessChain"); }
    bool EndFilters() override { return Call("EndFilters"); }
    void DeleteBuffers() override { Call("DeleteBuffers"); }

private:
    bool Call(const std::string& name)
    {
        calls.push_back(name);
        return true;
    }
};

TEST_F(FilterBlockLoopTest, MultiFilterRunsItsOwnChain)
{
    const QString in = WriteWave("in.wav", 2, 16, Ramp(2 * 3000, 16));
    g_bLeftOnly = true;
    for (bool beginOk : {true, false}) {
        SCOPED_TRACE(beginOk ? "chain begins" : "chain fails to begin");
        RecordingChain chain;
        chain.beginOk = beginOk;
        // Clears the filter as well: a run of this type has to work through the chain without one,
        // where other runs end with kRunNoFilter. The request is filled by hand below because Run
        // would put the probe in.
        request = {};
        request.chain = &chain;
        request.filterType = FilterType::kMultiFilter;
        probe.calls.clear();
        auto source = Source(in);
        request.source = source.get();
        request.destination = TestFolder() + "/out.wav";
        // With this flag an existing destination raises no overwrite question, which matters for
        // the second pass.
        request.preview = true;
        // A chain that cannot begin fails a run into a file, as a single filter does.
        EXPECT_EQ(CFilterBlockLoop(&shell).ProcessWithFilter(request),
                  beginOk ? kRunOk : kRunWriteFailed);
        // ProcessChain is expected once although 6000 samples are more than one block of 4096. A
        // chain that fails to begin gets no EndFilters, unlike a single filter, whose End follows
        // a failed Begin, but its buffers are deleted either way.
        const std::vector<std::string> expected =
            beginOk ? std::vector<std::string>{"CreateBuffers",
                                               "SetChannelFlags(1,0)",
                                               "SetRunContext(0,12000,3)",
                                               "BeginFilters",
                                               "ProcessChain",
                                               "EndFilters",
                                               "DeleteBuffers"}
                    : std::vector<std::string>{"CreateBuffers", "SetChannelFlags(1,0)",
                                               "SetRunContext(0,12000,3)", "BeginFilters",
                                               "DeleteBuffers"};
        EXPECT_EQ(chain.calls, expected);
        EXPECT_EQ(probe.calls, "");
    }
}

// --- Preview hand-over
// ----------------------------------------------------------------------------

TEST_F(FilterBlockLoopTest, PreviewHandsEveryBlockToTheDeviceAndWaitsUntilItStops)
{
    const std::vector<int32_t> values = Ramp(2 * 10000, 16);
    auto source = Source(WriteWave("in.wav", 2, 16, values));
    request.rangeStart = 4000;
    request.rangeEnd = kRunToDataEnd;
    ASSERT_EQ(Run(source.get(), QString()), kRunOk);

    // 36000 is the length of the range in bytes, 40,000 less the start of 4000. The playback is
    // told the length from the start, and StopOutput has to come once, at the very end.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"InitOutput", "OpenOutput(1)",
                                                      "StartBlockOutput(0,36000)", "StopOutput"}));
    const std::vector<int32_t> internal = Internal16(values);
    // Byte 4000 is sample 2000 of the interleaved data. The device gets internal 24-bit samples,
    // so the file values are scaled first.
    EXPECT_EQ(device.played, std::vector<int32_t>(internal.begin() + 2000, internal.end()));
    // The loop returned only after the device ended the playback, without a stop request.
    EXPECT_TRUE(device.endedByDevice);
    EXPECT_EQ(device.finalBlocks, 1);
    EXPECT_EQ(g_bAbort.load(), 0);
    EXPECT_EQ(CWaveIO::Transport().GetState(), CWaveIO::State::Stopped);
    EXPECT_EQ(CWaveIO::Transport().GetBuffer(), nullptr);
    EXPECT_EQ(g_bRunActive, 0);
}

TEST_F(FilterBlockLoopTest, PreviewOfWholeBlocksEndsByItselfToo)
{
    // The range fills exactly two output blocks: the end goes to the device as an empty block.
    const std::vector<int32_t> values = Ramp(2 * 4096, 16);
    auto source = Source(WriteWave("in.wav", 2, 16, values));
    ASSERT_EQ(Run(source.get(), QString()), kRunOk);
    EXPECT_EQ(device.played, Internal16(values));
    EXPECT_TRUE(device.endedByDevice);
    EXPECT_EQ(g_bAbort.load(), 0);
}

TEST_F(FilterBlockLoopTest, LoopPreviewRepeatsTheRangeUntilTheUserStops)
{
    const std::vector<int32_t> values = Ramp(2 * 3000, 16);
    auto source = Source(WriteWave("in.wav", 2, 16, values));
    settings::kLoopPreview.Write(1);
    // Stops after at least 18,000 samples, three passes over the 6000 of the range. More may
    // follow, as the loop notices the flag a little later, so the test asks for at least that
    // many.
    device.onBlock = [&] {
        if (device.played.size() >= 3 * values.size()) g_bAbort = 1;  // the Stop button
    };
    ASSERT_EQ(Run(source.get(), QString()), kRunOk);
    const std::vector<int32_t> internal = Internal16(values);
    ASSERT_GE(device.played.size(), 3 * internal.size());
    // The passes are compared back to back at multiples of 6000. A gap or a repeated sample where
    // one joins the next would shift what follows and fail there.
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_TRUE(std::equal(internal.begin(), internal.end(),
                               device.played.begin() + pass * internal.size()));
    }
    EXPECT_EQ(device.finalBlocks, 0);  // a looping preview never ends by itself
    EXPECT_EQ(CWaveIO::Transport().GetState(), CWaveIO::State::Stopped);
}

TEST_F(FilterBlockLoopTest, SecondRunDuringAPreviewStopsTheFirstInsteadOfNesting)
{
    auto source = Source(WriteWave("in.wav", 2, 16, Ramp(2 * 20000, 16)));
    auto other = Source(WriteWave("other.wav", 2, 16, Ramp(2 * 100, 16)));
    int nested = -1;
    // Starts a second run from inside the first one's Process, as a command handled during a
    // preview could. It uses the same probe, so a nested run that got as far as the filter would
    // add a second Begin to calls.
    probe.opt.onProcess = [&](int index) {
        if (index != 1) return;
        FilterRunRequest second;
        second.source = other.get();
        second.filter = &probe;
        nested = CFilterBlockLoop(&shell).ProcessWithFilter(second);
    };
    EXPECT_EQ(Run(source.get(), QString()), kRunOk);
    EXPECT_EQ(nested, kRunBusy);
    // The 40,000 samples would make ten blocks. The refused run raises the stop request during the
    // second, so no third one is processed.
    EXPECT_EQ(probe.blocks.size(), 2u);  // the first run stopped at its next block read
    EXPECT_EQ(probe.calls, "Begin Process End");
    EXPECT_TRUE(other->IsFileOpen());  // the refused run touched nothing
    EXPECT_EQ(g_bRunActive, 0);
    other->Close();
}

TEST_F(FilterBlockLoopTest, AnalysisRunOpensNoFileAndStartsNoPlayback)
{
    auto source = Source(WriteWave("in.wav", 2, 16, Ramp(2 * 3000, 16)));
    request.filterType = FilterType::kMarkSilence;
    // The probe then returns 1 without writing a sample, as an analysis does.
    probe.opt.writeOutput = false;
    const QString out = TestFolder() + "/out.wav";
    // A destination is given all the same, to show that the filter type decides: neither this file
    // nor the device is opened, yet the filter runs from Begin to End.
    EXPECT_EQ(Run(source.get(), out), kRunOk);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_TRUE(device.calls.empty());
    EXPECT_EQ(probe.calls, "Begin Process End");
}

}  // namespace

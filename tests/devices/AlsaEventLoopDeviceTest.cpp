// tests/devices/AlsaEventLoopDeviceTest.cpp — what only the message-driven device does, on the ALSA
// file plug-ins with its done messages routed as the main frame routes them: header sizes, the
// pre-roll's clamp and the block at which sound starts, stale messages ignored, the one-second
// skips, the extensible retry format, a pause that drops and rewrites, and a stop that keeps
// what was captured but not yet handled, and the first capture header handled only after the
// start has returned.
#include "DeviceFixture.h"

#include "engine/WaveBuffer.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <set>

namespace {

class MmeTest : public testing::Test, public AlsaTestBase {
protected:
    void SetUp() override
    {
        WriteAlsaConfig();
        if (HasFatalFailure()) return;
        m_owned = MakeTestDevice(DeviceKind::MessageDriven, m_transport, m_router);
        m_device = static_cast<CMMEAudio*>(m_owned.get());
    }
    void TearDown() override
    {
        m_owned.reset();
        m_play.Close();
        m_take.Close();
    }

    void StartFile(uint32_t start, uint32_t end)
    {
        QFile::remove(OutPath());
        ASSERT_EQ(m_device->OpenOutput(&m_play, false, 0), 0);
        ASSERT_EQ(m_device->PlayRange(start, end), 0);
    }
    static void Pump(int turns = 20)
    {
        for (int i = 0; i < turns; ++i) QCoreApplication::processEvents();
    }

    std::unique_ptr<CSoundIO> m_owned;
    CMMEAudio* m_device = nullptr;
    CWaveBuffer m_play{4096, 4096};
    CWaveBuffer m_take{4096, 4096};
};

WAVEFORMATEX WaveFormatOf(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits)
{
    WAVEFORMATEX format;
    format.wFormatTag = tag;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = bits;
    format.nBlockAlign = uint16_t(channels * ((bits + 7) / 8));
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return format;
}

// Fills the block with n 16-bit samples of value v.
void FillBlock(CWaveBuffer& block, int n, int16_t v)
{
    for (int i = 0; i < n; ++i) block.GetBlockStart()[i] = int32_t(v) * 256;
    block.SetWritePointer(block.GetBlockStart() + n);
}

TEST_F(MmeTest, PlayHeadersHoldBufferFramesSamplesUntilTheNextStop)
{
    struct Case {
        const char* name;
        WAVEFORMATEX format;
        int bufferFrames;  // set before the open; -1: left alone
        uint32_t bytes;
    };
    const Case cases[] = {
        {"16-bit stereo", WaveFormatOf(1, 2, 44100, 16), -1, 16384},
        {"24-bit mono", WaveFormatOf(1, 1, 48000, 24), -1, 24576},
        {"16-bit stereo, 32768 frames", WaveFormatOf(1, 2, 44100, 16), 32768, 65536},
        {"the stop restored 8192", WaveFormatOf(1, 2, 44100, 16), -1, 16384},
    };
    CWaveBuffer block(4096, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bufferFrames >= 0) m_device->SetBufferFrames(c.bufferFrames);
        block.SetFormat(c.format);
        ASSERT_EQ(m_device->OpenOutput(&block, true, 7), 0);
        EXPECT_EQ(m_device->GetPlayHeaderBytes(), c.bytes);
        EXPECT_EQ(m_device->StopOutput(), 0);
    }
}

TEST_F(MmeTest, CaptureHeadersHoldAnEighteenthOfASecond)
{
    struct Case {
        const char* name;
        WAVEFORMATEX format;
        bool live;
        uint32_t bytes;
    };
    const Case cases[] = {
        {"44.1 kHz 16-bit stereo", WaveFormatOf(1, 2, 44100, 16), false, 19600},
        {"48 kHz 24-bit mono", WaveFormatOf(1, 1, 48000, 24), false, 24000},
        {"11.025 kHz 8-bit mono: at least 1024 samples", WaveFormatOf(1, 1, 11025, 8), false, 1024},
        {"live: four blocks", WaveFormatOf(1, 2, 44100, 16), true, 4 * 4096 * 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_transport.liveMode = c.live;
        WAVEFORMATEX format = c.format;
        m_take.Close();
        ASSERT_EQ(m_take.OpenForWrite(TestFolder() + "/take.wav", format, kWriteCreate), 0);
        ASSERT_EQ(m_device->OpenInput(&m_take), 0);
        EXPECT_EQ(m_device->GetCaptureHeaderBytes(), c.bytes);
        EXPECT_EQ(m_device->StopInput(), 0);
        EXPECT_EQ(m_device->GetRecordedBytes(), 0u);
    }
}

TEST_F(MmeTest, PreRollIsClampedAndSoundStartsOneBlockBeforeIt)
{
    struct Case {
        int asked, used;
    };
    const Case cases[] = {{0, 2}, {1, 2}, {7, 7}, {60, 51}};
    CWaveBuffer block(8192, 0);
    block.SetFormat(WAVEFORMATEX{});
    int stops = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        m_router.playedHeaders.clear();
        const int64_t fedBefore = m_transport.FedBytes();
        ASSERT_EQ(m_device->OpenOutput(&block, true, c.asked), 0);
        ASSERT_EQ(m_device->StartBlockOutput(0, 0), 0);
        EXPECT_EQ(m_device->GetPreRoll(), c.used);
        // Blocks 1 .. used - 2 are held; block used - 1 starts the sound.
        for (int b = 1; b < c.used - 1; ++b) {
            FillBlock(block, 8192, int16_t(b));
            ASSERT_EQ(m_device->WriteBlock(&block, false), 0) << b;
            Pump();
            ASSERT_EQ(m_transport.FedBytes(), fedBefore) << "heard before block " << b + 1;
        }
        FillBlock(block, 8192, 1);
        ASSERT_EQ(m_device->WriteBlock(&block, false), 0);
        ASSERT_TRUE(WaitUntil([&] { return m_transport.FedBytes() > fedBefore; }));
        // More blocks than headers: only the first `used` headers ever carry one.
        for (int b = 0; b < c.used + 5; ++b) {
            FillBlock(block, 8192, 2);
            int status = kSoundNoRoom;
            ASSERT_TRUE(WaitUntil([&] {
                if (status == kSoundNoRoom) status = m_device->WriteBlock(&block, false);
                return status != kSoundNoRoom;
            }));
        }
        block.ResetWritePosition();
        ASSERT_EQ(m_device->WriteBlock(&block, true), 0);
        WaitForStops(++stops);
        const std::set<intptr_t> used(m_router.playedHeaders.begin(), m_router.playedHeaders.end());
        EXPECT_EQ(int(used.size()), c.used);
        EXPECT_EQ(*used.rbegin(), c.used - 1);
    }
}

TEST_F(MmeTest, StaleAndRepeatedDoneMessagesAreIgnored)
{
    const QByteArray data = PatternBytes(100000, 31);
    OpenWave(m_play, TestFolder() + "/play.wav", {}, data);
    m_device->SetBufferFrames(256);  // 512-byte headers: the file needs many refills
    m_router.holdOutput = true;
    StartFile(0, 0);
    ASSERT_TRUE(WaitUntil([&] { return m_router.held.size() == size_t(CMMEAudio::kPlayHeaders); }));
    const WindowMessage first = m_router.held.front();
    m_device->OnOutputDone(first.wParam, first.lParam);
    m_device->OnOutputDone(first.wParam, first.lParam);                 // already handled
    m_device->OnOutputDone(first.wParam + 1, m_router.held[1].lParam);  // another stream
    m_device->OnOutputDone(0, m_router.held[1].lParam);
    m_device->OnOutputDone(first.wParam, -1);
    m_device->OnOutputDone(first.wParam, CMMEAudio::kPlayHeaders);
    EXPECT_EQ(m_transport.FedBytes(), 512);
    EXPECT_EQ(m_device->GetPlayHeaderBytes(), 512u);

    m_router.holdOutput = false;
    m_router.Release();  // the first one again among them: ignored
    WaitForStops(1);
    EXPECT_EQ(ReadOut(), data);
    EXPECT_EQ(m_transport.FedBytes(), data.size());
    EXPECT_EQ(m_device->GetPlayPosition(), uint32_t(data.size()));
    m_device->OnOutputDone(first.wParam, first.lParam);  // after the close
    EXPECT_EQ(m_transport.FedBytes(), data.size());
}

TEST_F(MmeTest, SkipsMoveOneSecondFromTheHeardPosition)
{
    const int second = 176400;
    const QByteArray data = PatternBytes(2 * second + 4000, 41);
    struct Case {
        const char* name;
        uint32_t start;
        void (CSoundIO::*skip)();
        int restartAt;
    };
    const Case cases[] = {
        {"back within the first second: the data start", 88200, &CSoundIO::SkipBack, 0},
        {"forward: one second on", 4000, &CSoundIO::SkipForward, 4000 + second},
        {"back after the first second", second + 8000, &CSoundIO::SkipBack, 8000},
    };
    int stops = 0;
    int64_t fed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWave(m_play, TestFolder() + "/play.wav", {}, data);
        StartFile(c.start, 0);
        (m_device->*c.skip)();  // nothing has been heard yet: the position is the start
        WaitForStops(++stops);
        EXPECT_EQ(ReadOut(), data.mid(c.restartAt));
        EXPECT_EQ(m_device->GetPlayPosition(), uint32_t(data.size()));
        fed += data.size() - c.restartAt;
        EXPECT_EQ(m_transport.FedBytes(), fed);  // flushed headers count for nothing
    }
}

TEST_F(MmeTest, APauseWithoutTheStreamsOwnPauseLosesNothing)
{
    const QByteArray data = PatternBytes(300000, 43);
    OpenWave(m_play, TestFolder() + "/play.wav", {}, data);
    m_device->SetHardwarePause(false);
    m_device->SetBufferFrames(1024);
    m_router.holdOutput = true;
    StartFile(0, 0);
    ASSERT_TRUE(WaitUntil([&] { return m_router.held.size() == size_t(CMMEAudio::kPlayHeaders); }));
    ASSERT_EQ(m_device->Pause(), 0);
    m_router.holdOutput = false;
    m_router.Release();  // refilled while paused: nothing is handed over
    const uint32_t pausedAt = m_device->GetPlayPosition();
    const int feeds = m_transport.Feeds();
    Pump(50);
    EXPECT_EQ(m_transport.Feeds(), feeds);
    EXPECT_EQ(m_device->GetPlayPosition(), pausedAt);
    m_device->Resume();
    WaitForStops(1);
    EXPECT_EQ(ReadOut(), data);
}

TEST_F(MmeTest, StopKeepsWhatWasCapturedButNotYetHandled)
{
    QByteArray input;
    for (int i = 0; i < 30000; ++i) WavBuilder::PutLe(input, uint32_t(i * 131), 2);
    ASSERT_NO_FATAL_FAILURE(WriteFileBytes(InPath(), input));
    WAVEFORMATEX format;
    ASSERT_EQ(m_take.OpenForWrite(TestFolder() + "/take.wav", format, kWriteCreate), 0);
    m_router.holdInput = true;
    ASSERT_EQ(m_device->OpenInput(&m_take), 0);
    ASSERT_EQ(m_device->StartInput(), 0);
    ASSERT_TRUE(WaitUntil([&] { return m_router.HeldInput() >= 4; }));
    const int held = m_router.HeldInput();
    EXPECT_EQ(m_device->GetRecordedBytes(), 0u);  // no message has been handled
    EXPECT_EQ(m_device->StopInput(), 0);
    m_router.Release();  // late messages of the closed stream: ignored
    EXPECT_EQ(m_device->GetRecordedBytes(), 0u);

    CWaveBuffer reader(4096, 4096);
    ASSERT_EQ(reader.OpenForRead(TestFolder() + "/take.wav", true), 0);
    QByteArray take(int(reader.GetDataLength()), '\0');
    ASSERT_EQ(reader.ReadRaw(take.data(), take.size()), take.size());
    reader.Close();
    EXPECT_GE(take.size(), held * int(m_device->GetCaptureHeaderBytes()));
    EXPECT_EQ(take.left(input.size()), input);
}

// The record window opens and starts the input, then switches the transport to recording (the
// trigger's answer). The null source completes the first header at once, so the order is pinned:
// nothing is posted before the start, nothing is handled inside StartInput, and the headers come
// back in order from the event loop after it; the first is judged like every later one and the
// take starts with the input's first frame.
TEST_F(MmeTest, TheFirstCaptureHeaderIsHandledAfterTheStartHasReturned)
{
    WAVEFORMATEX format;
    ASSERT_EQ(m_take.OpenForWrite(TestFolder() + "/take.wav", format, kWriteCreate), 0);
    m_router.holdInput = true;
    m_transport.triggerBudget = 0;  // not recording yet
    ASSERT_EQ(m_device->OpenInput(&m_take), 0);
    const int header = int(m_device->GetCaptureHeaderBytes());
    const QByteArray input = PatternBytes(3 * header, 7);
    ASSERT_NO_FATAL_FAILURE(WriteFileBytes(InPath(), input));
    Pump();
    EXPECT_EQ(m_router.HeldInput(), 0) << "a header was filled before the start";

    ASSERT_EQ(m_device->StartInput(), 0);
    EXPECT_EQ(m_transport.ScannedBytes(), 0) << "a header was handled inside StartInput";
    m_transport.triggerBudget = -1;  // the window's switch to recording
    ASSERT_TRUE(WaitUntil([&] { return m_router.HeldInput() >= 3; }));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m_router.held[size_t(i)].lParam, i);
    m_router.holdInput = false;
    m_router.Release();
    ASSERT_TRUE(WaitUntil([&] { return m_device->GetRecordedBytes() >= uint32_t(input.size()); }));
    EXPECT_EQ(m_device->StopInput(), 0);

    CWaveBuffer reader(4096, 4096);
    ASSERT_EQ(reader.OpenForRead(TestFolder() + "/take.wav", true), 0);
    QByteArray take(int(reader.GetDataLength()), '\0');
    ASSERT_EQ(reader.ReadRaw(take.data(), take.size()), take.size());
    reader.Close();
    EXPECT_EQ(take.left(input.size()), input);
}

TEST_F(MmeTest, TheExtensibleFormKeepsFloatSamplesFloat)
{
    struct Case {
        const char* name;
        WAVEFORMATEX format;
        uint16_t subFormat;
        const char* sampleType;  // what the stream is opened with in the extensible form
    };
    const Case cases[] = {
        {"float", WaveFormatOf(3, 2, 44100, 32), kWaveFormatFloat, "FLOAT_LE"},
        {"32-bit integer", WaveFormatOf(1, 2, 44100, 32), kWaveFormatPcm, "S32_LE"},
        {"24-bit", WaveFormatOf(1, 1, 48000, 24), kWaveFormatPcm, "S24_3LE"},
        {"16-bit", WaveFormatOf(1, 2, 44100, 16), kWaveFormatPcm, "S16_LE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WAVEFORMATEXTENSIBLE ext = CSoundIO::MakeExtensibleFormat(c.format);
        EXPECT_EQ(ext.Format.wFormatTag, kWaveFormatExtensible);
        EXPECT_EQ(ext.Format.cbSize, 22);
        EXPECT_EQ(ext.Format.nBlockAlign, c.format.nBlockAlign);
        EXPECT_EQ(ext.Format.nAvgBytesPerSec, c.format.nAvgBytesPerSec);
        EXPECT_EQ(ext.wValidBitsPerSample, c.format.wBitsPerSample);
        EXPECT_EQ(ext.dwChannelMask, 3u);
        EXPECT_EQ(ext.subFormatTag, c.subFormat);
        AlsaPcm pcm;
        ASSERT_EQ(pcm.Open("testin", AlsaPcm::Direction::Capture), 0);
        ASSERT_EQ(pcm.Configure(ext, 1024, 4096), 0);
        EXPECT_EQ(pcm.SampleTypeName(), c.sampleType);
    }
}

TEST_F(MmeTest, EveryFailureHasTheFormatText)
{
    const QString text =
        "The selected audio input device does not support this format. Try "
        "changing the sample rate or resolution.";
    EXPECT_EQ(m_device->GetErrorText(kSoundFail), text);
    EXPECT_EQ(m_device->GetErrorText(0), text);
    WAVEFORMATEX good;
    EXPECT_EQ(m_device->TestInputFormat(&good), 0);
    WAVEFORMATEX odd = good;
    odd.nBlockAlign = 5;  // no sample type has five-byte stereo frames
    EXPECT_EQ(m_device->TestInputFormat(&odd), kSoundFail);
    m_device->SetInputDevice(3);                       // past the list: the default device
    EXPECT_EQ(m_device->PlayRange(0, 0), kSoundFail);  // no output open
    EXPECT_EQ(m_device->StartInput(), kSoundFail);
    CWaveBuffer block(4096, 0);
    EXPECT_EQ(m_device->WriteBlock(&block, false), kSoundFail);
}

}  // namespace

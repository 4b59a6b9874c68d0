// tests/devices/SoundIOContractTest.cpp — what every sound device does, run over both devices on
// the ALSA file plug-ins: a file range reaches the sink bit for bit and the playback ends by
// itself (also when the file gets shorter under it); a seek and a pause keep the stream whole;
// submitted blocks arrive bit for bit and the stream ends once its last block is heard; a pause
// during the pre-roll holds the start; a take holds exactly what the trigger lets through and
// continues in a part file past the part size, its header following it as it grows; a take that
// cannot be written says so once.
#include "DeviceFixture.h"

#include "engine/WaveBuffer.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include <mutex>
#include <ostream>

namespace {

class SoundIOContract : public testing::TestWithParam<DeviceKind>, public AlsaTestBase {
protected:
    void SetUp() override
    {
        WriteAlsaConfig();
        if (HasFatalFailure()) return;
        m_device = MakeTestDevice(GetParam(), m_transport, m_router);
    }
    void TearDown() override
    {
        m_gate.Open();  // a play thread still held goes on and ends
        m_device.reset();
        m_play.Close();
        m_take.Close();
    }

    void StartFile(uint32_t start, uint32_t end)
    {
        StartFilePlayback(*m_device, m_play, start, end);
    }
    // Holds a file playback once its first block has been heard, so that the test acts in the
    // middle of it: the play thread waits inside the meter feed, the done messages wait.
    void HoldAfterFirstBlock()
    {
        if (MessageDriven()) {
            m_router.holdOutput = true;
            return;
        }
        m_transport.onFeed = [this](int index) {
            if (index == 0) m_gate.Arrive();
        };
    }
    void WaitForHold()
    {
        if (MessageDriven())
            ASSERT_TRUE(WaitUntil([&] { return !m_router.held.empty(); }));
        else
            m_gate.WaitForArrival();
    }
    void ReleaseHold()
    {
        if (MessageDriven()) {
            m_router.holdOutput = false;
            m_router.Release();
        } else {
            m_gate.Open();
        }
    }
    // Block playback of block, in the default format, set up as the transport does it.
    void StartBlocks(CWaveBuffer& block, int preRoll, uint32_t length)
    {
        block.SetFormat(WAVEFORMATEX{});
        QFile::remove(OutPath());
        ASSERT_EQ(m_device->InitOutput(nullptr), 0);
        ASSERT_EQ(m_device->OpenOutput(&block, true, preRoll), 0);
        ASSERT_EQ(m_device->StartBlockOutput(0, length), 0);
    }

    // Capture: the bytes the source will deliver, the take opened for writing in format.
    void PrepareTake(const QByteArray& input, const WAVEFORMATEX& format = WAVEFORMATEX{})
    {
        ASSERT_NO_FATAL_FAILURE(WriteFileBytes(InPath(), input));
        WAVEFORMATEX asked = format;
        ASSERT_EQ(m_take.OpenForWrite(TakePath(), asked, kWriteCreate | kWriteUnbuffered), 0);
    }
    void OpenCapture()
    {
        ASSERT_EQ(m_device->InitInput(), 0);
        ASSERT_EQ(m_device->OpenInput(&m_take), 0);
    }
    void StartCapture()
    {
        ASSERT_NO_FATAL_FAILURE(OpenCapture());
        ASSERT_EQ(m_device->StartInput(), 0);
    }
    // Bytes the open input takes in at a time: the thread-driven device's segment, the
    // message-driven device's capture header.
    int CaptureUnit(const WAVEFORMATEX& format) const
    {
        if (auto* messages = dynamic_cast<CMMEAudio*>(m_device.get()))
            return int(messages->GetCaptureHeaderBytes());
        const int segment = std::max<int>(format.nAvgBytesPerSec / 8, 1024);
        return segment - segment % format.nBlockAlign;
    }
    bool MessageDriven() const { return GetParam() == DeviceKind::MessageDriven; }
    QString TakePath() const { return TestFolder() + "/take.wav"; }
    QByteArray ReadTake()
    {
        CWaveBuffer reader(4096, 4096);
        if (reader.OpenForRead(TakePath(), true) != 0) return {};
        QByteArray data(int(reader.GetDataLength()), '\0');
        const int got = reader.ReadRaw(data.data(), data.size());
        reader.Close();
        return data.left(std::max(got, 0));
    }

    std::unique_ptr<CSoundIO> m_device;
    Gate m_gate;
    CWaveBuffer m_play{4096, 4096};
    CWaveBuffer m_take{4096, 4096};
};

struct RangeCase {
    const char* name;
    WaveLayout layout;
    int dataBytes;
    uint32_t start, end;  // as the caller passes them
    int cutTo;            // the file loses its data from here on after it was opened; -1: never
};

// clang-format off
const RangeCase kRangeCases[] = {
    {"16-bit stereo, whole file",              {1, 2, 44100, 16}, 200000, 0,    0,      -1},
    {"16-bit stereo, inner range unaligned",   {1, 2, 44100, 16}, 200000, 1001, 150003, -1},
    {"8-bit mono, shorter than one buffer",    {1, 1, 8000, 8},   1500,   0,    0,      -1},
    {"24-bit stereo, end past the data",       {1, 2, 48000, 24}, 96000,  6,    999999, -1},
    {"float stereo",                           {3, 2, 44100, 32}, 80000,  0,    0,      -1},
    {"16-bit stereo, cut short while playing", {1, 2, 44100, 16}, 400000, 0,    0,      123457},
};
// clang-format on

// 8192 16-bit samples per block, numbered from first; the last carries final. Retries while the
// device has no room, turning the event loop (the message-driven device frees headers there).
void SubmitRamp(CSoundIO& device, CWaveBuffer& block, int first, int count, bool final,
                QByteArray& expected, int samples = 8192)
{
    for (int b = first; b < first + count; ++b) {
        for (int i = 0; i < samples; ++i) {
            const int16_t v = int16_t((b * samples + i) * 37);
            block.GetBlockStart()[i] = int32_t(v) * 256;
            WavBuilder::PutLe(expected, uint16_t(v), 2);
        }
        block.SetWritePointer(block.GetBlockStart() + samples);
        const bool last = final && b == first + count - 1;
        int status = kSoundNoRoom;
        ASSERT_TRUE(WaitUntil([&] {
            if (status == kSoundNoRoom) status = device.WriteBlock(&block, last);
            return status != kSoundNoRoom;
        }));
        ASSERT_EQ(status, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BothDevices, SoundIOContract,
                         testing::Values(DeviceKind::ThreadDriven, DeviceKind::MessageDriven),
                         DeviceKindName);

TEST_P(SoundIOContract, FileRangeArrivesBitForBitAndEndsByItself)
{
    int stops = 0;
    int64_t fed = 0;
    for (const RangeCase& c : kRangeCases) {
        SCOPED_TRACE(c.name);
        const QByteArray data = PatternBytes(c.dataBytes, 7);
        const QString path = TestFolder() + "/play.wav";
        OpenWave(m_play, path, c.layout, data);
        const int header = 44;
        if (c.cutTo >= 0) {
            ASSERT_TRUE(QFile::resize(path, header + c.cutTo));
        }
        StartFile(c.start, c.end);
        WaitForStops(++stops);
        const uint32_t start = c.start - c.start % c.layout.align();
        uint32_t end = c.end - c.end % c.layout.align();
        if (end == 0 || end > uint32_t(c.dataBytes)) end = c.dataBytes;
        if (c.cutTo >= 0) end = uint32_t(c.cutTo - c.cutTo % c.layout.align());
        const QByteArray expected = data.mid(int(start), int(end - start));
        EXPECT_EQ(ReadOut(), expected);
        EXPECT_EQ(m_device->GetPlayPosition(), end);
        fed += expected.size();
        EXPECT_EQ(m_transport.FedBytes(), fed);
        EXPECT_EQ(m_transport.NullFeeds(), stops);  // StopOutput cleared the meters
    }
}

TEST_P(SoundIOContract, SeekRestartsAtTheTargetAndKeepsWhatWasPlayed)
{
    const QByteArray data = PatternBytes(200000, 5);
    OpenWave(m_play, TestFolder() + "/play.wav", {}, data);
    StartFile(0, 0);
    m_device->SeekPermille(500);
    WaitForStops(1);
    EXPECT_TRUE(PlayedWithOneSeek(ReadOut(), data, 100000));
    EXPECT_EQ(m_device->GetPlayPosition(), 200000u);
}

TEST_P(SoundIOContract, PauseHoldsThePositionAndResumeLosesNothing)
{
    const QByteArray data = PatternBytes(2000000, 3);  // more than either device holds at once
    OpenWave(m_play, TestFolder() + "/play.wav", {}, data);
    ASSERT_NO_FATAL_FAILURE(HoldAfterFirstBlock());
    StartFile(0, 0);
    ASSERT_NO_FATAL_FAILURE(WaitForHold());
    EXPECT_EQ(m_device->Pause(), 0);
    ReleaseHold();
    const uint32_t pausedAt = m_device->GetPlayPosition();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(m_device->GetPlayPosition(), pausedAt);
    EXPECT_EQ(m_transport.Stops(), 0);
    m_device->Resume();
    WaitForStops(1);
    EXPECT_EQ(ReadOut(), data);
    EXPECT_EQ(m_device->GetPlayPosition(), uint32_t(data.size()));
}

TEST_P(SoundIOContract, SubmittedBlocksArriveBitForBit)
{
    CWaveBuffer block(4096, 0);
    const int blocks = 6, samples = 8192;
    StartBlocks(block, 0, blocks * samples * 2);
    QByteArray expected;
    for (int b = 0; b < blocks; ++b) {
        const int n = b == blocks - 1 ? samples / 2 : samples;  // a short last block
        ASSERT_NO_FATAL_FAILURE(SubmitRamp(*m_device, block, b, 1, false, expected, n));
        EXPECT_EQ(block.GetWritePointer(), block.GetBlockStart());  // the block was taken
    }
    ASSERT_TRUE(WaitUntil([&] { return m_transport.FedBytes() == expected.size(); }));
    m_device->StopOutput();
    m_device->NotifyStop();
    EXPECT_EQ(ReadOut(), expected);
}

TEST_P(SoundIOContract, BlockStreamEndsOnceItsLastBlockIsHeard)
{
    CWaveBuffer block(8192, 0);
    StartBlocks(block, 7, 0);  // no length: only the last block ends it
    QByteArray expected;
    ASSERT_NO_FATAL_FAILURE(SubmitRamp(*m_device, block, 0, 3, true, expected));  // < pre-roll
    WaitForStops(1);
    EXPECT_EQ(m_transport.FedBytes(), expected.size());
    EXPECT_EQ(ReadOut(), expected);
    EXPECT_LT(m_device->WriteBlock(&block, false), 0);  // nothing follows the last block
}

TEST_P(SoundIOContract, AnEmptyLastBlockEndsTheStream)
{
    CWaveBuffer block(8192, 0);
    StartBlocks(block, 7, 0);
    QByteArray expected;
    ASSERT_NO_FATAL_FAILURE(SubmitRamp(*m_device, block, 0, 2, false, expected));
    block.ResetWritePosition();
    ASSERT_EQ(m_device->WriteBlock(&block, true), 0);
    WaitForStops(1);
    EXPECT_EQ(ReadOut(), expected);
}

TEST_P(SoundIOContract, PauseDuringThePreRollDelaysTheStartAndKeepsTheBlocks)
{
    CWaveBuffer block(8192, 0);
    StartBlocks(block, 7, 0);
    QByteArray expected;
    ASSERT_NO_FATAL_FAILURE(SubmitRamp(*m_device, block, 0, 2, false, expected));
    ASSERT_EQ(m_device->Pause(), 0);
    ASSERT_NO_FATAL_FAILURE(SubmitRamp(*m_device, block, 2, 2, false, expected));
    EXPECT_EQ(m_transport.Feeds(), 0);  // nothing plays while paused
    m_device->Resume();
    ASSERT_NO_FATAL_FAILURE(SubmitRamp(*m_device, block, 4, 6, true, expected));
    WaitForStops(1);
    EXPECT_EQ(ReadOut(), expected);
}

TEST_P(SoundIOContract, TriggerDecidesWhatReachesTheTake)
{
    const WAVEFORMATEX format;
    ASSERT_NO_FATAL_FAILURE(PrepareTake({}, format));
    ASSERT_NO_FATAL_FAILURE(OpenCapture());
    const int unit = CaptureUnit(format);
    const QByteArray input = PatternBytes(3 * unit, 21);
    ASSERT_NO_FATAL_FAILURE(WriteFileBytes(InPath(), input));
    m_transport.triggerBudget = 3;  // the first three blocks count, later ones do not
    ASSERT_EQ(m_device->StartInput(), 0);
    ASSERT_TRUE(WaitUntil([&] { return m_transport.ScannedBytes() >= 6 * unit; }));
    EXPECT_EQ(m_device->GetRecordedBytes(), uint32_t(input.size()));
    EXPECT_EQ(m_device->StopInput(), 0);
    EXPECT_EQ(ReadTake(), input);
    EXPECT_EQ(m_transport.Parts(), 0);
    // Once the input is closed the message-driven device counts nothing.
    EXPECT_EQ(m_device->GetRecordedBytes(), MessageDriven() ? 0u : uint32_t(input.size()));
}

// The RIFF and data sizes on the disk, as a tool that opens the take now reads them.
struct StoredSizes {
    uint32_t riff = 0, data = 0;
    bool operator==(const StoredSizes&) const = default;
};
std::ostream& operator<<(std::ostream& out, const StoredSizes& s)
{
    return out << "RIFF " << s.riff << ", data " << s.data;
}
StoredSizes ReadStoredSizes(const QString& path)
{
    const QByteArray head = ReadFileBytes(path).left(44);
    if (head.size() < 44) return {};
    return {qFromLittleEndian<quint32>(head.constData() + 4),
            qFromLittleEndian<quint32>(head.constData() + 40)};
}

// While a take grows its header follows every two seconds, and at the first block left out (a
// pause): a take cut short by a crash is a whole file for any tool. 3 s go in, then none.
TEST_P(SoundIOContract, TheTakesHeaderFollowsItWhileItIsRecorded)
{
    const WAVEFORMATEX format;
    ASSERT_NO_FATAL_FAILURE(PrepareTake({}, format));
    ASSERT_NO_FATAL_FAILURE(OpenCapture());
    const uint32_t unit = uint32_t(CaptureUnit(format));
    const uint32_t second = format.nAvgBytesPerSec;
    const int blocks = int((3 * second + unit - 1) / unit);
    const uint32_t first = (2 * second + unit - 1) / unit * unit;  // the first update's size
    const QByteArray input = PatternBytes(blocks * int(unit), 25);
    ASSERT_NO_FATAL_FAILURE(WriteFileBytes(InPath(), input));
    m_transport.triggerBudget = blocks;
    std::mutex lock;
    StoredSizes atPause;  // as the first block left out is judged; guarded by lock
    const QString take = TakePath();
    m_transport.onTriggerCheck = [&](int block) {
        if (block != blocks) return;
        std::lock_guard<std::mutex> guard(lock);
        atPause = ReadStoredSizes(take);
    };
    ASSERT_EQ(m_device->StartInput(), 0);
    ASSERT_TRUE(WaitUntil([&] { return m_transport.ScannedBytes() >= (blocks + 2) * unit; }));
    {
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_EQ(atPause, (StoredSizes{36 + first, first}));  // written at 2 s
    }
    const uint32_t all = uint32_t(input.size());
    EXPECT_EQ(ReadStoredSizes(take), (StoredSizes{36 + all, all}));  // and at the pause
    EXPECT_EQ(DataBytes(take), input);  // what a tool reads while the take is still open
    EXPECT_EQ(m_device->StopInput(), 0);
    EXPECT_EQ(ReadStoredSizes(take), (StoredSizes{36 + all, all}));
    m_transport.onTriggerCheck = nullptr;
}

TEST_P(SoundIOContract, TakeHoldsTheInputInEveryResolution)
{
    struct Resolution {
        const char* name;
        uint16_t tag, bits;
    };
    const Resolution resolutions[] = {{"16-bit", 1, 16}, {"24-bit", 1, 24}, {"float", 3, 32}};
    for (const Resolution& r : resolutions) {
        SCOPED_TRACE(r.name);
        WAVEFORMATEX format;
        format.wFormatTag = r.tag;
        format.wBitsPerSample = r.bits;
        format.nBlockAlign = uint16_t(2 * r.bits / 8);
        format.nAvgBytesPerSec = 44100u * format.nBlockAlign;
        m_take.Close();
        ASSERT_NO_FATAL_FAILURE(PrepareTake({}, format));
        QByteArray input;  // a ramp in the format
        for (int i = 0; i < 30000; ++i) {
            if (r.tag == 3) {
                const float f = float(i % 2000 - 1000) / 1000.0f;
                input.append(reinterpret_cast<const char*>(&f), 4);
            } else {
                WavBuilder::PutLe(input, uint32_t(i * 97), r.bits / 8);
            }
        }
        ASSERT_NO_FATAL_FAILURE(WriteFileBytes(InPath(), input));
        ASSERT_NO_FATAL_FAILURE(StartCapture());
        ASSERT_TRUE(
            WaitUntil([&] { return m_device->GetRecordedBytes() >= uint32_t(input.size()); }));
        const uint32_t counted = m_device->GetRecordedBytes();
        EXPECT_EQ(m_device->StopInput(), 0);
        const QByteArray take = ReadTake();
        ASSERT_GE(take.size(), input.size());
        EXPECT_EQ(take.left(input.size()), input);
        EXPECT_GE(uint32_t(take.size()), counted);  // the stop kept what had been counted
        EXPECT_EQ(take.size() % format.nBlockAlign, 0);
    }
}

TEST_P(SoundIOContract, TakeContinuesInAPartFilePastThePartSize)
{
    const WAVEFORMATEX format;
    ASSERT_NO_FATAL_FAILURE(PrepareTake({}, format));
    ASSERT_NO_FATAL_FAILURE(OpenCapture());
    const int unit = CaptureUnit(format);
    ASSERT_NO_FATAL_FAILURE(WriteFileBytes(InPath(), PatternBytes(3 * unit, 22)));
    m_transport.triggerBudget = 3;
    SetDevicePartBytes(*m_device, uint32_t(2 * unit - 1));
    ASSERT_EQ(m_device->StartInput(), 0);
    ASSERT_TRUE(WaitUntil([&] { return m_transport.ScannedBytes() >= 4 * unit; }));
    EXPECT_EQ(m_transport.Parts(), 1);
    EXPECT_EQ(m_device->GetRecordedBytes(), uint32_t(unit));  // restarted after the split
    EXPECT_EQ(m_device->StopInput(), 0);
}

TEST_P(SoundIOContract, LiveCaptureCountsWhatItWritesSoThePartSplitFires)
{
    const WAVEFORMATEX format;
    m_transport.liveMode = true;
    ASSERT_NO_FATAL_FAILURE(PrepareTake(PatternBytes(200000, 23), format));
    SetDevicePartBytes(*m_device, 100000);
    ASSERT_NO_FATAL_FAILURE(StartCapture());
    ASSERT_TRUE(WaitUntil([&] { return m_transport.Parts() >= 1; }));
    EXPECT_EQ(m_device->StopInput(), 0);
}

TEST_P(SoundIOContract, StopWithoutStartIsHarmless)
{
    EXPECT_EQ(m_device->StopInput(), 0);
    ASSERT_EQ(m_device->InitInput(), 0);
    EXPECT_EQ(m_device->StopInput(), 0);
    EXPECT_EQ(m_device->GetRecordedBytes(), 0u);
}

TEST_P(SoundIOContract, ATakeThatCannotBeWrittenSaysSoOnce)
{
    ASSERT_NO_FATAL_FAILURE(PrepareTake(PatternBytes(100000, 24)));
    {
        const FileSizeLimit limit(60000);
        ASSERT_NO_FATAL_FAILURE(StartCapture());
        ASSERT_TRUE(WaitUntil([] { return !TestMessages().Shown().empty(); }));
        for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();  // nothing more comes
        EXPECT_EQ(m_device->StopInput(), 0);
    }
    EXPECT_EQ(TestMessages().Texts(), std::vector<QString>{"Error Saving captured audio data."});
}

}  // namespace

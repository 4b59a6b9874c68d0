// tests/devices/AlsaDevicePlaybackTest.cpp — playback through the ALSA file sink: file ranges and
// submitted blocks arrive bit for bit; pause, seek and reverse keep the stream whole; speed and
// pan shape it; stopping and destroying join the play thread.
#include "DeviceFixture.h"

#include "engine/DebugTrace.h"
#include "engine/WaveBuffer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

namespace {

struct WaveLayout {
    uint16_t tag = 1, channels = 2;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    int align() const { return channels * ((bits + 7) / 8); }
};

class PlayTest : public DeviceTest {
protected:
    // Writes a wave of `data` and opens m_play on it.
    void OpenWave(const WaveLayout& layout, const QByteArray& data)
    {
        const QString path = TestFolder() + "/play.wav";
        m_play.Close();
        ASSERT_TRUE(WavBuilder()
                        .Format(layout.tag, layout.channels, layout.rate, layout.bits)
                        .Data(data)
                        .WriteTo(path));
        ASSERT_EQ(m_play.OpenForRead(path, true), 0);
    }
    // Set-up and start of a file playback, as the transport drives it.
    void StartFile(uint32_t start, uint32_t end)
    {
        QFile::remove(OutPath());
        ASSERT_EQ(m_device->InitOutput(nullptr), 0);
        ASSERT_EQ(m_device->OpenOutput(&m_play, false, 0), 0);
        ASSERT_EQ(m_device->PlayRange(start, end), 0);
    }
    // Opens a default wave of `data` and plays it from the start, holding the play thread at
    // feed `feedIndex` until m_gate opens; returns once the thread is held there.
    void StartHeldAtFeed(const QByteArray& data, int feedIndex)
    {
        OpenWave({}, data);
        if (HasFatalFailure()) return;
        m_transport.onFeed = [this, feedIndex](int index) {
            if (index == feedIndex) m_gate.Arrive();
        };
        StartFile(0, 0);
        if (HasFatalFailure()) return;
        m_gate.WaitForArrival();
    }
    void WaitForStops(int n)
    {
        ASSERT_TRUE(WaitUntil([&] { return m_transport.Stops() >= n; }));
    }
    void TearDown() override
    {
        DeviceTest::TearDown();
        m_play.Close();
    }

    CWaveBuffer m_play{4096, 4096};
    Gate m_gate;
};

QByteArray ReverseFrames(const QByteArray& bytes, int align)
{
    QByteArray out;
    for (int i = bytes.size() - align; i >= 0; i -= align) out.append(bytes.mid(i, align));
    return out;
}

struct RangeCase {
    const char* name;
    WaveLayout layout;
    int dataBytes;
    uint32_t start, end;  // as the caller passes them
};

// clang-format off
const RangeCase kRangeCases[] = {
    {"16-bit stereo, whole file",              {1, 2, 44100, 16}, 200000, 0,    0},
    {"16-bit stereo, inner range unaligned",   {1, 2, 44100, 16}, 200000, 1001, 150003},
    {"8-bit mono, shorter than one segment",   {1, 1, 8000, 8},   1500,   0,    0},
    {"24-bit stereo, end past the data",       {1, 2, 48000, 24}, 96000,  6,    999999},
    {"float stereo",                           {3, 2, 44100, 32}, 80000,  0,    0},
};
// clang-format on

}  // namespace

TEST_F(PlayTest, FileRangeArrivesBitForBitAndEndsOnTheGuiThread)
{
    int stops = 0;
    int64_t fed = 0;
    for (const RangeCase& c : kRangeCases) {
        SCOPED_TRACE(c.name);
        const QByteArray data = PatternBytes(c.dataBytes, 7);
        OpenWave(c.layout, data);
        StartFile(c.start, c.end);
        WaitForStops(++stops);
        const uint32_t start = c.start - c.start % c.layout.align();
        uint32_t end = c.end - c.end % c.layout.align();
        if (end == 0 || end > uint32_t(c.dataBytes)) end = c.dataBytes;
        const QByteArray expected = data.mid(int(start), int(end - start));
        EXPECT_EQ(ReadOut(), expected);
        EXPECT_EQ(m_device->GetPlayPosition(), end);
        fed += expected.size();
        EXPECT_EQ(m_transport.FedBytes(), fed);
        EXPECT_EQ(m_transport.NullFeeds(), stops);  // StopOutput cleared the meters
    }
}

TEST_F(PlayTest, PauseAndResumeLoseAndRepeatNothing)
{
    const QByteArray data = PatternBytes(300000, 3);
    StartHeldAtFeed(data, 1);
    EXPECT_EQ(m_device->Pause(), 0);
    const uint32_t pausedAt = m_device->GetPlayPosition();
    m_gate.Open();
    EXPECT_GT(pausedAt, 0u);
    EXPECT_LT(pausedAt, uint32_t(data.size()));
    EXPECT_EQ(m_transport.NullFeeds(), 1);
    EXPECT_EQ(m_device->GetPlayPosition(), pausedAt);
    m_device->Resume();
    WaitForStops(1);
    EXPECT_EQ(ReadOut(), data);
}

TEST_F(PlayTest, SeekRestartsAtTheTargetAndKeepsWhatWasPlayed)
{
    const QByteArray data = PatternBytes(200000, 5);
    StartHeldAtFeed(data, 0);
    m_device->SeekPermille(500);
    EXPECT_EQ(m_device->GetPlayPosition(), 100000u);
    m_gate.Open();
    WaitForStops(1);
    const QByteArray out = ReadOut();
    const QByteArray tail = data.mid(100000);
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.right(tail.size()), tail);
    const QByteArray before = out.left(out.size() - tail.size());
    EXPECT_EQ(before, data.left(before.size()));
    EXPECT_EQ(m_device->GetPlayPosition(), 200000u);
}

TEST_F(PlayTest, ReverseGoesBackFromTheHeardPositionToTheStart)
{
    const QByteArray data = PatternBytes(200000, 9);
    StartHeldAtFeed(data, 0);
    const uint32_t heard = m_device->GetPlayPosition();
    m_device->SetReverse(true);
    m_gate.Open();
    WaitForStops(1);
    ASSERT_GT(heard, 0u);
    const QByteArray played = data.left(int(heard));
    EXPECT_EQ(ReadOut(), played + ReverseFrames(played, 4));
    EXPECT_EQ(m_device->GetPlayPosition(), 0u);
}

TEST_F(PlayTest, SpeedAndPanShapeWhatIsPlayed)
{
    const QByteArray data = PatternBytes(40000, 11);
    OpenWave({}, data);
    QFile::remove(OutPath());
    ASSERT_EQ(m_device->InitOutput(nullptr), 0);
    ASSERT_EQ(m_device->OpenOutput(&m_play, false, 0), 0);
    m_device->SetSpeed(-2000);  // the sign is ignored
    m_device->SetPan(10000);    // right only
    ASSERT_EQ(m_device->PlayRange(0, 0), 0);
    WaitForStops(1);
    QByteArray expected;
    for (int frame = 0; frame < data.size(); frame += 8)  // every second frame
        expected.append(QByteArray(2, '\0')).append(data.mid(frame + 2, 2));
    EXPECT_EQ(ReadOut(), expected);
    EXPECT_EQ(m_device->GetPlayPosition(), uint32_t(data.size()));
}

TEST_F(PlayTest, SubmittedBlocksArriveBitForBit)
{
    CWaveBuffer block(4096, 0);
    block.SetFormat(WAVEFORMATEX{});
    const int blocks = 6, samples = 8192;
    QFile::remove(OutPath());
    ASSERT_EQ(m_device->InitOutput(nullptr), 0);
    ASSERT_EQ(m_device->OpenOutput(&block, true, 0), 0);
    ASSERT_EQ(m_device->StartBlockOutput(0, blocks * samples * 2), 0);
    QByteArray expected;
    for (int b = 0; b < blocks; ++b) {
        const int n = b == blocks - 1 ? samples / 2 : samples;  // a short last block
        for (int i = 0; i < n; ++i) {
            const int16_t v = int16_t((b * samples + i) * 37);
            block.GetBlockStart()[i] = int32_t(v) * 256;
            WavBuilder::PutLe(expected, uint16_t(v), 2);
        }
        block.SetWritePointer(block.GetBlockStart() + n);
        ASSERT_TRUE(WaitUntil([&] { return m_device->WriteBlock(&block, false) >= 0; }));
        EXPECT_EQ(block.GetWritePointer(), block.GetBlockStart());  // the block was taken
    }
    ASSERT_TRUE(WaitUntil([&] { return m_transport.FedBytes() == expected.size(); }));
    m_device->StopOutput();
    m_device->NotifyStop();
    EXPECT_EQ(ReadOut(), expected);
}

// Submits `count` blocks of 8192 16-bit samples (numbered from `first`), retrying while the
// device has no room; the last one carries `final`. Appends their file bytes to expected.
void SubmitRamp(CDirectSound& device, CWaveBuffer& block, int first, int count, bool final,
                QByteArray& expected)
{
    const int samples = 8192;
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

TEST_F(PlayTest, BlockStreamEndsOnceItsLastBlockIsHeard)
{
    CWaveBuffer block(8192, 0);
    block.SetFormat(WAVEFORMATEX{});
    QFile::remove(OutPath());
    ASSERT_EQ(m_device->InitOutput(nullptr), 0);
    ASSERT_EQ(m_device->OpenOutput(&block, true, 7), 0);
    ASSERT_EQ(m_device->StartBlockOutput(0, 0), 0);  // no length: only the last block ends it
    QByteArray expected;
    SubmitRamp(*m_device, block, 0, 3, true, expected);  // shorter than the pre-roll
    WaitForStops(1);
    EXPECT_EQ(m_transport.FedBytes(), expected.size());
    EXPECT_EQ(ReadOut(), expected);
    EXPECT_LT(m_device->WriteBlock(&block, false), 0);  // nothing follows the last block
}

TEST_F(PlayTest, PauseDuringThePreRollDelaysTheStartAndKeepsTheBlocks)
{
    CWaveBuffer block(8192, 0);
    block.SetFormat(WAVEFORMATEX{});
    QFile::remove(OutPath());
    ASSERT_EQ(m_device->InitOutput(nullptr), 0);
    ASSERT_EQ(m_device->OpenOutput(&block, true, 7), 0);
    ASSERT_EQ(m_device->StartBlockOutput(0, 0), 0);
    QByteArray expected;
    SubmitRamp(*m_device, block, 0, 2, false, expected);
    ASSERT_EQ(m_device->Pause(), 0);
    SubmitRamp(*m_device, block, 2, 2, false, expected);
    EXPECT_EQ(m_transport.Feeds(), 0);  // nothing plays while paused
    m_device->Resume();
    SubmitRamp(*m_device, block, 4, 6, true, expected);
    WaitForStops(1);
    EXPECT_EQ(ReadOut(), expected);
}

TEST_F(PlayTest, PreRollOfFortyFillsThirtyTwoSegmentsBeforePlaying)
{
    CWaveBuffer block(4096, 0);
    block.SetFormat(WAVEFORMATEX{});
    ASSERT_EQ(m_device->InitOutput(nullptr), 0);
    ASSERT_EQ(m_device->OpenOutput(&block, true, 40), 0);
    ASSERT_EQ(m_device->StartBlockOutput(0, 0), 0);
    auto fill = [&] { block.SetWritePointer(block.GetBlockStart() + 8192); };
    for (int i = 0; i < 32; ++i) {
        fill();
        ASSERT_EQ(m_device->WriteBlock(&block, false), 0) << i;
    }
    EXPECT_EQ(m_transport.Feeds(), 0);  // nothing plays before the ring is full
    fill();
    EXPECT_LT(m_device->WriteBlock(&block, false), 0);  // full: this starts it
    ASSERT_TRUE(WaitUntil([&] { return m_device->WriteBlock(&block, false) >= 0; }));
    ASSERT_TRUE(WaitUntil([&] { return m_transport.FedBytes() == 33 * 16384; }));
}

TEST_F(PlayTest, StopAndDestructionJoinThePlayThread)
{
    std::mutex lock;
    QStringList lines;
    SetDebugTraceSink(this, [&](const QString& line) {
        std::lock_guard<std::mutex> guard(lock);
        lines.append(line);
    });
    auto exits = [&] {
        std::lock_guard<std::mutex> guard(lock);
        return lines.count("Exiting play Thread\r\n");
    };
    const QByteArray data = PatternBytes(400000, 13);
    OpenWave({}, data);

    StartFile(0, 0);
    m_device->StopOutput();
    m_device->NotifyStop();
    EXPECT_EQ(exits(), 1);
    QCoreApplication::processEvents();  // an end notice queued before the stop is void
    EXPECT_EQ(m_transport.Stops(), 0);
    const QByteArray out = ReadOut();
    EXPECT_EQ(out, data.left(out.size()));

    StartFile(0, 0);
    m_device.reset();
    EXPECT_EQ(exits(), 2);
    RemoveDebugTraceSink(this);
}

// tests/devices/AlsaDevicePlaybackTest.cpp — what only the thread-driven device does, through the
// ALSA file sink: a pause, a seek and reverse play while its play thread is held mid-way keep
// the stream whole; speed and pan shape it; a large pre-roll fills the whole ring first;
// stopping and destroying join the play thread. What both devices do is in
// SoundIOContractTest.cpp.
#include "DeviceFixture.h"

#include "engine/DebugTrace.h"
#include "engine/WaveBuffer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

namespace {

class PlayTest : public DeviceTest {
protected:
    // Writes a wave of `data` and opens m_play on it.
    void OpenWave(const WaveLayout& layout, const QByteArray& data)
    {
        ::OpenWave(m_play, TestFolder() + "/play.wav", layout, data);
    }
    void StartFile(uint32_t start, uint32_t end)
    {
        StartFilePlayback(*m_device, m_play, start, end);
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
    EXPECT_TRUE(PlayedWithOneSeek(ReadOut(), data, 100000));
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
    // The play thread waits at the first segment it hands on, so that the 33rd block goes in
    // while the ring still plays, however slowly this thread runs: a ring that has run dry
    // waits for a whole new pre-roll.
    m_transport.onFeed = [this](int index) {
        if (index == 0) m_gate.Arrive();
    };
    fill();
    EXPECT_LT(m_device->WriteBlock(&block, false), 0);  // full: this starts it
    m_gate.WaitForArrival();
    const bool written = WaitUntil([&] { return m_device->WriteBlock(&block, false) >= 0; }, 2000);
    m_gate.Open();
    ASSERT_TRUE(written) << "a segment taken from the ring leaves room for a block";
    ASSERT_TRUE(WaitUntil([&] { return m_transport.FedBytes() == 33 * 16384; }))
        << m_transport.FedBytes() / 16384 << " blocks fed";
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

}  // namespace

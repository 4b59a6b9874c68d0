// tests/devices/AlsaDeviceCaptureTest.cpp — capture from the ALSA file source into a take
// file: the trigger decides what is written while the meters see everything, the take holds
// the captured bytes exactly, and a take continues in a part file past the part size.
#include "DeviceFixture.h"

#include "engine/WaveBuffer.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

namespace {

constexpr int kSegment = 22048;  // 44100 Hz 16-bit stereo: 176400 / 8 down to whole frames

class CaptureTest : public DeviceTest {
protected:
    // The bytes the source will deliver, and the take opened for writing.
    void Prepare(const QByteArray& input)
    {
        ASSERT_NO_FATAL_FAILURE(WriteFileBytes(InPath(), input));
        WAVEFORMATEX format;
        ASSERT_EQ(m_take.OpenForWrite(TakePath(), format, kWriteCreate | kWriteUnbuffered), 0);
    }
    // Records until the meters have seen `segments` segments, then stops.
    void Record(int segments)
    {
        ASSERT_EQ(m_device->InitInput(), 0);
        ASSERT_EQ(m_device->OpenInput(&m_take), 0);
        ASSERT_EQ(m_device->StartInput(), 0);
        ASSERT_TRUE(WaitUntil([&] { return m_transport.ScannedBytes() >= segments * kSegment; }));
        EXPECT_EQ(m_device->StopInput(), 0);
    }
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
    void TearDown() override
    {
        DeviceTest::TearDown();
        m_take.Close();
    }

    CWaveBuffer m_take{4096, 4096};
};

}  // namespace

TEST_F(CaptureTest, TriggerDecidesWhatReachesTheTake)
{
    const QByteArray input = PatternBytes(3 * kSegment, 21);
    Prepare(input);
    m_transport.triggerBudget = 3;  // the first three segments count, later ones do not
    Record(6);
    EXPECT_GE(m_transport.ScannedBytes(), 6 * kSegment);  // meters saw more than was written
    EXPECT_EQ(m_device->GetRecordedBytes(), uint32_t(input.size()));
    EXPECT_EQ(ReadTake(), input);
    EXPECT_EQ(m_transport.Parts(), 0);
}

TEST_F(CaptureTest, TakeContinuesInAPartFilePastThePartSize)
{
    Prepare(PatternBytes(3 * kSegment, 22));
    m_transport.triggerBudget = 3;
    m_device->SetPartBytes(2 * kSegment - 1);
    Record(4);
    EXPECT_EQ(m_transport.Parts(), 1);
    EXPECT_EQ(m_device->GetRecordedBytes(), uint32_t(kSegment));  // restarted after the split
}

TEST_F(CaptureTest, StopWithoutStartIsHarmless)
{
    EXPECT_EQ(m_device->StopInput(), 0);
    ASSERT_EQ(m_device->InitInput(), 0);
    EXPECT_EQ(m_device->StopInput(), 0);
    EXPECT_EQ(m_device->GetRecordedBytes(), 0u);
}

// tests/devices/TransportAlsaTest.cpp — the program's transport (CWaveIO) driving the ALSA
// device end to end over the file plug-ins, no sound card: file ranges and a preview's blocks
// reach the sink bit for bit, the end of a playback reaches its owner on the GUI thread, a take
// holds the captured input, and a stop joins the play thread so that the next playback starts
// afresh.
#include "DeviceFixture.h"

#include "engine/DebugTrace.h"
#include "engine/RunGlobals.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveIO.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QThread>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

CWaveIO& Transport()
{
    return CWaveIO::Transport();
}

bool OnGuiThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The window that owns a playback: what it was told, and whether every notice came on the GUI
// thread.
class OwnerWindow final : public QObject, public CTransportOwner {
public:
    void StartCursorTimer(int timerId, int periodMs) override
    {
        Note();
        timers.emplace_back(timerId, periodMs);
    }
    void OnEndOfPlay() override
    {
        Note();
        ++ends;
    }
    void OnTransportCommand(int commandId) override
    {
        Note();
        commands.push_back(commandId);
    }

    std::vector<std::pair<int, int>> timers;
    std::vector<int> commands;
    int ends = 0;
    bool offGuiThread = false;

private:
    void Note() { offGuiThread = offGuiThread || !OnGuiThread(); }
};

// The XY display's seat: every block the device reports as heard, as 24-bit samples.
class HeardSink final : public CBlockSink {
public:
    void TakeBlock(const std::vector<int32_t>& samples, const WAVEFORMATEX&) override
    {
        heard.insert(heard.end(), samples.begin(), samples.end());
    }
    void OnOutputStopped() override { ++stops; }

    std::vector<int32_t> heard;
    int stops = 0;
};

struct Format {
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    int BytesPerSample() const { return (bits + 7) / 8; }
    int Align() const { return channels * BytesPerSample(); }
    WAVEFORMATEX Wave() const
    {
        WAVEFORMATEX format;
        format.wFormatTag = kWaveFormatPcm;
        format.nChannels = channels;
        format.nSamplesPerSec = rate;
        format.nBlockAlign = uint16_t(Align());
        format.nAvgBytesPerSec = rate * uint32_t(Align());
        format.wBitsPerSample = bits;
        return format;
    }
};

constexpr Format kStereo16{2, 44100, 16};
constexpr Format kMono24{1, 48000, 24};

// Internal sample i of a ramp that the format carries exactly (16 bits: a multiple of 256).
int32_t RampSample(int i, const Format& format)
{
    const int32_t value = ((i * 613) % 16777216) - 8388608;
    return format.bits == 16 ? value / 256 * 256 : value;
}

// The file bytes of an internal sample in the format.
void AppendSample(QByteArray& out, int32_t s, const Format& format)
{
    const uint32_t value = format.bits == 16 ? uint32_t(s >> 8) : uint32_t(s);
    WavBuilder::PutLe(out, value, format.BytesPerSample());
}

class TransportAlsaTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        if (HasFatalFailure()) return;
        // The device calls back the program's transport, as in the program.
        m_device = std::make_unique<CDirectSound>();
        m_device->SetOutputGuid("testout");
        m_device->SetInputGuid("testin");
        m_transport.device = m_device.get();
        Transport().Links().SetSoundDevice(m_device.get());
        Transport().Meters().SetXYSink(&m_sink);
        Transport().Meters().SetXYOn(true);
        SetDebugTraceSink(this, [this](const QString& line) {
            std::lock_guard<std::mutex> guard(m_traceLock);
            m_trace.append(line);
        });
    }

    void TearDown() override
    {
        CWaveIO& transport = Transport();
        transport.StopCapture();
        transport.Stop();
        transport.Links().SetSoundDevice(nullptr);
        transport.ReleasePlayBuffer();
        transport.Meters().SetXYSink(nullptr);
        transport.Meters().SetXYOn(false);
        transport.Links().SetMainWindow(nullptr);
        transport.Links().SetDriverOptions(true, 7);
        transport.SetLoopPlay(false);
        QCoreApplication::processEvents();  // queued notices find nobody installed
        RemoveDebugTraceSink(this);
        m_play.Close();
        DeviceTest::TearDown();
        g_bAbort = false;
    }

    // Times the play thread ended so far.
    int PlayThreadExits()
    {
        std::lock_guard<std::mutex> guard(m_traceLock);
        return int(m_trace.count("Exiting play Thread\r\n"));
    }

    QString WriteWave(const Format& format, const QByteArray& data, const QString& name)
    {
        const QString path = TestFolder() + "/" + name;
        EXPECT_TRUE(WavBuilder()
                        .Format(kWaveFormatPcm, format.channels, format.rate, format.bits)
                        .Data(data)
                        .WriteTo(path));
        return path;
    }

    // Waits for the owner's next end-of-play notice.
    void WaitForEnd(int endsBefore)
    {
        ASSERT_TRUE(WaitUntil([&] { return m_owner.ends > endsBefore; }));
    }

    OwnerWindow m_owner;
    HeardSink m_sink;
    CWaveBuffer m_play{4096, 4096};
    std::unique_ptr<CWaveBuffer> m_output;  // a preview's output; outlives the transport's use
    std::mutex m_traceLock;
    QStringList m_trace;
};

struct AlsaRangeCase {
    const char* name;
    Format format;
    int dataBytes;
    uint32_t start, end;  // as the caller passes them
    bool asDocumentFile;  // PlayFile on the path, else PlayBuffer on an open buffer
};

// clang-format off
const AlsaRangeCase kAlsaRangeCases[] = {
    {"16-bit stereo buffer, inner range unaligned", kStereo16, 400000, 1001, 300003, false},
    {"16-bit stereo file, whole data",              kStereo16, 200000, 0,    0,      true},
    {"24-bit mono buffer, whole data",              kMono24,   150000, 0,    0,      false},
    {"24-bit mono file, end past the data",         kMono24,   90000,  7,    999999, true},
};
// clang-format on

TEST_F(TransportAlsaTest, SelectionPlaysBitForBitAndItsEndReachesTheOwnerOnTheGuiThread)
{
    int played = 0;
    for (const AlsaRangeCase& c : kAlsaRangeCases) {
        SCOPED_TRACE(c.name);
        const QByteArray data = PatternBytes(c.dataBytes, uint32_t(played + 31));
        const QString path = WriteWave(c.format, data, QString("play%1.wav").arg(played));
        QFile::remove(OutPath());
        m_sink.heard.clear();
        m_owner.timers.clear();
        const int endsBefore = m_owner.ends;

        TransportResult result = TransportResult::NothingToPlay;
        if (c.asDocumentFile) {
            result = Transport().PlayFile(path, c.start, c.end, &m_owner, false, 0);
        } else {
            m_play.Close();
            ASSERT_EQ(m_play.OpenForRead(path, true), 0);
            result = Transport().PlayBuffer(&m_play, c.start, c.end, &m_owner);
        }
        ASSERT_EQ(result, TransportResult::Done);
        EXPECT_EQ(Transport().GetState(), CWaveIO::State::Playing);
        WaitForEnd(endsBefore);
        ++played;

        const uint32_t align = uint32_t(c.format.Align());
        const uint32_t start = c.start - c.start % align;
        uint32_t end = c.end - c.end % align;
        if (end == 0 || end > uint32_t(c.dataBytes)) end = uint32_t(c.dataBytes);
        const QByteArray expected = data.mid(int(start), int(end - start));
        EXPECT_EQ(ReadOut(), expected);  // the sink file is complete once the device closed
        EXPECT_EQ(m_owner.ends, endsBefore + 1);
        EXPECT_FALSE(m_owner.offGuiThread);
        EXPECT_EQ(m_owner.timers, (std::vector<std::pair<int, int>>{{1217, 50}}));
        EXPECT_EQ(Transport().GetState(), CWaveIO::State::Stopped);
        EXPECT_EQ(Transport().GetPosition(), end);
        EXPECT_EQ(PlayThreadExits(), played);  // the end's stop joined the play thread
        EXPECT_EQ(m_sink.heard.size(), size_t(expected.size() / c.format.BytesPerSample()));
    }
    EXPECT_TRUE(m_owner.commands.empty());
    EXPECT_TRUE(TestMessages().Shown().empty());
}

TEST_F(TransportAlsaTest, PreviewBlocksPlayBitForBit)
{
    struct BlockCase {
        const char* name;
        Format format;
        int blockSamples;  // of the output buffer
        int samples;       // the run's output: full blocks and a partial last one
        int preRoll;       // the pre-roll setting
    };
    // clang-format off
    const BlockCase cases[] = {
        {"16-bit stereo, no pre-roll",                kStereo16, 8192, 8192 * 9 + 1000, 0},
        {"16-bit stereo, pre-roll of 3",              kStereo16, 8192, 8192 * 12 + 2,   3},
        {"16-bit stereo, shorter than the pre-roll",  kStereo16, 8192, 8192 * 2 + 500,  7},
        {"24-bit mono, small blocks",                 kMono24,   1024, 1024 * 40 + 17,  0},
    };
    // clang-format on
    OwnerWindow mainWindow;
    Transport().Links().SetMainWindow(&mainWindow);
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(OutPath());
        m_sink.heard.clear();
        mainWindow.timers.clear();
        Transport().Links().SetDriverOptions(true, c.preRoll);
        Transport().SetBuffer(nullptr);  // the buffer it still holds is replaced next
        m_output = std::make_unique<CWaveBuffer>(c.blockSamples, 0);
        CWaveBuffer& output = *m_output;
        const WAVEFORMATEX format = c.format.Wave();
        output.SetFormat(format);
        const uint32_t length = uint32_t(c.samples * c.format.BytesPerSample());
        ASSERT_EQ(Transport().StartBlockPlayback(length, &output), TransportResult::Done);
        EXPECT_EQ(Transport().GetState(), CWaveIO::State::Playing);

        // As the filter's output does: sample by sample, full blocks handed over on the way,
        // the partial last one at the end of the run.
        QByteArray expected;
        std::vector<int32_t> ramp;
        for (int i = 0; i < c.samples; ++i) {
            const int32_t s = RampSample(i, c.format);
            ramp.push_back(s);
            AppendSample(expected, s, c.format);
            ASSERT_EQ(output.WriteSample(s), 1) << i;
        }
        ASSERT_GT(output.GetWritePointer(), output.GetBlockStart());
        ASSERT_EQ(Transport().SubmitBlock(&output, true), TransportResult::Done);

        // The device ends the playback by itself once the last block has been heard.
        ASSERT_TRUE(WaitUntil([&] { return Transport().IsStopped(); }));
        EXPECT_EQ(m_sink.heard, ramp);
        EXPECT_EQ(ReadOut(), expected);
        EXPECT_EQ(Transport().GetState(), CWaveIO::State::Stopped);
        EXPECT_EQ(mainWindow.timers, (std::vector<std::pair<int, int>>{{1217, 50}}));
    }
    EXPECT_FALSE(mainWindow.offGuiThread);
    EXPECT_TRUE(TestMessages().Shown().empty());
}

TEST_F(TransportAlsaTest, TakeHoldsTheCapturedInput)
{
    struct RecordCase {
        const char* name;
        Format format;
        int inputBytes;
    };
    const RecordCase cases[] = {
        {"16-bit stereo", kStereo16, 22048 * 3 + 4 * 500},
        {"24-bit mono", kMono24, 18000 * 2 + 3 * 77},
    };
    Transport().Trigger().SetRecordTrigger(false, -20, 2);
    int take = 0;
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray input = PatternBytes(c.inputBytes, uint32_t(take + 71));
        ASSERT_NO_FATAL_FAILURE(WriteFileBytes(InPath(), input));
        const QString path = TestFolder() + QString("/take%1.wav").arg(take++);

        // With the trigger off, captured audio counts while the state says recording. The file
        // source delivers at once, so the state is set before the capture starts.
        Transport().SetState(CWaveIO::State::Recording);
        ASSERT_EQ(Transport().BeginRecordToFile(path, c.format.Wave(), kWriteCreate),
                  TransportResult::Done);
        ASSERT_TRUE(
            WaitUntil([&] { return Transport().GetCapturedBytes() >= uint32_t(input.size()); }));
        Transport().StopCapture();
        EXPECT_EQ(Transport().GetState(), CWaveIO::State::Stopped);

        CWaveBuffer reader(4096, 4096);
        ASSERT_EQ(reader.OpenForRead(path, true), 0);
        const WAVEFORMATEX got = reader.GetWaveFormat();
        EXPECT_EQ(got.nChannels, c.format.channels);
        EXPECT_EQ(got.nSamplesPerSec, c.format.rate);
        EXPECT_EQ(got.wBitsPerSample, c.format.bits);
        QByteArray data(int(reader.GetDataLength()), '\0');
        const int read = reader.ReadRaw(data.data(), data.size());
        reader.Close();
        ASSERT_EQ(read, data.size());
        ASSERT_GE(data.size(), input.size());
        EXPECT_EQ(data.left(input.size()), input);
        // Past the end of its file the source delivers frames without filling them (the
        // device's block keeps older bytes): only the take's head is the input. The data size
        // in the header agrees with what the device counted.
        EXPECT_EQ(uint32_t(data.size()), Transport().GetCapturedBytes());
        EXPECT_EQ(Transport().Takes().GetRecordedPartCount(), 0);
    }
    EXPECT_TRUE(TestMessages().Shown().empty());
}

TEST_F(TransportAlsaTest, StopJoinsThePlayThreadAndTheNextPlayStartsAfresh)
{
    const QByteArray data = PatternBytes(4000000, 5);  // over twenty seconds
    const QString path = WriteWave(kStereo16, data, "long.wav");

    QFile::remove(OutPath());
    ASSERT_EQ(Transport().PlayFile(path, 0, 0, &m_owner, false, 0), TransportResult::Done);
    Transport().Stop();
    EXPECT_EQ(PlayThreadExits(), 1);  // joined before Stop returned
    EXPECT_EQ(Transport().GetState(), CWaveIO::State::Stopped);
    const QByteArray partial = ReadOut();
    EXPECT_EQ(partial, data.left(partial.size()));
    WaitForEnd(0);
    QCoreApplication::processEvents();  // an end the device queued before the stop is void
    EXPECT_EQ(m_owner.ends, 1);

    QFile::remove(OutPath());
    Transport().SetLoopPlay(true);
    ASSERT_EQ(Transport().PlayFile(path, 4000, 40000, &m_owner, false, 0), TransportResult::Done);
    ASSERT_TRUE(WaitUntil([&] { return !m_owner.commands.empty(); }));
    EXPECT_EQ(m_owner.commands, std::vector<int>{kCmdPlaySelectedFile});  // loop: play again
    EXPECT_EQ(ReadOut(), data.mid(4000, 36000));
    EXPECT_EQ(PlayThreadExits(), 2);
    EXPECT_EQ(m_owner.ends, 1);
    EXPECT_FALSE(m_owner.offGuiThread);
    EXPECT_TRUE(TestMessages().Shown().empty());
}

// With no such sound device a closing sound plays nothing and shows nothing (a line in the log
// at most), where Play and a filter preview say why; Record names the missing capture device
// and where to choose another.
TEST_F(TransportAlsaTest, WithoutADeviceAClosingSoundIsQuietAndRecordNamesTheMissingDevice)
{
    const QString chime = WriteWave(kStereo16, QByteArray(8000, '\1'), "chime.wav");
    m_device->SetOutputGuid("no-such-device");
    m_device->SetInputGuid("no-such-device");
    m_device->SetOpenRetry(1, 0);
    TestMessages().Clear();
    // Each failure reaches the caller as what went wrong: the device, or the file.
    EXPECT_EQ(Transport().PlayNotificationSound(chime), TransportResult::DeviceFailed);
    EXPECT_TRUE(TestMessages().Texts().empty());
    EXPECT_EQ(Transport().PlayNotificationSound(TestFolder() + "/missing.wav"),
              TransportResult::FileFailed);
    EXPECT_TRUE(TestMessages().Texts().empty());

    EXPECT_EQ(Transport().PlayFile(chime, 0, 0, &m_owner, false, 0), TransportResult::DeviceFailed);
    EXPECT_EQ(TestMessages().Texts().size(), 1u) << "Play says why";
    TestMessages().Clear();
    m_output = std::make_unique<CWaveBuffer>(4096, 0);
    const WAVEFORMATEX format = kStereo16.Wave();
    m_output->SetFormat(format);
    EXPECT_EQ(Transport().StartBlockPlayback(8000, m_output.get()), TransportResult::DeviceFailed);
    EXPECT_EQ(TestMessages().Texts().size(), 1u) << "a preview says why";
    TestMessages().Clear();

    EXPECT_EQ(Transport().TestDeviceFormat(format), TransportResult::FormatRejected);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    const QString text = TestMessages().Texts().front();
    EXPECT_TRUE(text.contains("No ALSA capture device \"no-such-device\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("Tools > Preferences > Sound Card")) << text.toStdString();
    Transport().SetBuffer(nullptr);
}

}  // namespace

// tests/engine/PeakFileTest.cpp — tests of CPeakFile: peak values at the block boundaries (blocks
// of 204 frames sharing one frame), the file layout, range rebuilds that patch only their range,
// the staleness test, marker round trips and the display read's reduction, on generated mono and
// stereo waves.
#include "engine/CutListEntry.h"
#include "engine/CutListPeaks.h"
#include "engine/CutListSource.h"
#include "engine/PeakFile.h"
#include "engine/PeakFileFormat.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveUtils.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ReadOnlyMount.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kHeader = 26020;
constexpr int kBlock = 204;

struct PeakLayout {
    const char* name;
    int channels;
    int bits;
};

// clang-format off
const PeakLayout kFormats[] = {
    {"mono 16", 1, 16}, {"stereo 16", 2, 16}, {"mono 24", 1, 24}, {"stereo 24", 2, 24},
};
// clang-format on

// A wave of interleaved samples in the file's own units.
struct Wave {
    int channels = 2;
    int bits = 16;
    std::vector<int32_t> samples;

    int Frames() const { return int(samples.size()) / channels; }
    int BytesPerSample() const { return bits / 8; }
    // A sample on the engine's 24-bit scale.
    int64_t Internal(size_t i) const { return bits == 16 ? int64_t(samples[i]) * 256 : samples[i]; }
};

Wave MakeWave(const PeakLayout& f, int frames)
{
    return Wave{f.channels, f.bits, std::vector<int32_t>(size_t(frames) * f.channels, 0)};
}

Wave RandomWave(const PeakLayout& f, int frames, unsigned seed)
{
    Wave w = MakeWave(f, frames);
    std::mt19937 rng(seed);
    const int32_t full = f.bits == 16 ? 32767 : 8388607;
    for (size_t i = 0; i < w.samples.size(); ++i) {
        // A slowly changing envelope so that blocks differ a lot.
        const double envelope = 0.1 + 0.9 * std::fabs(std::sin(double(i) / 3000.0));
        std::uniform_int_distribution<int32_t> d(-int32_t(full * envelope),
                                                 int32_t(full * envelope));
        w.samples[i] = d(rng);
    }
    return w;
}

QString WavePath(const char* name = "take")
{
    return TestFolder() + "/" + name + ".wav";
}
QString PeakPath(const char* name = "take")
{
    return TestFolder() + "/" + name + ".pkf";
}

void WriteWave(const Wave& w, const QString& path, std::optional<uint32_t> dataSize = {})
{
    WavBuilder b;
    b.Format(1, uint16_t(w.channels), 44100, uint16_t(w.bits))
        .Samples(w.samples, w.BytesPerSample());
    if (dataSize) b.LastChunkSize(*dataSize);
    ASSERT_TRUE(b.WriteTo(path));
}

std::vector<int16_t> PeakValues(const QByteArray& file, int from = kHeader)
{
    std::vector<int16_t> out;
    for (int i = from; i + 1 < file.size(); i += 2)
        out.push_back(int16_t(uint16_t(uint8_t(file[i]) | uint8_t(file[i + 1]) << 8)));
    return out;
}

int16_t PeakOf(int64_t magnitude)
{
    return int16_t(std::min<int64_t>(magnitude >> 8, 32767));
}

// The largest magnitude per channel over frames [lo, hi] of the wave (clamped to it).
std::vector<int16_t> MaxOver(const Wave& w, int64_t lo, int64_t hi)
{
    std::vector<int16_t> out;
    for (int c = 0; c < w.channels; ++c) {
        int64_t m = 0;
        for (int64_t f = std::max<int64_t>(lo, 0); f <= std::min<int64_t>(hi, w.Frames() - 1); ++f)
            m = std::max(m, std::abs(w.Internal(size_t(f * w.channels + c))));
        out.push_back(PeakOf(m));
    }
    return out;
}

// The peaks a build over frames [first, end) must give: block 0 is frames 0..203 of the
// range, block k frames 204k-1..204k+203, and a tail of 102 frames or more one more peak.
std::vector<int16_t> ReferencePeaks(const Wave& w, int first, int end)
{
    std::vector<int16_t> out;
    const int n = end - first;
    const int blocks = n / kBlock;
    auto add = [&](int lo, int hi) {
        const auto v = MaxOver(w, first + lo, first + hi);
        out.insert(out.end(), v.begin(), v.end());
    };
    for (int k = 0; k < blocks; ++k) add(k == 0 ? 0 : kBlock * k - 1, kBlock * k + kBlock - 1);
    if (n % kBlock >= kBlock / 2) add(blocks == 0 ? 0 : kBlock * blocks - 1, n - 1);
    return out;
}

// Peak bytes before a wave byte position: whole peak frames of 2 x channels bytes.
int PeakOffset(int64_t position, const Wave& w)
{
    const int64_t bytes = 2 * position / (kBlock * w.BytesPerSample());
    return int(bytes - bytes % (2 * w.channels));
}

WAVEMARKER Marker(int32_t position, const char* label)
{
    WAVEMARKER m;
    m.position = position;
    std::strncpy(m.label, label, sizeof m.label - 1);
    return m;
}

void SetTime(const QString& path, std::filesystem::file_time_type t)
{
    std::filesystem::last_write_time(QFile::encodeName(path).toStdString(), t);
}

int Build(const QString& path, uint32_t start = 0, uint32_t end = 0,
          const std::vector<WAVEMARKER>& markers = {})
{
    CPeakFile peaks;
    const int count = int(markers.size());
    return peaks.BuildFromWave(path, start, end, markers.empty() ? nullptr : markers.data(),
                               &count);
}

}  // namespace

TEST(PeakFile, BlocksShareTheFrameThatCompletesThem)
{
    struct Case {
        const char* name;
        int frames;
        int spike;                  // frame holding the spike
        std::vector<int> expected;  // 1 where a block's peak is the spike, 0 silence
    };
    // clang-format off
    const Case cases[] = {
        {"last frame of block 0 only",          612, 202, {1, 0, 0}},
        {"frame 203 completes block 0, seeds 1", 612, 203, {1, 1, 0}},
        {"frame 204 in block 1 only",            612, 204, {0, 1, 0}},
        {"frame 407 completes block 1, seeds 2", 612, 407, {0, 1, 1}},
        {"tail of 102 frames gives a peak",      306, 305, {0, 1}},
        {"tail of 101 frames gives none",        305, 304, {0}},
        {"203 frames give one peak",             203, 0,   {1}},
        {"101 frames give none",                 101, 0,   {}},
    };
    // clang-format on
    for (const PeakLayout& f : kFormats) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ": " + c.name);
            Wave w = MakeWave(f, c.frames);
            const int32_t left = f.bits == 16 ? -1000 : -0x123456;  // negative: magnitudes count
            const int32_t right = f.bits == 16 ? 500 : 0x0ABCDE;
            w.samples[size_t(c.spike * f.channels)] = left;
            if (f.channels == 2) w.samples[size_t(c.spike * 2 + 1)] = right;
            WriteWave(w, WavePath());
            ASSERT_EQ(Build(WavePath()), 0);
            std::vector<int16_t> expected;
            for (int hit : c.expected) {
                expected.push_back(hit ? PeakOf(w.Internal(size_t(c.spike * f.channels)) * -1) : 0);
                if (f.channels == 2)
                    expected.push_back(hit ? PeakOf(w.Internal(size_t(c.spike * 2 + 1))) : 0);
            }
            const QByteArray file = ReadFileBytes(PeakPath());
            EXPECT_EQ(file.size(), kHeader + 2 * int(expected.size()));
            EXPECT_EQ(PeakValues(file), expected);
        }
    }
}

TEST(PeakFile, WholeBuildMatchesBlockMaximaSizeMaxPeakAndRms)
{
    for (const PeakLayout& f : kFormats) {
        SCOPED_TRACE(f.name);
        const int frames = kBlock * 37 + 150;  // a tail of 150 frames gives a last peak
        const Wave w = RandomWave(f, frames, 7);
        WriteWave(w, WavePath());
        CPeakFile peaks;
        const int none = 0;
        ASSERT_EQ(peaks.BuildFromWave(WavePath(), 0, 0, nullptr, &none), 0);
        const QByteArray file = ReadFileBytes(PeakPath());
        EXPECT_EQ(file.size(), kHeader + 2 * f.channels * 38);
        EXPECT_EQ(PeakValues(file), ReferencePeaks(w, 0, frames));

        int64_t maxPeak = 0;  // whole blocks only: frames 0 .. 204 x 37 - 1
        double squares = 0;
        for (size_t i = 0; i < w.samples.size(); ++i) {
            if (int(i) / f.channels < kBlock * 37)
                maxPeak = std::max(maxPeak, std::abs(w.Internal(i)));
            squares += double(w.Internal(i)) * double(w.Internal(i));
        }
        EXPECT_EQ(peaks.GetMaxPeak(), maxPeak);
        EXPECT_NEAR(peaks.m_rms, std::sqrt(squares / double(w.samples.size())), 1e-6);
        EXPECT_EQ(peaks.m_samplesPerPeak, 204u);
    }
}

TEST(PeakFile, FullScaleNegativeSamplesSaturate)
{
    for (const PeakLayout& f : kFormats) {
        SCOPED_TRACE(f.name);
        Wave w = MakeWave(f, kBlock * 2);
        const int32_t low = f.bits == 16 ? -32768 : -8388608;
        const int32_t high = f.bits == 16 ? 32767 : 8388607;
        w.samples[0] = low;
        w.samples[size_t(kBlock + 10) * f.channels] = high;
        WriteWave(w, WavePath());
        CPeakFile peaks;
        const int none = 0;
        ASSERT_EQ(peaks.BuildFromWave(WavePath(), 0, 0, nullptr, &none), 0);
        const std::vector<int16_t> values = PeakValues(ReadFileBytes(PeakPath()));
        ASSERT_EQ(values.size(), size_t(2 * f.channels));
        EXPECT_EQ(values[0], 32767);
        EXPECT_EQ(values[size_t(f.channels)], 32767);
        EXPECT_EQ(peaks.GetMaxPeak(), 8388608);
    }
}

TEST(PeakFile, HeaderHoldsSignatureMarkerTableAndCount)
{
    WriteWave(RandomWave(kFormats[1], kBlock * 3, 1), WavePath());
    ASSERT_EQ(Build(WavePath(), 0, 0, {Marker(0x01020304, "Intro"), Marker(4000, "Verse")}), 0);
    const QByteArray file = ReadFileBytes(PeakPath());
    const QByteArray signature = QByteArray::fromHex("421F07F60A32D311B06482D91BE8D74D");
    EXPECT_EQ(file.left(16), signature);
    EXPECT_EQ(file.mid(16, 4), QByteArray::fromHex("04030201"));
    EXPECT_EQ(file.mid(20, 6), QByteArray("Intro\0", 6));
    EXPECT_EQ(file.mid(16 + 260, 4), QByteArray::fromHex("A00F0000"));
    EXPECT_EQ(file.mid(16 + 260 + 4, 6), QByteArray("Verse\0", 6));
    EXPECT_EQ(file.mid(16 + 2 * 260, 26000 - 2 * 260), QByteArray(26000 - 2 * 260, '\0'));
    EXPECT_EQ(file.mid(26016, 4), QByteArray::fromHex("02000000"));
}

TEST(PeakFile, RangeRebuildPatchesOnlyTheWidenedRange)
{
    for (const PeakLayout& f : {kFormats[1], kFormats[2]}) {
        SCOPED_TRACE(f.name);
        Wave w = RandomWave(f, kBlock * 50, 3);
        WriteWave(w, WavePath());
        ASSERT_EQ(Build(WavePath(), 0, 0, {Marker(8, "old")}), 0);
        const QByteArray before = ReadFileBytes(PeakPath());

        // Silence frames [1000, 3000) and rebuild that range with new markers.
        const int bytesPerFrame = f.channels * w.BytesPerSample();
        std::fill(w.samples.begin() + 1000 * f.channels, w.samples.begin() + 3000 * f.channels, 0);
        WriteWave(w, WavePath());
        const std::vector<WAVEMARKER> markers = {Marker(12, "new"), Marker(16, "two")};
        ASSERT_EQ(Build(WavePath(), 1000 * bytesPerFrame, 3000 * bytesPerFrame, markers), 0);

        // Widened by one peak block of frames before and one mono block of bytes after, out to
        // whole blocks of the 204-frame grid: what lies outside is untouched, and the result is
        // exactly what a whole build of the changed wave gives.
        const int firstFrame = (1000 - kBlock) / kBlock * kBlock;
        const int endFrame = (3000 + kBlock / f.channels + kBlock - 1) / kBlock * kBlock;
        const int offset = kHeader + PeakOffset(int64_t(firstFrame) * bytesPerFrame, w);
        const int endOffset = kHeader + PeakOffset(int64_t(endFrame) * bytesPerFrame, w);
        const QByteArray patched = ReadFileBytes(PeakPath());
        ASSERT_EQ(patched.size(), before.size());
        EXPECT_EQ(patched.left(kHeader), peakfile::EncodeHeader(markers.data(), 2));
        EXPECT_EQ(patched.mid(kHeader, offset - kHeader), before.mid(kHeader, offset - kHeader));
        EXPECT_EQ(patched.mid(endOffset), before.mid(endOffset));
        EXPECT_NE(patched.mid(offset), before.mid(offset));
        ASSERT_EQ(Build(WavePath(), 0, 0, markers), 0);
        EXPECT_EQ(patched, ReadFileBytes(PeakPath()));
    }
}

TEST(PeakFile, RangeRebuildWithoutUsablePeakFileStartsAtTheWaveStart)
{
    struct Case {
        const char* name;
        QByteArray old;  // empty: no peak file
    };
    QByteArray badCount = peakfile::EncodeHeader(nullptr, 0);
    badCount[26016] = char(101);
    const Case cases[] = {
        {"missing", {}},
        {"shorter than its header", QByteArray(100, 'x')},
        {"old signature", QByteArray(kHeader + 400, '\x11')},
        {"marker count over 100", badCount + QByteArray(400, '\x7F')},
    };
    const Wave w = RandomWave(kFormats[1], kBlock * 20, 5);
    WriteWave(w, WavePath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(PeakPath());
        if (!c.old.isEmpty()) WriteFileBytes(PeakPath(), c.old);
        ASSERT_EQ(Build(WavePath(), 4 * 1000, 4 * 2000), 0);
        // From frame 0 to the widened end, frame 2102, out to the block grid: 11 whole blocks.
        const QByteArray file = ReadFileBytes(PeakPath());
        EXPECT_EQ(file.left(16), QByteArray::fromHex("421F07F60A32D311B06482D91BE8D74D"));
        EXPECT_EQ(PeakValues(file), ReferencePeaks(w, 0, 11 * kBlock));
    }
}

namespace {

// Stands in for the document's fast-edit cut list: an edited stream of fixed bytes whose
// length may claim more than it delivers, and a fixed array of stream peaks.
class PeakServingCutList final : public ICutListSource, public ICutListPeaks {
public:
    QByteArray data;      // what reads deliver
    uint32_t length = 0;  // what the stream claims
    int64_t position = 0;
    std::vector<int16_t> peaks;
    uint32_t cursor = 0;

    int Open(const QString&, const WAVEFORMATEX&, uint32_t, bool) override { return 0; }
    bool IsOpen() const override { return true; }
    void Reset(bool) override {}
    void ResetReadPosition() override {}
    int64_t Read(void* destination, int64_t count) override
    {
        const int64_t n = std::clamp<int64_t>(data.size() - position, 0, count);
        std::memcpy(destination, data.constData() + position, size_t(n));
        position += n;
        return n;
    }
    int64_t Seek(int64_t offset, int origin) override
    {
        position = std::max<int64_t>(0, (origin == 0   ? 0
                                         : origin == 1 ? position
                                                       : length) +
                                            offset);
        return position;
    }
    int64_t GetPosition() const override { return position; }
    int64_t GetLength() const override { return length; }
    void CloseSourceFiles() override {}
    int AddCutEdit(uint32_t, uint32_t) override { return -1; }

    bool SeekPeaks(uint32_t offset) override
    {
        cursor = offset;
        return offset < 2 * peaks.size();
    }
    int ReadPeaks(void* destination, int bytes) override
    {
        const int n = std::min<int>(bytes, int(2 * peaks.size() - cursor));
        std::memcpy(destination, reinterpret_cast<const char*>(peaks.data()) + cursor, size_t(n));
        cursor += uint32_t(n);
        return n;
    }
};

}  // namespace

TEST(PeakFile, StreamShorterThanItsLengthIsPaddedWithSilenceAndReported)
{
    // A plain WAV's data is clamped to the file, so the short stream comes from a cut list.
    const Wave w = RandomWave(kFormats[1], kBlock * 10, 9);
    WriteWave(w, WavePath());
    PeakServingCutList cutList;
    for (int32_t s : w.samples) WavBuilder::PutLe(cutList.data, uint16_t(s), 2);
    cutList.length = uint32_t(kBlock * 20 * 4);  // claims twice the data
    CWaveBuffer buffer(4096, 4096);
    buffer.SetFileName(WavePath());
    buffer.SetFormat(0x00020001, 44100, 176400, 0x00100004);
    buffer.Edits().SetCutList(&cutList);
    buffer.Edits().SetFastEdit(true);
    const int none = 0;
    ASSERT_EQ(CPeakFile().BuildPeaks(&buffer, 0, 0, nullptr, &none), 0);
    std::vector<int16_t> expected = ReferencePeaks(w, 0, kBlock * 10);
    expected.resize(2 * 20, 0);
    EXPECT_EQ(PeakValues(ReadFileBytes(PeakPath())), expected);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].startsWith("The wave file size is inconsistent"));
}

TEST(PeakFile, NullBufferBuildsNothingAndWaveErrorsPassThrough)
{
    CPeakFile peaks;
    const int none = 0;
    EXPECT_EQ(peaks.BuildPeaks(nullptr, 0, 0, nullptr, &none), 0);
    EXPECT_GT(peaks.BuildFromWave(WavePath("absent"), 0, 0, nullptr, &none), 0);
    EXPECT_FALSE(QFile::exists(PeakPath("absent")));
}

TEST(PeakFile, APeakFileThatCannotBeWrittenIsReportedOnce)
{
    const Wave w = RandomWave(kFormats[1], kBlock * 4, 9);
    WriteWave(w, WavePath());
    ASSERT_TRUE(QDir().mkpath(PeakPath()));  // a folder where the peak file would go
    EXPECT_NE(Build(WavePath()), 0);
    EXPECT_NE(Build(WavePath()), 0);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].contains(PeakPath()));
}

TEST(PeakFile, UpToDateWhenNotOlderThanTheWaveAndSound)
{
    using namespace std::chrono_literals;
    QByteArray badCount = peakfile::EncodeHeader(nullptr, 0);
    badCount[26016] = char(0xFF);  // -1 as a little-endian int32
    badCount[26019] = char(0xFF);
    QByteArray oldSignature = peakfile::EncodeHeader(nullptr, 0);
    oldSignature[0] = 0;
    struct Case {
        const char* name;
        QByteArray peak;  // empty: no peak file
        std::chrono::seconds peakAge;
        bool upToDate;
    };
    const QByteArray sound = peakfile::EncodeHeader(nullptr, 0);
    const Case cases[] = {
        {"newer", sound, -5s, true},
        {"same time", sound, 0s, true},
        {"older", sound, 5s, false},
        {"missing", {}, 0s, false},
        {"shorter than the header", sound.left(kHeader - 1), -5s, false},
        {"negative marker count", badCount, -5s, false},
        {"old signature (readers report it)", oldSignature, -5s, true},
    };
    WriteWave(RandomWave(kFormats[0], 100, 2), WavePath());
    const auto waveTime = std::filesystem::file_time_type::clock::now() - 100s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(PeakPath());
        SetTime(WavePath(), waveTime);
        if (!c.peak.isEmpty()) {
            WriteFileBytes(PeakPath(), c.peak);
            SetTime(PeakPath(), waveTime - c.peakAge);
        }
        EXPECT_EQ(CPeakFile().IsUpToDate(WavePath(), PeakPath()), c.upToDate);
    }
}

TEST(PeakFile, MarkersRoundTripAndLeavePeaksAlone)
{
    WriteWave(RandomWave(kFormats[1], kBlock * 5, 4), WavePath());
    ASSERT_EQ(Build(WavePath()), 0);
    const QByteArray before = ReadFileBytes(PeakPath());

    std::vector<WAVEMARKER> markers(120);
    for (int i = 0; i < 120; ++i)
        markers[size_t(i)] = Marker(4 * i, QByteArray::number(i).constData());
    CPeakFile peaks;
    ASSERT_TRUE(peaks.WriteMarkers(WavePath(), markers.data(), 3));
    std::vector<WAVEMARKER> read(kMaxWaveMarkers);
    int count = -1;
    ASSERT_TRUE(peaks.ReadMarkers(WavePath(), read.data(), &count));
    ASSERT_EQ(count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read[size_t(i)].position, 4 * i);
        EXPECT_STREQ(read[size_t(i)].label, markers[size_t(i)].label);
    }
    EXPECT_EQ(ReadFileBytes(PeakPath()).mid(kHeader), before.mid(kHeader));

    // A count beyond the table's 100 records is stored as 100.
    ASSERT_TRUE(peaks.WriteMarkers(WavePath(), markers.data(), 120));
    ASSERT_TRUE(peaks.ReadMarkers(WavePath(), read.data(), &count));
    EXPECT_EQ(count, 100);
    EXPECT_STREQ(read[99].label, "99");
    EXPECT_TRUE(TestMessages().Texts().empty());
}

TEST(PeakFile, MarkerAccessRefusesMissingAndForeignFiles)
{
    CPeakFile peaks;
    std::vector<WAVEMARKER> table(kMaxWaveMarkers);
    int count = 0;
    EXPECT_FALSE(peaks.WriteMarkers(WavePath(), table.data(), 1));
    EXPECT_FALSE(QFile::exists(PeakPath())) << "a missing peak file is not created";
    EXPECT_FALSE(peaks.ReadMarkers(WavePath(), table.data(), &count));

    QByteArray header = peakfile::EncodeHeader(nullptr, 0);
    EXPECT_FALSE(peaks.ReadMarkers(WavePath(), nullptr, &count));
    EXPECT_FALSE(peaks.ReadMarkers(WavePath(), table.data(), nullptr));

    header[15] = char(0x99);  // the last eight signature bytes are not compared
    WriteFileBytes(PeakPath(), header);
    EXPECT_TRUE(peaks.ReadMarkers(WavePath(), table.data(), &count));

    header[26016] = char(101);
    WriteFileBytes(PeakPath(), header);
    EXPECT_FALSE(peaks.ReadMarkers(WavePath(), table.data(), &count));
    EXPECT_TRUE(TestMessages().Texts().empty());

    header[6] = char(0x99);  // third GUID field
    WriteFileBytes(PeakPath(), header);
    EXPECT_FALSE(peaks.ReadMarkers(WavePath(), table.data(), &count));
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].startsWith("An old peak file format has been detected."));
}

TEST(PeakFile, RebuildKeepsMarkersAndRenewsPeaks)
{
    Wave w = RandomWave(kFormats[3], kBlock * 8, 6);
    WriteWave(w, WavePath());
    ASSERT_EQ(Build(WavePath(), 0, 0, {Marker(6, "keep")}), 0);
    for (int32_t& s : w.samples) s /= 2;
    WriteWave(w, WavePath());
    CWaveBuffer buffer(4096, 4096);
    buffer.SetFileName(WavePath());
    EXPECT_FALSE(CPeakFile().RebuildKeepingMarkers(&buffer));
    const QByteArray file = ReadFileBytes(PeakPath());
    EXPECT_EQ(PeakValues(file), ReferencePeaks(w, 0, w.Frames()));
    std::vector<WAVEMARKER> read(kMaxWaveMarkers);
    int count = 0;
    ASSERT_TRUE(CPeakFile().ReadMarkers(WavePath(), read.data(), &count));
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(read[0].label, "keep");

    // An old file is rebuilt without a word and without its unreadable markers.
    WriteFileBytes(PeakPath(), QByteArray(kHeader, '\x22'));
    EXPECT_FALSE(CPeakFile().RebuildKeepingMarkers(&buffer));
    ASSERT_TRUE(CPeakFile().ReadMarkers(WavePath(), read.data(), &count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(TestMessages().Texts().empty());

    CWaveBuffer absent(4096, 4096);
    absent.SetFileName(WavePath("absent"));
    EXPECT_TRUE(CPeakFile().RebuildKeepingMarkers(&absent));
}

// Display reads ---------------------------------------------------------------------------

namespace {

struct DisplayRead {
    int result = 0;
    int count = 0;
    uint32_t start = 0, end = 0;
    std::vector<int16_t> values;
};

DisplayRead ReadDisplay(CWaveBuffer& buffer, int count, uint32_t start, uint32_t end,
                        WAVEMARKER* markers = nullptr, int* markerCount = nullptr)
{
    DisplayRead r;
    r.values.assign(size_t(std::max(count, 0)) + 8, int16_t(-7));
    r.count = count;
    r.start = start;
    r.end = end;
    r.result = CPeakFile().ReadDisplayPeaks(&buffer, r.values.data(), &r.count, &r.start, &r.end,
                                            markers, markerCount);
    return r;
}

}  // namespace

TEST(PeakFile, DisplayReadGivesTheLargestPeakOfEachColumn)
{
    for (const PeakLayout& f : kFormats) {
        SCOPED_TRACE(f.name);
        const Wave w = RandomWave(f, kBlock * 400, 11);
        WriteWave(w, WavePath());
        ASSERT_EQ(Build(WavePath()), 0);
        CWaveBuffer buffer(4096, 4096);
        ASSERT_EQ(buffer.OpenForRead(WavePath(), true), 0);
        const uint32_t frameBytes = uint32_t(f.channels * w.BytesPerSample());
        struct Range {
            int firstBlock, endBlock, columns;
        };
        for (const Range& range : {Range{0, 400, 40}, Range{100, 300, 20}, Range{7, 307, 30}}) {
            SCOPED_TRACE(range.firstBlock);
            const DisplayRead r = ReadDisplay(buffer, range.columns * f.channels,
                                              range.firstBlock * kBlock * frameBytes,
                                              range.endBlock * kBlock * frameBytes);
            ASSERT_EQ(r.result, 1);
            ASSERT_EQ(r.count, range.columns * f.channels);
            const int perColumn = (range.endBlock - range.firstBlock) / range.columns;
            for (int j = 0; j < range.columns; ++j) {
                // Stored block k covers frames 204k-1 .. 204k+203.
                const int k0 = range.firstBlock + j * perColumn;
                const auto expected =
                    MaxOver(w, int64_t(kBlock) * k0 - 1, int64_t(kBlock) * (k0 + perColumn) - 1);
                for (int c = 0; c < f.channels; ++c)
                    ASSERT_EQ(r.values[size_t(j * f.channels + c)], expected[size_t(c)]) << j;
            }
            EXPECT_EQ(r.values[size_t(r.count)], -7) << "nothing written past the count";
        }
    }
}

TEST(PeakFile, DisplayReadRoundsRangeAndLowersCount)
{
    const Wave w = RandomWave(kFormats[3], kBlock * 30 + 50, 12);  // 24-bit stereo: 6 bytes
    WriteWave(w, WavePath());
    ASSERT_EQ(Build(WavePath()), 0);
    CWaveBuffer buffer(4096, 4096);
    ASSERT_EQ(buffer.OpenForRead(WavePath(), true), 0);

    const DisplayRead whole = ReadDisplay(buffer, 100000, 5, 0);
    ASSERT_EQ(whole.result, 1);
    EXPECT_EQ(whole.start, 0u);
    EXPECT_EQ(whole.end, buffer.GetDataLength());
    ASSERT_EQ(whole.count, 60) << "one value per stored peak value";
    const std::vector<int16_t> stored = PeakValues(ReadFileBytes(PeakPath()));
    EXPECT_EQ(std::vector<int16_t>(whole.values.begin(), whole.values.begin() + 60),
              std::vector<int16_t>(stored.begin(), stored.begin() + 60));

    const DisplayRead part = ReadDisplay(buffer, 4, 6 * 1000 + 5, 6 * 3000 + 11);
    EXPECT_EQ(part.start, 6000u);
    EXPECT_EQ(part.end, 18006u);
    const DisplayRead past = ReadDisplay(buffer, 4, 0, 0xFFFFFFF0u);
    EXPECT_EQ(past.end, buffer.GetDataLength());
    const DisplayRead empty = ReadDisplay(buffer, 4, 600, 600);
    EXPECT_EQ(empty.result, 1);
    EXPECT_EQ(empty.count, 0);
}

TEST(PeakFile, DisplayReadRebuildsStaleFilesAndReportsOldOnes)
{
    using namespace std::chrono_literals;
    const Wave w = RandomWave(kFormats[1], kBlock * 10, 13);
    WriteWave(w, WavePath());
    CWaveBuffer buffer(4096, 4096);
    ASSERT_EQ(buffer.OpenForRead(WavePath(), true), 0);

    // Missing: built with the caller's markers, which come back.
    std::vector<WAVEMARKER> table(kMaxWaveMarkers);
    table[0] = Marker(40, "caller");
    int count = 1;
    DisplayRead r = ReadDisplay(buffer, 20, 0, 0, table.data(), &count);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(PeakValues(ReadFileBytes(PeakPath())), ReferencePeaks(w, 0, w.Frames()));
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(table[0].label, "caller");

    // Older than the wave, caller without markers: the file's markers survive the rebuild.
    const auto now = std::filesystem::file_time_type::clock::now();
    SetTime(PeakPath(), now - 10s);
    SetTime(WavePath(), now - 5s);
    std::vector<WAVEMARKER> empty(kMaxWaveMarkers);
    int none = 0;
    r = ReadDisplay(buffer, 20, 0, 0, empty.data(), &none);
    ASSERT_EQ(r.result, 1);
    EXPECT_TRUE(CPeakFile().IsUpToDate(WavePath(), PeakPath()));
    EXPECT_EQ(none, 1);
    EXPECT_STREQ(empty[0].label, "caller");

    // An old signature is reported, not rebuilt.
    QByteArray file = ReadFileBytes(PeakPath());
    file[0] = 0;
    WriteFileBytes(PeakPath(), file);
    r = ReadDisplay(buffer, 20, 0, 0);
    EXPECT_EQ(r.result, 0);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].startsWith("An old peak file format"));
}

// A wave in a folder that takes no new file (here a read-only file system, which holds for
// root too) is drawn all the same: its peaks go to the temp folder, with its markers, and one
// message says so, naming where; never "permission denied", nor a planted link's "cannot write
// the peak file". A later look finds the peaks there and says nothing more.
TEST(PeakFile, AWaveInAFolderThatCannotBeWrittenIsDrawnFromPeaksInTheTempFolder)
{
    const Wave w = RandomWave(kFormats[1], kBlock * 300, 23);
    const QString folder = TestFolder() + "/disc";
    const QString wave = folder + "/take.wav", beside = folder + "/take.pkf";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const bool planted : {false, true}) {
        SCOPED_TRACE(planted ? "a link planted under the peak file's name" : "no peak file");
        const ReadOnlyMountResult result = RunOnReadOnlyFolder(
            folder,
            [&] {
                WriteWave(w, wave);
                return !planted || QFile::link(TestFolder() + "/elsewhere.pkf", beside);
            },
            [&] {
                TestMessages().Clear();
                CWaveBuffer buffer(4096, 4096);
                if (buffer.OpenForRead(wave, true) != 0) return false;
                std::vector<WAVEMARKER> table(kMaxWaveMarkers);
                table[0] = Marker(400, "kept");
                int count = 1;
                const DisplayRead first = ReadDisplay(buffer, 300 * 2, 0, 0, table.data(), &count);
                const DisplayRead again = ReadDisplay(buffer, 300 * 2, 0, 0);
                const QString peaks = CWaveUtils::PeakFileNameOf(wave);
                std::vector<WAVEMARKER> read(kMaxWaveMarkers);
                int readCount = 0;
                const auto texts = TestMessages().Texts();
                std::vector<int16_t> drawn(first.values.begin(), first.values.begin() + 600);
                return first.result == 1 && again.result == 1 && first.count == 600 &&
                       drawn == ReferencePeaks(w, 0, w.Frames()) &&
                       QFileInfo(peaks).absolutePath() ==
                           QFileInfo(TempFolderForFiles()).absoluteFilePath() &&
                       CPeakFile().ReadMarkers(wave, read.data(), &readCount) && readCount == 1 &&
                       QByteArray(read[0].label) == "kept" && texts.size() == 1 &&
                       texts[0].contains(wave) && texts[0].contains(peaks) &&
                       texts[0].contains("markers") &&
                       !QFile::exists(TestFolder() + "/elsewhere.pkf");
            });
        if (result == ReadOnlyMountResult::Unsupported)
            GTEST_SKIP() << "no mount space of its own here";
        EXPECT_EQ(result, ReadOnlyMountResult::Held)
            << "drawn from peaks in the temp folder, with one message naming them";
    }
}

// Files beside a recording may come from anywhere (a tar of recordings): a peak file that is a
// link or a named pipe is never followed, read or written through. Whole and range builds
// replace it with a peak file of their own; the link's target stays as it was, and a pipe
// never blocks the display.
TEST(PeakFile, ALinkOrPipeUnderThePeakFileNameIsReplacedNotFollowed)
{
    using namespace std::chrono_literals;
    const Wave w = RandomWave(kFormats[1], kBlock * 10, 21);
    const QString notes = TestFolder() + "/notes.txt";
    struct Case {
        const char* name;
        bool pipe;
        uint32_t start, end;  // the build's range (0, 0: the display's whole build)
    };
    const Case cases[] = {
        {"link, display", false, 0, 0},
        {"link, range rebuild", false, 2000, 4000},
        {"pipe, display", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWave(w, WavePath());
        QFile::remove(PeakPath());
        WriteFileBytes(notes, "my notes");
        const QByteArray peak = QFile::encodeName(PeakPath());
        if (c.pipe) {
            ASSERT_EQ(::mkfifo(peak.constData(), 0600), 0);
        } else {
            ASSERT_EQ(::symlink(QFile::encodeName(notes).constData(), peak.constData()), 0);
        }
        // The link's target (and the pipe) look newer than the wave.
        SetTime(WavePath(), std::filesystem::file_time_type::clock::now() - 100s);
        EXPECT_FALSE(CPeakFile().IsUpToDate(WavePath(), PeakPath()));
        if (c.end == 0) {
            CWaveBuffer buffer(4096, 4096);
            ASSERT_EQ(buffer.OpenForRead(WavePath(), true), 0);
            EXPECT_EQ(ReadDisplay(buffer, 20, 0, 0).result, 1);
        } else {
            EXPECT_EQ(Build(WavePath(), c.start, c.end), 0);
        }
        EXPECT_EQ(ReadFileBytes(notes), "my notes");
        const QFileInfo info(PeakPath());
        EXPECT_FALSE(info.isSymLink());
        EXPECT_TRUE(info.isFile());
        // A range rebuild without a usable peak file builds from the wave's start to its end.
        const std::vector<int16_t> built = PeakValues(ReadFileBytes(PeakPath()));
        std::vector<int16_t> expected = ReferencePeaks(w, 0, w.Frames());
        ASSERT_FALSE(built.empty());
        if (c.end != 0) expected.resize(std::min(expected.size(), built.size()));
        EXPECT_EQ(built, expected);
    }
}

// Markers are written into the peak file in place, but only into a regular file of its own: a
// link (even a dangling one) or a pipe under its name is replaced by a new peak file holding
// the markers and the wave's peaks, and what the link names stays as it was.
TEST(PeakFile, WritingMarkersReplacesALinkOrPipeInsteadOfWritingThroughIt)
{
    const Wave w = RandomWave(kFormats[0], kBlock * 6, 22);
    const QString notes = TestFolder() + "/notes.txt";
    struct Case {
        const char* name;
        const char* linkTo;  // null: a pipe
    };
    const Case cases[] = {
        {"link to a file", "notes.txt"},
        {"dangling link", "gone.txt"},
        {"pipe", nullptr},
    };
    const std::vector<WAVEMARKER> markers = {Marker(800, "verse")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWave(w, WavePath());
        WriteFileBytes(notes, "my notes");
        QFile::remove(PeakPath());
        const QByteArray peak = QFile::encodeName(PeakPath());
        ASSERT_EQ(
            c.linkTo ? ::symlink(c.linkTo, peak.constData()) : ::mkfifo(peak.constData(), 0600), 0);
        EXPECT_TRUE(CPeakFile().WriteMarkers(WavePath(), markers.data(), 1));
        EXPECT_EQ(ReadFileBytes(notes), "my notes");
        EXPECT_FALSE(QFile::exists(TestFolder() + "/gone.txt"));
        const QFileInfo info(PeakPath());
        ASSERT_FALSE(info.isSymLink());
        ASSERT_TRUE(info.isFile());
        std::vector<WAVEMARKER> read(kMaxWaveMarkers);
        int count = 0;
        ASSERT_TRUE(CPeakFile().ReadMarkers(WavePath(), read.data(), &count));
        ASSERT_EQ(count, 1);
        EXPECT_EQ(read[0].position, 800);
        EXPECT_STREQ(read[0].label, "verse");
        EXPECT_EQ(PeakValues(ReadFileBytes(PeakPath())), ReferencePeaks(w, 0, w.Frames()));
    }
    EXPECT_TRUE(TestMessages().Texts().empty());
}

TEST(PeakFile, DisplayReadInFastEditTakesTheCutListsPeaks)
{
    const Wave w = RandomWave(kFormats[0], kBlock * 10, 14);
    WriteWave(w, WavePath());
    ASSERT_EQ(Build(WavePath(), 0, 0, {Marker(2, "file")}), 0);
    PeakServingCutList cutList;
    cutList.length = kBlock * 8 * 2;  // the edited stream: 8 blocks of 16-bit mono
    for (int i = 0; i < 8; ++i) cutList.peaks.push_back(int16_t(100 * (i + 1)));
    CWaveBuffer buffer(4096, 4096);
    buffer.SetFileName(WavePath());
    buffer.SetFormat(0x00010001, 44100, 88200, 0x00100002);
    buffer.Edits().SetCutList(&cutList);
    buffer.Edits().SetFastEdit(true);

    std::vector<WAVEMARKER> table(kMaxWaveMarkers);
    int count = 0;
    const DisplayRead r = ReadDisplay(buffer, 2, kBlock * 2 * 2, 0, table.data(), &count);
    ASSERT_EQ(r.result, 1);
    ASSERT_EQ(r.count, 2);
    EXPECT_EQ(r.values[0], 500);  // stream peaks 2..4 (300, 400, 500)
    EXPECT_EQ(r.values[1], 800);  // stream peaks 5..7
    EXPECT_EQ(count, 1);          // markers still come from the file
    EXPECT_STREQ(table[0].label, "file");
}

TEST(PeakFile, APeakFileOfAnotherLengthIsStaleAndTheDisplayReadRebuildsIt)
{
    using namespace std::chrono_literals;
    const Wave w = RandomWave(kFormats[1], kBlock * 10 + kBlock / 2, 21);  // with a tail peak
    WriteWave(w, WavePath());
    ASSERT_EQ(Build(WavePath()), 0);
    EXPECT_TRUE(CPeakFile().IsUpToDate(WavePath(), PeakPath()));
    const QByteArray whole = ReadFileBytes(PeakPath());
    // Peaks of other audio under this name: of a shorter edit of the wave, or cut short.
    WriteWave(RandomWave(kFormats[1], kBlock * 7, 22), WavePath("edited"));
    ASSERT_EQ(Build(WavePath("edited")), 0);
    const struct {
        const char* name;
        QByteArray peak;
    } cases[] = {
        {"the peaks of a shorter stream", ReadFileBytes(PeakPath("edited"))},
        {"one pair short", whole.left(whole.size() - 4)},
        {"one pair more", whole + QByteArray(4, '\0')},
    };
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(PeakPath(), c.peak);
        SetTime(WavePath(), now - 10s);
        SetTime(PeakPath(), now - 5s);  // newer than the wave
        EXPECT_FALSE(CPeakFile().IsUpToDate(WavePath(), PeakPath()));
        CWaveBuffer buffer(4096, 4096);
        ASSERT_EQ(buffer.OpenForRead(WavePath(), true), 0);
        ASSERT_EQ(ReadDisplay(buffer, 20, 0, 0).result, 1);
        EXPECT_EQ(PeakValues(ReadFileBytes(PeakPath())), ReferencePeaks(w, 0, w.Frames()));
        EXPECT_TRUE(CPeakFile().IsUpToDate(WavePath(), PeakPath()));
    }
}

// A writer that has just put a new wave in place leaves its peak file holding only the markers:
// stale whatever the wave (one too short for a peak, where the length would fit; one whose name
// is no .wav, judged by time alone), with a link under the name replaced, never followed. The
// display's read then builds the peaks from the wave, keeping those markers.
TEST(PeakFile, AMarkersOnlyFileIsStaleAndTheDisplayReadBuildsItKeepingTheMarkers)
{
    const QString notes = TestFolder() + "/notes.txt";
    struct Case {
        const char* name;
        const char* file;  // in the test folder; its peak file is "take.pkf"
        int frames;
        bool link;  // the old peak file is a link to notes.txt
    };
    // clang-format off
    const Case cases[] = {
        {"a wave of peaks",             "take.wav", kBlock * 10 + 3, false},
        {"a wave too short for a peak", "take.wav", kBlock / 2 - 1,  false},
        {"a wave of another name",      "take.bin", kBlock * 4,      false},
        {"a link under the name",       "take.wav", kBlock * 4,      true},
    };
    // clang-format on
    const std::vector<WAVEMARKER> markers = {Marker(40, "kept"), Marker(90, "too")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString wave = TestFolder() + "/" + c.file;
        const Wave w = RandomWave(kFormats[1], c.frames, 31);
        WriteWave(w, wave);
        QFile::remove(PeakPath());
        WriteFileBytes(notes, "my notes");
        const WAVEMARKER old = Marker(8, "old");  // a peak file of the wave it replaced
        if (c.link) {
            ASSERT_EQ(::symlink("notes.txt", QFile::encodeName(PeakPath()).constData()), 0);
        } else {
            WriteFileBytes(PeakPath(), peakfile::EncodeHeader(&old, 1) + QByteArray(64, '\1'));
        }
        ASSERT_TRUE(CPeakFile().WriteMarkersForRebuild(wave, markers.data(), 2));
        EXPECT_EQ(ReadFileBytes(notes), "my notes");
        EXPECT_FALSE(QFileInfo(PeakPath()).isSymLink());
        EXPECT_EQ(QFileInfo(PeakPath()).size(), kHeader);
        EXPECT_FALSE(CPeakFile().IsUpToDate(wave, PeakPath()));
        std::vector<WAVEMARKER> read(kMaxWaveMarkers);
        int count = 0;
        ASSERT_TRUE(CPeakFile().ReadMarkers(wave, read.data(), &count));
        ASSERT_EQ(count, 2);
        EXPECT_STREQ(read[1].label, "too");
        if (QFileInfo(wave).suffix() != "wav") continue;  // the display opens waves by name

        CWaveBuffer buffer(4096, 4096);
        ASSERT_EQ(buffer.OpenForRead(wave, true), 0);
        ASSERT_EQ(ReadDisplay(buffer, 20, 0, 0).result, 1);
        EXPECT_TRUE(CPeakFile().IsUpToDate(wave, PeakPath()));
        EXPECT_EQ(PeakValues(ReadFileBytes(PeakPath())), ReferencePeaks(w, 0, w.Frames()));
        count = 0;
        ASSERT_TRUE(CPeakFile().ReadMarkers(wave, read.data(), &count));
        ASSERT_EQ(count, 2);
        EXPECT_EQ(read[0].position, 40);
        EXPECT_STREQ(read[0].label, "kept");
    }
    EXPECT_TRUE(TestMessages().Texts().empty());
}

// A fast-edit entry whose wave has a stale peak file: the rebuild keeps the entry's markers, or
// when the entry has none (a session's first entry), those the stale file holds.
TEST(PeakFile, AnEntrysStalePeakFileIsRebuiltKeepingItsMarkers)
{
    using namespace std::chrono_literals;
    const Wave w = RandomWave(kFormats[1], kBlock * 8, 32);
    WriteWave(w, WavePath());
    struct Case {
        const char* name;
        std::vector<WAVEMARKER> entryMarkers;
        const char* kept;
    };
    const Case cases[] = {
        {"the entry has none", {}, "file"},
        {"the entry's own", {Marker(12, "entry")}, "entry"},
    };
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Build(WavePath(), 0, 0, {Marker(4, "file")}), 0);
        SetTime(PeakPath(), now - 10s);  // older than the wave
        SetTime(WavePath(), now - 5s);
        CutListEntry entry;
        entry.file = WavePath();
        entry.kind = 1;
        entry.end = entry.newEnd = uint32_t(w.samples.size() * 2);
        entry.markers = c.entryMarkers;
        const WAVEFORMATEX format;  // 16-bit stereo, as the wave
        ASSERT_TRUE(CPeakFile().LoadEntryPeaks(entry, format, kBlock));
        EXPECT_TRUE(CPeakFile().IsUpToDate(WavePath(), PeakPath()));
        ASSERT_EQ(entry.markers.size(), 1u);
        EXPECT_STREQ(entry.markers[0].label, c.kept);
        ASSERT_NE(entry.peaks, nullptr);
        EXPECT_EQ(*entry.peaks, ReferencePeaks(w, 0, w.Frames()));
    }
}

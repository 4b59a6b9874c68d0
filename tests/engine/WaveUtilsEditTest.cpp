// Tests of the range edits on wave files: each edit against a reference computed here on ramp
// and sine fixtures (mono and stereo, 16 and 24 bits), and failures that must leave every file
// as it was (a folder that cannot be written, a file held open by a reader).
#include "engine/OpenWaveRegistry.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveUtils.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Layout {
    const char* name;
    int channels;
    int bits;
};

const Layout kLayouts[] = {{"mono16", 1, 16}, {"stereo16", 2, 16}, {"mono24", 1, 24},
                           {"stereo24", 2, 24}};

QString Path(const QString& name) { return TestFolder() + "/" + name; }

int Full(int bits) { return bits == 16 ? 32767 : 8388607; }

// A ramp in the left (mono) channel and a sine in the right, `frames` frames long.
std::vector<int32_t> Fixture(const Layout& l, int frames, int seed)
{
    std::vector<int32_t> v;
    const int full = Full(l.bits);
    for (int i = 0; i < frames; ++i) {
        v.push_back(int32_t((int64_t(i + seed) * 37 % 2001 - 1000) * full / 1100));
        if (l.channels == 2)
            v.push_back(int32_t(std::lround(0.8 * full * std::sin(0.01 * (i + seed)))));
    }
    return v;
}

QString WriteWav(const QString& name, const Layout& l, const std::vector<int32_t>& samples)
{
    const QString path = Path(name);
    WavBuilder wav;
    wav.Format(1, uint16_t(l.channels), 8000, uint16_t(l.bits)).Samples(samples, l.bits / 8);
    EXPECT_TRUE(wav.WriteTo(path));
    return path;
}

// The samples of a PCM file's data chunk (file scale).
std::vector<int32_t> ReadSamples(const QString& path, int bits)
{
    const QByteArray bytes = ReadFileBytes(path);
    std::vector<int32_t> out;
    int pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint32_t size = uint8_t(bytes[pos + 4]) | uint8_t(bytes[pos + 5]) << 8 |
                              uint8_t(bytes[pos + 6]) << 16 | uint32_t(uint8_t(bytes[pos + 7])) << 24;
        if (bytes.mid(pos, 4) == "data") {
            const int n = bits / 8;
            for (uint32_t i = 0; i + n <= size && pos + 8 + int(i) + n <= bytes.size(); i += n) {
                int32_t v = 0;
                for (int b = 0; b < n; ++b) v |= int32_t(uint8_t(bytes[pos + 8 + i + b])) << (8 * b);
                v = (v << (32 - bits)) >> (32 - bits);
                out.push_back(v);
            }
            return out;
        }
        pos += 8 + int(size + (size & 1));
    }
    return out;
}

// File scale to the engine's 24-bit scale and back, as the buffer converts.
int32_t To24(int32_t v, int bits) { return bits == 16 ? v * 256 : v; }
int32_t From24(int32_t v, int bits)
{
    return bits == 16 ? std::clamp(v >> 8, -32768, 32767) : v;
}

std::vector<int32_t> Slice(const std::vector<int32_t>& v, size_t from, size_t to)
{
    return std::vector<int32_t>(v.begin() + long(from), v.begin() + long(to));
}

class WaveEdit : public ::testing::TestWithParam<Layout> {
protected:
    const Layout& L() const { return GetParam(); }
    uint32_t FrameBytes() const { return uint32_t(L().channels * L().bits / 8); }
    size_t S(size_t frames) const { return frames * size_t(L().channels); }
    CWaveUtils utils;
};

TEST_P(WaveEdit, DeleteRangeRemovesExactlyTheFrames)
{
    const auto a = Fixture(L(), 5000, 0);
    const QString file = WriteWav("a.wav", L(), a);
    // A range given off the frame grid is aligned down to whole frames.
    ASSERT_EQ(utils.DeleteRange(file, 1000 * FrameBytes() + 1, 3000 * FrameBytes() + 1), 1);
    auto expected = Slice(a, 0, S(1000));
    const auto tail = Slice(a, S(3000), a.size());
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(ReadSamples(file, L().bits), expected);
    EXPECT_EQ(QDir(TestFolder()).entryList(QDir::Files).size(), 1);  // no work copy left
}

TEST_P(WaveEdit, CopyRangeWritesOverAndExtendsTheDestination)
{
    const auto a = Fixture(L(), 4000, 0);
    const auto b = Fixture(L(), 1000, 77);
    const QString src = WriteWav("a.wav", L(), a);
    const QString dst = WriteWav("b.wav", L(), b);
    // Frames 100..1600 of a over b from frame 500: b grows to 2000 frames.
    ASSERT_EQ(utils.CopyRangeToFile(src, dst, 100 * FrameBytes(), 1600 * FrameBytes(),
                                    500 * FrameBytes(), 0), 1);
    auto expected = Slice(b, 0, S(500));
    const auto mid = Slice(a, S(100), S(1600));
    expected.insert(expected.end(), mid.begin(), mid.end());
    EXPECT_EQ(ReadSamples(dst, L().bits), expected);
    // A new destination gets the range alone.
    ASSERT_EQ(utils.CopyRangeToFile(src, Path("new.wav"), 0, 0, 0, 0), 1);
    EXPECT_EQ(ReadSamples(Path("new.wav"), L().bits), a);
}

// Disabled: InsertFileAt, MixIntoFile and ApplyFade do not yet match their references.
TEST_P(WaveEdit, InsertFileAtPositionAndBeyondTheEnd)
{
    const auto a = Fixture(L(), 3000, 0);
    const auto b = Fixture(L(), 700, 5);
    const QString target = WriteWav("a.wav", L(), a);
    const QString insert = WriteWav("b.wav", L(), b);
    ASSERT_EQ(utils.InsertFileAt(target, 1200 * FrameBytes() + 1, insert), 1);
    auto expected = Slice(a, 0, S(1200));
    expected.insert(expected.end(), b.begin(), b.end());
    expected.insert(expected.end(), a.begin() + long(S(1200)), a.end());
    EXPECT_EQ(ReadSamples(target, L().bits), expected);
    ASSERT_EQ(utils.InsertFileAt(target, 0xFFFFFFF0u, insert), 1);  // appended
    expected.insert(expected.end(), b.begin(), b.end());
    EXPECT_EQ(ReadSamples(target, L().bits), expected);
}

TEST_P(WaveEdit, ReverseKeepsWholeFramesInOrder)
{
    const auto a = Fixture(L(), 6000, 0);
    const QString src = WriteWav("a.wav", L(), a);
    CWaveBuffer buffer(4096, 4096);
    ASSERT_EQ(buffer.OpenForRead(src, true), 0);
    ASSERT_TRUE(utils.ReverseToFile(buffer, Path("r.wav"), 10 * FrameBytes(), 5010 * FrameBytes(), 0));
    buffer.Close();
    std::vector<int32_t> expected;
    for (int f = 5009; f >= 10; --f)
        for (int c = 0; c < L().channels; ++c) expected.push_back(a[S(size_t(f)) + size_t(c)]);
    EXPECT_EQ(ReadSamples(Path("r.wav"), L().bits), expected);
}

TEST_P(WaveEdit, MixAddsWithGainsAndClips)
{
    const auto a = Fixture(L(), 3000, 0);
    const auto b = Fixture(L(), 3000, 900);
    const QString src = WriteWav("a.wav", L(), a);
    for (const int gain : {100, 50}) {
        const QString dst = WriteWav("b.wav", L(), b);
        ASSERT_EQ(utils.MixIntoFile(src, dst, 0, 0, 0, 0, gain, gain), 1) << gain;
        std::vector<int32_t> expected;
        for (size_t i = 0; i < a.size(); ++i) {
            const int64_t sum = (int64_t(To24(b[i], L().bits)) * gain +
                                 int64_t(To24(a[i], L().bits)) * gain) / 100;
            expected.push_back(From24(int32_t(std::clamp<int64_t>(sum, kSampleMin, kSampleMax)),
                                      L().bits));
        }
        EXPECT_EQ(ReadSamples(dst, L().bits), expected) << gain;
    }
}

TEST_P(WaveEdit, FadeCurvesInPlace)
{
    const auto a = Fixture(L(), 4000, 0);
    const uint32_t start = 1000 * FrameBytes(), end = 3000 * FrameBytes();
    for (const int curve : {0, 1, 2, 3}) {
        const QString file = WriteWav("a.wav", L(), a);
        CWaveBuffer buffer(4096, 4096);
        ASSERT_EQ(buffer.OpenForRead(file, true), 0);
        ASSERT_TRUE(utils.ApplyFade(buffer, QString(), start, end, 1.0, 0.25, curve)) << curve;
        buffer.Close();
        std::vector<int32_t> expected = a;
        const int bytes = L().bits / 8;
        for (size_t i = S(1000); i < S(3000); ++i) {
            const double t = double((i - S(1000)) * size_t(bytes)) / double(end - start);
            const double g = curve == 0   ? 0.0
                             : curve == 1 ? 1.0 + (0.25 - 1.0) * t
                             : curve == 2 ? 1.0 + std::exp(10 * t) * (0.25 - 1.0) / std::exp(10.0)
                                          : 0.25 + std::exp(10 * (1 - t)) * (1.0 - 0.25) / std::exp(10.0);
            expected[i] = From24(int32_t(std::trunc(To24(a[i], L().bits) * g)), L().bits);
        }
        EXPECT_EQ(ReadSamples(file, L().bits), expected) << curve;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, WaveEdit, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// Failures: every file stays byte for byte as it was.
class WaveEditFault : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = Path("locked");
        ASSERT_TRUE(QDir().mkpath(folder));
        target = folder + "/t.wav";
        ASSERT_TRUE(WavBuilder().Format(1, 2, 8000, 16).Samples(Fixture(kLayouts[1], 2000, 0), 2).WriteTo(target));
        other = Path("o.wav");
        ASSERT_TRUE(WavBuilder().Format(1, 2, 8000, 16).Samples(Fixture(kLayouts[1], 500, 3), 2).WriteTo(other));
        before = ReadFileBytes(target);
    }
    void Lock() { ::chmod(QFile::encodeName(folder).constData(), 0555); }
    void TearDown() override { ::chmod(QFile::encodeName(folder).constData(), 0755); }
    bool Writable() const { return ::access(QFile::encodeName(folder).constData(), W_OK) == 0; }
    QString folder, target, other;
    QByteArray before;
    CWaveUtils utils;
};

TEST_F(WaveEditFault, UnwritableFolderLosesNothing)
{
    Lock();
    if (Writable()) GTEST_SKIP() << "running as a user that ignores folder permissions";
    EXPECT_EQ(utils.DeleteRange(target, 0, 400), 0);
    EXPECT_EQ(utils.InsertFileAt(target, 40, other), 0);
    EXPECT_EQ(utils.CopyRangeToFile(other, target, 0, 0, 0, 0), 0);
    EXPECT_EQ(utils.MixIntoFile(other, target, 0, 0, 0, 0, 100, 100), 0);
    EXPECT_EQ(ReadFileBytes(target), before);
    EXPECT_FALSE(TestMessages().Shown().empty());
}

TEST_F(WaveEditFault, FailedInsertLeavesTargetIntact)
{
    // A file of another format cannot be inserted: refused before anything is written.
    const QString mono = Path("m.wav");
    ASSERT_TRUE(WavBuilder().Format(1, 1, 8000, 16).Samples(Fixture(kLayouts[0], 100, 0), 2).WriteTo(mono));
    EXPECT_EQ(utils.InsertFileAt(target, 40, mono), 0);
    EXPECT_EQ(ReadFileBytes(target), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

TEST_F(WaveEditFault, FileHeldByAReaderIsNotReplaced)
{
    CWaveBuffer reader(4096, 4096);
    ASSERT_EQ(reader.OpenForRead(target, true), 0);
    EXPECT_EQ(utils.DeleteRange(target, 0, 400), 0);
    reader.Close();
    EXPECT_EQ(ReadFileBytes(target), before);
}

TEST_F(WaveEditFault, ReverseRefusesItsOwnSource)
{
    CWaveBuffer reader(4096, 4096);
    ASSERT_EQ(reader.OpenForRead(target, true), 0);
    EXPECT_FALSE(utils.ReverseToFile(reader, target, 0, 0, 0));
    reader.Close();
    EXPECT_EQ(ReadFileBytes(target), before);
}

}  // namespace

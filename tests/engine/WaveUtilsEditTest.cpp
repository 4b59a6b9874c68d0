// tests/engine/WaveUtilsEditTest.cpp — tests of the range edits on wave files: each edit against a
// reference computed here on ramp and sine fixtures (mono and stereo, 16 and 24 bits), and failures
// that must leave every file as it was (a folder that cannot be written, a file held open by a
// reader).
#include "engine/OpenWaveRegistry.h"
#include "engine/SampleLimits.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveUtils.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"
#include "tests/support/WaveFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One format under test. The helpers take bits other than 16 as 24, so a new layout of another
// resolution would need changes in Full, To24 and From24.
struct Layout {
    const char* name;
    int channels;
    int bits;
};

// The fault tests pick entries by index (0 for mono16, 1 for stereo16, 3 for stereo24), so new
// entries belong at the end. The names become part of the test names, where GoogleTest accepts
// letters, digits and underscores.
const Layout kLayouts[] = {
    {"mono16", 1, 16}, {"stereo16", 2, 16}, {"mono24", 1, 24}, {"stereo24", 2, 24}};

QString EditPath(const QString& name)
{
    return TestFolder() + "/" + name;
}

int Full(int bits)
{
    return bits == 16 ? 32767 : 8388607;
}

// A ramp in the left (mono) channel and a sine in the right, `frames` frames long.
std::vector<int32_t> Fixture(const Layout& l, int frames, int seed)
{
    std::vector<int32_t> v;
    const int full = Full(l.bits);
    for (int i = 0; i < frames; ++i) {
        // The ramp steps by 37 and wraps at 2001, giving -1000 to 1000, scaled to at most
        // 1000/1100, about 0.91 of full scale. At i = 0 and seed 0 with 16 bits this is -1000 *
        // 32767 / 1100 = -29788. The product reaches 8.4 billion at 24 bits, so it needs 64 bits.
        v.push_back(int32_t((int64_t(i + seed) * 37 % 2001 - 1000) * full / 1100));
        if (l.channels == 2)
            v.push_back(int32_t(std::lround(0.8 * full * std::sin(0.01 * (i + seed)))));
    }
    return v;
}

QString WriteWav(const QString& name, const Layout& l, const std::vector<int32_t>& samples)
{
    const QString path = EditPath(name);
    WavBuilder wav;
    wav.Format(1, uint16_t(l.channels), 8000, uint16_t(l.bits)).Samples(samples, l.bits / 8);
    EXPECT_TRUE(wav.WriteTo(path));
    return path;
}

// The samples of a PCM file's data chunk (file scale).
std::vector<int32_t> ReadSamples(const QString& path, int bits)
{
    // Walks the chunks by hand instead of using the engine's reader, so a fault in that reader
    // cannot hide one in the writer. A file without a data chunk gives an empty vector.
    const QByteArray bytes = ReadFileBytes(path);
    std::vector<int32_t> out;
    int pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint32_t size = uint8_t(bytes[pos + 4]) | uint8_t(bytes[pos + 5]) << 8 |
                              uint8_t(bytes[pos + 6]) << 16 |
                              uint32_t(uint8_t(bytes[pos + 7])) << 24;
        if (bytes.mid(pos, 4) == "data") {
            const int n = bits / 8;
            for (uint32_t i = 0; i + n <= size && pos + 8 + int(i) + n <= bytes.size(); i += n) {
                int32_t v = 0;
                for (int b = 0; b < n; ++b)
                    v |= int32_t(uint8_t(bytes[pos + 8 + i + b])) << (8 * b);
                // Extends the sign: the 24-bit pattern FFFFFF shifted up by 8 and back down
                // becomes -1 instead of 16777215.
                v = (v << (32 - bits)) >> (32 - bits);
                out.push_back(v);
            }
            return out;
        }
        // Chunks start on even offsets, so an odd size has a pad byte after it: a chunk of 5 bytes
        // moves the position on by 14.
        pos += 8 + int(size + (size & 1));
    }
    return out;
}

// File scale to the engine's 24-bit scale and back, as the buffer converts.
int32_t To24(int32_t v, int bits)
{
    return bits == 16 ? v * 256 : v;
}
// The shift rounds down, not toward zero: -480 becomes -2, while a division would give -1. A value
// that went through To24 unchanged comes back exactly, so untouched samples compare equal.
int32_t From24(int32_t v, int bits)
{
    return bits == 16 ? std::clamp(v >> 8, -32768, 32767) : v;
}

std::vector<int32_t> Slice(const std::vector<int32_t>& v, size_t from, size_t to)
{
    return std::vector<int32_t>(v.begin() + long(from), v.begin() + long(to));
}

// Base of the edits run once per layout. FrameBytes turns frames into the byte offsets the engine
// takes, S into indexes of the sample vectors: in stereo24 frame 1000 is byte 6000 and sample
// 2000.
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
    // In mono16 the offsets 2001 and 6001 go down to 2000 and 6000, so frames 1000 to 2999
    // disappear and 3000 of the 5000 remain.
    auto expected = Slice(a, 0, S(1000));
    const auto tail = Slice(a, S(3000), a.size());
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(ReadSamples(file, L().bits), expected);
    EXPECT_EQ(QDir(TestFolder()).entryList(QDir::Files).size(), 1);  // no work copy left
}

// The call takes source, destination, the source's start and end, then the place in the
// destination. Frames 500 to 999 of b are overwritten and 1000 more are added.
TEST_P(WaveEdit, CopyRangeWritesOverAndExtendsTheDestination)
{
    const auto a = Fixture(L(), 4000, 0);
    const auto b = Fixture(L(), 1000, 77);
    const QString src = WriteWav("a.wav", L(), a);
    const QString dst = WriteWav("b.wav", L(), b);
    // Frames 100..1600 of a over b from frame 500: b grows to 2000 frames.
    ASSERT_EQ(utils.CopyRangeToFile(src, dst, 100 * FrameBytes(), 1600 * FrameBytes(),
                                    500 * FrameBytes(), 0),
              1);
    auto expected = Slice(b, 0, S(500));
    const auto mid = Slice(a, S(100), S(1600));
    expected.insert(expected.end(), mid.begin(), mid.end());
    EXPECT_EQ(ReadSamples(dst, L().bits), expected);
    // A new destination gets the range alone.
    ASSERT_EQ(utils.CopyRangeToFile(src, EditPath("new.wav"), 0, 0, 0, 0), 1);
    EXPECT_EQ(ReadSamples(EditPath("new.wav"), L().bits), a);
}

// Disabled: InsertFileAt, MixIntoFile and ApplyFade do not yet match their references.
TEST_P(WaveEdit, InsertFileAtPositionAndBeyondTheEnd)
{
    const auto a = Fixture(L(), 3000, 0);
    const auto b = Fixture(L(), 700, 5);
    const QString target = WriteWav("a.wav", L(), a);
    const QString insert = WriteWav("b.wav", L(), b);
    // The odd byte in the position is dropped, so the insert lands before frame 1200 and not
    // inside a frame.
    ASSERT_EQ(utils.InsertFileAt(target, 1200 * FrameBytes() + 1, insert), 1);
    auto expected = Slice(a, 0, S(1200));
    expected.insert(expected.end(), b.begin(), b.end());
    expected.insert(expected.end(), a.begin() + long(S(1200)), a.end());
    EXPECT_EQ(ReadSamples(target, L().bits), expected);
    ASSERT_EQ(utils.InsertFileAt(target, 0xFFFFFFF0u, insert), 1);  // appended
    expected.insert(expected.end(), b.begin(), b.end());
    EXPECT_EQ(ReadSamples(target, L().bits), expected);
}

// Reverses the order of frames 10 to 5009 while the samples inside a frame keep theirs. Reversing
// the plain sample list would swap left and right, which the two channel shapes of the fixture
// reveal.
TEST_P(WaveEdit, ReverseKeepsWholeFramesInOrder)
{
    const auto a = Fixture(L(), 6000, 0);
    const QString src = WriteWav("a.wav", L(), a);
    CWaveBuffer buffer(4096, 4096);
    ASSERT_EQ(buffer.OpenForRead(src, true), 0);
    ASSERT_TRUE(
        utils.ReverseToFile(buffer, EditPath("r.wav"), 10 * FrameBytes(), 5010 * FrameBytes(), 0));
    buffer.Close();
    std::vector<int32_t> expected;
    for (int f = 5009; f >= 10; --f)
        for (int c = 0; c < L().channels; ++c) expected.push_back(a[S(size_t(f)) + size_t(c)]);
    EXPECT_EQ(ReadSamples(EditPath("r.wav"), L().bits), expected);
}

TEST_P(WaveEdit, MixAddsWithGainsAndClips)
{
    const auto a = Fixture(L(), 3000, 0);
    const auto b = Fixture(L(), 3000, 900);
    const QString src = WriteWav("a.wav", L(), a);
    // The destination is mixed in place, so it is written anew for each gain. The ramps are offset
    // by 900 steps and their sum reaches 1283/1100, about 1.17 of full scale: gain 100 has to
    // clip, while gain 50 halves that to 0.58 and does not.
    for (const int gain : {100, 50}) {
        const QString dst = WriteWav("b.wav", L(), b);
        ASSERT_EQ(utils.MixIntoFile(src, dst, 0, 0, 0, 0, gain, gain), 1) << gain;
        std::vector<int32_t> expected;
        for (size_t i = 0; i < a.size(); ++i) {
            const int64_t sum =
                (int64_t(To24(b[i], L().bits)) * gain + int64_t(To24(a[i], L().bits)) * gain) / 100;
            expected.push_back(
                From24(int32_t(std::clamp<int64_t>(sum, kSampleMin, kSampleMax)), L().bits));
        }
        EXPECT_EQ(ReadSamples(dst, L().bits), expected) << gain;
    }
}

// An empty output name makes the fade work on the buffer's own file, so samples outside the range
// are expected unchanged and the file is written anew for each curve.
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
            // The position runs by sample, not by frame, so the right sample of a stereo frame
            // lies slightly further on than the left. It starts at 0 and stays below 1: the last
            // mono sample has 1999/2000.
            const double t = double((i - S(1000)) * size_t(bytes)) / double(end - start);
            // Curve 0 mutes whatever the gains say. At t = 0.5 curve 1 gives 0.625, curve 2 about
            // 0.995 because it falls late, and curve 3 about 0.255 because it falls early.
            const double g = curve == 0   ? 0.0
                             : curve == 1 ? 1.0 + (0.25 - 1.0) * t
                             : curve == 2
                                 ? 1.0 + std::exp(10 * t) * (0.25 - 1.0) / std::exp(10.0)
                                 : 0.25 + std::exp(10 * (1 - t)) * (1.0 - 0.25) / std::exp(10.0);
            // The product is cut toward zero at the 24-bit scale before From24 rounds down, and
            // the order counts: a product of -256.5 becomes -256 and then -1, where rounding down
            // at once would give -2.
            expected[i] = From24(int32_t(std::trunc(To24(a[i], L().bits) * g)), L().bits);
        }
        EXPECT_EQ(ReadSamples(file, L().bits), expected) << curve;
    }
}

TEST_P(WaveEdit, MixToNewFileMixesTheShorterRangeWithSixtyFourBitSums)
{
    const auto a = Fixture(L(), 3000, 0);
    const auto b = Fixture(L(), 2500, 700);
    const QString first = WriteWav("a.wav", L(), a);
    const QString second = WriteWav("b.wav", L(), b);
    const QString output = WriteWav("out.wav", L(), Fixture(L(), 4000, 3));  // replaced whole
    for (const bool leftOnly : {false, true}) {
        SCOPED_TRACE(leftOnly);
        g_bLeftOnly = leftOnly;
        CWaveBuffer buffer(4096, 4096);
        ASSERT_EQ(buffer.OpenForRead(first, true), 0);
        uint32_t start = 100 * FrameBytes() + 1, end = 0;  // to the data end: 2900 frames
        // Near full scale, 70 + 300 percent overflows 32-bit sums.
        ASSERT_EQ(utils.MixToNewFile(buffer, second, output, start, end, 0, 0, 70, 300), 1);
        g_bLeftOnly = false;
        // Start and end come back changed: the start moved down to a whole frame, and the end
        // where the mix stopped, 100 + 2500 frames, though 2900 were available.
        EXPECT_EQ(start, 100 * FrameBytes());
        EXPECT_EQ(end, 2600 * FrameBytes());  // the second file's 2500 frames are the shorter
        std::vector<int32_t> expected;
        for (size_t i = 0; i < S(2500); ++i) {
            const int32_t x = To24(a[S(100) + i], L().bits), y = To24(b[i], L().bits);
            // With the left-only switch a stereo mix leaves the right samples as the first file
            // has them, without the 70 percent gain; mono is mixed in full.
            const bool kept = leftOnly && L().channels == 2 && i % 2 == 1;  // right copies first
            // The ramp's peak at 24 bits, 7626006, times 300 is 2287801800, already above the
            // 32-bit maximum of 2147483647 before the second product is added.
            const int64_t sum = (int64_t(y) * 300 + int64_t(x) * 70) / 100;
            expected.push_back(From24(
                kept ? x : int32_t(std::clamp<int64_t>(sum, kSampleMin, kSampleMax)), L().bits));
        }
        EXPECT_EQ(ReadSamples(output, L().bits), expected);
    }
    EXPECT_EQ(QDir(TestFolder()).entryList(QDir::Files).size(), 3);  // no work copy left
}

// Reference crossfade: H counts the destination samples still to come, from T down, lowered by
// the channel count after each frame and never below 0.
std::vector<int32_t> CrossfadeReference(const std::vector<int32_t>& src,
                                        const std::vector<int32_t>& dst, size_t destStart,
                                        int channels, int bits, int curve, double gs0, double gs1,
                                        double gd0, double gd1)
{
    // The result is as long as the longer of the destination and the end of the source. Added
    // samples start at 0, and a missing destination sample counts as 0 in the sum.
    std::vector<int32_t> out = dst;
    out.resize(std::max(dst.size(), destStart + src.size()), 0);
    const double total = double(src.size());
    double h = total;
    for (size_t i = 0; i < src.size(); i += size_t(channels)) {
        // Curve numbers without a branch below keep both gains at 1, which is how curve 7 adds the
        // two at full level.
        double gs = 1, gd = 1;
        const double e = std::exp(10.0);
        if (curve == 0) gs = gd = 0;
        // h falls from total, so the gains start at gs0 and gd0 and move toward gs1 and gd1. With
        // a source fading in from 0 to 1 and 4000 samples, h = 2000 gives 0.5; in the last stereo
        // frame h is still 2 and the gain 0.9995.
        if (curve == 1) gs = gs1 + h * (gs0 - gs1) / total, gd = gd1 + h * (gd0 - gd1) / total;
        if (curve == 2)
            gs = gs1 + std::exp(10 * h / total) * (gs0 - gs1) / e,
            gd = gd1 + std::exp(10 * h / total) * (gd0 - gd1) / e;
        if (curve == 3)
            gs = gs0 + std::exp(10 * (1 - h / total)) * (gs1 - gs0) / e,
            gd = gd0 + std::exp(10 * (1 - h / total)) * (gd1 - gd0) / e;
        for (int c = 0; c < channels; ++c) {
            const size_t k = destStart + i + size_t(c);
            const double d = k < dst.size() ? To24(dst[k], bits) : 0.0;
            const double v = std::trunc(gd * d + gs * To24(src[i + size_t(c)], bits));
            out[k] = From24(
                int32_t(std::clamp<double>(v, g_nSampleMin.load(), g_nSampleMax.load())), bits);
        }
        // Lowering h once per frame gives both channels of a frame the same gain, unlike
        // ApplyFade, whose position moves with each sample.
        h = std::max(h - channels, 0.0);
    }
    return out;
}

// The program's sample limits for one block of a test, set back afterwards.
class SampleLimitsScope {
public:
    // The initializer list saves the old limits before the body stores the new ones; the other
    // order would save the new values and lose the old.
    SampleLimitsScope(int32_t low, int32_t high)
        : m_low(g_nSampleMin.load()), m_high(g_nSampleMax.load())
    {
        g_nSampleMin.store(low);
        g_nSampleMax.store(high);
    }
    // Runs also when an ASSERT leaves the test early, so later tests do not inherit the changed
    // limits.
    ~SampleLimitsScope()
    {
        g_nSampleMin.store(m_low);
        g_nSampleMax.store(m_high);
    }
    SampleLimitsScope(const SampleLimitsScope&) = delete;
    SampleLimitsScope& operator=(const SampleLimitsScope&) = delete;

private:
    int32_t m_low, m_high;
};

TEST_P(WaveEdit, CrossfadeCurvesAndADestinationEndingInsideTheRange)
{
    const auto a = Fixture(L(), 2000, 0);
    const auto b = Fixture(L(), 3000, 400);
    const QString src = WriteWav("a.wav", L(), a);
    // Curve 7 adds both at full gain, so that loud frames meet the limits: those the program
    // starts with, and the whole 24-bit range the record window sets.
    const struct {
        int32_t low, high;
    } limits[] = {{kNarrowNegFullScale, kNarrowFullScale}, {kWideNegFullScale, kWideFullScale}};
    for (const auto& limit : limits) {
        const SampleLimitsScope scope(limit.low, limit.high);
        for (const int curve : {0, 1, 2, 3, 7}) {
            SCOPED_TRACE(testing::Message() << curve << " up to " << limit.high);
            const QString dst = WriteWav("b.wav", L(), b);
            // From frame 1500 of 3000: the last 500 frames of the source land past the end.
            ASSERT_TRUE(utils.Crossfade(src, dst, 0, 0, 1500 * FrameBytes(), 0, {0, 100, 100, 0},
                                        curve, false, false));
            // The gains in the call are percentages, the source from 0 to 100 and the destination
            // from 100 to 0; the reference takes the same as 0, 1, 1, 0.
            const std::vector<int32_t> got = ReadSamples(dst, L().bits);
            EXPECT_EQ(got,
                      CrossfadeReference(a, b, S(1500), L().channels, L().bits, curve, 0, 1, 1, 0));
            // At 16 bits the lower 8 bits are dropped on writing, so the file's peak is not the
            // limit itself and only 24-bit files can be compared with it.
            if (curve == 7 && L().bits == 24) {  // the limits were reached and held
                EXPECT_EQ(*std::max_element(got.begin(), got.end()), limit.high);
            }
        }
    }
    EXPECT_EQ(QDir(TestFolder()).entryList(QDir::Files).size(), 2);
    // A preview without a ready device plays nothing and changes nothing.
    const QByteArray before = ReadFileBytes(EditPath("b.wav"));
    EXPECT_FALSE(
        utils.Crossfade(src, EditPath("b.wav"), 0, 0, 0, 0, {0, 100, 100, 0}, 1, true, false));
    EXPECT_EQ(ReadFileBytes(EditPath("b.wav")), before);
}

TEST_P(WaveEdit, FadeAlongABezierCurveInDecibels)
{
    const auto a = Fixture(L(), 3000, 0);
    const QString file = WriteWav("a.wav", L(), a);
    const uint32_t start = 500 * FrameBytes(), end = 2500 * FrameBytes();
    CWaveBuffer buffer(4096, 4096);
    ASSERT_EQ(buffer.OpenForRead(file, true), 0);
    // The switches limit a stereo fade to one channel; a mono fade ignores them.
    g_bRightOnly = true;
    ASSERT_TRUE(utils.ApplyFade(buffer, QString(), start, end, 0.0, -30.0, 11, 4.0, -40.0));
    g_bRightOnly = false;
    buffer.Close();
    std::vector<int32_t> expected = a;
    const int bytes = L().bits / 8;
    for (size_t i = S(500); i < S(2500); ++i) {
        if (L().channels == 2 && i % 2 == 0) continue;  // left kept under right-only
        const double t = double((i - S(500)) * size_t(bytes)) / double(end - start);
        // The four levels 0, 4, -40 and -30 dB are the control points, written as a polynomial: a1
        // = 12, a2 = -144, a3 = 102. At t = 1 they add up to -30, and at t = 0.5 to -17.25 dB, a
        // gain of about 0.137.
        const double a1 = 3 * (4.0 - 0.0), a2 = 3 * (-40.0 - 4.0) - a1, a3 = -30.0 - a1 - a2;
        const double level = a1 * t + a2 * t * t + a3 * t * t * t;
        const double g = std::pow(10.0, level / 20.0);
        // The level rises to about 0.26 dB early on, a gain of 1.03, but the fixture peaks at 0.91
        // of full scale, so the reference needs no clamp.
        expected[i] = From24(int32_t(std::trunc(To24(a[i], L().bits) * g)), L().bits);
    }
    EXPECT_EQ(ReadSamples(file, L().bits), expected);
}

// A sine in every channel with a burst of damage over frames [at, at + width).
std::vector<int32_t> DamagedSine(const Layout& l, int frames, int at, int width)
{
    std::vector<int32_t> v;
    const int full = Full(l.bits);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < l.channels; ++c) {
            const double clean = 0.5 * full * std::sin(0.02 * i + c);
            const bool hit = i >= at && i < at + width;
            v.push_back(int32_t(std::lround(clean + (hit ? ((i % 2) ? 0.4 : -0.4) * full : 0.0))));
        }
    return v;
}

TEST_P(WaveEdit, InterpolateRangeRepairsTheChosenChannelsOnly)
{
    struct Case {
        const char* name;
        int at;
        int channel;
    };
    // Channel 0 repairs both, 1 the left and 2 the right. The case at frame 40 leaves just 40
    // intact frames before the damage, while 3000 has plenty on both sides.
    const Case cases[] = {{"middle, both", 3000, 0},
                          {"near the start, both", 40, 0},
                          {"left only", 3000, 1},
                          {"right only", 3000, 2}};
    constexpr int kWidth = 24;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto a = DamagedSine(L(), 8000, c.at, kWidth);
        const QString file = WriteWav("a.wav", L(), a);
        ASSERT_EQ(utils.InterpolateRange(file, uint32_t(c.at) * FrameBytes(),
                                         uint32_t(c.at + kWidth) * FrameBytes(), 5, c.channel),
                  1);
        const auto out = ReadSamples(file, L().bits);
        ASSERT_EQ(out.size(), a.size());
        const int full = Full(L().bits);
        for (size_t i = 0; i < a.size(); ++i) {
            const int frame = int(i / size_t(L().channels)), ch = int(i % size_t(L().channels));
            // A mono file has its one channel repaired whatever the channel argument says, so the
            // left and right cases apply to it too.
            const bool chosen = L().channels == 1 || c.channel == 0 || c.channel == ch + 1;
            // Samples outside the damage or in the other channel must be exactly equal. ASSERT
            // ends the test at the first difference, which avoids thousands of messages.
            if (frame < c.at || frame >= c.at + kWidth || !chosen) {
                ASSERT_EQ(out[i], a[i]) << i;
                continue;
            }
            const double clean = 0.5 * full * std::sin(0.02 * frame + ch);
            EXPECT_NEAR(out[i], clean, 0.02 * full) << i;  // the damage was 0.4 of full scale
        }
    }
    EXPECT_EQ(QDir(TestFolder()).entryList(QDir::Files).size(), 1);
}

TEST_P(WaveEdit, InterpolateRangeRefusesRangesLongerThan25000Bytes)
{
    const auto a = DamagedSine(L(), 40000, 1000, 10);
    const QString file = WriteWav("a.wav", L(), a);
    const QByteArray before = ReadFileBytes(file);
    // In mono16 this is 12501 frames or 25002 bytes, in stereo16 6251 frames or 25004. The file of
    // 40000 frames is longer than that, so the refusal is due to the length of the range.
    const uint32_t frames = 25001 / FrameBytes() + 1;  // the first whole-frame length above
    EXPECT_EQ(utils.InterpolateRange(file, 0, frames * FrameBytes(), 3, 0), 0);
    EXPECT_EQ(ReadFileBytes(file), before);
    EXPECT_TRUE(TestMessages().Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, WaveEdit, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// Failures: every file stays byte for byte as it was.
class WaveEditFault : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = EditPath("locked");
        ASSERT_TRUE(QDir().mkpath(folder));
        target = folder + "/t.wav";
        ASSERT_TRUE(WavBuilder()
                        .Format(1, 2, 8000, 16)
                        .Samples(Fixture(kLayouts[1], 2000, 0), 2)
                        .WriteTo(target));
        other = EditPath("o.wav");
        ASSERT_TRUE(WavBuilder()
                        .Format(1, 2, 8000, 16)
                        .Samples(Fixture(kLayouts[1], 500, 3), 2)
                        .WriteTo(other));
        before = ReadFileBytes(target);
    }
    // Without write permission on the folder no file can be created, renamed or deleted in it,
    // though the target stays readable.
    void Lock() { ::chmod(QFile::encodeName(folder).constData(), 0555); }
    // Gives the permission back even after a failed test, since the files in a locked folder could
    // not be removed.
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
    const QString mono = EditPath("m.wav");
    ASSERT_TRUE(
        WavBuilder().Format(1, 1, 8000, 16).Samples(Fixture(kLayouts[0], 100, 0), 2).WriteTo(mono));
    EXPECT_EQ(utils.InsertFileAt(target, 40, mono), 0);
    EXPECT_EQ(ReadFileBytes(target), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

TEST_F(WaveEditFault, FileHeldByAReaderIsNotReplaced)
{
    CWaveBuffer reader(4096, 4096);
    ASSERT_EQ(reader.OpenForRead(target, true), 0);
    // The range itself is valid, so the open reader is what makes the call refuse.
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

TEST_F(WaveEditFault, MixToNewFileRefusesDifferentRatesAndSampleFormats)
{
    const QString other11k = EditPath("r.wav"), other24 = EditPath("w.wav"),
                  output = EditPath("mix.wav");
    ASSERT_TRUE(WavBuilder()
                    .Format(1, 2, 11025, 16)
                    .Samples(Fixture(kLayouts[1], 300, 1), 2)
                    .WriteTo(other11k));
    ASSERT_TRUE(WavBuilder()
                    .Format(1, 2, 8000, 24)
                    .Samples(Fixture(kLayouts[3], 300, 1), 3)
                    .WriteTo(other24));
    for (const QString& second : {other11k, other24}) {
        SCOPED_TRACE(second.toStdString());
        TestMessages().Clear();
        CWaveBuffer first(4096, 4096);
        ASSERT_EQ(first.OpenForRead(target, true), 0);
        uint32_t start = 0, end = 0;
        EXPECT_EQ(utils.MixToNewFile(first, second, output, start, end, 0, 0, 100, 100), 0);
        first.Close();
        ASSERT_EQ(TestMessages().Shown().size(), 1u);
        EXPECT_TRUE(TestMessages().Texts()[0].startsWith("File Formats are different."));
        EXPECT_FALSE(QFile::exists(output));
    }
}

TEST_F(WaveEditFault, MixToNewFileNeverWritesOverASource)
{
    CWaveBuffer first(4096, 4096);
    ASSERT_EQ(first.OpenForRead(other, true), 0);
    uint32_t start = 0, end = 0;
    // The second source is also the output, and the file is readable and in the right format, so
    // the shared name is the sole cause of the refusal.
    EXPECT_EQ(utils.MixToNewFile(first, target, target, start, end, 0, 0, 100, 100), 0);
    first.Close();
    EXPECT_EQ(ReadFileBytes(target), before);
}

TEST_F(WaveEditFault, FailedWritesLoseNothing)
{
    const qint64 size = QFileInfo(target).size();
    {
        // The crossfade grows the destination past the limit: refused, the target as it was.
        FileSizeLimit limit(rlim_t(size) + 100);
        // The source's 500 frames from frame 1900 end at 2400, 1600 bytes past the target's 2000
        // frames, while the limit leaves 100. A plain copy of the target still fits, so it is the
        // growth that fails.
        EXPECT_FALSE(
            utils.Crossfade(other, target, 0, 0, 1900 * 4, 0, {100, 0, 0, 100}, 1, false, false));
    }
    EXPECT_EQ(ReadFileBytes(target), before);
    {
        // The work copy of the target cannot even be made.
        FileSizeLimit limit(rlim_t(size) / 2);
        EXPECT_EQ(utils.InterpolateRange(target, 400, 440, 3, 0), 0);
        CWaveBuffer buffer(4096, 4096);
        ASSERT_EQ(buffer.OpenForRead(target, true), 0);
        EXPECT_FALSE(utils.ApplyFade(buffer, QString(), 0, 400, 1.0, 0.0, 1));
        buffer.Close();
        CWaveBuffer first(4096, 4096);
        ASSERT_EQ(first.OpenForRead(target, true), 0);
        uint32_t start = 0, end = 0;
        // A mix longer than the limit: the half-written output does not stay behind.
        EXPECT_EQ(utils.MixToNewFile(first, target, folder + "/mix.wav", start, end, 0, 0, 50, 50),
                  0);
        first.Close();
    }
    EXPECT_EQ(ReadFileBytes(target), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"t.wav"});
    EXPECT_FALSE(TestMessages().Shown().empty());
}

// The round trips behind the undo of Cut, Mute and Fade and of the inserts, on waves as sox and
// ffmpeg write them (mostly extensible headers), with and without chunks after the data: the
// range saved to a temp wave (a plain header) goes back into the file, and the file is the
// tool's file again byte for byte. Every edit on the way keeps the header and the other chunks.
TEST(ToolWaveEdits, SavedRangesGoBackIntoTheFileByteForByte)
{
    constexpr int kFrames = 4801;  // odd: 24-bit mono data ends in a pad byte
    constexpr uint32_t kFirst = 1000, kLast = 3001;
    struct RoundTrip {
        const char* name;
        // The edit of [start, end) and its undo, with a temp wave path to use.
        std::function<bool(const QString&file, uint32_t start, uint32_t end, const QString&temp)>
            edit, undo;
    };
    const CWaveUtils utils;
    const auto save = [&](const QString& file, uint32_t start, uint32_t end, const QString& temp) {
        return utils.CopyRangeToFile(file, temp, start, end, 0, 0) == 1;
    };
    const auto fade = [&](const QString& file, uint32_t start, uint32_t end, int curve) {
        CWaveBuffer buffer(4096, 4096);
        // The fade runs only if the file opens; the buffer is closed either way before the result
        // is returned, since an open reader blocks the next edit.
        const bool done = buffer.OpenForRead(file, true) == 0 &&
                          utils.ApplyFade(buffer, QString(), start, end, 1.0, 0.1, curve);
        buffer.Close();
        return done;
    };
    // Puts the whole temp wave, given as 0, 0, over the range it came from. The length of the file
    // stays, because the range and the saved piece are equally long.
    const auto writeBack = [&](const QString& file, uint32_t start, uint32_t end,
                               const QString& temp) {
        return utils.CopyRangeToFile(temp, file, 0, 0, start, end) == 1;
    };
    const RoundTrip trips[] = {
        {"cut",
         [&](const QString& f, uint32_t s, uint32_t e, const QString& t) {
             return save(f, s, e, t) && utils.DeleteRange(f, s, e) == 1;
         },
         [&](const QString& f, uint32_t s, uint32_t, const QString& t) {
             return utils.InsertFileAt(f, s, t) == 1;
         }},
        {"mute",
         [&](const QString& f, uint32_t s, uint32_t e, const QString& t) {
             return save(f, s, e, t) && fade(f, s, e, 0);
         },
         writeBack},
        {"fade",
         [&](const QString& f, uint32_t s, uint32_t e, const QString& t) {
             return save(f, s, e, t) && fade(f, s, e, 2);
         },
         writeBack},
        {"insert",
         [&](const QString& f, uint32_t s, uint32_t e, const QString& t) {
             // The inserted wave as the clipboard holds it: a plain header.
             return save(f, s, e, t) && utils.InsertFileAt(f, s, t) == 1;
         },
         [&](const QString& f, uint32_t s, uint32_t e, const QString&) {
             // The insert put a copy of the range in front of itself, so its length equals the
             // range's and deleting the same bytes removes exactly the copy.
             return utils.DeleteRange(f, s, e) == 1;
         }},
    };
    for (const ToolWave& kind : kToolWaves) {
        for (const bool chunksAfter : {false, true}) {
            const QString file = EditPath("take.wav"), temp = EditPath("piece.wav");
            ASSERT_TRUE(WriteToolWave(file, kind, kFrames)) << kind.name;
            if (chunksAfter) {
                ASSERT_TRUE(AppendChunksAfterData(file));
            }
            const QByteArray original = ReadFileBytes(file);
            const uint32_t frame = uint32_t(kind.channels * kind.bits / 8);
            for (const RoundTrip& trip : trips) {
                SCOPED_TRACE(std::string(kind.name) +
                             (chunksAfter ? ", chunks after the data, " : ", ") + trip.name);
                // A temp wave from the last round trip would be written over instead of replaced,
                // so it goes first.
                QFile::remove(temp);
                TestMessages().Clear();
                ASSERT_TRUE(trip.edit(file, kFirst * frame, kLast * frame, temp));
                QByteArray edited = ReadFileBytes(file);
                // An edit that changed nothing could otherwise pass for a perfect round trip.
                EXPECT_NE(edited, original);
                // The fact count follows the frames; everything else around the data stays.
                if (FactCount(original) >= 0) {
                    // The range is 2001 frames, so the count goes from 4801 to 2800 after the cut
                    // and to 6802 after the insert.
                    EXPECT_EQ(FactCount(edited), DataBytes(file).size() / frame);
                    // Sets the count back in the copy in memory, not in the file, so that the
                    // comparison below meets no expected difference.
                    SetFactCount(edited, uint32_t(FactCount(original)));
                }
                EXPECT_EQ(BytesAroundData(edited), BytesAroundData(original))
                    << "the header and every other chunk stay";
                ASSERT_TRUE(trip.undo(file, kFirst * frame, kLast * frame, temp));
                EXPECT_EQ(ReadFileBytes(file), original);
                EXPECT_TRUE(TestMessages().Shown().empty());
                ASSERT_EQ(ReadFileBytes(file), original) << "the next round trip starts over";
            }
        }
    }
}

// Samples of another kind are still refused, whatever the header's form: float samples never
// go raw into an extensible file of 32-bit integers.
TEST(ToolWaveEdits, FloatSamplesAreNotInsertedIntoAnIntegerFile)
{
    const QString file = EditPath("take.wav"), floats = EditPath("floats.wav");
    ASSERT_TRUE(WriteToolWave(file, kToolWaves[2], 400));   // sox 32-bit integer, extensible
    ASSERT_TRUE(WriteToolWave(floats, kToolWaves[9], 40));  // 32-bit float mono
    const QByteArray original = ReadFileBytes(file);
    TestMessages().Clear();
    // Both waves have 32 bits a sample, so the resolution cannot tell them apart, just the sample
    // type; floats taken as integers would be noise.
    EXPECT_EQ(CWaveUtils().InsertFileAt(file, 400, floats), 0);
    EXPECT_EQ(ReadFileBytes(file), original);
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].startsWith("File Formats are different."));
}

}  // namespace

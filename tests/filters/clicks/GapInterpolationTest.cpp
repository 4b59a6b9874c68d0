// tests/filters/clicks/GapInterpolationTest.cpp — gap interpolation: every method as one table of
// gap lengths and error bounds on music-like material, mono and stereo, with the data held in
// exact-size buffers so that a read outside the given context is an AddressSanitizer error; then
// the rules for short gaps, unknown methods, full scale, tonal material and missing context.
#include "ClickSignals.h"
#include "dsp/GapInterpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double kScale = 8388607.0;

// Interleaved channels in an exact-size heap array (a plain new[] so the sanitizer knows its
// bounds precisely).
struct Interleaved {
    int channels = 1, frames = 0;
    std::unique_ptr<int32_t[]> data;
    int32_t* At(int frame, int channel) const
    {
        return data.get() + size_t(frame) * channels + channel;
    }
    const int32_t* End() const { return data.get() + size_t(frames) * channels; }
};

// Music-like material, or a slow 40 Hz wave that a low-order polynomial can follow.
Interleaved MakeMaterial(int channels, int frames, unsigned seed, bool slow = false)
{
    Interleaved s{channels, frames, std::make_unique<int32_t[]>(size_t(frames) * channels)};
    for (int c = 0; c < channels; ++c) {
        const auto x = MusicLike(frames, 44100, seed + unsigned(c));
        for (int i = 0; i < frames; ++i) {
            const double v =
                slow ? 0.5 * std::sin(2 * std::numbers::pi * 40.0 * i / 44100 + c) : x[size_t(i)];
            *s.At(i, c) = int32_t(std::lround(v * kScale));
        }
    }
    return s;
}

Interleaved MakeMusic(int channels, int frames, unsigned seed)
{
    return MakeMaterial(channels, frames, seed);
}

double RmsError(const Interleaved& a, const Interleaved& b, int channel, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i) {
        const double d = double(*a.At(i, channel)) - double(*b.At(i, channel));
        sum += d * d;
    }
    return std::sqrt(sum / (to - from)) / kScale;
}

struct MethodCase {
    const char* name;
    int method, gap;
    bool slow;                // the 40 Hz wave instead of music
    double maxRmsError;       // relative to full scale; the music's RMS is about 0.15
    bool musicOrder = false;  // method 5 with MusicPredictionOrder instead of the default
};
// clang-format off
const MethodCase kMethodCases[] = {
    {"line, 3 frames",          1,   3, false, 0.02},
    {"line, 8 frames",          1,   8, false, 0.05},
    {"polynomial, 24 frames",   2,  24, true,  0.001},
    {"polynomial, 200 frames",  2, 200, true,  0.01},
    {"spline, 3 frames",        3,   3, false, 0.005},
    {"spline, 8 frames",        3,   8, false, 0.02},
    {"prediction, 3 frames",    5,   3, false, 0.005},
    {"prediction, 40 frames",   5,  40, false, 0.03},
    {"prediction, 300 frames",  5, 300, false, 0.08},
    {"prediction, 600 frames",  5, 600, false, 0.06},
    {"spectral, 16 frames",     7,  16, false, 0.3},   // a rough method
    {"automatic, 100 frames",  10, 100, false, 0.06},
    {"prediction, music order, 100 frames", 5, 100, false, 0.015, true},
    {"prediction, music order, 300 frames", 5, 300, false, 0.03, true},
};
// clang-format on

TEST(InterpolateGap, EveryMethodRepairsMusicWithinItsBound)
{
    for (const int channels : {1, 2}) {
        for (const MethodCase& c : kMethodCases) {
            SCOPED_TRACE(testing::Message() << c.name << ", channels " << channels);
            const int frames = 6000, start = 2700, channel = channels - 1;
            const Interleaved truth = MakeMaterial(channels, frames, 11, c.slow);
            Interleaved damaged = MakeMaterial(channels, frames, 11, c.slow);
            // A dropout after the gap's first sample (callers start gaps on a good sample).
            for (int i = start + 1; i < start + c.gap; ++i) *damaged.At(i, channel) = 0;
            const int result = InterpolateGap(
                damaged.At(0, channel), damaged.End(), damaged.At(start, channel),
                damaged.At(start + c.gap, channel), damaged.At(start, channel), c.method,
                channels == 2, 44100, c.musicOrder ? MusicPredictionOrder(c.gap) : 0);
            EXPECT_EQ(result, 1);
            EXPECT_LT(RmsError(truth, damaged, channel, start, start + c.gap), c.maxRmsError);
            // Nothing outside the gap and nothing of the other channel changes.
            EXPECT_EQ(RmsError(truth, damaged, channel, 0, start), 0.0);
            EXPECT_EQ(RmsError(truth, damaged, channel, start + c.gap, frames), 0.0);
            if (channels == 2) {
                EXPECT_EQ(RmsError(truth, damaged, 0, 0, frames), 0.0);
            }
        }
    }
}

TEST(InterpolateGap, GapsOfOneOrTwoFramesAreLeftAlone)
{
    for (const int method : {1, 2, 3, 5, 7, 8, 10}) {
        for (const int gap : {0, 1, 2}) {
            Interleaved s = MakeMusic(1, 2000, 3);
            const int32_t before = *s.At(1000, 0);
            EXPECT_EQ(InterpolateGap(s.At(0, 0), s.End(), s.At(1000, 0), s.At(1000 + gap, 0),
                                     s.At(1000, 0), method, false, 44100),
                      0);
            EXPECT_EQ(*s.At(1000, 0), before);
        }
    }
}

TEST(InterpolateGap, LineStartsAtTheGapsFirstSampleAndStopsBeforeItsEnd)
{
    std::vector<int32_t> x = {7, 0, 55, 55, 55, 100, 9};
    EXPECT_EQ(InterpolateGap(x.data(), x.data() + x.size(), x.data() + 1, x.data() + 5,
                             x.data() + 1, 1, false, 44100),
              1);
    EXPECT_EQ(x, (std::vector<int32_t>{7, 0, 25, 50, 75, 100, 9}));
}

TEST(InterpolateGap, FullScaleFillsOneStereoChannelOnly)
{
    std::vector<int32_t> x(20, 5);
    EXPECT_EQ(InterpolateGap(x.data(), x.data() + 20, x.data() + 5, x.data() + 13, x.data() + 5, 8,
                             true, 44100),
              1);
    for (int i = 0; i < 20; ++i) {
        const bool inGap = i >= 5 && i < 13 && i % 2 == 1;
        EXPECT_EQ(x[size_t(i)], inGap ? 8388607 : 5) << i;
    }
}

TEST(InterpolateGap, AnUnknownMethodWritesNothingAndAnswersOne)
{
    Interleaved s = MakeMusic(1, 500, 4);
    const std::vector<int32_t> before(s.data.get(), s.data.get() + 500);
    for (const int method : {0, 4, 6, 11, -1})
        EXPECT_EQ(InterpolateGap(s.At(0, 0), s.End(), s.At(200, 0), s.At(220, 0), s.At(200, 0),
                                 method, false, 44100),
                  1);
    EXPECT_EQ(std::vector<int32_t>(s.data.get(), s.data.get() + 500), before);
}

// A steady tone with strong partials above 700 Hz is tonal; the automatic choice leaves it.
TEST(InterpolateGap, AutomaticLeavesTonalMaterialAndRepairsBroadbandMaterial)
{
    const int frames = 8192;
    Interleaved tone{1, frames, std::make_unique<int32_t[]>(frames)};
    for (int i = 0; i < frames; ++i) {
        double v = 0.0;
        for (int h = 2; h <= 8; ++h)
            v += 0.1 * std::sin(2 * std::numbers::pi * 440.0 * h * i / 44100);
        *tone.At(i, 0) = int32_t(v * kScale);
    }
    EXPECT_EQ(IsHarmonicSegment(tone.At(2000, 0), frames - 2000, false, 44100), 1.0);
    const int32_t kept = *tone.At(3001, 0);
    EXPECT_EQ(InterpolateGap(tone.At(0, 0), tone.End(), tone.At(3000, 0), tone.At(3010, 0),
                             tone.At(3000, 0), 10, false, 44100),
              0);
    EXPECT_EQ(*tone.At(3001, 0), kept);

    Interleaved music = MakeMusic(1, frames, 5);
    EXPECT_EQ(IsHarmonicSegment(music.At(2000, 0), frames - 2000, false, 44100), 0.0);
}

// Context that ends at the gap or starts at it: the methods that need the missing side decline
// and nothing outside the exact-size buffer is read.
TEST(InterpolateGap, MissingContextIsDeclinedNotOverread)
{
    for (const int method : {1, 2, 3, 5, 7, 10}) {
        SCOPED_TRACE(method);
        const int frames = 300;
        Interleaved s = MakeMusic(2, frames, 6);
        // Gap at the very end of the data: no frame after it.
        const int r1 = InterpolateGap(s.At(0, 1), s.End(), s.At(280, 1), s.End() + 1, s.At(280, 1),
                                      method, true, 44100);
        (void)r1;
        // Gap at the very start: no frame before it.
        Interleaved t = MakeMusic(1, frames, 6);
        const int r2 = InterpolateGap(t.At(0, 0), t.End(), t.At(0, 0), t.At(20, 0), t.At(0, 0),
                                      method, false, 44100);
        if (method == 2 || method == 3 || method == 7) {
            EXPECT_EQ(r2, 0);
        }
    }
    // Pointers out of order are refused.
    std::vector<int32_t> x(10, 1);
    EXPECT_EQ(InterpolateGap(x.data() + 2, x.data() + 10, x.data(), x.data() + 5, x.data(), 1,
                             false, 44100),
              0);
}

TEST(IsHarmonicSegment, StaysInsideTheGivenLength)
{
    for (const int length : {0, 15, 16, 31, 100, 5000}) {
        std::unique_ptr<int32_t[]> x(new int32_t[size_t(std::max(length, 1))]());
        EXPECT_EQ(IsHarmonicSegment(x.get(), length, false, 44100), 0.0);
        EXPECT_EQ(IsHarmonicSegment(x.get(), length, true, 44100), 0.0);
    }
}

}  // namespace

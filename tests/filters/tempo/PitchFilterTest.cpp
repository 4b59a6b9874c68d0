// tests/filters/tempo/PitchFilterTest.cpp — the change of speed: no change gives the input itself;
// a constant speed s gives round(n / s) frames; a course from 0 to -50 % ends at half speed
// whatever the sample width; double speed halves the length; speeds beyond the dialog's range are
// held at its ends; selective filtering appends the unchanged rest.
#include "filters/tempo/PitchFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include "TempoSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kRate = 44100;
constexpr int kChangeSpeedType = 21;

COvFilter::FilterParams Speeds(int start, int end)
{
    return {start, end, 0, 25, 0, 75, 0, 2, 0, 0, 0};
}

FilterRunResult_ ChangeSpeed(CPitchFilter& filter, const TestAudio& in,
                             FilterRunOptions options = {})
{
    options.filterType = kChangeSpeedType;
    return RunFilterOnAudio(filter, in, TestFolder(), options);
}

TEST(PitchFilter, NoChangeGivesTheInputItself)
{
    const TestAudio in = MakeTestAudio({SeededNoise(7000, 0.5, 1), SeededNoise(7000, 0.5, 2)});
    CPitchFilter filter;
    filter.SetParams(Speeds(0, 0));
    const auto run = ChangeSpeed(filter, in);
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.output.samples, in.samples);
}

// The output's length is the range's length over the speed, rounded; the first output frame
// is the range's first frame.
TEST(PitchFilter, AConstantSpeedGivesTheRoundedExactLength)
{
    const int frames = 10007;
    const TestAudio in = MakeTestAudio({SeededNoise(frames, 0.5, 3)});
    for (int speed : {2500, -2500, -5000, 10000, 3, -3, 1234}) {
        SCOPED_TRACE(speed);
        CPitchFilter filter;
        filter.SetParams(Speeds(speed, speed));
        const auto run = ChangeSpeed(filter, in);
        ASSERT_EQ(run.result, 0);
        EXPECT_EQ(run.output.Frames(), std::lround(frames / (1 + speed / 10000.0)));
        EXPECT_EQ(run.output.samples[0], in.samples[0]);
    }
}

TEST(PitchFilter, ASlowingCourseEndsAtHalfSpeedAtEveryWidth)
{
    const int frames = 2 * kRate;
    for (int bits : {8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        const TestAudio in = MakeTestAudio({SumOfTones({{1000, 0.8}}, frames)}, bits);
        CPitchFilter filter;
        filter.SetParams(Speeds(0, -5000));
        const auto run = ChangeSpeed(filter, in);
        ASSERT_EQ(run.result, 0);
        // Speed 1 - t/2 over the range: 2 ln 2 output frames per input frame on average.
        const int n = run.output.Frames();
        EXPECT_NEAR(n, frames * 2 * std::log(2.0), frames * 0.01);
        const auto y = run.output.Channel(0);
        EXPECT_NEAR(ToneFrequency(y, 0, 2000, kRate), 1000, 10);
        EXPECT_NEAR(ToneFrequency(y, n - 2000, n, kRate), 500, 10);
    }
}

TEST(PitchFilter, DoubleSpeedHalvesTheLengthAndRaisesAnOctave)
{
    const int frames = kRate;
    const TestAudio in = MakeTestAudio({SumOfTones({{440, 0.5}}, frames)}, 16);
    CPitchFilter filter;
    filter.SetParams(Speeds(10000, 10000));
    const auto run = ChangeSpeed(filter, in);
    ASSERT_EQ(run.result, 0);
    EXPECT_NEAR(run.output.Frames(), frames / 2, 2);
    EXPECT_NEAR(ToneFrequency(run.output.Channel(0), 100, frames / 2 - 100, kRate), 880, 2);
}

TEST(PitchFilter, SpeedsBeyondTheRangeAreHeldAtItsEnds)
{
    const int frames = 20000;
    const TestAudio in = MakeTestAudio({SumOfTones({{440, 0.5}}, frames)});
    struct Case {
        int speed;
        double lengthFactor;
    };
    for (const Case c : {Case{-10000, 2.0}, Case{-2000000000, 2.0}, Case{50000, 0.5}}) {
        SCOPED_TRACE(c.speed);
        CPitchFilter filter;
        filter.SetParams(Speeds(c.speed, c.speed));
        const auto run = ChangeSpeed(filter, in);
        ASSERT_EQ(run.result, 0);
        EXPECT_NEAR(run.output.Frames(), frames * c.lengthFactor, 3);
    }
}

TEST(PitchFilter, SelectiveFilteringAppendsTheUnchangedRest)
{
    const int frames = 30000, start = 6000, end = 20000;  // frames
    const TestAudio in = MakeTestAudio({SeededNoise(frames, 0.5, 5), SeededNoise(frames, 0.5, 6)});
    CPitchFilter filter;
    filter.SetParams(Speeds(10000, 10000));
    FilterRunOptions options;
    options.selective = true;
    options.startByte = uint32_t(start * 4);
    options.endByte = uint32_t(end * 4);
    const auto run = ChangeSpeed(filter, in, options);
    ASSERT_EQ(run.result, 0);
    const int n = run.output.Frames();
    const int rest = frames - end;
    EXPECT_NEAR(n, start + (end - start) / 2 + rest, 2);
    for (int i = 0; i < 2 * start; ++i)
        ASSERT_EQ(run.output.samples[size_t(i)], in.samples[size_t(i)]) << i;
    for (int i = 0; i < 2 * rest; ++i)
        ASSERT_EQ(run.output.samples[size_t(2 * (n - rest) + i)], in.samples[size_t(2 * end + i)])
            << i;
}

}  // namespace

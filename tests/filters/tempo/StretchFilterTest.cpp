// tests/filters/tempo/StretchFilterTest.cpp — stretch and squish: SoundTouch lengthens and shifts
// pitch, the legacy engine lengthens beyond twice, and settings that give no output are refused at
// Begin instead of running.
#include "filters/tempo/StretchFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include "TempoSignals.h"

#include <gtest/gtest.h>

namespace {

constexpr int kStretchRate = 44100;

COvFilter::FilterParams StretchParams(int length, int second, int overlap, int legacy)
{
    return {length, second, overlap, legacy, 0, 0, 0, 0, 0, 0, 0};
}

struct LengthCase {
    const char* name;
    COvFilter::FilterParams params;
    double factor;
};
// clang-format off
const LengthCase kLengthCases[] = {
    {"SoundTouch x2",     StretchParams(2000,  0,   0, 0), 2.0},
    {"SoundTouch x0.5",   StretchParams(500,   0,   0, 0), 0.5},
    {"legacy x2",         StretchParams(2000, 500, 500, 1), 2.0},
    {"legacy x3",         StretchParams(3000, 500, 500, 1), 3.0},
    {"legacy x0.6",       StretchParams(600,  400, 300, 1), 0.6},
};
// clang-format on

TEST(StretchFilter, LengthFollowsTheFactorWithinOnePercent)
{
    const int frames = 3 * kStretchRate;
    for (int channels : {1, 2}) {
        const TestAudio in = MakeTestAudio(
            std::vector<std::vector<double>>(size_t(channels), SumOfTones({{440, 0.4}}, frames)));
        for (const LengthCase& c : kLengthCases) {
            SCOPED_TRACE(testing::Message() << c.name << ", channels " << channels);
            CStretchFilter filter;
            filter.SetParams(c.params);
            const auto run = RunFilterOnAudio(filter, in, TestFolder());
            ASSERT_EQ(run.result, 0);
            EXPECT_NEAR(run.output.Frames(), frames * c.factor, frames * c.factor * 0.01);
            // The tone keeps its pitch in the middle of the result. The legacy engine joins its
            // frames without aligning their phases, which spreads the tone over sidebands a hop
            // rate apart: there the loudest frequency stays near it (a speed change would move
            // it an octave).
            const int n = run.output.Frames();
            const auto y = run.output.Channel(0);
            if (c.params[3] == 0)
                EXPECT_NEAR(ToneFrequency(y, n / 4, 3 * n / 4, kStretchRate), 440, 5);
            else
                EXPECT_NEAR(PeakFrequency(y, 200, 900, 2, kStretchRate, n / 4, 3 * n / 4), 440, 45);
        }
    }
}

TEST(StretchFilter, TwelveSemitonesUpDoublesAToneAtEqualLength)
{
    const int frames = 2 * kStretchRate;
    const TestAudio in = MakeTestAudio({SumOfTones({{300, 0.4}}, frames)});
    CStretchFilter filter;
    filter.SetParams(StretchParams(1000, 1200, 0, 0));
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    const int n = run.output.Frames();
    EXPECT_NEAR(n, frames, frames * 0.01);
    const auto y = run.output.Channel(0);
    EXPECT_NEAR(ToneFrequency(y, n / 4, 3 * n / 4, kStretchRate), 600, 5);
}

TEST(StretchFilter, SettingsWithoutOutputAreRefusedAtBegin)
{
    const TestAudio in = MakeTestAudio({SeededNoise(5000, 0.5, 3)});
    const COvFilter::FilterParams refused[] = {
        StretchParams(0, 0, 0, 0),          // no length
        StretchParams(-1000, 500, 500, 1),  // negative length, legacy
        StretchParams(1000, 0, 500, 1),     // no frame
        StretchParams(1000, 500, 0, 1),     // no overlap: hops of zero
    };
    for (const auto& p : refused) {
        SCOPED_TRACE(testing::Message() << p[0] << " " << p[1] << " " << p[2] << " " << p[3]);
        TestMessages().Clear();
        CStretchFilter filter;
        filter.SetParams(p);
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        EXPECT_NE(run.result, 0);
        EXPECT_EQ(TestMessages().Shown().size(), 1u);
    }
}

TEST(StretchFilter, ExtremeSettingsEnd)
{
    const TestAudio in = MakeTestAudio({SeededNoise(4001, 0.5, 9), SeededNoise(4001, 0.5, 8)});
    const int values[] = {1, 2147483647, -2147483647 - 1, 1 << 20, 95};
    for (int legacy : {0, 1})
        for (int length : values)
            for (int second : values) {
                SCOPED_TRACE(testing::Message() << legacy << " " << length << " " << second);
                CStretchFilter filter;
                filter.SetParams(StretchParams(length, second, second, legacy));
                const auto run = RunFilterOnAudio(filter, in, TestFolder());
                if (run.result == 0) {
                    EXPECT_LT(run.output.Frames(), 4001 * 101);
                }
            }
}

}  // namespace

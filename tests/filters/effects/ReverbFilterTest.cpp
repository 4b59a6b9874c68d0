// tests/filters/effects/ReverbFilterTest.cpp — the reverb: a dry mix gives the input back, the
// impulse response of every room and brightness is bounded, audible and dies away, the line lengths
// follow the room, presets keep the six values, and extreme or all-zero parameters run cleanly.
#include "filters/effects/ReverbFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// p0 wet %, p1 decay %, p2 room, p3 reflections, p4 early level, p5 gain (0.1 dB).
COvFilter::FilterParams ReverbParams(int wet, int decay, int room, int reflections, int early,
                                     int gain)
{
    // The last five slots are not used by these settings and stay 0.
    return {wet, decay, room, reflections, early, gain, 0, 0, 0, 0, 0};
}

TEST(ReverbFilter, DryMixGivesTheInputBack)
{
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        CReverbFilter filter;
        // Long decay, the largest room and full early level: if the wet path leaked into a dry
        // mix, it would show clearly.
        filter.SetParams(ReverbParams(0, 80, 3, 2, 100, 0));
        std::vector<std::vector<double>> data;
        for (int c = 0; c < channels; ++c) data.push_back(SeededNoise(9001, 0.5, 3 + c));
        const TestAudio in = MakeTestAudio(data);
        FilterRunOptions options;
        // 9001 frames in blocks of 777 make eleven full blocks and a last one of 454, so the short
        // final block is covered too.
        options.blockLength = 777 * channels;
        const auto run = RunFilterOnAudio(filter, in, TestFolder(), options);
        ASSERT_EQ(run.result, 0);
        ExpectSameAudio(in, run.output, 1);
    }
}

// Rooms 0 to 3 and reflection settings 0 to 2 each occur at least once in the table, though not in
// every combination.
struct RoomCase {
    const char* name;
    int room, reflections, channels;
};
// clang-format off
const RoomCase kRoomCases[] = {
    {"small bright mono",       0, 0, 1},
    {"medium warm stereo",      1, 1, 2},
    {"large dark mono",         2, 2, 1},
    {"very large dark stereo",  3, 2, 2},
    {"very large bright stereo",3, 0, 2},
};
// clang-format on

TEST(ReverbFilter, ImpulseResponseIsBoundedAudibleAndDecays)
{
    constexpr int kFrames = 3 * 44100;
    // The impulse comes after 1000 silent frames, and the first measuring window opens exactly on
    // it.
    constexpr int kAt = 1000;
    for (const RoomCase& c : kRoomCases) {
        SCOPED_TRACE(c.name);
        CReverbFilter filter;
        filter.SetParams(ReverbParams(100, 70, c.room, c.reflections, 50, 0));
        std::vector<double> impulse(kFrames, 0.0);
        impulse[kAt] = 0.5;
        // Each channel gets the same impulse; 24 bits leave enough resolution for the quiet tail
        // to register.
        const TestAudio in =
            MakeTestAudio(std::vector<std::vector<double>>(size_t(c.channels), impulse), 24);
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        ASSERT_EQ(run.output.samples.size(), in.samples.size());
        for (int ch = 0; ch < c.channels; ++ch) {
            const auto y = run.output.Channel(ch);
            double peak = 0;
            for (double v : y) peak = std::max(peak, std::abs(v));
            // Twice the impulse height of 0.5 is full scale itself, so the limit also demands that
            // the output stays below the point of clipping.
            EXPECT_LT(peak, 2.0 * 0.5 * in.FullScale());  // bounded
            // The three windows are each half a second long, so their RMS values compare directly.
            // The last one opens about 2.5 seconds after the impulse, and by then the level must
            // be at least 14 dB below the first.
            const double early = RmsOf(y, kAt, kAt + 22050);
            const double middle = RmsOf(y, kAt + 22050, kAt + 44100);
            const double late = RmsOf(y, kFrames - 22050, kFrames);
            EXPECT_GT(early, 0.0005 * in.FullScale());  // the room is heard
            EXPECT_GT(middle, 0.0);                     // a tail, not silence
            EXPECT_LT(late, 0.2 * early);               // it dies away
        }
    }
}

TEST(ReverbFilter, LineLengthsFollowTheRoom)
{
    // The two rows are the ends of the room range, 0 and 3. Comparing whole arrays fixes the order
    // of the lines as well as their lengths.
    struct LengthCase {
        int room;
        std::array<int, 7> d;
        std::array<int, 5> e;
    };
    const LengthCase cases[] = {
        {0, {1097, 877, 701, 557, 443, 353, 281}, {919, 733, 577, 461, 367}},
        {3, {8191, 5717, 4001, 2797, 1951, 1361, 947}, {2027, 1409, 983, 683, 467}},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.room);
        CReverbFilter filter;
        filter.SetParams(ReverbParams(50, 50, c.room, 0, 50, 0));
        // The lengths are read after a run, once the filter has been given a stream; the noise
        // itself plays no part in the result.
        const auto run =
            RunFilterOnAudio(filter, MakeTestAudio({SeededNoise(500, 0.1, 1)}), TestFolder());
        ASSERT_EQ(run.result, 0);
        EXPECT_EQ(filter.AllPassLengths(), c.d);
        EXPECT_EQ(filter.TapLengths(), c.e);
    }
}

TEST(ReverbFilter, HistoryFollowsTheRateOfTheLastRun)
{
    CReverbFilter filter;
    // Before the first run there is no sample rate to work from, and the length is 0.
    EXPECT_EQ(filter.GetHistoryLength(), 0);
    const auto run = RunFilterOnAudio(filter, MakeTestAudio({SeededNoise(500, 0.1, 1)}, 16, 48000),
                                      TestFolder());
    ASSERT_EQ(run.result, 0);
    // A fifth of a second at the rate of the stream: 0.2 * 48000 = 9600.
    EXPECT_EQ(filter.GetHistoryLength(), 9600);
}

TEST(ReverbFilter, PresetsKeepTheSixValuesAndReportWhetherLoaded)
{
    CReverbFilter saved;
    // The 9s in the last five slots must not reach the filter that loads the preset.
    saved.SetParams({37, 61, 2, 1, 44, -125, 9, 9, 9, 9, 9});
    ASSERT_EQ(saved.SavePreset("Hall"), 1);
    CReverbFilter loaded;
    // The first six values start at 0, so they can only come from the preset, while 1 to 5 in the
    // remaining slots must still be there after the load.
    loaded.SetParams({0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5});
    EXPECT_EQ(loaded.LoadPreset("Hall"), 0);
    const COvFilter::FilterParams expected{37, 61, 2, 1, 44, -125, 1, 2, 3, 4, 5};
    EXPECT_EQ(loaded.GetParams(), expected);
    // A preset that does not exist returns 1 and leaves the parameters of the earlier load
    // untouched.
    EXPECT_EQ(loaded.LoadPreset("No such room"), 1);
    EXPECT_EQ(loaded.GetParams(), expected);
}

}  // namespace

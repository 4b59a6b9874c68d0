// tests/filters/basic/MarkSilenceFilterTest.cpp — the silence marker: bursts of noise between
// silences of known lengths; markers fall in the middle of each silence long enough, the spacing
// counts from the last marker placed (also from an earlier run of the same object), and a silence
// still open at the end counts as one too.
#include "filters/basic/MarkSilenceFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kRate = 44100;

// Noise bursts (b) and digital silences (s), seconds each.
struct Segment {
    char kind;
    double seconds;
};
const std::vector<Segment> kRecord = {{'b', 2.0}, {'s', 0.3}, {'b', 1.0}, {'s', 1.0}, {'b', 1.0},
                                      {'s', 2.0}, {'b', 0.5}, {'s', 1.0}, {'b', 0.5}, {'s', 0.6}};
// The middles of the silences at least 0.5 s long, the last one running to the end.
constexpr double kMiddles[] = {3.8, 6.3, 8.3, 9.6};

TestAudio Record(int channels)
{
    std::vector<double> x;
    unsigned seed = 1;
    for (const Segment& s : kRecord) {
        const int n = int(s.seconds * kRate);
        const std::vector<double> part =
            s.kind == 'b' ? SeededNoise(n, 0.5, seed++) : std::vector<double>(size_t(n), 0.0);
        x.insert(x.end(), part.begin(), part.end());
    }
    return MakeTestAudio(std::vector<std::vector<double>>(size_t(channels), x), 16, kRate);
}

struct Marked {
    int result = -1;
    std::vector<double> seconds;
};

// As the program runs it: an analysis run of type 27, which writes no file.
FilterRunResult_ RunMarking(CMarkSilenceFilter& filter, const TestAudio& in)
{
    FilterRunOptions options;
    options.filterType = 27;
    return RunFilterOnAudio(filter, in, TestFolder(), options);
}

Marked MarkSilences(CMarkSilenceFilter& filter, const TestAudio& in, int spacingHundredths)
{
    filter.SetParams({-40, 5, spacingHundredths, 0, 0, 0, 0, 0, 0, 0, 0});
    Marked marked;
    const double bytesPerSecond = 2.0 * kRate * in.channels;
    filter.SetMarkerSink([&](uint32_t byte) {
        marked.seconds.push_back(byte / bytesPerSecond);
        return true;
    });
    marked.result = RunMarking(filter, in).result;
    return marked;
}

TEST(MarkSilenceFilter, MarksTheMiddleOfEachLongSilence)
{
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        CMarkSilenceFilter filter;
        const Marked m = MarkSilences(filter, Record(channels), 0);
        ASSERT_EQ(m.result, 0);
        ASSERT_EQ(m.seconds.size(), std::size(kMiddles));
        for (size_t i = 0; i < m.seconds.size(); ++i)
            EXPECT_NEAR(m.seconds[i], kMiddles[i], 0.04) << i;  // the envelope's decay
        EXPECT_EQ(filter.GetMarkerCount(), 4);
    }
}

TEST(MarkSilenceFilter, SpacingCountsFromTheLastMarkerEvenAcrossRuns)
{
    CMarkSilenceFilter filter;
    const TestAudio in = Record(1);
    // 4 s: the second silence ends 3.5 s after the first marker; the third 5 s after it.
    const Marked first = MarkSilences(filter, in, 400);
    ASSERT_EQ(first.seconds.size(), 2u);
    EXPECT_NEAR(first.seconds[0], kMiddles[0], 0.04);
    EXPECT_NEAR(first.seconds[1], kMiddles[2], 0.04);
    // The same object again: every silence ends within 4 s of the last marker of the first run.
    const Marked second = MarkSilences(filter, in, 400);
    ASSERT_EQ(second.result, 0);
    EXPECT_TRUE(second.seconds.empty());
    EXPECT_EQ(filter.GetMarkerCount(), 0);
}

TEST(MarkSilenceFilter, AMarkerNobodyTakesIsNotCounted)
{
    CMarkSilenceFilter filter;
    filter.SetParams({-40, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    int asked = 0;
    filter.SetMarkerSink([&](uint32_t) { return ++asked, false; });  // no recording window
    ASSERT_EQ(RunMarking(filter, Record(1)).result, 0);
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(filter.GetMarkerCount(), 0);
    // Without a sink nothing is placed either, and the run still ends normally.
    CMarkSilenceFilter alone;
    alone.SetParams({-40, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(RunMarking(alone, Record(1)).result, 0);
    EXPECT_EQ(alone.GetMarkerCount(), 0);
}

}  // namespace

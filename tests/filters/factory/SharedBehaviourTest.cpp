// tests/filters/factory/SharedBehaviourTest.cpp — what every filter the factory builds shares,
// checked once over the factory table: the parameters saved as a preset are the ones loaded back (a
// missing preset changes nothing), a bypassed filter writes its input back exactly, and every
// parameter at the ends of its integer range (and a few values past any window's range) gives a run
// that ends normally with output as long as the input and inside the file's scale.
#include "filters/framework/FilterFactory.h"
#include "filters/framework/OvFilter.h"
#include "filters/noise/ContNoiseFilter.h"
#include "tests/filters/support/FilterHarness.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

// Settings a filter is run at, beside its constructor's: values away from the defaults, so a
// parameter the preset drops shows. A type without a row is checked at its defaults only.
struct SharedCase {
    const char* name;
    int type;
    COvFilter::FilterParams params;
};
// clang-format off
const SharedCase kSharedCases[] = {
    {"average, difference",          2, {0, 33, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
    {"median, rank",                 6, {3, 9, -40, 0, 0, 1, 0, 0, 0, 0, 0}},
    {"band-pass",                   11, {1, 300, 3400, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"high-pass",                   12, {3, 80, 0, 0, 1, 1, 0, 0, 0, 0, 0}},
    {"notch, slot 1",               13, {0, 50, 25, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"impulse, vinyl, predicting",  15, {1000, 10, 1, 0, 0, 1, 0, 0, 0, 0, 0}},
    {"low-pass",                    19, {2, 1234, 0, 0, 1, 1, 7, 0, 0, 0, 0}},
    {"harmonic reject, residue",    22, {500, 35, 15, 1, 1, 0, 0, 0, 0, 0, 0}},
    {"valve, fat bass, gated",      24, {33, 25, -70, 91, 11, 3, 0, 250, 0, 1, 0}},
    {"blender, crossover",          29, {22, 177, 1, 250, 1, 0, 0, 0, 0, 0, 0}},
    {"brick wall, band",            31, {300, 3400, 2047, 2, 0, 0, 0, 0, 0, 0, 0}},
    {"stretch, SoundTouch",         35, {1500, 300, 500, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"stretch, legacy engine",      35, {1500, 500, 500, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"de-clipper",                  37, {50, 3, 0, 100, 0, 0, 0, 0, 0, 0, 0}},
    {"EZ impulse",                  43, {500, 600, 1, 300, 0, 0, 0, 0, 0, 0, 0}},
    {"EZ clean",                    49, {500, 600, 20, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"auto hum",                    50, {2, 11, 12, 13, 0, 0, 0, 0, 0, 0, 0}},
    {"echo, two taps",              53, {2500, 22, 5000, 33, 44, 55, 3, 0, 0, 0, 0}},
    {"EZ enhancer",                 55, {20, 20, -200, 100, 300, 0, 0, 0, 0, 0, 0}},
    {"phono, shellac",              57, {1, 3, -25, 40, 15, -35, 150, 1, 1, 0, 0}},
    {"EZ forensics, adaptive",      58, {0, 0, 8192, 1000, 1000, 50, 0, 0, 0, 0, 0}},
    {"EZ forensics, noise",         58, {1, 0, 8192, 1000, 1000, 50, 0, 0, 0, 0, 0}},
};
// clang-format on

// Types left out of a property, and why; their own tests cover what they do instead.
struct LeftOut {
    int type;
    const char* why;
};
// clang-format off
const LeftOut kNoRoundTrip[] = {
    {45, "its presets are the adapter library's saved chains"},
    {55, "its own values are the stages' only once set; a load reports the stages' values"},
    {58, "its own values are the stages' only once set; a load reports the stages' values"},
};
const LeftOut kNoExtremeRun[] = {
    {45, "its parameters reach no code: every block goes to the plug-in window of the dialogs "
         "layer, which runs it with real plug-ins (tests/dialogs/batch, tests/dialogs/chain)"},
};
// Settings these refuse at Begin, with a message, instead of running.
const LeftOut kRefusesSettings[] = {
    {35, "a length, frame or overlap of zero or less gives no output"},
};
// The extreme run checks everything but the output's length for these.
const LeftOut kOwnLength[] = {
    { 0, "it converts the format: a mono input may come out stereo"},
    { 9, "it writes whole analysis frames"},
    {21, "it changes the length"},
    {27, "it marks silence and writes no audio"},
    {35, "it changes the length"},
};
const LeftOut kNoBypassCopy[] = {
    { 0, "it converts the format"},
    { 8, "it runs only with a noise print"},
    { 9, "it writes whole analysis frames"},
    {21, "it changes the length"},
    {27, "it marks silence and writes no audio"},
    {45, "it runs only through the adapter library"},
};
// clang-format on

const char* WhyLeftOut(std::span<const LeftOut> rows, int type)
{
    for (const LeftOut& row : rows)
        if (row.type == type) return row.why;
    return nullptr;
}

std::unique_ptr<COvFilter> Make(int type)
{
    COvFilter* filter = nullptr;
    if (CreateFilter(type, &filter) != 1) return nullptr;
    return std::unique_ptr<COvFilter>(filter);
}

// A filter as its window would hand it to a run: the noise filter runs only with a noise print
// (a flat one here, as Sample Noise would store over white noise).
std::unique_ptr<COvFilter> MakeReadyToRun(int type)
{
    auto filter = Make(type);
    if (auto* noise = dynamic_cast<CContNoiseFilter*>(filter.get())) {
        const std::vector<double> print(2048, 1e6);
        EXPECT_TRUE(noise->SetNoisePrint(print.data(), print.data(), int(print.size()), false));
    }
    return filter;
}

// Frames per channel of the extreme runs: shorter for the slowest filters under the sanitizers,
// longer for the hum filter, whose 8192-sample frames must turn over more than once.
int ExtremeRunFrames(int type)
{
    // clang-format off
    struct Row { int type, frames; };
    static constexpr Row kRows[] = {
        { 2, 3001}, { 6, 3001}, { 7, 3001}, { 8, 3001}, {15, 3001}, {20, 3001}, {22, 20011},
        {23, 3001}, {25, 3001}, {26, 2001}, {30, 2001}, {31, 3001}, {46, 2001}, {51, 2001},
        {53, 3001}, {57, 3001},
    };
    // clang-format on
    for (const Row& row : kRows)
        if (row.type == type) return row.frames;
    return 9001;
}

// One filter as built, then once per row of its type with the row's parameters applied.
std::vector<std::pair<std::string, std::unique_ptr<COvFilter>>> Variants(int type)
{
    std::vector<std::pair<std::string, std::unique_ptr<COvFilter>>> variants;
    variants.emplace_back("defaults", Make(type));
    for (const SharedCase& c : kSharedCases) {
        if (c.type != type) continue;
        auto filter = Make(type);
        if (filter) filter->SetParams(c.params);
        variants.emplace_back(c.name, std::move(filter));
    }
    return variants;
}

std::vector<int> BuiltTypes()
{
    std::vector<int> types;
    for (const FilterEntry& row : FilterTable())
        if (row.outcome == FilterOutcome::kBuild) types.push_back(row.type);
    return types;
}

std::string TypeName(const testing::TestParamInfo<int>& info)
{
    return "type" + std::to_string(info.param);
}

// Two channels of tones and noise; one of noise; one of a clipped tone with clicks, the damage
// the restoration filters look for. Odd lengths, run in blocks that do not divide them.
std::vector<TestAudio> Signals()
{
    const int frames = 12001;
    std::vector<std::vector<double>> stereo;
    for (int c = 0; c < 2; ++c)
        stereo.push_back(
            Plus(SumOfTones({{110, 0.3}, {3300, 0.2}}, frames), SeededNoise(frames, 0.1, 40 + c)));
    std::vector<double> damaged = SumOfTones({{300, 0.8}}, 7001);
    for (double& v : damaged) v = std::clamp(v, -0.5, 0.5);
    for (int at : {1, 50, 300, 2500, 6999}) damaged[size_t(at)] = at % 2 ? 0.95 : -0.95;
    return {MakeTestAudio(stereo), MakeTestAudio({SeededNoise(9001, 0.5, 3)}),
            MakeTestAudio({damaged})};
}

class EveryFilter : public testing::TestWithParam<int> {};

TEST_P(EveryFilter, PresetsRoundTrip)
{
    if (const char* why = WhyLeftOut(kNoRoundTrip, GetParam())) GTEST_SKIP() << why;
    for (auto& [name, saved] : Variants(GetParam())) {
        SCOPED_TRACE(name);
        ASSERT_NE(saved, nullptr);
        ASSERT_EQ(saved->SavePreset("Round"), 1);
        auto loaded = Make(GetParam());
        ASSERT_EQ(loaded->LoadPreset("Round"), 0);
        EXPECT_EQ(loaded->GetParams(), saved->GetParams());
        EXPECT_EQ(loaded->LoadPreset("Missing"), 1);
        EXPECT_EQ(loaded->GetParams(), saved->GetParams());
    }
}

TEST_P(EveryFilter, BypassGivesTheInputBack)
{
    if (const char* why = WhyLeftOut(kNoBypassCopy, GetParam())) GTEST_SKIP() << why;
    for (const TestAudio& in : Signals()) {
        SCOPED_TRACE(in.channels);
        for (auto& [name, filter] : Variants(GetParam())) {
            SCOPED_TRACE(name);
            ASSERT_NE(filter, nullptr);
            filter->SetBypass(true);
            FilterRunOptions options;
            options.blockLength = 1234;
            const auto run = RunFilterOnAudio(*filter, in, TestFolder(), options);
            ASSERT_EQ(run.result, 0);
            ExpectSameAudio(in, run.output, 0);
        }
    }
}

// Every parameter at once at each value, in mono and stereo, in blocks that divide nothing: the
// run ends normally (AddressSanitizer and UBSan watch it) and writes samples inside the file's
// scale, as many as it read.
TEST_P(EveryFilter, ExtremeParametersRunCleanly)
{
    if (const char* why = WhyLeftOut(kNoExtremeRun, GetParam())) GTEST_SKIP() << why;
    const int extremes[] = {0, -1, 1, -2147483647 - 1, 2147483647, 1 << 20, 95};
    const int frames = ExtremeRunFrames(GetParam());
    const bool ownLength = WhyLeftOut(kOwnLength, GetParam()) != nullptr;
    const bool mayRefuse = WhyLeftOut(kRefusesSettings, GetParam()) != nullptr;
    for (int channels : {1, 2}) {
        const TestAudio in = MakeTestAudio(
            std::vector<std::vector<double>>(size_t(channels), SeededNoise(frames, 0.3, 7)));
        for (int value : extremes) {
            for (int block : {1001, 334}) {
                SCOPED_TRACE(testing::Message() << "channels " << channels << " value " << value
                                                << " block " << block);
                auto filter = MakeReadyToRun(GetParam());
                ASSERT_NE(filter, nullptr);
                COvFilter::FilterParams params;
                params.fill(value);
                filter->SetParams(params);
                FilterRunOptions options;
                options.blockLength = block * channels;
                TestMessages().Clear();
                const auto run = RunFilterOnAudio(*filter, in, TestFolder(), options);
                if (mayRefuse && run.result != 0) {
                    EXPECT_EQ(TestMessages().Shown().size(), 1u) << "refused with its message";
                    continue;
                }
                EXPECT_EQ(run.result, 0);
                EXPECT_TRUE(TestMessages().Shown().empty());
                if (!ownLength) {
                    EXPECT_EQ(run.output.samples.size(), in.samples.size());
                }
                if (run.output.samples.empty()) continue;
                const auto [low, high] =
                    std::minmax_element(run.output.samples.begin(), run.output.samples.end());
                EXPECT_GE(*low, -run.output.FullScale());
                EXPECT_LT(*high, run.output.FullScale());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FactoryTable, EveryFilter, testing::ValuesIn(BuiltTypes()), TypeName);

}  // namespace

// tests/filters/chain/FilterChainTest.cpp — the multi-filter chain over the real block loop with
// real filters: an empty chain copies its input bit for bit, look-ahead-free filters equal the same
// filters run one after another, look-ahead filters change clean material no more at block edges,
// tails pass downstream in order, File Conversion nodes decide every stage's width and the
// destination's, and a node that fails in Process, at its End or while a tail passes fails the run
// (string 190).
#include "ChainFilterTypes.h"
#include "engine/RunGlobals.h"
#include "filters/chain/FilterChain.h"
#include "filters/framework/FilterFactory.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "tests/filters/chain/ChainProbe.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Music-like material: a few tones and quiet noise, 24-bit so that a file between two single
// runs holds exactly what a stage buffer holds.
TestAudio ChainMusic(int channels, int frames, int bits = 24)
{
    std::vector<std::vector<double>> data;
    for (int ch = 0; ch < channels; ++ch)
        data.push_back(
            Plus(SumOfTones({{220.0 + 110 * ch, 0.2}, {1250.0, 0.1}, {5200.0, 0.05}}, frames),
                 SeededNoise(frames, 0.01, 7u + unsigned(ch))));
    return MakeTestAudio(data, bits);
}

std::unique_ptr<COvFilter> MakeByType(int type)
{
    COvFilter* filter = nullptr;
    CreateFilter(type, &filter);
    return std::unique_ptr<COvFilter>(filter);
}

// A chain whose probes (type 900) log into log; each new probe gets the next number.
void AddProbeMaker(CFilterChain& chain, ChainProbeLog* log, std::vector<CChainProbe*>* made)
{
    chain.SetNodeFilterMaker(CChainProbe::kType, [log, made](int) {
        auto probe = std::make_unique<CChainProbe>(int(made->size()) + 1, log);
        made->push_back(probe.get());
        return std::unique_ptr<COvFilter>(std::move(probe));
    });
}

bool ShowedCannotWrite()
{
    for (const QString& text : TestMessages().Texts())
        if (text.startsWith(LoadStringId(kStringCannotWriteWave))) return true;  // + file: cause
    return false;
}

}  // namespace

TEST(FilterChain, AnEmptyChainCopiesItsInputBitForBit)
{
    for (const int channels : {1, 2}) {
        for (const int bits : {16, 24}) {
            SCOPED_TRACE(testing::Message() << channels << " channels, " << bits << " bits");
            const TestAudio in = ChainMusic(channels, 23'493, bits);
            CFilterChain chain;
            const auto run = RunChainOnAudio(chain, in, TestFolder());
            ASSERT_EQ(run.result, kRunOk);
            EXPECT_EQ(run.output.channels, channels);
            EXPECT_EQ(run.output.samples, in.samples);
        }
    }
}

TEST(FilterChain, LookaheadFreeFiltersEqualTheSameFiltersRunOneAfterAnother)
{
    const std::vector<std::vector<int>> chains = {
        {kLowPass, kHighPass}, {kFileConversion, kParagraphic, kLowPass}, {kLowPass, kLowPass}};
    for (const int channels : {1, 2}) {
        const TestAudio in = ChainMusic(channels, 30'011);
        for (const auto& types : chains) {
            SCOPED_TRACE(testing::Message()
                         << channels << " channels, " << types.size() << " nodes");
            CFilterChain chain;
            for (const int type : types) ASSERT_GT(chain.InsertType(type), 0);
            // A gain on the conversion node makes it do something.
            if (types[0] == kFileConversion) {
                auto p = chain.Node(1).filter->GetParams();
                p[0] = p[1] = -35;
                p[3] = channels == 2 ? 3 : 0;
                chain.Node(1).filter->SetParams(p);
            }
            TestAudio staged = in;
            for (int i = 1; i <= int(types.size()); ++i) {
                auto single = MakeByType(types[size_t(i - 1)]);
                single->SetParams(chain.Node(i).filter->GetParams());
                const auto step = RunFilterOnAudio(*single, staged, TestFolder());
                ASSERT_EQ(step.result, kRunOk);
                staged = step.output;
            }
            const auto run = RunChainOnAudio(chain, in, TestFolder());
            ASSERT_EQ(run.result, kRunOk);
            EXPECT_EQ(run.output.samples, staged.samples);
        }
    }
}

TEST(FilterChain, LookaheadFiltersChangeCleanMaterialNoMoreAtBlockEdges)
{
    const int frames = 60'000, block = 4096;  // stereo: a block is 2048 frames
    const TestAudio in = ChainMusic(2, frames);
    for (const int lookahead : {kDeClipper, kNarrowCrackle}) {
        SCOPED_TRACE(lookahead);
        CFilterChain chain;
        ASSERT_GT(chain.InsertType(kLowPass), 0);
        ASSERT_GT(chain.InsertType(lookahead), 0);
        auto low = MakeByType(kLowPass);
        low->SetParams(chain.Node(1).filter->GetParams());
        const TestAudio reference = RunFilterOnAudio(*low, in, TestFolder()).output;
        const auto run = RunChainOnAudio(chain, in, TestFolder());
        ASSERT_EQ(run.result, kRunOk);
        ASSERT_EQ(run.output.samples.size(), in.samples.size());
        double edge = 0, rest = 0;
        int edgeCount = 0, restCount = 0;
        for (int k = 4096; k < frames - 4096; ++k) {
            const int distance = std::abs(((k + block / 4) % (block / 2)) - block / 4);
            for (int ch = 0; ch < 2; ++ch) {
                const size_t at = size_t(2 * k + ch);
                const double d = double(run.output.samples[at]) - reference.samples[at];
                (distance < 16 ? edge : rest) += d * d;
                ++(distance < 16 ? edgeCount : restCount);
            }
        }
        const double edgeRms = std::sqrt(edge / edgeCount), restRms = std::sqrt(rest / restCount);
        EXPECT_LE(edgeRms, 1.5 * restRms + 2.0) << "edge " << edgeRms << " elsewhere " << restRms;
    }
}

TEST(FilterChain, TailsPassEveryLaterNodeBeforeTheNextTail)
{
    ChainProbeLog log;
    std::vector<CChainProbe*> probes;
    CFilterChain chain;
    AddProbeMaker(chain, &log, &probes);
    for (int i = 0; i < 3; ++i) ASSERT_GT(chain.InsertType(CChainProbe::kType), 0);
    probes[0]->delay = 5000;
    probes[1]->delay = 301;
    probes[2]->delay = 17;
    const TestAudio in = ChainMusic(2, 9'999, 16);
    const auto run = RunChainOnAudio(chain, in, TestFolder());
    ASSERT_EQ(run.result, kRunOk);
    EXPECT_EQ(run.output.samples, in.samples);  // every delay gives back all it held, in order
    EXPECT_EQ(log.text, "E1 P2 P3 E2 P3 E3 ");
}

TEST(FilterChain, FileConversionNodesSetEveryStageWidthAndTheDestinations)
{
    struct Case {
        int sourceChannels;
        std::vector<int> modes;  // one File Conversion node per mode
        int runMode, outputChannels;
    };
    // clang-format off
    const Case cases[] = {
        {1, {0},    0, 1}, {1, {1},    1, 2}, {1, {2},    0, 1},
        {2, {1},    3, 2}, {2, {2},    2, 1}, {2, {4},    4, 1}, {2, {5}, 5, 1},
        {2, {6},    6, 1}, {2, {8},    3, 2}, {2, {3},    3, 2}, {2, {9}, 3, 2},
        {1, {1, 2}, 0, 1}, {2, {4, 1}, 3, 2}, {2, {2, 5}, 2, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceChannels << " channels, first mode "
                                        << c.modes[0] << ", " << c.modes.size() << " nodes");
        CFilterChain chain;
        for (const int mode : c.modes) {
            const int at = chain.InsertType(kFileConversion);
            ASSERT_GT(at, 0);
            auto p = chain.Node(at).filter->GetParams();
            p[3] = mode;
            chain.Node(at).filter->SetParams(p);
        }
        EXPECT_EQ(int(chain.RunChannelMode(c.sourceChannels)), c.runMode);
        const TestAudio in = ChainMusic(c.sourceChannels, 7'001, 16);
        FilterRunOptions options;
        options.channelMode = int(chain.RunChannelMode(c.sourceChannels));
        const auto run = RunChainOnAudio(chain, in, TestFolder(), options);
        ASSERT_EQ(run.result, kRunOk);
        EXPECT_EQ(run.output.channels, c.outputChannels);
        EXPECT_EQ(run.output.Frames(), in.Frames());
    }
}

TEST(FilterChain, ANodeFailureFailsTheRun)
{
    struct Case {
        const char* name;
        int failingNode;  // 0 or 1 of two probes
        int failProcessAt;
        bool failEnd;
        int64_t outputLimit;  // > 0: the destination fills up
    };
    const Case cases[] = {
        {"first node's Process", 0, 2, false, 0},
        {"second node's Process", 1, 3, false, 0},
        {"second node's End", 1, -1, true, 0},
        {"the tail passing into a full file", 0, -1, false, 44 + 2 * 2 * 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMessages().Clear();
        ChainProbeLog log;
        std::vector<CChainProbe*> probes;
        CFilterChain chain;
        AddProbeMaker(chain, &log, &probes);
        chain.InsertType(CChainProbe::kType);
        chain.InsertType(CChainProbe::kType);
        probes[0]->delay = 2 * 6000;  // the first node holds its last 6000 frames as a tail
        probes[size_t(c.failingNode)]->failProcessAt = c.failProcessAt;
        probes[size_t(c.failingNode)]->failEnd = c.failEnd;
        FilterRunOptions options;
        options.outputLimitBytes = c.outputLimit;
        const auto run = RunChainOnAudio(chain, ChainMusic(2, 10'000, 16), TestFolder(), options);
        EXPECT_EQ(run.result, kRunWriteFailed);
        EXPECT_TRUE(ShowedCannotWrite());
        EXPECT_FALSE(QFileInfo::exists(TestFolder() + "/out.wav"));     // no half-written result
        for (CChainProbe* probe : probes) EXPECT_TRUE(probe->Ended());  // every node was ended
    }
}

// tests/filters/composite/CompositeFilterTest.cpp — the composites run through the block loop: they
// keep the length, change clean material no more at block edges than elsewhere, restore the channel
// left alone bit for bit, equal their stages run one after another (EZ Enhancer), and fail when the
// destination fills up, in Process and in the drain.
#include "engine/RunGlobals.h"
#include "engine/WaveBuffer.h"
#include "filters/clicks/ClickFilter.h"
#include "filters/clicks/CrackleFilter.h"
#include "filters/composite/EzCleanFilter.h"
#include "filters/composite/EzClickFilter.h"
#include "filters/composite/EzEnhanceFilter.h"
#include "filters/composite/EzForensicFilter.h"
#include "filters/effects/CompressorFilter.h"
#include "filters/effects/EnhancerFilter.h"
#include "filters/effects/TubeFilter.h"
#include "filters/noise/ContNoiseFilter.h"
#include "tests/filters/clicks/ClickSignals.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using MakeComposite = std::function<std::unique_ptr<COvFilter>()>;

// The tests call make anew for each run, so a filter starts without state left over from an
// earlier range, channel choice or size limit.
struct Composite {
    const char* name;
    MakeComposite make;
};

// Each composite at the settings its window starts with.
std::unique_ptr<COvFilter> Clean()
{
    auto f = std::make_unique<CEzCleanFilter>();
    f->SetParams({500, 600, 20, 1, 0, 0, 0, 0, 0, 0, 0});
    return f;
}
std::unique_ptr<COvFilter> Impulse()
{
    auto f = std::make_unique<CEzClickFilter>();
    f->SetParams({500, 600, 1, 300, 0, 0, 0, 0, 0, 0, 0});
    return f;
}
std::unique_ptr<COvFilter> Enhancer()
{
    auto f = std::make_unique<CEzEnhanceFilter>();
    f->SetParams({20, 20, -200, 100, 300, 0, 0, 0, 0, 0, 0});
    return f;
}
// middle goes in as the first parameter and the rest stays fixed, so the two forensic entries in
// the table differ in that value alone.
std::unique_ptr<COvFilter> Forensics(int middle)
{
    auto f = std::make_unique<CEzForensicFilter>();
    f->SetParams({middle, 0, 8192, 1000, 1000, 50, 0, 0, 0, 0, 0});
    return f;
}

// Forensics takes an argument and so does not fit MakeComposite directly; the small lambdas bind 0
// or 1 to it.
const Composite kComposites[] = {
    {"EZ Clean", Clean},
    {"EZ Impulse", Impulse},
    {"EZ Enhancer", Enhancer},
    {"EZ Forensics, adaptive", [] { return Forensics(0); }},
    {"EZ Forensics, noise", [] { return Forensics(1); }},
};

// Channel c is generated from seed 11 + c, so left and right differ and a mix-up of channels would
// show. The default gain brings the material down to roughly 0.3 of full scale.
TestAudio Music(int channels, int frames, int bits = 16, double gain = 0.5)
{
    std::vector<std::vector<double>> data;
    for (int c = 0; c < channels; ++c) {
        std::vector<double> x = MusicLike(frames, 44100, unsigned(11 + c));
        for (double& v : x) v *= gain;
        data.push_back(x);
    }
    return MakeTestAudio(data, bits);
}

TEST(Composites, KeepTheLengthOfEveryRange)
{
    // 40011 frames are 13 blocks of 3001 and a rest of 998, and the inner range of 29877 frames
    // leaves a rest too, so both ranges end in a partly filled block.
    const int frames = 40011;
    struct Range {
        const char* name;
        int first, last;
    };  // frames, last exclusive
    const Range ranges[] = {{"whole file", 0, frames}, {"inner range", 1234, 31111}};
    for (int channels : {1, 2}) {
        const TestAudio in = Music(channels, frames);
        for (const Composite& c : kComposites)
            for (const Range& r : ranges) {
                SCOPED_TRACE(testing::Message() << c.name << ", " << r.name << ", " << channels);
                auto filter = c.make();
                FilterRunOptions options;
                // Block lengths count samples over all channels, so this is 3001 frames in mono as
                // in stereo.
                options.blockLength = channels * 3001;
                // Range limits are byte offsets into 16-bit samples: frame 1234 begins at byte
                // 2468 in mono and at 4936 in stereo.
                options.startByte = uint32_t(r.first * 2 * channels);
                options.endByte = uint32_t(r.last * 2 * channels);
                const auto run = RunFilterOnAudio(*filter, in, TestFolder(), options);
                ASSERT_EQ(run.result, 0);
                const int expected = r.last - r.first;
                EXPECT_EQ(run.output.Frames(), expected);
            }
    }
}

TEST(Composites, ChangeCleanMaterialNoMoreAtBlockEdgesThanElsewhere)
{
    const int frames = 60000, block = 4096;  // stereo: a block is 2048 frames
    const TestAudio in = Music(2, frames);
    for (const Composite& c : kComposites) {
        SCOPED_TRACE(c.name);
        auto filter = c.make();
        const auto run = RunFilterOnAudio(*filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        ASSERT_EQ(run.output.samples.size(), in.samples.size());
        double edge = 0, rest = 0;
        int edgeCount = 0, restCount = 0;
        // Two blocks at either end are left out, so that fading in at the start or draining at the
        // end does not count as an edge or as the rest.
        for (int k = 4096; k < frames - 4096; ++k) {
            // Distance in frames to the nearest block edge, before or after k. With 2048 frames to
            // a block, k = 6140 gives |7164 % 2048 - 1024| = 4, k = 6144 gives 0, and the middle
            // of a block gives 1024.
            const int distance = std::abs(((k + block / 4) % (block / 2)) - block / 4);
            for (int ch = 0; ch < 2; ++ch) {
                const double d =
                    double(run.output.samples[size_t(2 * k + ch)]) - in.samples[size_t(2 * k + ch)];
                (distance < 16 ? edge : rest) += d * d;
                ++(distance < 16 ? edgeCount : restCount);
            }
        }
        const double edgeRms = std::sqrt(edge / edgeCount), restRms = std::sqrt(rest / restCount);
        // The errors are in 16-bit steps. The added 2.0 keeps rounding from failing a composite
        // that hardly changes the material: with 0 elsewhere an edge may reach 2, with 10
        // elsewhere it may reach 17.
        EXPECT_LE(edgeRms, 1.5 * restRms + 2.0) << "edge " << edgeRms << " elsewhere " << restRms;
    }
}

TEST(Composites, TheChannelLeftAloneComesOutBitIdentical)
{
    const int frames = 25013;
    std::vector<double> left = MusicLike(frames, 44100, 3), right = MusicLike(frames, 44100, 4);
    // Both channels get a click, at different frames, so the kept channel also holds something a
    // repair would alter if it reached the wrong side.
    AddClick(left, 5000, 6, 0.7, 1);
    AddClick(right, 9000, 6, 0.7, 2);
    const TestAudio in = MakeTestAudio({left, right});
    for (const Composite& c : kComposites)
        for (int kept : {0, 1}) {  // the channel that must stay as it was
            SCOPED_TRACE(testing::Message() << c.name << ", unchanged channel " << kept);
            auto filter = c.make();
            FilterRunOptions options;
            // The flags name the channel to be filtered, the opposite of kept: keeping channel 1,
            // the right, means filtering the left.
            options.leftOnly = kept == 1;
            options.rightOnly = kept == 0;
            const auto run = RunFilterOnAudio(*filter, in, TestFolder(), options);
            ASSERT_EQ(run.result, 0);
            ASSERT_EQ(run.output.samples.size(), in.samples.size());
            for (size_t i = size_t(kept); i < in.samples.size(); i += 2)
                ASSERT_EQ(run.output.samples[i], in.samples[i]) << "frame " << i / 2;
            // Without this a filter that passes everything through would succeed, since the kept
            // channel would match anyway.
            EXPECT_NE(run.output.Channel(1 - kept), in.Channel(1 - kept));
        }
}

TEST(EzEnhanceFilter, EqualsPunchAndCrunchThenTheValve)
{
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const TestAudio in = Music(channels, 30011, 24, 0.2);
        CEzEnhanceFilter composite;
        composite.SetParams({35, 10, -300, 200, 100, 0, 0, 0, 0, 0, 0});
        CEnhancerFilter punch;
        // The stage settings are read back from the composite, so its SetParams has to come first.
        // The test therefore compares the chaining of the stages, not how the five window values
        // are translated into stage settings.
        punch.SetParams(composite.PunchStage().GetParams());
        CTubeFilter valve;
        valve.SetParams(composite.ValveStage().GetParams());
        const TestAudio punched = RunFilterOnAudio(punch, in, TestFolder()).output;
        const TestAudio staged = RunFilterOnAudio(valve, punched, TestFolder()).output;
        const auto run = RunFilterOnAudio(composite, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        ExpectSameAudio(staged, run.output, 0);
    }
}

TEST(Composites, AFullDestinationFailsTheRun)
{
    const TestAudio in = Music(2, 60000);
    const QString out = TestFolder() + "/out.wav";
    for (const Composite& c : kComposites) {
        SCOPED_TRACE(c.name);
        auto measured = c.make();
        ASSERT_EQ(RunFilterOnAudio(*measured, in, TestFolder()).result, 0);
        // The size has to be taken here, before the limited runs write to the same folder.
        const int64_t whole = QFileInfo(out).size();
        // A third of the size runs out while blocks are still being processed; 1000 bytes short,
        // which is 250 stereo frames of 16 bits, fails just at the end of the output.
        for (int64_t limit : {whole / 3, whole - 1000}) {
            SCOPED_TRACE(limit);
            auto filter = c.make();
            FilterRunOptions options;
            options.outputLimitBytes = limit;
            EXPECT_NE(RunFilterOnAudio(*filter, in, TestFolder(), options).result, 0);
        }
    }
}

// The drain on its own: blocks go through Process into a destination that is then full, as a
// file on a full disk is; End must answer that the tail could not be written.
TEST(Composites, ADrainThatCannotWriteFails)
{
    constexpr int kBlock = 4096, kBlocks = 12;
    // 24576 stereo frames make 49152 samples, exactly twelve blocks, so the feeding loop below
    // needs no case for a short last block.
    const TestAudio music = Music(2, kBlock * kBlocks / 2);
    for (const Composite& c : kComposites) {
        SCOPED_TRACE(c.name);
        auto filter = c.make();
        CWaveBuffer input(kBlock, kBlock), output(kBlock, kBlock);
        for (CWaveBuffer* b : {&input, &output}) {
            b->SetFormat(WAVEFORMATEX{});
            b->SetOutputMode(kOutputBlock);
            b->ClearBlock();
            b->ResetReadPosition();
            b->ResetWritePosition();
        }
        FilterRunContext run;  // the whole music, read by no block reader
        run.rangeEnd = uint32_t(music.samples.size() * 2);
        run.channelMode = ChannelMode::kStereo;
        filter->SetRunContext(run);
        ASSERT_EQ(filter->Begin(input, output), 1);
        input.SetOverlapLength(filter->GetHistoryLength());
        int64_t written = 0;
        for (int b = 0; b < kBlocks; ++b) {
            input.KeepOverlap();
            for (int i = 0; i < kBlock; ++i)
                input.WriteSample(music.samples[size_t(b * kBlock + i)]);
            ASSERT_EQ(filter->Process(input, output), 1);
            // The count has to be taken before the write position is reset. Without the reset, the
            // next block would be added behind this one and its samples counted twice.
            written += output.GetWritePointer() - output.GetBlockStart();
            output.ResetWritePosition();
        }
        // Fewer samples out than in means the composite still owes a tail, which End must fail to
        // write. One that has already delivered everything has nothing left to write, and End may
        // answer 1.
        const bool holdsBack = written < int64_t(music.samples.size());
        // One past the last element of the array: the next sample written would fall outside the
        // buffer.
        output.SetWritePointer(output.GetArrayLast() + 1);  // no room left
        EXPECT_EQ(filter->End(input, output), holdsBack ? 0 : 1) << written << " written";
    }
}

}  // namespace

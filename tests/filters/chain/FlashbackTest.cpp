// tests/filters/chain/FlashbackTest.cpp — the flashback ring, step by step on a ring of 20 samples
// fed more than it holds: what is stored, refused and replayed, how far skips reach, and the delay
// and free room shown.
#include "engine/BlockOutput.h"
#include "filters/chain/Flashback.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

class BlockRecorder final : public IBlockOutput {
public:
    std::vector<std::vector<int32_t>> blocks;
    TransportResult SubmitBlock(CWaveBuffer* buffer, bool) override
    {
        blocks.emplace_back(buffer->GetReadPointer(), buffer->GetWritePointer());
        return TransportResult::Done;
    }
    bool IsOutputPlaying() const override { return true; }
    int GetLiveMode() const override { return 1; }
    bool IsOutputRecordingOpen() const override { return false; }
    CFlashbackStore* GetFlashback() const override { return nullptr; }
};

// A live buffer of mono 10 Hz, 16-bit: one second is 10 samples.
void TenHertzMono(CWaveBuffer& buffer)
{
    buffer.SetFormat(WAVEFORMATEX{1, 1, 10, 20, 2, 16, 0});
}

// A block holding the program samples of first, first + 1, ... (16-bit values shifted up).
void FillBlock(CWaveBuffer& block, int first, int count)
{
    block.ResetReadPosition();
    block.ResetWritePosition();
    for (int i = 0; i < count; ++i) block.GetBlockStart()[i] = (first + i) * 256;
    block.SetWritePointer(block.GetBlockStart() + count);
}

}  // namespace

TEST(Flashback, StoresSkipsAndReplaysOnARingFedMoreThanItHolds)
{
    struct Step {
        const char* what;
        char op;       // 's' store [value, value + n), 'k' skip seconds, 'p' play a block
        int value, n;  // store: first value and count; skip: tenths of a second
        bool stored;   // the store's answer
        bool active;
        int ahead;                   // samples
        std::vector<int32_t> block;  // 'p': the 16-bit values replayed
    };
    // clang-format off
    const std::vector<Step> steps = {
        {"six samples, live",             's',  1,  6,  true,  false, 0,  {}},
        {"back 1 s reaches only six",     'k',  0, -10, true,  true,  6,  {}},
        {"replay the oldest four",        'p',  0,  0,  true,  true,  2,  {1, 2, 3, 4}},
        {"four more while replaying",     's',  7,  4,  true,  true,  6,  {}},
        {"too much while replaying",      's', 50, 16,  false, true,  6,  {}},
        {"forward 0.5 s",                 'k',  0,  5,  true,  true,  1,  {}},
        {"replay past the newest",        'p',  0,  0,  true,  true,  0,  {10, 0, 0, 0}},
        {"forward past live ends replay", 'k',  0, 10,  true,  false, 0,  {}},
        {"thirty while live keeps twenty",'s', 101, 30, true,  false, 0,  {}},
        {"back 5 s reaches the twenty",   'k',  0, -50, true,  true, 20,  {}},
        {"replays the oldest kept",       'p',  0,  0,  true,  true, 16,  {111, 112, 113, 114}},
        {"back again stops at the ring",  'k',  0, -50, true,  true, 20,  {}},
        {"live again",                    'k',  0, 30,  true,  false, 0,  {}},
    };
    // clang-format on
    BlockRecorder device;
    CFlashback flashback(&device, 4);
    CWaveBuffer live(64, 64);
    TenHertzMono(live);
    ASSERT_TRUE(flashback.Init(live, 2.0));
    ASSERT_EQ(flashback.GetCapacity(), 20);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        bool stored = true;
        if (step.op == 's') {
            FillBlock(live, step.value, step.n);
            stored = flashback.Store(&live);
        } else if (step.op == 'k') {
            flashback.SkipSeconds(step.n / 10.0);
        } else {
            ASSERT_TRUE(flashback.PlayBlock());
            std::vector<int32_t> expected;
            for (const int32_t v : step.block) expected.push_back(v * 256);
            EXPECT_EQ(device.blocks.back(), expected);
        }
        EXPECT_EQ(stored, step.stored);
        EXPECT_EQ(flashback.IsActive(), step.active);
        EXPECT_EQ(flashback.GetAhead(), step.ahead);
        EXPECT_DOUBLE_EQ(flashback.GetDelaySeconds(), step.ahead / 10.0);
        EXPECT_DOUBLE_EQ(flashback.GetFreeSeconds(), (20 - step.ahead) / 10.0);
    }
}

TEST(Flashback, SizesItsRingForTheLiveFormatAndFreesIt)
{
    CFlashback flashback(nullptr);
    CWaveBuffer live(4096, 4096);
    live.SetFormat(WAVEFORMATEX{1, 2, 44100, 176400, 4, 16, 0});
    ASSERT_TRUE(flashback.Init(live, CFlashback::kDefaultSeconds));
    EXPECT_EQ(flashback.GetCapacity(), 26'460'000);
    flashback.Free();
    EXPECT_EQ(flashback.GetCapacity(), 0);
    // With no ring nothing is stored and nothing replays.
    FillBlock(live, 1, 8);
    EXPECT_FALSE(flashback.Store(&live));
    EXPECT_FALSE(flashback.PlayBlock());
}

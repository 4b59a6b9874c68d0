// tests/engine/WaveBufferBlocksTest.cpp — tests of CWaveBuffer's block reader over a ramp file (the
// sample at interleaved index i has the value i), so that every block, history and look-ahead shows
// its stream position in its content: ranges, block lengths, look-ahead and overlap; the final
// block and short sources; loop preview; the live wait; the overlap helpers.
#include "engine/RunGlobals.h"
#include "engine/RunProgress.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveIO.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>

namespace {

constexpr int kRampSamples = 20000;  // interleaved samples in the ramp file (16-bit)

// 16-bit ramp: interleaved sample i holds i (internally i << 8).
QString WriteRamp(int channels, int samples = kRampSamples)
{
    std::vector<int32_t> ramp(samples);
    for (int i = 0; i < samples; ++i) ramp[i] = i;
    const QString path = TestFolder() + "/ramp.wav";
    EXPECT_TRUE(
        WavBuilder().Format(1, uint16_t(channels), 44100, 16).Samples(ramp, 2).WriteTo(path));
    return path;
}

std::vector<int> Indices(const int32_t* from, const int32_t* to)
{
    std::vector<int> out;
    for (const int32_t* p = from; p < to; ++p) out.push_back(*p >> 8);
    return out;
}

std::vector<int> Span(int first, int count)
{
    std::vector<int> out(std::max(count, 0));
    for (int i = 0; i < int(out.size()); ++i) out[i] = first + i;
    return out;
}

// Every block of a run as the filter sees it.
struct Block {
    std::vector<int> history, block, lookahead;
    bool final = false;
};

// Run globals and transport state are program-wide: each test starts and ends clean.
class BlockReader : public testing::Test {
protected:
    void SetUp() override { ResetRun(); }
    void TearDown() override { ResetRun(); }
    static void ResetRun()
    {
        g_bAbort = 0;
        CRunProgress::Program().SetRange(0, 0);
        settings::kLoopPreview.Write(1);
        CWaveIO::Transport().SetState(CWaveIO::State::Stopped);
        CWaveIO::Transport().SetLiveMode(0);
    }
    // The reader's range; the run's progress attached says nothing to it (an empty range here).
    static void SetRange(CWaveBuffer& b, uint32_t start, uint32_t end)
    {
        b.SetRunProgress(&CRunProgress::Program());
        b.SetBlockRange(start, end);
        EXPECT_EQ(CRunProgress::Program().Position(), start) << "the position is told";
    }
    // Reads blocks until the reader says stop (at most `limit`), recording what it gives.
    static std::vector<Block> ReadAll(CWaveBuffer& b, int overlap, int lookahead, int limit = 100)
    {
        std::vector<Block> blocks;
        int32_t* history = nullptr;
        int32_t* source = nullptr;
        while (int(blocks.size()) < limit &&
               b.ReadNextBlockWith(overlap, lookahead, history, source) == 0) {
            EXPECT_EQ(history, b.GetBlockStart());
            EXPECT_EQ(source, b.GetWritePointer());
            EXPECT_EQ(b.GetReadPointer(), b.GetBlockStart());
            Block k;
            k.history = Indices(b.GetBlockStart() - overlap, b.GetBlockStart());
            k.block = Indices(b.GetBlockStart(), b.GetWritePointer());
            k.lookahead = Indices(b.GetWritePointer(), b.GetWritePointer() + lookahead);
            k.final = b.IsFinalBlock();
            blocks.push_back(k);
        }
        return blocks;
    }
};

struct RangeCase {
    const char* name;
    int channels;
    uint32_t start, end;  // bytes
    int block, lookahead, overlap;
};

// clang-format off
const RangeCase kRangeCases[] = {
    {"whole file in plain blocks",          1,     0, 40000, 4096,    0,   0},
    {"stereo range of 10,000 bytes",        2,     0, 10000, 4096,    0,   0},
    {"look-ahead of 1,024",                 1,  4000, 30000, 4096, 1024,   0},
    {"overlap of 64",                       1,     0, 40000, 4096,    0,  64},
    {"odd range, look-ahead and overlap",   2,  2468, 35554, 1000,  300, 200},
    {"range ends on a block boundary",      1,     0, 16384, 4096,    0,  16},
    {"range inside one block",              1,   100,   300, 4096,   50,   8},
    {"source ends before the range",        1,     0, 90000, 4096, 1024,  32},
    {"source ends inside the look-ahead",   1,     0, 90000, 4000, 1000,   0},
    {"source ends on a block boundary",     1,  8000, 90000, 4000,    0,   0},
};
// clang-format on

// The blocks a reader must give: consecutive, never past the range or the source, history =
// the samples before the block (zero before the first), look-ahead = the samples after it.
std::vector<Block> Expected(const RangeCase& c)
{
    const int first = int(c.start / 2);
    const int end = std::min(int(c.end / 2), kRampSamples);
    std::vector<Block> blocks;
    for (int at = first; at < end; at += c.block) {
        Block k;
        const int count = std::min(c.block, end - at);
        for (int i = at - c.overlap; i < at; ++i) k.history.push_back(at == first ? 0 : i);
        k.block = Span(at, count);
        k.lookahead = Span(at + count, c.lookahead);
        k.final = at + c.block >= int(c.end / 2) || kRampSamples - at <= c.block;
        blocks.push_back(k);
    }
    return blocks;
}

TEST_F(BlockReader, GivesEachBlockWithItsHistoryAndLookahead)
{
    for (const RangeCase& c : kRangeCases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteRamp(c.channels);
        CWaveBuffer b(c.block, 4096);
        ASSERT_EQ(b.OpenForRead(path, true), 0);
        ASSERT_GE(b.Seek(c.start, 0), 0);
        SetRange(b, c.start, c.end);
        const std::vector<Block> got = ReadAll(b, c.overlap, c.lookahead);
        const std::vector<Block> want = Expected(c);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "block " << i);
            EXPECT_EQ(got[i].history, want[i].history);
            EXPECT_EQ(got[i].block, want[i].block);
            EXPECT_EQ(got[i].final, want[i].final);
            // Look-ahead is only what the source still holds.
            const int valid = int(std::count_if(want[i].lookahead.begin(), want[i].lookahead.end(),
                                                [](int v) { return v < kRampSamples; }));
            EXPECT_EQ(
                std::vector<int>(got[i].lookahead.begin(), got[i].lookahead.begin() + valid),
                std::vector<int>(want[i].lookahead.begin(), want[i].lookahead.begin() + valid));
        }
        EXPECT_EQ(b.BlockPosition(), c.end);
        EXPECT_EQ(CRunProgress::Program().Position(), c.end);
        b.Close();
    }
}

// The device and meter threads read the run's progress while the block reader moves it on this
// thread: once the other thread sees the range, every position it sees lies in it and never goes
// back.
TEST_F(BlockReader, AnotherThreadFollowsThePositionTheReaderTells)
{
    CWaveBuffer b(4096, 4096);
    ASSERT_EQ(b.OpenForRead(WriteRamp(2), true), 0);  // 40,000 bytes
    CRunProgress progress;
    std::atomic<bool> done{false}, rangeSeen{false};
    std::vector<uint32_t> seen;  // the other thread's, read here once it has ended
    bool inside = true;
    std::thread follower([&] {
        while (!done.load()) {
            const CRunProgress::Range range = progress.GetRange();
            const uint32_t position = progress.Position();
            if (range.start != 4000) continue;
            rangeSeen = true;
            inside = inside && range.end == 36000 && position >= 4000 && position <= 36000;
            seen.push_back(position);
        }
    });
    progress.SetRange(4000, 36000);
    b.SetRunProgress(&progress);
    b.SetBlockRange(4000, 36000);
    while (!rangeSeen.load()) std::this_thread::yield();
    int32_t* h = nullptr;
    int32_t* s = nullptr;
    int blocks = 0;
    while (b.ReadNextBlockWith(0, 0, h, s) == 0) ++blocks;
    done = true;
    follower.join();
    b.Close();
    EXPECT_EQ(blocks, 4);  // 32,000 bytes in blocks of 8,192
    EXPECT_TRUE(inside);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(progress.Position(), 36000u);
}

TEST_F(BlockReader, StereoRangeOfTenThousandBytesEndsInAShortFinalBlock)
{
    CWaveBuffer b(4096, 4096);
    ASSERT_EQ(b.OpenForRead(WriteRamp(2), true), 0);
    SetRange(b, 0, 10000);
    int32_t* h = nullptr;
    int32_t* s = nullptr;
    ASSERT_EQ(b.ReadNextBlockWith(0, 0, h, s), 0);
    EXPECT_EQ(s - b.GetBlockStart(), 4096);
    EXPECT_FALSE(b.IsFinalBlock());
    EXPECT_EQ(b.BlockPosition(), 8192u);
    EXPECT_EQ(CRunProgress::Program().Position(), 8192u);
    ASSERT_EQ(b.ReadNextBlockWith(0, 0, h, s), 0);
    EXPECT_EQ(s - b.GetBlockStart(), 904);
    EXPECT_TRUE(b.IsFinalBlock());
    EXPECT_EQ(b.ReadNextBlockWith(0, 0, h, s), 1);
    b.Close();
}

TEST_F(BlockReader, LookaheadIsReadAgainFromTheSource)
{
    CWaveBuffer b(4096, 4096);
    ASSERT_EQ(b.OpenForRead(WriteRamp(1), true), 0);
    SetRange(b, 0, 40000);
    int32_t* h = nullptr;
    int32_t* s = nullptr;
    for (int k = 1; k <= 3; ++k) {
        ASSERT_EQ(b.ReadNextBlockWith(0, 1024, h, s), 0);
        // 5,120 samples were read; the source stands 1,024 samples before the read's end.
        EXPECT_EQ(b.GetPosition(), int64_t(k) * 4096 * 2);
        EXPECT_EQ(b.GetBlockStart()[4096 + 1023] >> 8, k * 4096 + 1023);
    }
    b.Close();
}

TEST_F(BlockReader, AShortSourceNeverGivesStaleSamplesAgain)
{
    // The previous block's samples are still in the array when the source runs dry.
    CWaveBuffer b(4096, 4096);
    ASSERT_EQ(b.OpenForRead(WriteRamp(1, 5000), true), 0);
    SetRange(b, 0, 1u << 20);
    const std::vector<Block> blocks = ReadAll(b, 0, 0);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].block, Span(4096, 904));
    EXPECT_TRUE(blocks[1].final);
    b.Close();
}

TEST_F(BlockReader, LoopPreviewStartsAgainOnlyWhileTheTransportPlays)
{
    struct LoopCase {
        const char* name;
        int loop;
        CWaveIO::State state;
        bool again;
    };
    const LoopCase cases[] = {
        {"loop on, playing", 1, CWaveIO::State::Playing, true},
        {"loop on, paused", 1, CWaveIO::State::Paused, false},
        {"loop off, playing", 0, CWaveIO::State::Playing, false},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        CWaveBuffer b(400, 400);
        ASSERT_EQ(b.OpenForRead(WriteRamp(1), true), 0);
        b.SetBlockOutput(&CWaveIO::Transport());
        ASSERT_GE(b.Seek(200, 0), 0);
        SetRange(b, 200, 2000);  // samples 100 .. 999: blocks of 400, 400, 100
        settings::kLoopPreview.Write(c.loop);
        CWaveIO::Transport().SetState(c.state);
        const std::vector<Block> blocks = ReadAll(b, 16, 0, 5);
        ASSERT_EQ(blocks.size(), c.again ? 5u : 3u);
        EXPECT_EQ(blocks[2].block, Span(900, 100));
        EXPECT_TRUE(blocks[2].final);
        if (c.again) {
            EXPECT_EQ(blocks[3].block, Span(100, 400));
            EXPECT_FALSE(blocks[3].final);
            EXPECT_EQ(blocks[3].history, Span(984, 16));  // carried over the restart
        }
        b.Close();
        CWaveIO::Transport().SetState(CWaveIO::State::Stopped);
    }
}

TEST_F(BlockReader, StopRequestEndsTheRun)
{
    CWaveBuffer b(4096, 4096);
    ASSERT_EQ(b.OpenForRead(WriteRamp(1), true), 0);
    SetRange(b, 0, 40000);
    g_bAbort = 1;
    int32_t* h = nullptr;
    int32_t* s = nullptr;
    EXPECT_NE(b.ReadNextBlockWith(0, 0, h, s), 0);
    b.Close();
}

// Runs action on the GUI thread once the reader waits for the live block (queued calls run
// while the reader dispatches events).
void WhenReaderWaits(std::function<void()> action)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action),
                              Qt::QueuedConnection);
}

// 16-bit little-endian bytes of the sample numbers first .. first + count - 1.
QByteArray Numbered16(int first, int count)
{
    QByteArray bytes;
    for (int i = first; i < first + count; ++i) WavBuilder::PutLe(bytes, uint16_t(int16_t(i)), 2);
    return bytes;
}

// Live mode: a capture thread hands over segments of any size while the reader takes whole
// blocks on its own thread; every sample arrives once, in order, with the overlap carried.
TEST_F(BlockReader, LiveModeTakesWholeBlocksHandedOverByTheCaptureThread)
{
    CWaveBuffer b(256, 256);
    b.SetFormat(1u | 1u << 16, 44100, 88200, 2u | 16u << 16);  // 16-bit mono
    b.SetOutputMode(kOutputLiveInput);
    b.SetBlockOutput(&CWaveIO::Transport());
    SetRange(b, 0, 4294967292u);
    CWaveIO::Transport().SetLiveMode(1);
    constexpr int kBlocks = CWaveBuffer::kLiveInputBlocks - 8;  // never more than the queue holds
    std::thread capture([&b] {
        for (int at = 0, size = 37; at < kBlocks * 256; at += size, size = size % 300 + 61) {
            const QByteArray segment = Numbered16(at, size);
            b.PushLiveInput(reinterpret_cast<const uint8_t*>(segment.constData()),
                            int(segment.size()));
        }
    });
    int32_t* h = nullptr;
    int32_t* s = nullptr;
    for (int block = 0; block < kBlocks; ++block) {
        SCOPED_TRACE(block);
        ASSERT_EQ(b.ReadNextBlockWith(8, 0, h, s), 0);
        EXPECT_EQ(Indices(h, s), Span(block * 256, 256));
        if (block > 0) {
            EXPECT_EQ(Indices(h - 8, h), Span(block * 256 - 8, 8));
        }
    }
    capture.join();

    // A stop request during the wait ends it; the live buffer yields nothing more.
    WhenReaderWaits([] { g_bAbort = 1; });
    EXPECT_NE(b.ReadNextBlockWith(8, 0, h, s), 0);
}

TEST_F(BlockReader, KeepOverlapTurnsOutputIntoTheNextInput)
{
    CWaveBuffer b(4096, 4096);
    b.SetOverlapLength(32);
    for (int i = 0; i < 5000; ++i) ASSERT_NE(b.WriteSample(i << 8), 0);
    EXPECT_EQ(b.KeepOverlap(), 0);
    EXPECT_EQ(Indices(b.GetBlockStart() - 32, b.GetBlockStart()), Span(4968, 32));
    EXPECT_EQ(b.GetWritePointer(), b.GetBlockStart());
    EXPECT_EQ(b.GetReadPointer(), b.GetBlockStart());

    // Outside output mode 0 it does nothing.
    for (int i = 0; i < 100; ++i) b.WriteSample(7 << 8);
    b.SetOutputMode(kOutputFile);
    int32_t* const before = b.GetWritePointer();
    b.KeepOverlap();
    EXPECT_EQ(b.GetWritePointer(), before);
    EXPECT_EQ(b.GetBlockStart()[-1] >> 8, 4999);
}

TEST_F(BlockReader, StepBackOverlapReadsTheLastSamplesAgain)
{
    CWaveBuffer b(4096, 4096);
    ASSERT_EQ(b.OpenForRead(WriteRamp(1), true), 0);
    b.SetOverlapLength(64);
    EXPECT_TRUE(b.StepBackOverlap());  // nothing before the data start
    ASSERT_GE(b.Seek(2000, 0), 0);
    EXPECT_FALSE(b.StepBackOverlap());
    EXPECT_EQ(Indices(b.GetBlockStart(), b.GetWritePointer()), Span(936, 64));
    EXPECT_EQ(b.GetPosition(), 2000);

    // The next block carries them into its history.
    SetRange(b, 2000, 40000);
    int32_t* h = nullptr;
    int32_t* s = nullptr;
    ASSERT_EQ(b.ReadNextBlockWith(64, 0, h, s), 0);
    EXPECT_EQ(Indices(h - 64, h), Span(936, 64));
    EXPECT_EQ(Indices(h, h + 4), Span(1000, 4));
    b.Close();
}

}  // namespace

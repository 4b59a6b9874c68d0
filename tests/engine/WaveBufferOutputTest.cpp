// tests/engine/WaveBufferOutputTest.cpp — tests of CWaveBuffer::WriteSample in every output mode:
// the sample bytes of each file format, the block modes, the hand-over of full blocks to the
// transport (a recording device stands in for the sound card) and to the live replay store, the
// stop request, and the continuation files past the part limit (run with a small limit).
#include "engine/RunGlobals.h"
#include "engine/SoundIO.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveIO.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/NullSoundIO.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

QString OutputPath(const QString& name)
{
    return TestFolder() + "/" + name;
}

WAVEFORMATEX OutputFormat(uint16_t tag, uint16_t channels, uint16_t bits)
{
    WAVEFORMATEX f;
    f.wFormatTag = tag;
    f.nChannels = channels;
    f.nSamplesPerSec = 44100;
    f.wBitsPerSample = bits;
    f.nBlockAlign = uint16_t(channels * ((bits + 7) / 8));
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    return f;
}

// The buffer as a filter run's destination: named, created, buffered write begun.
void OpenDestination(CWaveBuffer& b, const QString& path, WAVEFORMATEX format, int mode,
                     bool named = true)
{
    if (named) b.SetFileName(path);
    ASSERT_EQ(b.OpenForWrite(path, format, kWriteCreate), 0);
    ASSERT_EQ(b.BeginBufferedWrite(), 0);
    b.SetOutputMode(mode);
}

void Finish(CWaveBuffer& b)
{
    EXPECT_EQ(b.FinishWrite(riff::kDirty, 0), 0);
    b.Close();
}

// The data chunk's bytes as its size field counts them (a pad byte may follow), read where the
// 44-byte header our writer makes puts them.
QByteArray DataBytesAfterHeader(const QString& path)
{
    const QByteArray all = ReadFileBytes(path);
    if (all.size() < 44) return {};
    uint32_t size = 0;
    for (int i = 0; i < 4; ++i) size |= uint32_t(uint8_t(all[40 + i])) << (8 * i);
    return all.mid(44, int(size));
}

// The file's samples as the reader converts them; fails the test on an invalid header.
std::vector<int32_t> ReadBackSamples(const QString& path)
{
    CWaveBuffer r(4096, 4096);
    EXPECT_EQ(r.OpenForRead(path, true), 0) << path.toStdString();
    EXPECT_EQ(int64_t(r.GetDataLength()) + 44, QFileInfo(path).size()) << path.toStdString();
    std::vector<int32_t> out(r.GetDataLength() / std::max(r.GetBytesPerSample(), 1));
    if (!out.empty()) r.ReadSamplesTo(out.data(), int(out.size()));
    r.Close();
    return out;
}

// A sound device that takes every block (recording its samples) or, when told to refuse,
// stands for a device that stays full until the user stops.
class RecordingDevice final : public NullSoundIO {
public:
    std::vector<std::vector<int32_t>> blocks;
    bool refuse = false;

    int WriteBlock(CWaveBuffer* block, bool) override
    {
        if (refuse) {
            g_bAbort = 1;
            return kSoundFail;
        }
        blocks.emplace_back(block->GetBlockStart(), block->GetWritePointer());
        return 0;
    }
};

// The multi-filter's live replay store, as far as the output uses it.
class ReplayStore final : public CFlashbackStore {
public:
    explicit ReplayStore(bool active, bool playOk) : m_active(active), m_playOk(playOk) {}
    int* stored = nullptr;  // counters owned by the test (the transport owns the store)
    int* played = nullptr;
    bool Store(CWaveBuffer* block) override
    {
        ++*stored;
        return block->GetWritePointer() == block->GetBlockEnd();
    }
    bool IsActive() const override { return m_active; }
    bool PlayBlock() override
    {
        ++*played;
        return m_playOk;
    }

private:
    bool m_active, m_playOk;
};

class SampleOutput : public testing::Test {
protected:
    void SetUp() override
    {
        g_bAbort = 0;
        Transport().Links().SetSoundDevice(&m_device);
    }
    void TearDown() override
    {
        g_bAbort = 0;
        Transport().Links().SetSoundDevice(nullptr);
        Transport().Links().SetFlashback(nullptr);
        Transport().Takes().EnableOutputRecording(false);
        Transport().SetLiveMode(0);
    }
    static CWaveIO& Transport() { return CWaveIO::Transport(); }
    static int WriteRun(CWaveBuffer& b, int first, int count)
    {
        for (int i = first; i < first + count; ++i)
            if (b.WriteSample(i << 8) == 0) return i - first;
        return count;
    }
    RecordingDevice m_device;
};

// clang-format off
struct FormatCase { const char* name; uint16_t tag, bits; int32_t sample; QByteArray bytes; };
const FormatCase kFormatCases[] = {
    {"8 bits",            1,  8,  0x123456, QByteArray("\x92", 1)},
    {"8 bits, negative",  1,  8, -0x123456, QByteArray("\x6D", 1)},
    {"16 bits",           1, 16,  0x123456, QByteArray("\x34\x12", 2)},
    {"16 bits, clipped",  1, 16,  9000000,  QByteArray("\xFF\x7F", 2)},
    {"20 bits",           1, 20,  0x123456, QByteArray("\x56\x34\x12", 3)},
    {"24 bits, negative", 1, 24, -2,        QByteArray("\xFE\xFF\xFF", 3)},
    {"24 bits, clipped",  1, 24, -9000000,  QByteArray("\x00\x00\x80", 3)},
    {"32 bits",           1, 32,  0x123456, QByteArray("\x00\x56\x34\x12", 4)},
    {"float, full scale", 3, 32,  8388607,  QByteArray("\x00\x00\x80\x3F", 4)},
    {"float, negative",   3, 32, -8388607,  QByteArray("\x00\x00\x80\xBF", 4)},
    {"float, clipped",    3, 32,  9000000,  QByteArray("\x00\x00\x80\x3F", 4)},
    {"12 bits: low 16",   1, 12,  0x123456, QByteArray("\x56\x34", 2)},
};
// clang-format on

TEST_F(SampleOutput, FileOutputStoresEachFormat)
{
    for (const FormatCase& c : kFormatCases) {
        SCOPED_TRACE(c.name);
        const QString path = OutputPath("out.wav");
        CWaveBuffer b(4096, 4096);
        OpenDestination(b, path, OutputFormat(c.tag, 1, c.bits), kOutputFile);
        int32_t* const before = b.GetWritePointer();
        EXPECT_EQ(b.WriteSample(c.sample), 1);
        EXPECT_EQ(b.GetWritePointer(), before);  // the block is left untouched
        Finish(b);
        const int width = (c.bits + 7) / 8;
        EXPECT_EQ(DataBytesAfterHeader(path).toHex(), c.bytes.left(width).toHex());
    }
}

TEST_F(SampleOutput, FileOutputKeepsEveryWholeSampleAcrossBuffers)
{
    // 24-bit stereo: the I/O buffer holds 8,190 bytes; 10,001 samples span several of them.
    const QString path = OutputPath("out.wav");
    CWaveBuffer b(4096, 4096);
    OpenDestination(b, path, OutputFormat(1, 2, 24), kOutputFile);
    std::vector<int32_t> in;
    for (int i = 0; i < 10002; ++i) in.push_back((i * 977) % 16000000 - 8000000);
    for (int32_t s : in) ASSERT_EQ(b.WriteSample(s), 1);
    Finish(b);
    EXPECT_EQ(ReadBackSamples(path), in);
    EXPECT_TRUE(m_device.blocks.empty());
}

// Writes samples through WriteSampleRun in pieces of the given sizes (the last piece takes the
// rest); the result of the last call.
int WriteInPieces(CWaveBuffer& b, const std::vector<int32_t>& in, std::vector<int> pieces)
{
    int result = 1;
    size_t done = 0;
    for (size_t p = 0; done < in.size() && result != 0; ++p) {
        const size_t n =
            p < pieces.size() ? std::min(size_t(pieces[p]), in.size() - done) : in.size() - done;
        result = b.WriteSampleRun(in.data() + done, int(n));
        done += n;
    }
    return result;
}

TEST_F(SampleOutput, ARunOfSamplesWritesWhatSampleBySampleWritesInEveryFormat)
{
    // Values across the whole range and beyond it (clipped), over several I/O buffers.
    std::vector<int32_t> in;
    for (int i = 0; i < 10003; ++i) in.push_back((i * 7919) % 20000000 - 10000000);
    in.push_back(8388607);
    in.push_back(-8388608);
    for (const FormatCase& c : kFormatCases) {
        SCOPED_TRACE(c.name);
        for (int channels : {1, 2}) {
            CWaveBuffer one(4096, 4096), run(4096, 4096);
            OpenDestination(one, OutputPath("one.wav"),
                            OutputFormat(c.tag, uint16_t(channels), c.bits), kOutputFile);
            OpenDestination(run, OutputPath("run.wav"),
                            OutputFormat(c.tag, uint16_t(channels), c.bits), kOutputFile);
            g_bClipFlag = 0;
            for (int32_t s : in) ASSERT_EQ(one.WriteSample(s), 1);
            EXPECT_EQ(g_bClipFlag, 1);
            g_bClipFlag = 0;
            EXPECT_EQ(WriteInPieces(run, in, {1, 4095, 3, 5000}), 1);
            EXPECT_EQ(g_bClipFlag, 1);
            Finish(one);
            Finish(run);
            EXPECT_EQ(DataBytesAfterHeader(OutputPath("run.wav")),
                      DataBytesAfterHeader(OutputPath("one.wav")));
        }
    }
}

TEST_F(SampleOutput, ARunOfSamplesOutsideAFileFillsTheBlockOrHandsItOver)
{
    // Block mode: the samples land in the block, clipped to 24 bits.
    CWaveBuffer b(100, 100);
    b.SetFormat(OutputFormat(1, 1, 16));
    b.SetOutputMode(kOutputBlock);
    const std::vector<int32_t> in = {1, -2, 9000000, 4};
    EXPECT_EQ(b.WriteSampleRun(in.data(), int(in.size())), 1);
    EXPECT_EQ(std::vector<int32_t>(b.GetBlockStart(), b.GetWritePointer()),
              (std::vector<int32_t>{1, -2, 8388607, 4}));
    // Play mode: full blocks go to the device as they fill.
    CWaveBuffer p(1000, 1000);
    p.SetFormat(OutputFormat(1, 1, 16));
    p.SetOutputMode(kOutputPlay);
    p.SetBlockOutput(&Transport());
    std::vector<int32_t> many(2500);
    for (size_t i = 0; i < many.size(); ++i) many[i] = int32_t(i) << 8;
    EXPECT_EQ(p.WriteSampleRun(many.data(), int(many.size())), 1);
    ASSERT_EQ(m_device.blocks.size(), 2u);
    EXPECT_EQ(m_device.blocks[1].front(), 1000 << 8);
}

TEST_F(SampleOutput, StopRequestWritesNothing)
{
    for (int mode : {kOutputBlock, kOutputFile}) {
        SCOPED_TRACE(mode);
        const QString path = OutputPath("stop.wav");
        CWaveBuffer b(4096, 4096);
        if (mode == kOutputFile) OpenDestination(b, path, OutputFormat(1, 1, 16), mode);
        ASSERT_EQ(WriteRun(b, 0, 10), 10);
        g_bAbort = 1;
        int32_t* const before = b.GetWritePointer();
        EXPECT_NE(b.WriteSample(99 << 8), 0);
        EXPECT_EQ(b.GetWritePointer(), before);
        g_bAbort = 0;
        if (mode == kOutputFile) {
            Finish(b);
            EXPECT_EQ(DataBytesAfterHeader(path).size(), 20);
        }
    }
}

TEST_F(SampleOutput, BlockModeRunsPastTheBlockEndWithoutHandOver)
{
    CWaveBuffer b(4096, 4096);
    ASSERT_EQ(WriteRun(b, 0, 5000), 5000);
    EXPECT_EQ(b.GetWritePointer() - b.GetBlockEnd(), 904);
    EXPECT_EQ(b.GetBlockStart()[4999] >> 8, 4999);
    EXPECT_TRUE(m_device.blocks.empty());

    // The room after the block is finite: the output stops instead of running off the array.
    CWaveBuffer small(16, 16);
    const int room = int(small.GetArrayLast() - small.GetBlockStart()) + 1;
    EXPECT_EQ(WriteRun(small, 0, room + 5), room);
}

TEST_F(SampleOutput, WithAWaveOpenBlockModeStoresNothing)
{
    const QString path = OutputPath("in.wav");
    ASSERT_TRUE(WavBuilder().Format(1, 1, 44100, 16).Samples({1, 2, 3}, 2).WriteTo(path));
    CWaveBuffer b(4096, 4096);
    ASSERT_EQ(b.OpenForRead(path, true), 0);
    int32_t* const before = b.GetWritePointer();
    EXPECT_EQ(b.WriteSample(5 << 8), 1);
    EXPECT_EQ(b.GetWritePointer(), before);
    b.Close();
}

TEST_F(SampleOutput, PlayModesHandFullBlocksToTheTransport)
{
    // Preview (8), and file output or live output with no file open, play what they get.
    for (int mode : {kOutputPlay, kOutputFile, kOutputLive}) {
        SCOPED_TRACE(mode);
        m_device.blocks.clear();
        CWaveBuffer b(1000, 1000);
        b.SetOutputMode(mode);
        b.SetBlockOutput(&Transport());
        ASSERT_EQ(WriteRun(b, 0, 2500), 2500);
        ASSERT_EQ(m_device.blocks.size(), 2u);
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(m_device.blocks[k].size(), 1000u);
            EXPECT_EQ(m_device.blocks[k].front() >> 8, k * 1000);
            EXPECT_EQ(m_device.blocks[k].back() >> 8, k * 1000 + 999);
        }
        EXPECT_EQ(b.GetWritePointer() - b.GetBlockStart(), 500);
        EXPECT_EQ(b.GetReadPointer(), b.GetBlockStart());
    }
}

TEST_F(SampleOutput, AStoppedHandOverEndsTheOutput)
{
    CWaveBuffer b(1000, 1000);
    b.SetOutputMode(kOutputPlay);
    b.SetBlockOutput(&Transport());
    m_device.refuse = true;  // the device stays full; the user presses stop
    EXPECT_EQ(WriteRun(b, 0, 1500), 1000);
}

// Records what a buffer hands over, standing in for the transport.
// Told to, it takes a stop request while it takes block `stopOnBlock` (counted from 1), as a
// click on Stop handled during a hand-over does, or refuses block `refuseBlock`.
class RecordingOutput final : public IBlockOutput {
public:
    TransportResult SubmitBlock(CWaveBuffer* buffer, bool) override
    {
        const int number = int(blocks.size()) + 1;
        if (number == refuseBlock) return TransportResult::DeviceFailed;
        blocks.emplace_back(buffer->GetReadPointer(), buffer->GetWritePointer());
        if (number == stopOnBlock) g_bAbort = 1;
        return TransportResult::Done;
    }
    bool IsOutputPlaying() const override { return true; }
    int GetLiveMode() const override { return 0; }
    bool IsOutputRecordingOpen() const override { return false; }
    CFlashbackStore* GetFlashback() const override { return nullptr; }
    std::vector<std::vector<int32_t>> blocks;
    int stopOnBlock = 0;
    int refuseBlock = 0;
};

TEST_F(SampleOutput, FullBlocksGoToTheOutputTheBufferIsGiven)
{
    RecordingOutput output;
    CWaveBuffer b(1000, 1000);
    b.SetOutputMode(kOutputPlay);
    b.SetBlockOutput(&output);
    ASSERT_EQ(WriteRun(b, 0, 2500), 2500);
    ASSERT_EQ(output.blocks.size(), 2u);
    EXPECT_EQ(output.blocks[1].front() >> 8, 1000);
    EXPECT_TRUE(m_device.blocks.empty()) << "nothing reaches the program's transport";
    // Without a block output the first full block cannot be handed over: the output ends.
    CWaveBuffer none(1000, 1000);
    none.SetOutputMode(kOutputPlay);
    EXPECT_EQ(WriteRun(none, 0, 1500), 1000);
    EXPECT_TRUE(m_device.blocks.empty());
}

// A run written through WriteSampleRun against the same samples through WriteSample one by
// one, into the block (a chain's stage buffer) or handed over block by block. A buffer of block
// length 16 has room for 448 samples from its block start on.
struct BlockRunCase {
    const char* name;
    int mode;
    int blockLength;
    bool clipping;
    int prewritten;  // samples in the block before the run
    int total;
    std::vector<int> pieces;  // WriteSampleRun calls of these sizes, the last taking the rest
    int stopOnBlock, refuseBlock;
    bool stopBefore;  // a stop already requested when the run starts
    int wantResult;
};
// clang-format off
const BlockRunCase kBlockRunCases[] = {
    // name                                         mode        len   clip  pre total pieces               stop refuse before want
    {"block: inside the block",                     kOutputBlock,  16, true,   0,   10, {3},                 0, 0, false, 1},
    {"block: past the block end into the room",     kOutputBlock,  16, true,   5,  300, {11, 1, 100},        0, 0, false, 1},
    {"block: exactly the room after the block",     kOutputBlock,  16, true,   0,  448, {448},               0, 0, false, 1},
    {"block: past the room, the output ends",       kOutputBlock,  16, true,   8,  460, {200},               0, 0, false, 0},
    {"block: unclipped, as a chain's stage",        kOutputBlock,  16, false,  3,  300, {16, 16},            0, 0, false, 1},
    {"block: a stop already requested",             kOutputBlock,  16, true,   2,   50, {20},                0, 0, true,  1},
    {"play: block edges, partial final block",      kOutputPlay, 1000, true,   0, 2500, {1, 999, 1000, 17},  0, 0, false, 1},
    {"play: from mid-block, unclipped",             kOutputPlay, 1000, false, 300, 3000, {700, 2300},        0, 0, false, 1},
    {"play: whole blocks, the last kept",           kOutputPlay, 1000, true,   0, 3000, {1000, 1000},        0, 0, false, 1},
    {"play: a stop during a hand-over",             kOutputPlay, 1000, true, 100, 2500, {1500},              2, 0, false, 0},
    {"play: a refused hand-over",                   kOutputPlay, 1000, true,   0, 2500, {},                  0, 2, false, 0},
    {"file output without a wave hands over",       kOutputFile, 1000, true,  10, 2100, {999, 2},            0, 0, false, 1},
    {"live output without a wave hands over",       kOutputLive, 1000, true,   0, 2100, {1500},              0, 0, false, 1},
};
// clang-format on

struct BlockRunOutcome {
    int result = 1;
    std::vector<int32_t> block;  // block start .. write pointer
    std::vector<std::vector<int32_t>> handedOver;
    int clipFlag = 0;
    std::ptrdiff_t readOffset = 0;
};

BlockRunOutcome WriteThroughBlock(const BlockRunCase& c, const std::vector<int32_t>& in,
                                  bool asRuns)
{
    RecordingOutput output;
    CWaveBuffer b(c.blockLength, c.blockLength);
    b.SetFormat(OutputFormat(1, 2, 16));
    b.SetOutputMode(c.mode);
    b.SetBlockOutput(&output);
    b.EnableClipping(c.clipping);
    for (int i = 0; i < c.prewritten; ++i) b.WriteSample(-(i << 8));
    output.stopOnBlock = c.stopOnBlock;
    output.refuseBlock = c.refuseBlock;
    g_bClipFlag = 0;
    g_bAbort = c.stopBefore ? 1 : 0;
    BlockRunOutcome out;
    if (asRuns) {
        out.result = WriteInPieces(b, in, c.pieces);
    } else {
        for (int32_t s : in)
            if (b.WriteSample(s) == 0) {
                out.result = 0;
                break;
            }
    }
    g_bAbort = 0;
    out.block.assign(b.GetBlockStart(), b.GetWritePointer());
    out.handedOver = output.blocks;
    out.clipFlag = g_bClipFlag;
    out.readOffset = b.GetReadPointer() - b.GetBlockStart();
    return out;
}

TEST_F(SampleOutput, ARunIntoTheBlockEqualsTheSamplesWrittenOneByOne)
{
    for (const BlockRunCase& c : kBlockRunCases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> in;  // in and far out of the 24-bit range
        for (int i = 0; i < c.total; ++i) in.push_back((i * 7919) % 20000000 - 10000000);
        const BlockRunOutcome one = WriteThroughBlock(c, in, false);
        const BlockRunOutcome run = WriteThroughBlock(c, in, true);
        EXPECT_EQ(one.result, c.wantResult);
        EXPECT_EQ(run.result, one.result);
        EXPECT_EQ(run.block, one.block);
        EXPECT_EQ(run.handedOver, one.handedOver);
        EXPECT_EQ(run.clipFlag, one.clipFlag);
        EXPECT_EQ(run.clipFlag, c.clipping && !c.stopBefore ? 1 : 0);
        EXPECT_EQ(run.readOffset, one.readOffset);
    }
    EXPECT_TRUE(m_device.blocks.empty()) << "nothing reaches the program's transport";
}

struct LiveCase {
    const char* name;
    bool recordOutput;  // the output-recording gate
    bool store, active, playOk;
    int wantFileSamples, wantSubmitted, wantStored, wantPlayed, wantWritten;
};
// clang-format off
const LiveCase kLiveCases[] = {
    //  name                           gate  store active ok   file sub st pl written
    {"gate open, no replay store",     true, false, false, true, 2500, 2, 0, 0, 2500},
    {"gate closed",                    false, false, false, true,   0, 2, 0, 0, 2500},
    {"replay store, not replaying",    true, true,  false, true, 2500, 2, 2, 0, 2500},
    {"replay store replaying",         true, true,  true,  true, 2500, 0, 2, 2, 2500},
    {"replay fails",                   true, true,  true, false, 1001, 0, 1, 1, 1000},
};
// clang-format on

TEST_F(SampleOutput, LiveOutputRecordsThroughTheGateAndReplays)
{
    for (const LiveCase& c : kLiveCases) {
        SCOPED_TRACE(c.name);
        m_device.blocks.clear();
        int stored = 0, played = 0;
        if (c.store) {
            auto store = std::make_unique<ReplayStore>(c.active, c.playOk);
            store->stored = &stored;
            store->played = &played;
            Transport().Links().SetFlashback(std::move(store));
        } else {
            Transport().Links().SetFlashback(nullptr);
        }
        Transport().Takes().EnableOutputRecording(c.recordOutput);
        const QString path = OutputPath("live.wav");
        CWaveBuffer b(1000, 1000);
        OpenDestination(b, path, OutputFormat(1, 1, 16), kOutputLive);
        b.SetBlockOutput(&Transport());
        EXPECT_EQ(WriteRun(b, 0, 2500), c.wantWritten);
        Finish(b);
        EXPECT_EQ(ReadBackSamples(path).size(), size_t(c.wantFileSamples));
        EXPECT_EQ(m_device.blocks.size(), size_t(c.wantSubmitted));
        EXPECT_EQ(stored, c.wantStored);
        EXPECT_EQ(played, c.wantPlayed);
        Transport().Links().SetFlashback(nullptr);
    }
}

// Continuation: a 16-bit stereo output with a part limit of 20,000 bytes.
class Continuation : public SampleOutput {
protected:
    static constexpr uint32_t kLimit = 20000;
    std::vector<int32_t> Input(int count)
    {
        std::vector<int32_t> in(count);
        for (int i = 0; i < count; ++i) in[i] = ((i * 37) % 60000 - 30000) << 8;
        return in;
    }
    QString Take() { return OutputPath("take.wav"); }
};

TEST_F(Continuation, PartsAreFreshValidFilesHoldingTheWholeOutput)
{
    // A part left from an earlier take, longer and in another format, must not survive.
    ASSERT_TRUE(WavBuilder()
                    .Format(1, 1, 22050, 8)
                    .Samples(std::vector<int32_t>(90000, 7), 1)
                    .WriteTo(OutputPath("take_part1.wav")));
    CWaveBuffer b(4096, 4096);
    b.Writer().SetPartLimit(kLimit);
    OpenDestination(b, Take(), OutputFormat(1, 2, 16), kOutputFile);
    const std::vector<int32_t> in = Input(40000);  // 80,000 bytes
    for (int32_t s : in) ASSERT_EQ(b.WriteSample(s), 1);
    Finish(b);

    const QStringList names = {"take.wav", "take_part1.wav", "take_part2.wav", "take_part3.wav"};
    EXPECT_EQ(b.Writer().GetPartCounter(), names.size() - 1);
    EXPECT_FALSE(QFileInfo::exists(OutputPath("take_part4.wav")));
    std::vector<int32_t> all;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const std::vector<int32_t> part = ReadBackSamples(OutputPath(name));
        const size_t bytes = part.size() * 2;
        EXPECT_EQ(bytes % 4, 0u);  // whole frames
        if (name != names.back()) {
            EXPECT_GT(bytes, kLimit);
            EXPECT_LE(bytes, kLimit + 8192);
        }
        all.insert(all.end(), part.begin(), part.end());
    }
    EXPECT_EQ(all, in);
}

TEST_F(Continuation, ARunOfSamplesContinuesInPartsAsSampleBySampleDoes)
{
    const std::vector<int32_t> in = Input(40000);
    CWaveBuffer b(4096, 4096);
    b.Writer().SetPartLimit(kLimit);
    OpenDestination(b, Take(), OutputFormat(1, 2, 16), kOutputFile);
    EXPECT_EQ(WriteInPieces(b, in, {4096, 4096, 10000, 7}), 1);
    Finish(b);
    EXPECT_EQ(b.Writer().GetPartCounter(), 3);
    std::vector<int32_t> all;
    for (const QString name : {"take.wav", "take_part1.wav", "take_part2.wav", "take_part3.wav"}) {
        const std::vector<int32_t> part = ReadBackSamples(OutputPath(name));
        if (name != "take_part3.wav") {
            EXPECT_LE(part.size() * 2, kLimit + 8192);
        }
        all.insert(all.end(), part.begin(), part.end());
    }
    EXPECT_EQ(all, in);
}

TEST_F(Continuation, AFailedContinuationStopsTheOutput)
{
    struct FailCase {
        const char* name;
        bool named;          // the buffer knows its own file
        bool partIsFolder;   // the part file cannot be created
        bool partBeingRead;  // another buffer reads the part file
    };
    const FailCase cases[] = {
        {"no own file name", false, false, false},
        {"part cannot be created", true, true, false},
        {"part is being read", true, false, true},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(OutputPath("take_part1.wav")).removeRecursively();
        QFile::remove(OutputPath("take_part1.wav"));
        if (c.partIsFolder) {
            ASSERT_TRUE(QDir().mkpath(OutputPath("take_part1.wav")));
        }
        CWaveBuffer reader(4096, 4096);
        if (c.partBeingRead) {
            ASSERT_TRUE(WavBuilder()
                            .Format(1, 2, 44100, 16)
                            .Samples({1, 2}, 2)
                            .WriteTo(OutputPath("take_part1.wav")));
            ASSERT_EQ(reader.OpenForRead(OutputPath("take_part1.wav"), true), 0);
        }
        CWaveBuffer b(4096, 4096);
        b.Writer().SetPartLimit(kLimit);
        OpenDestination(b, Take(), OutputFormat(1, 2, 16), kOutputFile, c.named);
        bool stopped = false;
        for (int32_t s : Input(40000))
            if (b.WriteSample(s) == 0) {
                stopped = true;
                break;
            }
        EXPECT_TRUE(stopped);
        EXPECT_EQ(b.Writer().GetPartCounter(), 0);
        b.Close();
        reader.Close();
        if (c.partBeingRead) {
            EXPECT_EQ(ReadBackSamples(OutputPath("take_part1.wav")).size(), 2u);
        }
    }
}

}  // namespace

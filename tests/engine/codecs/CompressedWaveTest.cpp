// tests/engine/codecs/CompressedWaveTest.cpp — compressed wave files made by the ffmpeg program,
// converted by codecs::ConvertCompressedToWave and checked against FFmpeg's own decoding
// and the source; the step loop's block rule, the data chunk's end, and the refusals.
#include "engine/RunGlobals.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveFileHeader.h"
#include "engine/codecs/CompressedWave.h"
#include "engine/codecs/WaveBufferCodecs.h"
#include "tests/engine/codecs/CodecFixtures.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FormatFixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct CodecCase {
    const char* name;
    QStringList ffmpegArgs;
    int rate, channels;
    double minSnrDb;  // against the source: what the codec itself keeps of this fixture
};

// clang-format off
const CodecCase kCodecCases[] = {
    {"MS ADPCM stereo",  {"-c:a", "adpcm_ms"},                               22050, 2, 12},
    {"IMA ADPCM mono",   {"-c:a", "adpcm_ima_wav"},                          22050, 1, 20},
    {"A-law stereo",     {"-c:a", "pcm_alaw"},                               44100, 2, 30},
    {"mu-law mono",      {"-c:a", "pcm_mulaw"},                              8000,  1, 30},
    {"GSM 6.10",         {"-c:a", "libgsm_ms"},                              8000,  1, 5},
    {"G.726 32 kbit/s",  {"-c:a", "g726", "-b:a", "32k"},                    8000,  1, 10},
    {"MPEG Layer-3",     {"-c:a", "libmp3lame", "-b:a", "128k"},             44100, 2, 10},
};
// clang-format on

QString Compress(const CodecCase& c, const QString& name)
{
    const QString source = MakeToneWave(name + "-src.wav", c.rate, c.channels, 1.3);
    const QString out = FormatTestPath(name + ".wav");
    if (source.isEmpty() || !FfmpegConvert(source, c.ffmpegArgs, out)) return {};
    return out;
}

int Convert(const QString& source, QString& destination)
{
    CWaveBuffer buffer(4096, 4096);
    const int result = codecs::ConvertCompressedToWave(buffer, source, destination);
    buffer.Close();
    return result;
}

uint32_t Le32At(const QByteArray& b, int at)
{
    uint32_t v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}
void SetLe32At(QByteArray& b, int at, uint32_t v)
{
    std::memcpy(b.data() + at, &v, 4);
}
void SetLe16At(QByteArray& b, int at, uint16_t v)
{
    std::memcpy(b.data() + at, &v, 2);
}

int ChunkOffset(const QByteArray& b, const char* id)  // of the chunk header, -1 when missing
{
    for (int at = 12; at + 8 <= b.size();) {
        if (std::memcmp(b.constData() + at, id, 4) == 0) return at;
        at += 8 + int((Le32At(b, at + 4) + 1) & ~1u);
    }
    return -1;
}

}  // namespace

TEST(CompressedWave, EachCodecDecodesAsFfmpegDoesAndFollowsTheSource)
{
    for (const CodecCase& c : kCodecCases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("codec%1").arg(&c - kCodecCases);
        const QString compressed = Compress(c, name);
        ASSERT_FALSE(compressed.isEmpty());
        EXPECT_TRUE(IsCompressedWave(compressed));
        QString wave = FormatTestPath("decoded.wav");
        QFile::remove(wave);
        ASSERT_EQ(Convert(compressed, wave), 0);
        EXPECT_EQ(SoxInfo(wave, "r").toInt(), c.rate);
        EXPECT_EQ(SoxInfo(wave, "c").toInt(), c.channels);
        EXPECT_EQ(SoxInfo(wave, "b").toInt(), 16);
        const std::vector<double> ours = SoxDecode(wave);
        const std::vector<double> theirs = FfmpegDecode(compressed);
        ASSERT_FALSE(ours.empty());
        // Same decoder behind both: equal but for the first codec frame's handling.
        EXPECT_GT(BestSnrDb(theirs, ours, c.channels, 1200), 60.0);
        EXPECT_NEAR(double(ours.size()), double(theirs.size()), 1152.0 * c.channels);
        const std::vector<double> source = SoxDecode(FormatTestPath(name + "-src.wav"));
        EXPECT_GT(BestSnrDb(source, ours, c.channels, 2400), c.minSnrDb);
    }
}

TEST(CompressedWave, PlainWavesAreNotCompressed)
{
    const QString pcm = MakeToneWave("plain.wav", 44100, 2, 0.2);
    EXPECT_FALSE(IsCompressedWave(pcm));
    EXPECT_FALSE(IsCompressedWave(FormatTestPath("missing.wav")));
}

TEST(CompressedWave, ChunksAfterTheDataChunkAreNotDecoded)
{
    const QString compressed = Compress(kCodecCases[0], "tail");
    ASSERT_FALSE(compressed.isEmpty());
    QString plainWave = FormatTestPath("plain-decoded.wav");
    ASSERT_EQ(Convert(compressed, plainWave), 0);
    // A chunk of codec-looking bytes after the data: the decoded length must not change.
    QByteArray bytes = ReadFileBytes(compressed);
    if (bytes.size() % 2) bytes.append('\0');
    bytes.append("junk", 4).append(QByteArray(4, '\0')).append(QByteArray(4096, char(0x5A)));
    SetLe32At(bytes, bytes.size() - 4096 - 4, 4096);
    SetLe32At(bytes, 4, uint32_t(bytes.size() - 8));
    const QString withTail = FormatTestPath("with-tail.wav");
    WriteFileBytes(withTail, bytes);
    QString tailWave = FormatTestPath("tail-decoded.wav");
    ASSERT_EQ(Convert(withTail, tailWave), 0);
    EXPECT_EQ(ReadFileBytes(tailWave), ReadFileBytes(plainWave));
}

TEST(CompressedWave, APartialLastBlockIsDroppedAndTheLoopEnds)
{
    const QString compressed = Compress(kCodecCases[0], "partial");
    ASSERT_FALSE(compressed.isEmpty());
    QByteArray bytes = ReadFileBytes(compressed);
    const int data = ChunkOffset(bytes, "data");
    ASSERT_GE(data, 0);
    const int blockAlign = uint8_t(bytes[ChunkOffset(bytes, "fmt ") + 8 + 12]) |
                           uint8_t(bytes[ChunkOffset(bytes, "fmt ") + 8 + 13]) << 8;
    ASSERT_GT(blockAlign, 100);
    // Keep three whole blocks and half of the fourth.
    const int keep = 3 * blockAlign + blockAlign / 2;
    bytes.truncate(data + 8 + keep);
    SetLe32At(bytes, data + 4, uint32_t(keep));
    SetLe32At(bytes, 4, uint32_t(bytes.size() - 8));
    const QString cut = FormatTestPath("cut.wav");
    WriteFileBytes(cut, bytes);
    QString wave = FormatTestPath("cut-decoded.wav");
    ASSERT_EQ(Convert(cut, wave), 0);
    // Each MS ADPCM block of b bytes holds (b - 7c) * 2 / c + 2 frames.
    const int frames = (blockAlign - 7 * 2) * 2 / 2 + 2;
    EXPECT_EQ(SoxInfo(wave, "s").toInt(), 3 * frames);
}

TEST(CompressedWave, AnExistingDestinationKeepsItsBytesAndAFreeNameIsReturned)
{
    const QString compressed = Compress(kCodecCases[2], "exists");
    ASSERT_FALSE(compressed.isEmpty());
    const QString taken = FormatTestPath("taken.wav");
    WriteFileBytes(taken, "keep me");
    QString wave = taken;
    ASSERT_EQ(Convert(compressed, wave), 0);
    EXPECT_NE(wave, taken);
    EXPECT_EQ(ReadFileBytes(taken), QByteArray("keep me"));
    EXPECT_GT(SoxInfo(wave, "s").toInt(), 0);
}

TEST(CompressedWave, RefusesBadSourcesWithTheirCodesAndWritesNothing)
{
    const QString compressed = Compress(kCodecCases[1], "bad");
    ASSERT_FALSE(compressed.isEmpty());
    const QByteArray good = ReadFileBytes(compressed);
    const int fmt = ChunkOffset(good, "fmt ");
    ASSERT_GE(fmt, 0);
    struct BadCase {
        const char* name;
        QByteArray bytes;
        int expected;
    };
    QByteArray threeChannels = good;
    SetLe16At(threeChannels, fmt + 8 + 2, 3);
    QByteArray unknownTag = good;
    SetLe16At(unknownTag, fmt + 8, 0x1234);
    QByteArray shortFmt = good;
    SetLe32At(shortFmt, fmt + 4, 12);
    QByteArray noData = good;
    std::memcpy(noData.data() + ChunkOffset(good, "data"), "dada", 4);
    const BadCase cases[] = {
        {"not a RIFF file", QByteArray(200, 'x'), kWaveErrFormat},
        {"three channels", threeChannels, kWaveErrFormat},
        {"format chunk under 16 bytes", shortFmt, kWaveErrFormat},
        {"no data chunk", noData, kWaveErrFormat},
        {"header cut short", good.left(30), kWaveErrFormat},
        {"no decoder for the tag", unknownTag, -1},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = FormatTestPath("bad-source.wav");
        WriteFileBytes(source, c.bytes);
        QString wave = FormatTestPath("bad-decoded.wav");
        QFile::remove(wave);
        EXPECT_EQ(Convert(source, wave), c.expected);
        EXPECT_FALSE(QFileInfo::exists(wave));
    }
    QString wave = FormatTestPath("none.wav");
    EXPECT_EQ(Convert(FormatTestPath("missing.wav"), wave), int(kWaveErrOpen));
}

TEST(CompressedWave, TheSourceIsNeverItsOwnDestination)
{
    const QString compressed = Compress(kCodecCases[3], "self");
    ASSERT_FALSE(compressed.isEmpty());
    const QByteArray before = ReadFileBytes(compressed);
    QString same = compressed;
    EXPECT_EQ(Convert(compressed, same), -1);
    EXPECT_EQ(ReadFileBytes(compressed), before);
}

TEST(CompressedWave, AStopLeavesAValidShorterWave)
{
    const CodecCase longer{"long", {"-c:a", "adpcm_ms"}, 44100, 2, 0};
    const QString compressed = Compress(longer, "stop");
    ASSERT_FALSE(compressed.isEmpty());
    StopAfterProgress stopper(3);
    IShellStatus* previous = SetShellStatus(&stopper);
    QString wave = FormatTestPath("stopped.wav");
    const int result = Convert(compressed, wave);
    SetShellStatus(previous);
    g_bAbort = 0;
    EXPECT_EQ(result, kConvertStopped);
    const int frames = SoxInfo(wave, "s").toInt();
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 44100);
}

TEST(CompressedWave, FormatChunkSetupRejectsSizesThatDoNotAddUp)
{
    uint8_t chunk[20] = {2, 0, 1, 0, 0x44, 0xAC, 0, 0, 0, 0, 0, 0, 0, 4, 4, 0, 200, 0, 0, 0};
    AudioCodecSetup setup;
    EXPECT_FALSE(CodecSetupFromFormatChunk(chunk, sizeof chunk, setup));  // cbSize 200 > 2
    chunk[16] = 2;
    EXPECT_TRUE(CodecSetupFromFormatChunk(chunk, sizeof chunk, setup));
    EXPECT_EQ(setup.extradata.size(), 2u);
    EXPECT_EQ(setup.blockAlign, 1024);
}

TEST(CompressedWave, FormatChunkSetupRejectsRatesThePcmResultCouldNotBeOpenedAt)
{
    // The converted wave keeps the header's rate, so a rate the reader refuses must be
    // refused here too: else a conversion "succeeds" into a file that will not open.
    struct Case {
        uint32_t rate;
        bool accepted;
    };
    const Case cases[] = {{0, false},     {3999, false},   {4000, true},
                          {768000, true}, {768001, false}, {0xDD001F40u, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        uint8_t chunk[20] = {2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 0, 2, 0, 0, 0};
        qToLittleEndian<quint32>(c.rate, chunk + 4);
        AudioCodecSetup setup;
        EXPECT_EQ(CodecSetupFromFormatChunk(chunk, sizeof chunk, setup), c.accepted);
    }
}

TEST(CompressedWave, AStreamThatChangesChannelsOrRateMidwayConvertsWhole)
{
    // Stereo MPEG frames followed by mono frames (and frames at another rate), all in one
    // data chunk: the decoder's output layout changes between frames, and every part must
    // come out at the file's own channel count and rate.
    const CodecCase stereo{"stereo", {"-c:a", "libmp3lame", "-b:a", "128k"}, 44100, 2, 0};
    const QString compressed = Compress(stereo, "switch");
    ASSERT_FALSE(compressed.isEmpty());
    struct Tail {
        const char* name;
        int rate, channels;
    };
    const Tail tails[] = {{"mono", 44100, 1}, {"mono at 48 kHz", 48000, 1}};
    for (const Tail& t : tails) {
        SCOPED_TRACE(t.name);
        const QString src = MakeToneWave("switch-tail.wav", t.rate, t.channels, 1.0);
        const QString raw = FormatTestPath("switch-tail.mp3");
        ASSERT_TRUE(FfmpegConvert(src,
                                  {"-c:a", "libmp3lame", "-b:a", "64k", "-write_xing", "0",
                                   "-id3v2_version", "0", "-f", "mp3"},
                                  raw));
        QByteArray bytes = ReadFileBytes(compressed);
        const int data = ChunkOffset(bytes, "data");
        ASSERT_GE(data, 0);
        const int dataSize = int(Le32At(bytes, data + 4));
        QByteArray mixed = bytes.left(data + 8 + dataSize) + ReadFileBytes(raw);
        SetLe32At(mixed, data + 4, uint32_t(mixed.size() - data - 8));
        if (mixed.size() % 2) mixed.append('\0');
        SetLe32At(mixed, 4, uint32_t(mixed.size() - 8));
        const QString source = FormatTestPath("switch.wav");
        WriteFileBytes(source, mixed);
        QString wave = FormatTestPath("switch-decoded.wav");
        QFile::remove(wave);
        ASSERT_EQ(Convert(source, wave), 0);
        EXPECT_EQ(SoxInfo(wave, "c").toInt(), 2);
        EXPECT_EQ(SoxInfo(wave, "r").toInt(), 44100);
        // 1.3 s of stereo and at least the 1 s of the tail (FFmpeg's parser may keep a few
        // frames of the old rate at the switch).
        EXPECT_GT(SoxInfo(wave, "D").toDouble(), 2.25);
    }
}

// tests/engine/WaveBufferWavTest.cpp — tests of CWaveBuffer's WAV side: the header reader (valid
// and malformed files), reading, seeking, file information, the writer's header bytes and open
// modes, silence, the in-place cut, and files made by sox compared with sox's own decoding.
#include "engine/InPlaceCut.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveFileHeader.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Path(const QString& name)
{
    return TestFolder() + "/" + name;
}

// A failed write marks the test as failed but still returns the path, so the caller carries on.
QString Write(const QString& name, const WavBuilder& wav)
{
    const QString path = Path(name);
    EXPECT_TRUE(wav.WriteTo(path));
    return path;
}

// A sawtooth that stays within -15000 to 14999 and so fits 16 bits. With step 13 it wraps at i =
// 2308, where 30004 % 30000 - 15000 gives -14996.
std::vector<int32_t> Ramp(int count, int step)
{
    std::vector<int32_t> v(count);
    for (int i = 0; i < count; ++i) v[i] = int32_t((i * step) % 30000 - 15000);
    return v;
}

// The samples are interleaved, so `samples` holds all channels together and its size is not the
// frame count.
WavBuilder Pcm16(int channels, const std::vector<int32_t>& samples)
{
    return WavBuilder().Format(1, uint16_t(channels), 44100, 16).Samples(samples, 2);
}

// Reads the whole data of an open buffer as internal samples.
std::vector<int32_t> ReadAllSamples(CWaveBuffer& b)
{
    std::vector<int32_t> all;
    for (;;) {
        // The request counts samples and the result counts bytes. Zero ends the loop at the end of
        // the data, and a negative result ends it too, so a read error shows up as a short vector.
        const int bytes = b.ReadSamples(b.GetBlockLength());
        if (bytes <= 0) break;
        // The write pointer marks the end of what was read, which matters for the last, partial
        // block: 10000 samples arrive as 4096, 4096 and 1808.
        all.insert(all.end(), b.GetBlockStart(), b.GetWritePointer());
    }
    return all;
}

// Builds the expected header by hand, independently of the writer under test.
QByteArray Header44(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                    uint32_t dataBytes)
{
    const uint16_t align = uint16_t(channels * ((bits + 7) / 8));
    QByteArray h = "RIFF";
    // The RIFF size leaves out its own 8 bytes of id and size, so a 44-byte header adds 36 to the
    // data.
    WavBuilder::PutLe(h, 36 + dataBytes, 4);
    h += "WAVEfmt ";
    WavBuilder::PutLe(h, 16, 4);
    WavBuilder::PutLe(h, tag, 2);
    WavBuilder::PutLe(h, channels, 2);
    WavBuilder::PutLe(h, rate, 4);
    WavBuilder::PutLe(h, uint64_t(rate) * align, 4);
    WavBuilder::PutLe(h, align, 2);
    WavBuilder::PutLe(h, bits, 2);
    h += "data";
    WavBuilder::PutLe(h, dataBytes, 4);
    return h;
}

// Fills the derived fields consistently: 24-bit stereo at 96000 Hz gets align 6 and 576000 bytes
// per second.
WAVEFORMATEX WavFormat(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits)
{
    WAVEFORMATEX f;
    f.wFormatTag = tag;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.nBlockAlign = uint16_t(channels * ((bits + 7) / 8));
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    f.wBitsPerSample = bits;
    return f;
}

}  // namespace

// An 18-byte extensible "fmt " chunk: the sub-format that says what the samples are is missing.
QByteArray Extensible18()
{
    QByteArray fmt;
    // The tag 0xFFFE refers to a sub-format, but the last field, the size of the extension, is 0,
    // so none follows.
    WavBuilder::PutLe(fmt, 0xFFFE, 2), WavBuilder::PutLe(fmt, 1, 2);
    WavBuilder::PutLe(fmt, 44100, 4), WavBuilder::PutLe(fmt, 88200, 4);
    WavBuilder::PutLe(fmt, 2, 2), WavBuilder::PutLe(fmt, 16, 2), WavBuilder::PutLe(fmt, 0, 2);
    return fmt;
}

TEST(WaveBufferWav, HeaderChecks)
{
    const auto pcm = Ramp(64, 7);
    // A PCM stereo format with the optional extra size field set to 0. The broken variants below
    // are made from its first 16 bytes.
    QByteArray fmt18;
    WavBuilder::PutLe(fmt18, 1, 2), WavBuilder::PutLe(fmt18, 2, 2);
    WavBuilder::PutLe(fmt18, 44100, 4), WavBuilder::PutLe(fmt18, 176400, 4);
    WavBuilder::PutLe(fmt18, 4, 2), WavBuilder::PutLe(fmt18, 16, 2), WavBuilder::PutLe(fmt18, 0, 2);
    QByteArray badRate = fmt18.left(16);
    // The byte rate starts at offset 8. The length is given explicitly because the text contains a
    // zero byte, at which a plain C string would end.
    badRate.replace(8, 4, QByteArray("\xA0\x86\x01\x00", 4));  // 100,000 bytes per second
    QByteArray zeroAlign = fmt18.left(16);
    // Offset 12 is the low byte of the block align. Its high byte is already zero, so the align
    // becomes 0.
    zeroAlign[12] = 0;

    struct Case {
        const char* name;
        WavBuilder wav;
        // The code OpenForRead must return: 0 for success, or 104 for a header that is broken or a
        // format that is not supported. The two fields after it are checked on success alone.
        int result;
        // The tag after opening can differ from the one in the file: extensible float is turned
        // into plain tag 3, while extensible PCM keeps 0xFFFE.
        uint16_t tag;
        // The 64 ramp samples take 128 bytes at 16 bits and 192 at 24 bits. A data size beyond the
        // end of the file is reduced to the bytes present.
        uint32_t dataBytes;
    };
    // clang-format off
    const Case cases[] = {
        {"16-bit stereo", Pcm16(2, pcm), 0, 1, 128},
        {"18-byte fmt", WavBuilder().Chunk("fmt ", fmt18).Samples(pcm, 2), 0, 1, 128},
        {"wrong byte rate is recomputed", WavBuilder().Chunk("fmt ", badRate).Samples(pcm, 2), 0, 1, 128},
        {"chunks before fmt and data", WavBuilder().Chunk("LIST", "INFOabc").Format(1, 2, 44100, 16)
             .Chunk("fact", "1234").Samples(pcm, 2), 0, 1, 128},
        {"float", WavBuilder().Format(3, 1, 44100, 32).FloatSamples({0.5f}), 0, 3, 4},
        {"extensible 24-bit", WavBuilder().Extensible(2, 44100, 24, 24, 1).Samples(pcm, 3), 0, 0xFFFE, 192},
        {"extensible float", WavBuilder().Extensible(1, 44100, 32, 32, 3).FloatSamples({0.5f}), 0, 3, 4},
        {"8-bit mono", WavBuilder().Format(1, 1, 8000, 8).Data("\x80\x81\x7f"), 0, 1, 3},
        {"data size past the end is clamped", Pcm16(2, pcm).LastChunkSize(1000000), 0, 1, 128},
        {"14-byte fmt", WavBuilder().Chunk("fmt ", fmt18.left(14)).Samples(pcm, 2), 104, 0, 0},
        {"6 channels", WavBuilder().Format(1, 6, 44100, 16).Samples(pcm, 2), 104, 0, 0},
        {"4-bit", WavBuilder().Format(1, 1, 44100, 4).Data("ab"), 104, 0, 0},
        {"12-bit", WavBuilder().Format(1, 1, 44100, 12).Data("abcd"), 104, 0, 0},
        {"18-bit", WavBuilder().Format(1, 2, 44100, 18).Data("abcdef"), 104, 0, 0},
        {"28-bit", WavBuilder().Format(1, 1, 44100, 28).Data("abcd"), 104, 0, 0},
        {"extensible mu-law", WavBuilder().Extensible(1, 8000, 8, 8, 7).Data("ab"), 104, 0, 0},
        {"extensible ADPCM", WavBuilder().Extensible(1, 8000, 16, 16, 2).Data("ab"), 104, 0, 0},
        {"extensible, no sub-format", WavBuilder().Chunk("fmt ", Extensible18()).Data("ab"), 104, 0, 0},
        {"64-bit float", WavBuilder().Format(3, 1, 44100, 64).Data("abcdefgh"), 104, 0, 0},
        {"16-bit float tag", WavBuilder().Format(3, 1, 44100, 16).Data("ab"), 104, 0, 0},
        {"ADPCM", WavBuilder().Format(2, 1, 44100, 16).Data("ab"), 104, 0, 0},
        {"block align 0", WavBuilder().Chunk("fmt ", zeroAlign).Samples(pcm, 2), 104, 0, 0},
        {"rate 0", WavBuilder().Format(1, 2, 0, 16).Samples(pcm, 2), 104, 0, 0},
        // Rates the program cannot play or filter are a format it does not support.
        {"rate 1 Hz", WavBuilder().Format(1, 2, 1, 16).Samples(pcm, 2), 104, 0, 0},
        {"rate 3999 Hz", WavBuilder().Format(1, 2, 3999, 16).Samples(pcm, 2), 104, 0, 0},
        {"rate 4000 Hz", WavBuilder().Format(1, 2, 4000, 16).Samples(pcm, 2), 0, 1, 128},
        {"rate 768000 Hz", WavBuilder().Format(1, 2, 768000, 16).Samples(pcm, 2), 0, 1, 128},
        {"rate 768001 Hz", WavBuilder().Format(1, 2, 768001, 16).Samples(pcm, 2), 104, 0, 0},
        {"rate 0xFFFFFFFF", WavBuilder().Format(1, 2, 0xFFFFFFFFu, 16).Samples(pcm, 2), 104, 0, 0},
        {"no data chunk", WavBuilder().Format(1, 2, 44100, 16), 104, 0, 0},
        {"no fmt chunk", WavBuilder().Samples(pcm, 2), 104, 0, 0},
        {"not WAVE", Pcm16(2, pcm).FormType("AVI "), 104, 0, 0},
        {"fmt size past the end", WavBuilder().Format(1, 2, 44100, 16).LastChunkSize(0x7FFFFFF0), 104, 0, 0},
        {"RIFF size too small for data", Pcm16(2, pcm).RiffSize(20), 104, 0, 0},
        {"cut inside the header", Pcm16(2, pcm).Truncate(30), 104, 0, 0},
        {"empty file", Pcm16(2, pcm).Truncate(0), 104, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write("case.wav", c.wav);
        CWaveBuffer b(4096, 4096);
        ASSERT_EQ(b.OpenForRead(path, true), c.result);
        // A refused file must not stay open, which also lets the next case reuse the same buffer
        // code and path.
        EXPECT_EQ(b.IsFileOpen(), c.result == 0);
        if (c.result != 0) continue;
        const WAVEFORMATEX f = b.GetWaveFormat();
        EXPECT_EQ(f.wFormatTag, c.tag);
        // The value is 18 whatever the length of the file's own "fmt " chunk, 16 bytes included.
        EXPECT_EQ(f.cbSize, 18);
        // The byte rate is checked against the other fields, not the file. The case that stores
        // 100,000 must therefore report 16 * 44100 * 2 / 8 = 176400.
        EXPECT_EQ(f.nAvgBytesPerSec,
                  uint32_t(f.wBitsPerSample) * f.nSamplesPerSec * f.nChannels / 8);
        EXPECT_EQ(b.GetDataLength(), c.dataBytes);
        EXPECT_EQ(b.GetPosition(), 0);
        b.Close();
    }
}

TEST(WaveBufferWav, OpenResultsForMissingFilesAndExtensions)
{
    CWaveBuffer b(4096, 4096);
    // The second argument asks for read-only access. The same missing file gives 103 when opened
    // for reading and 114 when write access is wanted as well.
    EXPECT_EQ(b.OpenForRead(Path("missing.wav"), true), 103);
    EXPECT_EQ(b.OpenForRead(Path("missing.wav"), false), 114);
    // A folder or a pipe is no file.
    QDir().mkpath(Path("folder.wav"));
    EXPECT_EQ(b.OpenForRead(Path("folder.wav"), true), 103);
    // Opening a pipe for reading normally blocks until a writer appears, so the file type has to
    // be checked without such an open, or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.wav")).constData(), 0600), 0);
    EXPECT_EQ(b.OpenForRead(Path("pipe.wav"), true), 103);  // refused, never waits for a writer
    uint32_t bytes = 0;
    int channels = 0, rate = 0;
    EXPECT_EQ(wavefile::GetFileInfo(Path("pipe.wav"), bytes, channels, rate, true), 103);
    const QString readOnly = Write("ro.wav", Pcm16(1, {1, 2}));
    const QString unreadable = Write("wo.wav", Pcm16(1, {1, 2}));
    // One file loses write permission and the other read permission, so each mode meets a file it
    // cannot open. The read-only one must still open for reading further down.
    QFile::setPermissions(readOnly, QFile::ReadOwner);
    QFile::setPermissions(unreadable, QFile::WriteOwner);
    if (::geteuid() != 0) {  // root may read and write anyway
        EXPECT_EQ(b.OpenForRead(readOnly, false), 114);
        EXPECT_EQ(b.OpenForRead(unreadable, true), kWaveErrPermissionDenied);
    }
    EXPECT_EQ(b.OpenForRead(readOnly, true), 0);
    b.Close();

    // The same valid WAV content is stored under several names, so the results below depend on the
    // extension alone. Upper case is accepted.
    const WavBuilder wav = Pcm16(2, {1, 2});
    EXPECT_EQ(b.OpenForRead(Write("CAPS.WAV", wav), true), 0);
    b.Close();
    EXPECT_EQ(b.OpenForRead(Write("x.ogg", wav), true), 104);
    // MP3 and WMA are read by the codec library's sources; the engine alone reads neither (with
    // the codecs installed they give 103, tests/engine/mpeg and tests/engine/codecs).
    EXPECT_EQ(b.OpenForRead(Write("x.mp3", wav), true), 104);
    EXPECT_EQ(b.OpenForRead(Write("x.wma", wav), true), 104);
    EXPECT_FALSE(b.IsFileOpen());
    EXPECT_EQ(b.GetFileName(), Path("CAPS.WAV"));  // failures keep the name
}

TEST(WaveBufferWav, ReadsSeeksAndStopsAtTheEndOfTheData)
{
    const auto pcm = Ramp(10000, 13);
    // The chunk after the data lets the test detect a reader that runs on to the end of the file.
    const QString path = Write("r.wav", Pcm16(2, pcm).Chunk("LIST", "INFOtrailing"));
    CWaveBuffer b(4096, 4096);
    ASSERT_EQ(b.OpenForRead(path, true), 0);
    std::vector<int32_t> expected;
    for (int32_t v : pcm) expected.push_back(v * 256);
    EXPECT_EQ(ReadAllSamples(b), expected);  // the trailing chunk is not audio
    // Positions are bytes from the start of the data, not of the file: 10000 samples of 2 bytes.
    EXPECT_EQ(b.GetPosition(), 20000);

    // Origin 0 counts from the start of the data and origin 1 from the current position. Byte 1000
    // is sample 500 at 16 bits.
    EXPECT_GE(b.Seek(1000, 0), 0);
    EXPECT_EQ(b.GetPosition(), 1000);
    EXPECT_EQ(b.ReadSamples(2), 4);
    EXPECT_EQ(b.GetBlockStart()[0], pcm[500] * 256);
    // The read moved the position to 1004, so stepping back 4 bytes returns to 1000 and samples
    // 500 and 501 are read once more, this time into the caller's memory.
    EXPECT_GE(b.Seek(-4, 1), 0);
    std::vector<int32_t> two(2);
    EXPECT_EQ(b.ReadSamplesTo(two.data(), 2), 4);
    EXPECT_EQ(two[1], pcm[501] * 256);
    EXPECT_EQ(b.GetPosition(), 1004);

    b.Close();
    // Reading a closed buffer gives 0 bytes. The name survives Close, so Reopen needs no path and
    // starts again at position 0.
    EXPECT_EQ(b.ReadSamples(10), 0);
    EXPECT_EQ(b.Reopen(true), 0);
    EXPECT_EQ(b.GetPosition(), 0);
    b.Close();
}

TEST(WaveBufferWav, GetFileInfoAndFormatNames)
{
    // One second of audio: 48000 frames of 6 bytes are 288000 bytes.
    const QString path =
        Write("info.wav", WavBuilder().Format(1, 2, 48000, 24).Data(QByteArray(48000 * 6, 0)));
    uint32_t bytes = 0;
    int channels = 0, rate = 0, align = 0, bits = 0;
    double seconds = 0;
    QString name;
    EXPECT_EQ(
        wavefile::GetFileInfo(path, bytes, channels, rate, &align, &bits, false, &seconds, &name),
        0);
    EXPECT_EQ(bytes, 288000u);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(align, 6);
    EXPECT_EQ(bits, 24);
    EXPECT_DOUBLE_EQ(seconds, 1.0);
    EXPECT_EQ(name, "Linear PCM");
    EXPECT_TRUE(TestMessages().Shown().empty());

    // The name still holds "Linear PCM" from the call above, so this also checks that a failure
    // overwrites it. The call is not quiet and shows one message.
    EXPECT_EQ(wavefile::GetFileInfo(Path("a.xyz"), bytes, channels, rate, nullptr, nullptr, false,
                                    nullptr, &name),
              116);
    EXPECT_EQ(name, "Unknown");
    EXPECT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_EQ(wavefile::GetFileInfo(Write("bad.wav", Pcm16(6, {1})), bytes, channels, rate, nullptr,
                                    nullptr, true, nullptr, &name),
              104);
    EXPECT_EQ(name, "Unknown");
    EXPECT_EQ(TestMessages().Shown().size(), 1u);  // quiet

    struct Row {
        int tag;
        const char* name;
    };
    // The extensible tag has no name of its own when no sub-format is given, so it is reported
    // like a tag that is not in the table.
    const Row rows[] = {{1, "Linear PCM"},   {2, "ADPCM"},        {3, "IEEE Float"},
                        {17, "IMA ADPCM"},   {48, "Dolb AC2"},    {85, "MP3"},
                        {101, "G722 ADPCM"}, {0xFFFE, "Unknown"}, {4, "Unknown"}};
    for (const Row& r : rows) EXPECT_EQ(wavefile::FormatTagName(r.tag), r.name) << r.tag;
    // An extensible format is named by its sub-format.
    EXPECT_EQ(wavefile::FormatTagName(0xFFFE, 1), "Linear PCM");
    EXPECT_EQ(wavefile::FormatTagName(0xFFFE, 3), "IEEE Float");
    EXPECT_EQ(wavefile::FormatTagName(0xFFFE, 7), "Mu Law");
}

// sox writes 24-bit files as extensible PCM: their details name the samples, not "Unknown".
TEST(WaveBufferWav, ExtensibleFilesAreNamedByTheirSubFormat)
{
    const QString path = TestFolder() + "/sox24.wav";
    // The option -D switches off sox's dither and -n takes no input file, so the file comes from
    // the synthesised sine alone.
    ASSERT_EQ(QProcess::execute("sox", {"-D", "-n", "-r", "44100", "-c", "2", "-b", "24", path,
                                        "synth", "0.1", "sine", "440"}),
              0);
    // Byte 20 is the low byte of the format tag: 12 bytes of RIFF header and 8 of chunk header
    // come before it. Without this check a plain PCM file would pass the test and prove nothing.
    ASSERT_EQ(uint8_t(ReadFileBytes(path).at(20)), 0xFE) << "sox wrote an extensible header";
    uint32_t bytes = 0;
    int channels = 0, rate = 0, bits = 0;
    QString name;
    ASSERT_EQ(
        wavefile::GetFileInfo(path, bytes, channels, rate, nullptr, &bits, true, nullptr, &name),
        0);
    EXPECT_EQ(bits, 24);
    EXPECT_EQ(name, "Linear PCM");
}

TEST(WaveBufferWav, WritesA44ByteHeaderUnbufferedAndBuffered)
{
    // Full scale in both directions, zero and small values of each sign, so a wrong shift or sign
    // shows in the bytes.
    std::vector<int32_t> samples = {256, -256, 8388607, -8388608, 0, 512};
    struct Case {
        const char* name;
        WAVEFORMATEX format;
        QByteArray data;
    };
    QByteArray d16, d8, d24, dF;
    // Builds the expected data for each width from the same samples. The 16-bit value drops 8
    // bits, the 8-bit value drops 16 and adds 128, and the float divides by 8388607, which puts
    // -8388608 slightly below -1.0.
    for (int32_t s : samples) {
        WavBuilder::PutLe(d16, uint32_t(s >> 8), 2);
        d8.append(char((s >> 16) + 128));
        WavBuilder::PutLe(d24, uint32_t(s), 3);
        float x = float(double(s) / 8388607.0);
        uint32_t u;
        std::memcpy(&u, &x, 4);
        WavBuilder::PutLe(dF, u, 4);
    }
    const Case cases[] = {
        {"16-bit stereo", WavFormat(1, 2, 44100, 16), d16},
        {"8-bit mono", WavFormat(1, 1, 8000, 8), d8},
        {"24-bit stereo", WavFormat(1, 2, 96000, 24), d24},
        {"float stereo", WavFormat(3, 2, 44100, 32), dF},
        {"extensible written as PCM", WavFormat(0xFFFE, 2, 44100, 16), d16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path("w.wav");
        CWaveBuffer b(4096, 4096);
        // OpenForWrite may change the format it is given, so it gets a copy and the case stays
        // usable for the expected header.
        WAVEFORMATEX f = c.format;
        ASSERT_EQ(b.OpenForWrite(path, f, kWriteCreate), 0);
        EXPECT_EQ(b.WriteSamples(samples.data(), int(samples.size())), c.data.size());
        EXPECT_EQ(b.Writer().GetBytesWritten(), uint32_t(c.data.size()));
        // CloseChunks comes before Close, while the file is still open, and the header is compared
        // after both, when the sizes must match the data.
        ASSERT_EQ(b.CloseChunks(riff::kDirty), 0);
        b.Close();
        // The writer stores an extensible request as plain PCM, which keeps the header at 44
        // bytes.
        const uint16_t tag = c.format.wFormatTag == 0xFFFE ? 1 : c.format.wFormatTag;
        EXPECT_EQ(ReadFileBytes(path), Header44(tag, c.format.nChannels, c.format.nSamplesPerSec,
                                                c.format.wBitsPerSample, uint32_t(c.data.size())) +
                                           c.data);
    }

    // Buffered: more than one I/O buffer of 16-bit samples, the last one partial.
    const QString path = Path("buffered.wav");
    CWaveBuffer b(4096, 4096);
    WAVEFORMATEX f = WavFormat(1, 2, 44100, 16);
    ASSERT_EQ(b.OpenForWrite(path, f, kWriteCreate), 0);
    // Buffered writing has its own order: BeginBufferedWrite, then the samples, then FinishWrite,
    // which also has to write the partly filled last buffer. If that were left out, the end of the
    // 20002 bytes would be missing.
    ASSERT_EQ(b.BeginBufferedWrite(), 0);
    QByteArray data;
    for (int i = 0; i < 10001; ++i) {
        ASSERT_EQ(b.Writer().PutSample16(int16_t(i * 3)), 1);
        WavBuilder::PutLe(data, uint16_t(i * 3), 2);
    }
    ASSERT_EQ(b.FinishWrite(riff::kDirty, 0), 0);
    b.Close();
    EXPECT_EQ(ReadFileBytes(path), Header44(1, 2, 44100, 16, 20002) + data);
}

TEST(WaveBufferWav, PutSample16StopsOnAbort)
{
    CWaveBuffer b(4096, 4096);
    WAVEFORMATEX f = WavFormat(1, 1, 44100, 16);
    ASSERT_EQ(b.OpenForWrite(Path("a.wav"), f, kWriteCreate), 0);
    ASSERT_EQ(b.BeginBufferedWrite(), 0);
    // The abort flag is global. While it is set PutSample16 returns 0 instead of 1. It has to be
    // cleared again here, as it would otherwise stop the writes of later tests too.
    g_bAbort = 1;
    EXPECT_EQ(b.Writer().PutSample16(1), 0);
    g_bAbort = 0;
    EXPECT_EQ(b.Writer().PutSample16(1), 1);
    EXPECT_EQ(b.FinishWrite(riff::kDirty, 0), 0);
    b.Close();
}

TEST(WaveBufferWav, OpenForWriteModes)
{
    const std::vector<int32_t> old24 = {1, 2, 3, 4};
    // Each block below changes the file, so each starts from a fresh copy. The LIST chunk before
    // the data means that the data does not start at byte 44, which a writer with a fixed offset
    // would get wrong.
    const auto make24 = [&] {
        return Write(
            "m.wav",
            WavBuilder().Format(1, 2, 44100, 24).Chunk("LIST", "INFOxx").Samples(old24, 3));
    };
    const std::vector<int32_t> add = {0x100, 0x200};

    {  // append: the file's 24-bit format wins over the request
        const QString path = make24();
        CWaveBuffer b(4096, 4096);
        WAVEFORMATEX f = WavFormat(1, 2, 44100, 16);
        ASSERT_EQ(b.OpenForWrite(path, f, kWriteAppend), 0);
        // The caller's format is updated to that of the file, so the caller can see that 24 bits
        // are in use.
        EXPECT_EQ(f.wBitsPerSample, 24);
        EXPECT_EQ(b.GetBitsPerSample(), 24);
        // When appending, the count starts with the data already there: 4 samples of 3 bytes.
        EXPECT_EQ(b.Writer().GetBytesWritten(), 12u);
        std::vector<int32_t> s = add;
        // The result of 6 bytes for 2 samples confirms that the file's 24-bit width is used, not
        // the 16 bits requested.
        EXPECT_EQ(b.WriteSamples(s.data(), 2), 6);
        ASSERT_EQ(b.CloseChunks(riff::kDirty), 0);
        b.Close();
        ASSERT_EQ(b.OpenForRead(path, true), 0);
        EXPECT_EQ(ReadAllSamples(b), (std::vector<int32_t>{1, 2, 3, 4, 0x100, 0x200}));
        b.Close();
    }
    {  // overwrite from the start of the data
        const QString path = make24();
        CWaveBuffer b(4096, 4096);
        WAVEFORMATEX f = WavFormat(1, 2, 44100, 24);
        ASSERT_EQ(b.OpenForWrite(path, f, kWriteOverwrite | kWriteUnbuffered), 0);
        // Overwriting starts the count at zero. The file had 4 samples and must end with the 2 new
        // ones, so the rest of the old data may not remain readable.
        EXPECT_EQ(b.Writer().GetBytesWritten(), 0u);
        std::vector<int32_t> s = add;
        b.WriteSamples(s.data(), 2);
        ASSERT_EQ(b.CloseChunks(riff::kDirty), 0);
        b.Close();
        ASSERT_EQ(b.OpenForRead(path, true), 0);
        EXPECT_EQ(ReadAllSamples(b), (std::vector<int32_t>{0x100, 0x200}));
        b.Close();
    }
    {  // other channel count or rate, or not a WAV: 104 and no file
        const QString path = make24();
        CWaveBuffer b(4096, 4096);
        // Unlike the width, the channel count and the rate must match the file, since new samples
        // could not be joined to the old ones otherwise.
        WAVEFORMATEX mono = WavFormat(1, 1, 44100, 24);
        EXPECT_EQ(b.OpenForWrite(path, mono, kWriteAppend), 104);
        WAVEFORMATEX rate = WavFormat(1, 2, 48000, 24);
        EXPECT_EQ(b.OpenForWrite(path, rate, kWriteOverwrite), 104);
        EXPECT_FALSE(b.IsFileOpen());
        QFile junk(Path("junk.wav"));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("not a wave file at all");
        junk.close();
        WAVEFORMATEX f = WavFormat(1, 2, 44100, 16);
        EXPECT_EQ(b.OpenForWrite(Path("junk.wav"), f, kWriteAppend), 104);
        // create replaces whatever was there
        EXPECT_EQ(b.OpenForWrite(path, mono, kWriteCreate), 0);
        ASSERT_EQ(b.CloseChunks(riff::kDirty), 0);
        b.Close();
        // Creating and closing without writing leaves a complete header with a data size of 0. The
        // old 24-bit stereo content and its LIST chunk are gone.
        EXPECT_EQ(ReadFileBytes(path), Header44(1, 1, 44100, 24, 0));
        EXPECT_EQ(b.OpenForWrite(Path("no/such/folder/x.wav"), f, kWriteCreate), 108);
    }
}

TEST(WaveBufferWav, OpenForWriteNeverChangesAFileAnotherBufferReads)
{
    const std::vector<int32_t> samples = Ramp(4000, 7);
    const QString path = Write("busy.wav", Pcm16(2, samples));
    const QByteArray before = ReadFileBytes(path);
    CWaveBuffer reader(4096, 4096);
    ASSERT_EQ(reader.OpenForRead(path, true), 0);
    // The modes that replace the file matter most here: they must find out that it is in use
    // before they truncate it.
    const int modes[] = {kWriteAppend, kWriteCreate, kWriteOverwrite,
                         kWriteCreate | kWriteUnbuffered};
    for (const int mode : modes) {
        SCOPED_TRACE(mode);
        CWaveBuffer writer(4096, 4096);
        WAVEFORMATEX f = WavFormat(1, 2, 44100, 16);
        EXPECT_EQ(writer.OpenForWrite(path, f, mode), kWaveErrSharingViolation);
        EXPECT_FALSE(writer.IsFileOpen());
        // Compared after each mode, so a failure points to the mode that touched the file.
        EXPECT_EQ(ReadFileBytes(path), before);
    }
    std::vector<int32_t> internal;
    for (int32_t v : samples) internal.push_back(v * 256);
    // The reader is still usable after the four refused attempts and sees the old samples, scaled
    // by 256.
    EXPECT_EQ(ReadAllSamples(reader), internal);
    reader.Close();
    CWaveBuffer writer(4096, 4096);  // once the reader is gone the file may be replaced
    WAVEFORMATEX f = WavFormat(1, 2, 44100, 16);
    EXPECT_EQ(writer.OpenForWrite(path, f, kWriteCreate), 0);
    writer.Close();
}

TEST(WaveBufferWav, AppendPastFourGigabytesIsRefusedBeforeWriting)
{
    // A sparse file: 256 bytes short of 4 GiB, costing no disk space.
    const uint32_t data = 0xFFFFFF00u - 44;
    const QString path = Path("big.wav");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(Header44(1, 2, 44100, 16, data)), 44);
        // Growing the file by resize writes no data, so the gap takes no space on file systems
        // that support sparse files.
        ASSERT_TRUE(file.resize(44 + qint64(data)));
    }
    CWaveBuffer b(4096, 4096);
    WAVEFORMATEX f = WavFormat(1, 2, 44100, 16);
    ASSERT_EQ(b.OpenForWrite(path, f, kWriteAppend), 0);
    const QByteArray more(1024, 'x');
    // 1024 bytes do not fit in the 256 that are left below 4 GiB, so nothing is written, not even
    // a part. The second try checks that the message is not repeated.
    EXPECT_EQ(b.WriteRaw(more.constData(), 1024), 0);
    EXPECT_EQ(b.WriteRaw(more.constData(), 1024), 0);
    // A refusal must not block the writer for good: 200 bytes fit and leave 56.
    EXPECT_EQ(b.WriteRaw(more.constData(), 200), 200);  // what still fits is written
    ASSERT_EQ(b.CloseChunks(riff::kDirty), 0);
    b.Close();
    EXPECT_EQ(QFileInfo(path).size(), 44 + qint64(data) + 200);
    uint32_t bytes = 0;
    int channels = 0, rate = 0;
    ASSERT_EQ(wavefile::GetFileInfo(path, bytes, channels, rate, true), 0);
    EXPECT_EQ(bytes, data + 200);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);  // told once
    EXPECT_TRUE(TestMessages().Texts()[0].contains("4 GB"));
    QFile::remove(path);
}

TEST(WaveBufferWav, WriteSilence)
{
    struct Case {
        const char* name;
        WAVEFORMATEX format;
        char byte;
        int dataBytes;
    };
    // Half a second at 48000 Hz is 24000 frames, 144000 bytes in 24-bit stereo. Silence in
    // unsigned 8-bit audio is the midpoint 128, not 0.
    const Case cases[] = {{"24-bit stereo", WavFormat(1, 2, 48000, 24), 0, 24000 * 6},
                          {"8-bit mono", WavFormat(1, 1, 48000, 8), char(128), 24000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path("s.wav");
        CWaveBuffer b(4096, 4096);
        WAVEFORMATEX f = c.format;
        ASSERT_EQ(b.OpenForWrite(path, f, kWriteCreate), 0);
        // The file is complete after Close with no CloseChunks call in between, so WriteSilence
        // finishes the header itself.
        EXPECT_EQ(b.WriteSilence(0.5), 1);
        b.Close();
        EXPECT_EQ(ReadFileBytes(path),
                  Header44(1, f.nChannels, 48000, f.wBitsPerSample, c.dataBytes) +
                      QByteArray(c.dataBytes, c.byte));
    }
    CWaveBuffer closed(4096, 4096);
    // With no file open the call returns 0 instead of 1.
    EXPECT_EQ(closed.WriteSilence(1.0), 0);
}

TEST(WaveBufferWav, CutRangeRemovesTheBytesInPlace)
{
    QByteArray data;
    // The i / 256 term keeps the pattern from repeating every 256 bytes. Without it, a block moved
    // to a place wrong by a multiple of 256 would look right.
    for (int i = 0; i < 20000; ++i) data.append(char(i * 7 + i / 256));
    const QString path = Write("cut.wav", WavBuilder().Format(1, 2, 44100, 16).Data(data));
    CWaveBuffer b(4096, 4096);
    // The cut needs just the name: it opens the file itself and leaves it closed.
    b.SetFileName(path);
    // The frames are 4 bytes, so 4000 bytes are removed and 16000 of the 20000 remain.
    EXPECT_EQ(CutWaveInPlace(b, 1001, 5003), 1);  // rounded down to 1000 and 5000
    const QByteArray expected = data.left(1000) + data.mid(5000);
    EXPECT_EQ(ReadFileBytes(path), Header44(1, 2, 44100, 16, 16000) + expected);
    EXPECT_FALSE(b.IsFileOpen());

    // The range ends exactly at the end of the data, so the file is merely shortened and its sizes
    // updated.
    EXPECT_EQ(CutWaveInPlace(b, 15000, 16000), 1);  // the tail itself: nothing to move
    EXPECT_EQ(ReadFileBytes(path), Header44(1, 2, 44100, 16, 15000) + expected.left(15000));
    EXPECT_TRUE(TestMessages().Shown().empty());
}

TEST(WaveBufferWav, CutRangeKeepsTheChunksAfterTheData)
{
    // An odd data length after the cut needs a pad byte before the chunks that follow.
    struct Case {
        const char* name;
        int channels, bits;
        uint32_t start, end;
    };
    // The first case keeps 1000 - 400 = 600 bytes. The second removes 30 of 1001 and keeps 971, an
    // odd length.
    const Case cases[] = {{"even after the cut", 2, 16, 400, 800},
                          {"odd after the cut", 1, 8, 11, 41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray data;
        for (int i = 0; i < 1001; ++i) data.append(char(i * 13));
        if (c.channels * c.bits / 8 == 4) data.chop(1);  // whole frames
        const QString path =
            Write("tail.wav", WavBuilder()
                                  .Format(1, uint16_t(c.channels), 8000, uint16_t(c.bits))
                                  .Data(data)
                                  .Chunk("LIST", "INFOISFT")
                                  .Chunk("id3 ", "tag"));
        CWaveBuffer b(4096, 4096);
        b.SetFileName(path);
        ASSERT_EQ(CutWaveInPlace(b, c.start, c.end), 1);
        const QByteArray kept = data.left(int(c.start)) + data.mid(int(c.end));
        // The expected file is built from the kept bytes as if it had never been cut, so the
        // comparison covers the sizes, the pad byte and the position of both trailing chunks.
        const QByteArray expected = WavBuilder()
                                        .Format(1, uint16_t(c.channels), 8000, uint16_t(c.bits))
                                        .Data(kept)
                                        .Chunk("LIST", "INFOISFT")
                                        .Chunk("id3 ", "tag")
                                        .Bytes();
        EXPECT_EQ(ReadFileBytes(path), expected);
        ASSERT_EQ(b.OpenForRead(path, true), 0);
        // The length counts the audio alone: in the odd case the pad byte is in the file but not
        // in this number.
        EXPECT_EQ(b.GetDataLength(), uint32_t(kept.size()));
        b.Close();
    }
}

TEST(WaveBufferWav, CutRangeAlignsToTheFilesOwnFormat)
{
    // A buffer left at a 24-bit mono format must cut whole 16-bit stereo frames of the file.
    QByteArray data;
    for (int i = 0; i < 4000; ++i) data.append(char(i * 7 + i / 256));
    const QString path = Write("align.wav", WavBuilder().Format(1, 2, 44100, 16).Data(data));
    CWaveBuffer b(4096, 4096);
    b.SetFormat(WavFormat(1, 1, 44100, 24));
    b.SetFileName(path);
    // With the buffer's 3-byte frames the range would become 1002 to 2001 and split the file's
    // stereo frames.
    ASSERT_EQ(CutWaveInPlace(b, 1002, 2002), 1);  // 1000 and 2000 in 4-byte frames
    EXPECT_EQ(ReadFileBytes(path),
              Header44(1, 2, 44100, 16, 3000) + data.left(1000) + data.mid(2000));
}

TEST(WaveBufferWav, CutRangeRefusesAndLeavesTheFile)
{
    // 2000 samples make 4000 data bytes, so the end at 4004 used below is one frame too far.
    const QString path = Write("cut.wav", Pcm16(2, Ramp(2000, 5)));
    const QByteArray before = ReadFileBytes(path);
    CWaveBuffer b(4096, 4096);
    b.SetFileName(path);
    EXPECT_EQ(CutWaveInPlace(b, 1000, 4004), 0);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(TestMessages().Texts()[0], "Cut size does not match file size");
    // This refusal and the next one add a single message between them, as the count of 2 below
    // shows.
    EXPECT_EQ(CutWaveInPlace(b, 3000, 1000), 0);  // end before start

    CWaveBuffer reader(4096, 4096);  // another buffer reads the file
    ASSERT_EQ(reader.OpenForRead(path, true), 0);
    // The range itself is valid here. The open reader is what makes the cut fail, because moving
    // bytes would change the data under it.
    EXPECT_EQ(CutWaveInPlace(b, 0, 1000), 0);
    EXPECT_EQ(TestMessages().Shown().size(), 2u);
    reader.Close();
    // The whole file is compared after all three refusals, so a cut that fails halfway would be
    // noticed.
    EXPECT_EQ(ReadFileBytes(path), before);

    CWaveBuffer missing(4096, 4096);
    missing.SetFileName(Path("gone.wav"));
    // A file that does not exist is refused with a message, as its name is set without being
    // checked.
    EXPECT_EQ(CutWaveInPlace(missing, 0, 4), 0);
    EXPECT_EQ(TestMessages().Shown().size(), 3u);
}

namespace {

// Runs sox with an argument vector; false when it is missing or fails.
bool Sox(const QStringList& args)
{
    QProcess p;
    p.start("sox", args);
    // If sox cannot be started, or runs longer than 30 seconds, the wait returns false. The exit
    // status is tested before the code because the code means nothing after a crash.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

TEST(WaveBufferWav, ReadsFilesMadeBySoxAsSoxDecodesThem)
{
    if (QStandardPaths::findExecutable("sox").isEmpty()) GTEST_SKIP() << "sox is not installed";
    struct Case {
        const char* name;
        QStringList make;  // format options before the output name
        // The tag expected after opening. In this table sox's 24-bit and 32-bit integer files are
        // extensible and keep 0xFFFE.
        uint16_t tag;
        int tolerance;  // float conversion rounds differently
    };
    const Case cases[] = {
        {"24-bit stereo (extensible)", {"-r", "44100", "-c", "2", "-b", "24"}, 0xFFFE, 0},
        {"16-bit mono", {"-r", "22050", "-c", "1", "-b", "16"}, 1, 0},
        {"8-bit stereo", {"-r", "8000", "-c", "2", "-b", "8"}, 1, 0},
        {"32-bit integer", {"-r", "44100", "-c", "2", "-b", "32"}, 0xFFFE, 0},
        {"float stereo", {"-r", "48000", "-c", "2", "-e", "floating-point", "-b", "32"}, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString wav = Path("sox.wav"), raw = Path("sox.raw");
        // The gain of -1 dB lowers the tones below full scale, so clipping does not disturb the
        // comparison.
        ASSERT_TRUE(
            Sox(QStringList{"-n"} + c.make +
                QStringList{wav, "synth", "0.1", "sine", "440", "sine", "1000", "gain", "-1"}));
        // sox decodes its own file to signed 32-bit samples without a header. This is the
        // reference for all widths.
        ASSERT_TRUE(Sox({wav, "-t", "raw", "-e", "signed", "-b", "32", raw}));
        const QByteArray soxBytes = ReadFileBytes(raw);
        CWaveBuffer b(4096, 4096);
        ASSERT_EQ(b.OpenForRead(wav, true), 0);
        EXPECT_EQ(b.GetFormatTag(), c.tag);
        const std::vector<int32_t> ours = ReadAllSamples(b);
        b.Close();
        // Both sides must have the same number of samples before the loop starts, since it indexes
        // the sox bytes by our count.
        ASSERT_EQ(ours.size() * 4, size_t(soxBytes.size()));
        int worst = 0;
        for (size_t i = 0; i < ours.size(); ++i) {
            int32_t v;
            std::memcpy(&v, soxBytes.constData() + 4 * i, 4);
            // Shifting by 8 brings the reference to the internal 24-bit scale. Our 32-bit reading
            // drops the same low bits, so even that case can demand an exact match.
            worst = std::max(worst, std::abs(ours[i] - (v >> 8)));
        }
        EXPECT_LE(worst, c.tolerance);
    }
}

TEST(WaveBufferWav, FilesWeWriteDecodeInSox)
{
    if (QStandardPaths::findExecutable("sox").isEmpty()) GTEST_SKIP() << "sox is not installed";
    const QString path = Path("ours.wav"), raw = Path("ours.raw");
    CWaveBuffer b(4096, 4096);
    WAVEFORMATEX f = WavFormat(1, 2, 44100, 24);
    ASSERT_EQ(b.OpenForWrite(path, f, kWriteCreate), 0);
    // Both ends of the 24-bit range are included, and -1 checks the sign extension.
    std::vector<int32_t> samples = {8388607, -8388608, 12345, -1};
    b.WriteSamples(samples.data(), 4);
    ASSERT_EQ(b.CloseChunks(riff::kDirty), 0);
    b.Close();
    ASSERT_TRUE(Sox({path, "-t", "raw", "-e", "signed", "-b", "32", raw}));
    const QByteArray bytes = ReadFileBytes(raw);
    // 4 samples of 4 bytes: a wrong data size in our header would change what sox decodes.
    ASSERT_EQ(bytes.size(), 16);
    for (int i = 0; i < 4; ++i) {
        int32_t v;
        std::memcpy(&v, bytes.constData() + 4 * i, 4);
        // sox places the 24 bits at the top of its 32-bit value, so -1 is read as -256 and the
        // shift restores it.
        EXPECT_EQ(v >> 8, samples[i]);
    }
}

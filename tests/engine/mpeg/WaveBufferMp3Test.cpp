// tests/engine/mpeg/WaveBufferMp3Test.cpp — tests of CWaveBuffer's MP3 source: opening through
// OpenForRead, streamed reading against our decoder and mpg123, seeks (exact back-steps, rewind,
// far jumps), the end of the data, ID3v2 tags of every version, tiny and broken files, the file
// information and the conversion to a WAV file with its stop request.
#include "MpegFixtures.h"

#include "engine/PeakFile.h"
#include "engine/RunGlobals.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveUtils.h"
#include "engine/codecs/WaveBufferCodecs.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QString Path(const QString& name)
{
    return TestFolder() + "/" + name;
}

// A 3-second stereo 128 kbit/s MP3 (no VBR header) and our decoding of it.
struct Fixture {
    QString mp3;
    QByteArray bytes;
    std::vector<uint8_t> pcm;
};

Fixture MakeFixture(const QString& name = "source.mp3", QStringList options = {"-t", "-b", "128"})
{
    Fixture f;
    const QString wav = MakeSourceWav("source.wav", 44100, 2, 3.0);
    f.mp3 = MakeMp3(name, wav, options);
    f.bytes = ReadFileBytes(f.mp3);
    f.pcm = DecodeWithOurs(f.bytes).pcm;
    return f;
}

std::vector<uint8_t> ReadAll(CWaveBuffer& buffer, int chunk = 8192)
{
    std::vector<uint8_t> all;
    std::vector<uint8_t> part(static_cast<size_t>(chunk));
    for (;;) {
        const int got = buffer.ReadRaw(part.data(), chunk);
        if (got <= 0) break;
        all.insert(all.end(), part.begin(), part.begin() + got);
    }
    return all;
}

QByteArray Id3v2(int version, const QByteArray& body, bool footer)
{
    QByteArray tag("ID3");
    tag.append(char(version)).append(char(0)).append(char(footer ? 0x10 : 0));
    const int size = int(body.size());
    tag.append(char((size >> 21) & 127))
        .append(char((size >> 14) & 127))
        .append(char((size >> 7) & 127))
        .append(char(size & 127));
    tag.append(body);
    if (footer) tag.append("3DI").append(tag.mid(3, 7));
    return tag;
}

}  // namespace

TEST(WaveBufferMp3, OpensAndReadsWhatTheDecoderAndMpg123Give)
{
    const Fixture f = MakeFixture();
    CWaveBuffer buffer(4096, 4096);
    ASSERT_EQ(buffer.OpenForRead(f.mp3, true), kWaveOk);
    EXPECT_TRUE(buffer.FileSource().IsMp3());
    EXPECT_TRUE(buffer.IsFileOpen());
    EXPECT_EQ(buffer.GetChannels(), 2);
    EXPECT_EQ(buffer.GetSampleRate(), 44100);
    EXPECT_EQ(buffer.GetBitsPerSample(), 16);
    EXPECT_EQ(buffer.GetBlockAlign(), 4);
    EXPECT_EQ(buffer.GetAvgBytesPerSec(), 176400);
    // 128 kbit/s: frames of 417/418 bytes, 4608 PCM bytes each.
    const double frames = double(f.bytes.size()) / 417.0;
    EXPECT_NEAR(double(buffer.GetDataLength()), frames * 4608, 4608 * 2);
    const std::vector<uint8_t> read = ReadAll(buffer, 5000);
    EXPECT_EQ(read, f.pcm);
    EXPECT_EQ(buffer.GetPosition(), int64_t(read.size()));
    uint8_t more[16];
    EXPECT_EQ(buffer.ReadRaw(more, 16), 0) << "past the end";
    EXPECT_EQ(buffer.ReadRaw(more, 16), 0);
    std::vector<int16_t> samples(read.size() / 2);
    std::memcpy(samples.data(), read.data(), read.size());
    EXPECT_GT(SnrDb(samples, DecodeWithMpg123(f.mp3), 2), 80.0);
    buffer.Close();
    EXPECT_FALSE(buffer.FileSource().IsMp3());
    EXPECT_EQ(buffer.ReadRaw(more, 16), 0);
}

TEST(WaveBufferMp3, SeeksBackExactlyAndRewinds)
{
    const Fixture f = MakeFixture();
    CWaveBuffer buffer(4096, 4096);
    ASSERT_EQ(buffer.OpenForRead(f.mp3, true), kWaveOk);
    std::vector<uint8_t> part(30000);
    ASSERT_EQ(buffer.ReadRaw(part.data(), 30000), 30000);
    // The block reader steps back over bytes it read ahead.
    EXPECT_EQ(buffer.Seek(-7000, 1), 23000);
    EXPECT_EQ(buffer.GetPosition(), 23000);
    std::vector<uint8_t> again(20000);
    ASSERT_EQ(buffer.ReadRaw(again.data(), 20000), 20000);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), f.pcm.begin() + 23000));
    EXPECT_EQ(buffer.Seek(0, 1), 43000) << "a seek by 0 does nothing";
    EXPECT_EQ(buffer.Seek(50000, 0), 50000) << "a short jump ahead is exact";
    ASSERT_EQ(buffer.ReadRaw(again.data(), 1000), 1000);
    EXPECT_TRUE(std::equal(again.begin(), again.begin() + 1000, f.pcm.begin() + 50000));
    EXPECT_EQ(buffer.Seek(0, 0), 0) << "rewind";
    EXPECT_EQ(ReadAll(buffer), f.pcm) << "an absolute seek to 0 starts again at the first frame";
    // A far jump lands near the estimate and goes on decoding to the end.
    const int64_t middle = (buffer.GetDataLength() / 2) & ~int64_t(3);
    EXPECT_EQ(buffer.Seek(-(int64_t(buffer.GetDataLength()) - middle), 2), middle);
    const std::vector<uint8_t> tail = ReadAll(buffer);
    EXPECT_NEAR(double(tail.size()), double(f.pcm.size()) / 2, 4608 * 3);
    EXPECT_EQ(buffer.Seek(-1, 0), -1);
}

TEST(WaveBufferMp3, Id3v2TagsOfEveryVersionAreSkipped)
{
    const Fixture f = MakeFixture();
    QByteArray syncLike;  // tag bytes that look like frame headers
    for (int i = 0; i < 300; ++i) syncLike.append(char(0xFF)).append(char(0xE2 + (i % 14)));
    struct Case {
        const char* name;
        QByteArray prefix;
    };
    const Case cases[] = {
        {"v2.3", Id3v2(3, QByteArray(257, 'x'), false)},
        {"v2.4 with footer and FF Ex bytes", Id3v2(4, syncLike, true)},
        {"v2.2", Id3v2(2, syncLike, false)},
        {"two tags", Id3v2(3, syncLike, false) + Id3v2(4, QByteArray(40, 0), false)},
    };
    for (const Case& c : cases) {
        const QString path = Path(QString("tagged_%1.mp3").arg(&c - cases));
        WriteFileBytes(path, c.prefix + f.bytes);
        CWaveBuffer buffer(4096, 4096);
        ASSERT_EQ(buffer.OpenForRead(path, true), kWaveOk) << c.name;
        EXPECT_EQ(ReadAll(buffer), f.pcm) << c.name;
        buffer.Close();
        std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
        ASSERT_TRUE(file);
        EXPECT_TRUE(codecs::SkipId3v2Tag(file)) << c.name;
        EXPECT_EQ(ftello(file), c.prefix.size()) << c.name;
        std::fclose(file);
    }
    std::FILE* plain = std::fopen(QFile::encodeName(f.mp3).constData(), "rb");
    EXPECT_FALSE(codecs::SkipId3v2Tag(plain));
    EXPECT_EQ(ftello(plain), 0);
    std::fclose(plain);
}

TEST(WaveBufferMp3, TinyBrokenAndMissingFiles)
{
    const Fixture f = MakeFixture();
    struct Case {
        const char* name;
        QByteArray bytes;
        int result;
    };
    MpaFrameHeader h;
    const int first = mpa_header_parse(reinterpret_cast<const uint8_t*>(f.bytes.constData()), 4, h);
    ASSERT_EQ(first, 417);
    const Case cases[] = {
        {"zero bytes", QByteArray(), kWaveErrOpen},
        {"smaller than one frame", f.bytes.left(300), kWaveErrOpen},
        {"no frames", QByteArray(20000, char(0x5A)), kWaveErrOpen},
        {"a wave file's bytes", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) + QByteArray(28, 1),
         kWaveErrOpen},
        {"one frame", f.bytes.left(first + h.padding), kWaveOk},
        {"one frame and an ID3v1 tag",
         f.bytes.left(first + h.padding) + "TAG" + QByteArray(125, ' '), kWaveOk},
    };
    for (const Case& c : cases) {
        const QString path = Path(QString("tiny_%1.mp3").arg(&c - cases));
        WriteFileBytes(path, c.bytes);
        CWaveBuffer buffer(4096, 4096);
        EXPECT_EQ(buffer.OpenForRead(path, true), c.result) << c.name;
        if (c.result == kWaveOk) {
            EXPECT_EQ(ReadAll(buffer).size(), 4608u) << c.name;
            buffer.Close();
        } else {
            EXPECT_FALSE(buffer.FileSource().IsMp3()) << c.name;
        }
        int64_t size = 0;
        int channels = 0, bitrate = 0;
        EXPECT_EQ(codecs::GetMp3Info(path, &size, &channels, &bitrate, nullptr, nullptr) == 0,
                  c.result == kWaveOk)
            << c.name;
    }
    CWaveBuffer buffer(4096, 4096);
    EXPECT_EQ(buffer.OpenForRead(Path("missing.mp3"), true), kWaveErrCannotRead);
}

TEST(WaveBufferMp3, FileInformation)
{
    const Fixture f = MakeFixture();
    int64_t size = 0;
    int channels = 0, bitrate = 0, bits = 0;
    double seconds = 0;
    ASSERT_EQ(codecs::GetMp3Info(f.mp3, &size, &channels, &bitrate, &bits, &seconds), 0);
    EXPECT_EQ(size, f.bytes.size());
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(bitrate, 128000);
    EXPECT_EQ(bits, 16);
    EXPECT_NEAR(seconds, 3.0 - 1.0, 0.1) << "one second less than the estimate";

    uint32_t dataBytes = 0;
    int ch = 0, rate = 0, align = 0, bitsPer = 0;
    double secs = 0;
    QString name;
    EXPECT_EQ(
        wavefile::GetFileInfo(f.mp3, dataBytes, ch, rate, &align, &bitsPer, true, &secs, &name),
        kWaveOk);
    EXPECT_EQ(dataBytes, uint32_t(f.bytes.size()));
    EXPECT_EQ(rate, 128000) << "the rate out-value carries the bit rate for MP3 files";
    EXPECT_EQ(ch, 2);
    EXPECT_EQ(name, "MP3");

    // A VBR file's header frame gives its exact length: the source's, once the encoder's
    // delay and padding are trimmed.
    const Fixture vbr = MakeFixture("vbr.mp3", {"-V", "3"});
    CWaveBuffer buffer(4096, 4096);
    ASSERT_EQ(buffer.OpenForRead(vbr.mp3, true), kWaveOk);
    EXPECT_EQ(buffer.GetDataLength(), 3u * 44100 * 4);
    buffer.Close();
    ASSERT_EQ(codecs::GetMp3Info(vbr.mp3, nullptr, nullptr, nullptr, nullptr, &seconds), 0);
    EXPECT_DOUBLE_EQ(seconds, 3.0) << "a counted length is given as it is";
}

// An encoder's file opens as its source did: the header frame is no audio, and the LAME tag's
// delay and padding are trimmed, so the samples line up with mpg123's gapless decoding and the
// length is the source's.
TEST(WaveBufferMp3, EncoderFilesOpenGaplessAtTheirSourcesLength)
{
    struct Case {
        const char* name;
        int rate;
        int channels;
        QStringList lame;
    };
    const Case cases[] = {
        {"CBR stereo", 44100, 2, {"-b", "128"}},
        {"VBR stereo", 44100, 2, {"-V", "4"}},
        {"MPEG-2 mono", 22050, 1, {"-b", "64", "-m", "m"}},  // room for the LAME tag
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int frames = c.rate * 3;
        const QString wav = MakeSourceWav("gapless.wav", c.rate, c.channels, 3.0);
        const QString mp3 = MakeMp3("gapless.mp3", wav, c.lame);
        ASSERT_FALSE(mp3.isEmpty());
        CWaveBuffer buffer(4096, 4096);
        ASSERT_EQ(buffer.OpenForRead(mp3, true), kWaveOk);
        const uint32_t bytes = uint32_t(frames * c.channels * 2);
        EXPECT_EQ(buffer.GetDataLength(), bytes);
        const std::vector<uint8_t> read = ReadAll(buffer, 5000);
        ASSERT_EQ(read.size(), bytes);
        std::vector<int16_t> samples(read.size() / 2);
        std::memcpy(samples.data(), read.data(), read.size());
        const QString raw = mp3 + ".gapless.raw";
        ASSERT_TRUE(RunTool("mpg123", {"-q", "-s", mp3}, raw));
        const QByteArray reference = ReadFileBytes(raw);
        ASSERT_EQ(reference.size(), qsizetype(bytes)) << "mpg123 honours the tag too";
        std::vector<int16_t> expected(samples.size());
        std::memcpy(expected.data(), reference.constData(), size_t(reference.size()));
        EXPECT_GT(SnrDb(samples, expected, c.channels), 80.0);
        // A rewind starts again after the delay.
        EXPECT_EQ(buffer.Seek(0, 0), 0);
        std::vector<uint8_t> again(4000);
        ASSERT_EQ(buffer.ReadRaw(again.data(), 4000), 4000);
        EXPECT_TRUE(std::equal(again.begin(), again.end(), read.begin()));
    }
}

// A header frame's count is believed only when the file can hold that many frames.
TEST(WaveBufferMp3, AHeaderFramesCountIsCheckedAgainstTheFilesSize)
{
    const QString wav = MakeSourceWav("count.wav", 44100, 2, 3.0);
    const QByteArray mp3 = ReadFileBytes(MakeMp3("count.mp3", wav, {"-b", "128"}));
    const qsizetype info = mp3.indexOf("Info");
    ASSERT_GT(info, 0);
    ASSERT_LT(info, 64);
    MpaFrameHeader h;
    const int first = mpa_header_parse(reinterpret_cast<const uint8_t*>(mp3.constData()), 4, h) +
                      (h.padding ? 4 : 0);
    QByteArray forged = mp3;
    for (int i = 0; i < 4; ++i) forged[info + 8 + i] = char(i == 0 ? 0x7F : 0xFF);
    struct Case {
        const char* name;
        QByteArray bytes;
        double seconds;   // what the file information gives
        uint32_t length;  // the data length it opens with
    };
    // Without a count the length is estimated from the size, one second short in the details.
    const int64_t frames = (mp3.size() - first) / first;
    const Case cases[] = {
        {"forged count", forged, double(frames) * 1152 / 44100 - 1.0, uint32_t(frames * 4608)},
        {"lone header frame", mp3.left(first), 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path("checked.mp3");
        WriteFileBytes(path, c.bytes);
        double seconds = -1;
        ASSERT_EQ(codecs::GetMp3Info(path, nullptr, nullptr, nullptr, nullptr, &seconds), 0);
        EXPECT_NEAR(seconds, c.seconds, 0.05);
        CWaveBuffer buffer(4096, 4096);
        ASSERT_EQ(buffer.OpenForRead(path, true), kWaveOk);
        EXPECT_EQ(buffer.GetDataLength(), c.length);
        EXPECT_LE(ReadAll(buffer).size(), size_t(3 * 44100 * 4 + 4608 * 2));
    }
}

// Layer I and II files under their own extensions open like MP3 files.
TEST(WaveBufferMp3, Mp2AndMpaFilesOpenThroughTheDecoder)
{
    const QString wav = MakeSourceWav("layer2.wav", 44100, 2, 0.5);
    const QString mp2 = MakeMp2("layer2.mp2", wav, 44100, 2, 192);
    ASSERT_FALSE(mp2.isEmpty());
    const QString mpa = Path("layer2.MPA");
    ASSERT_TRUE(QFile::copy(mp2, mpa));
    const std::vector<uint8_t> decoded = DecodeWithOurs(ReadFileBytes(mp2)).pcm;
    for (const QString& path : {mp2, mpa}) {
        SCOPED_TRACE(path.toStdString());
        CWaveBuffer buffer(4096, 4096);
        ASSERT_EQ(buffer.OpenForRead(path, true), kWaveOk);
        EXPECT_TRUE(buffer.FileSource().IsMp3());
        EXPECT_EQ(ReadAll(buffer), decoded);
        uint32_t bytes = 0;
        int channels = 0, rate = 0;
        QString name;
        EXPECT_EQ(wavefile::GetFileInfo(path, bytes, channels, rate, nullptr, nullptr, true,
                                        nullptr, &name),
                  kWaveOk);
        EXPECT_EQ(channels, 2);
        EXPECT_EQ(rate, 192000);
    }
}

TEST(WaveBufferMp3, ConvertsToAWaveFileAndStopsOnRequest)
{
    const Fixture f = MakeFixture();
    g_bAbort = 0;
    CWaveBuffer writer(4096, 4096);
    QString destination = Path("song.wav");
    ASSERT_EQ(codecs::ConvertMp3ToWave(writer, f.mp3, destination, 0), 0);
    EXPECT_EQ(destination, Path("song.wav"));
    CWaveBuffer reader(4096, 4096);
    ASSERT_EQ(reader.OpenForRead(destination, true), kWaveOk);
    EXPECT_EQ(reader.GetChannels(), 2);
    EXPECT_EQ(reader.GetSampleRate(), 44100);
    EXPECT_EQ(ReadAll(reader), f.pcm);
    reader.Close();

    QString again = Path("song.wav");
    ASSERT_EQ(codecs::ConvertMp3ToWave(writer, f.mp3, again, 0), 0);
    EXPECT_EQ(again, Path("song1.wav")) << "an existing destination gets a numbered name";

    g_bAbort = 1;
    QString stopped = Path("stopped.wav");
    EXPECT_EQ(codecs::ConvertMp3ToWave(writer, f.mp3, stopped, 0), -1);
    g_bAbort = 0;
    EXPECT_FALSE(QFile::exists(stopped)) << "a stopped conversion leaves no partial wave";

    QString none = Path("none.wav");
    EXPECT_EQ(codecs::ConvertMp3ToWave(writer, Path("missing.mp3"), none, 0), -1);
    EXPECT_FALSE(QFile::exists(none));
}

TEST(WaveBufferMp3, BlockReaderDeliversTheWholeStream)
{
    const Fixture f = MakeFixture();
    CWaveBuffer buffer(4096, 4096);
    ASSERT_EQ(buffer.OpenForRead(f.mp3, true), kWaveOk);
    buffer.SetBlockRange(0, buffer.GetDataLength());
    g_bAbort = 0;
    std::vector<int32_t> samples;
    int32_t* history = nullptr;
    int32_t* source = nullptr;
    while (buffer.ReadNextBlockWith(256, 300, history, source) == 0) {
        samples.insert(samples.end(), history, source);
        if (buffer.IsFinalBlock()) break;
    }
    const size_t expected = std::min<size_t>(f.pcm.size(), buffer.BlockRangeEnd()) / 2;
    ASSERT_EQ(samples.size(), expected);
    for (size_t i = 0; i < expected; ++i) {
        const int16_t s = int16_t(f.pcm[2 * i] | f.pcm[2 * i + 1] << 8);
        ASSERT_EQ(samples[i], int32_t(s) * 256) << "sample " << i;
    }
}

TEST(WaveBufferMp3, PeakFileIsBuiltFromAnMp3)
{
    const Fixture f = MakeFixture();
    CPeakFile peaks;
    const int none = 0;
    ASSERT_EQ(peaks.BuildFromWave(f.mp3, 0, 0, nullptr, &none), 0);
    EXPECT_TRUE(QFile::exists(CWaveUtils::PeakFileNameOf(f.mp3)));
    // The loudest peak equals the loudest decoded sample (24-bit scale).
    int loudest = 0;
    for (size_t i = 0; i + 1 < f.pcm.size(); i += 2)
        loudest = std::max(loudest, std::abs(int(int16_t(f.pcm[i] | f.pcm[i + 1] << 8))));
    EXPECT_NEAR(peaks.GetMaxPeak(), loudest * 256, 256 * 2);
}

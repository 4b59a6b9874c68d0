// tests/engine/codecs/AiffFileTest.cpp — the AIFF codec and CWaveBuffer's AIFF conversions: files
// written by sox read back against sox's own decoding, our AIFF read by sox, byte-identical
// round trips, hand-built headers for the chunk rules, and the failure paths.
#include "engine/RunGlobals.h"
#include "engine/WaveBuffer.h"
#include "engine/codecs/AiffFile.h"
#include "engine/codecs/WaveBufferCodecs.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// ---- Hand-built files -----------------------------------------------------------------------

QByteArray Be16(uint32_t v)
{
    const char b[2] = {char(v >> 8), char(v)};
    return QByteArray(b, 2);
}
QByteArray Be32(uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}
QByteArray Extended(double v)
{
    uint8_t b[10];
    PackExtended(v, b);
    return QByteArray(reinterpret_cast<const char*>(b), 10);
}
QByteArray Chunk(const char* id, const QByteArray& body, bool pad = true)
{
    QByteArray c = QByteArray(id, 4) + Be32(uint32_t(body.size())) + body;
    if (pad && (body.size() & 1)) c += char(0);
    return c;
}
QByteArray Comm(int channels, int bits, double rate, uint32_t frames = 0)
{
    return Chunk("COMM", Be16(channels) + Be32(frames) + Be16(bits) + Extended(rate));
}
QByteArray Ssnd(const QByteArray& data, uint32_t offset = 0, uint32_t blockSize = 0)
{
    return Chunk("SSND", Be32(offset) + Be32(blockSize) + QByteArray(int(offset), 'x') + data);
}
QByteArray Form(const QByteArray& chunks)
{
    return "FORM" + Be32(uint32_t(4 + chunks.size())) + "AIFF" + chunks;
}
// 16-bit big-endian samples.
QByteArray Samples16(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values) b += Be16(uint32_t(v) & 0xFFFF);
    return b;
}

struct Parsed {
    int result = -1;
    SOUNDSTREAM stream;
    std::vector<int32_t> samples;
};

Parsed ParseBytes(const QByteArray& bytes)
{
    const QString path = FormatTestPath("hand.aiff");
    WriteFileBytes(path, bytes);
    Parsed p;
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!f) return p;
    p.stream.file = f;
    p.stream.seekable = true;
    p.result = AiffReadHeader(p.stream);
    if (p.result == 0) {
        int32_t buffer[64];
        int got;
        while ((got = AiffReadSamples(p.stream, buffer, 64)) > 0)
            p.samples.insert(p.samples.end(), buffer, buffer + got);
    }
    std::fclose(f);
    return p;
}

// ---- Extended numbers -----------------------------------------------------------------------

TEST(AiffExtended, KnownBytesAndRoundTrips)
{
    uint8_t b[10];
    PackExtended(44100.0, b);
    const uint8_t want[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(b, want, 10), 0);
    for (double v : {0.0, 1.0, 8000.0, 22254.5454, 44100.0, 192000.0, -3.25, 1e-300}) {
        PackExtended(v, b);
        EXPECT_EQ(UnpackExtended(b), v) << v;
    }
    PackExtended(INFINITY, b);
    EXPECT_TRUE(std::isinf(UnpackExtended(b)));
}

// ---- Header rules ---------------------------------------------------------------------------

struct HeaderCase {
    const char* name;
    QByteArray bytes;
    int result;
    int samples;  // expected sample count when accepted
};

class AiffHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(AiffHeaderTest, AcceptsOrRefuses)
{
    const HeaderCase& c = GetParam();
    const Parsed p = ParseBytes(c.bytes);
    EXPECT_EQ(p.result, c.result);
    if (c.result == 0) {
        EXPECT_EQ(int(p.samples.size()), c.samples);
    }
}

const QByteArray kData4 = Samples16({1, -1, 256, -32768});

INSTANTIATE_TEST_SUITE_P(
    Cases, AiffHeaderTest,
    ::testing::Values(
        HeaderCase{"Plain", Form(Comm(2, 16, 44100) + Ssnd(kData4)), 0, 4},
        HeaderCase{"SsndBeforeCommThenMarkAndInst",
                   Form(Ssnd(kData4) + Comm(1, 16, 8000) +
                        Chunk("MARK", Be16(1) + Be16(1) + Be32(0) +
                                          QByteArray("\x02"
                                                     "ab\0",
                                                     4)) +
                        Chunk("INST", QByteArray(20, 0))),
                   0, 4},
        HeaderCase{"MarkWithoutInst",
                   Form(Comm(1, 16, 8000) + Chunk("MARK", Be16(0)) + Ssnd(kData4)), 0, 4},
        HeaderCase{"OddChunkSkippedWithPad",
                   Form(Chunk("ANNO", "abc") + Comm(1, 16, 8000) + Ssnd(kData4)), 0, 4},
        HeaderCase{"CopyrightChunkBeforeSound",
                   Form(Chunk("(c) ", "2026") + Comm(1, 16, 8000) + Ssnd(kData4)), 0, 4},
        HeaderCase{"OffsetBytesSkipped", Form(Comm(1, 16, 8000) + Ssnd(kData4, 6)), 0, 4},
        HeaderCase{"SoundLongerThanFile",
                   Form(Comm(1, 16, 8000)) + "SSND" + Be32(8 + 1000) + Be32(0) + Be32(0) + kData4,
                   0, 4},
        HeaderCase{"StereoPartialFrameDropped",
                   Form(Comm(2, 16, 8000) + Ssnd(Samples16({1, 2, 3}))), 0, 2},
        HeaderCase{"NotForm", "RIFF" + Form(Comm(1, 16, 8000) + Ssnd(kData4)).mid(4), -1, 0},
        HeaderCase{"NotAiff", Form(Comm(1, 16, 8000) + Ssnd(kData4)).replace("AIFF", "AIFC"), -1,
                   0},
        HeaderCase{"NoComm", Form(Ssnd(kData4)), -1, 0},
        HeaderCase{"NoSsnd", Form(Comm(1, 16, 8000)), -1, 0},
        HeaderCase{"CommSizeNot18", Form(Chunk("COMM", QByteArray(20, 0)) + Ssnd(kData4)), -1, 0},
        HeaderCase{"Bits12", Form(Comm(1, 12, 8000) + Ssnd(kData4)), -1, 0},
        HeaderCase{"ZeroChannels", Form(Comm(0, 16, 8000) + Ssnd(kData4)), -1, 0},
        HeaderCase{"TooManyChannels", Form(Comm(60000, 16, 8000) + Ssnd(kData4)), -1, 0},
        HeaderCase{"ZeroRate", Form(Comm(1, 16, 0) + Ssnd(kData4)), -1, 0},
        HeaderCase{"InfiniteRate", Form(Comm(1, 16, INFINITY) + Ssnd(kData4)), -1, 0},
        HeaderCase{"BlockSizeSet", Form(Comm(1, 16, 8000) + Ssnd(kData4, 0, 4)), -1, 0},
        HeaderCase{
            "OffsetPastData",
            Form(Comm(1, 16, 8000)) + "SSND" + Be32(8 + 4) + Be32(0xFFFFFFF0) + Be32(0) + kData4,
            -1, 0},
        HeaderCase{"SsndShorterThanItsFields", Form(Comm(1, 16, 8000) + Chunk("SSND", "abcd")), -1,
                   0},
        HeaderCase{"Empty", QByteArray(), -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AiffHeader, RateTruncatesAndSamplesScale)
{
    const Parsed p = ParseBytes(Form(Comm(1, 16, 22254.5454) + Ssnd(kData4)));
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(p.stream.rate, 22254);
    EXPECT_EQ(p.samples, (std::vector<int32_t>{256, -256, 65536, -8388608}));
    const Parsed p8 = ParseBytes(Form(Comm(1, 8, 8000) + Ssnd(QByteArray("\x7f\x80\xff", 3))));
    ASSERT_EQ(p8.result, 0);
    EXPECT_EQ(p8.samples, (std::vector<int32_t>{127 * 65536, -128 * 65536, -65536}));
    const Parsed p24 =
        ParseBytes(Form(Comm(1, 24, 8000) + Ssnd(QByteArray("\x80\x00\x01\x7f\xff\xff", 6))));
    ASSERT_EQ(p24.result, 0);
    EXPECT_EQ(p24.samples, (std::vector<int32_t>{-8388607, 8388607}));
}

// ---- Writer --------------------------------------------------------------------------------

TEST(AiffWriter, SizesProvisionalCountAndPadByte)
{
    const QString path = FormatTestPath("w.aiff");
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "w+b");
    ASSERT_TRUE(f);
    SOUNDSTREAM s;
    s.file = f;
    s.seekable = true;
    s.channels = 2;
    s.size = 2;
    s.rate = 44100;
    ASSERT_EQ(AiffBeginWrite(s), 1);
    std::fflush(f);
    QByteArray head = ReadFileBytes(path);
    ASSERT_EQ(head.size(), kAiffHeaderBytes);
    EXPECT_EQ(head.mid(22, 4), Be32(532676608));  // 0x7F000000 / 4
    const int32_t samples[4] = {-256, 256, 0, 8388607};
    ASSERT_EQ(AiffWriteSamples(s, samples, 4), 1);
    ASSERT_EQ(AiffEndWrite(s), 0);
    std::fclose(f);
    const QByteArray bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), kAiffHeaderBytes + 8);
    EXPECT_EQ(bytes.mid(4, 4), Be32(46 + 8));
    EXPECT_EQ(bytes.mid(22, 4), Be32(2));
    EXPECT_EQ(bytes.mid(54), Samples16({-1, 1, 0, 32767}));

    // 8-bit mono, odd frame count: the sound chunk gets its pad byte, counted in FORM only.
    f = std::fopen(QFile::encodeName(path).constData(), "w+b");
    SOUNDSTREAM m;
    m.file = f;
    m.seekable = true;
    m.channels = 1;
    m.size = 1;
    m.rate = 8000;
    ASSERT_EQ(AiffBeginWrite(m), 1);
    ASSERT_EQ(AiffWriteSamples(m, samples, 3), 1);
    ASSERT_EQ(AiffEndWrite(m), 0);
    std::fclose(f);
    const QByteArray odd = ReadFileBytes(path);
    ASSERT_EQ(odd.size(), kAiffHeaderBytes + 3 + 1);
    EXPECT_EQ(odd.mid(4, 4), Be32(46 + 3 + 1));
    EXPECT_EQ(odd.mid(42, 4), Be32(8 + 3));
    const Parsed back = ParseBytes(odd);
    ASSERT_EQ(back.result, 0);
    EXPECT_EQ(back.samples.size(), 3u);
}

TEST(AiffWriter, RefusesSizesItCannotHold)
{
    SOUNDSTREAM s;
    s.file = std::tmpfile();
    s.seekable = true;
    s.channels = 1;
    s.size = 4;
    s.rate = 44100;
    EXPECT_EQ(AiffBeginWrite(s), 0);
    const int32_t one = 0;
    EXPECT_EQ(AiffWriteSamples(s, &one, 1), 0);
    EXPECT_EQ(AiffEndWrite(s), -1);
    std::fclose(s.file);
}

// ---- Conversions against sox ----------------------------------------------------------------

class AiffConversionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("sox").isEmpty()) GTEST_SKIP() << "sox is missing";
        g_bAbort = 0;
    }
    void TearDown() override { g_bAbort = 0; }

    static QString SoxMake(const QString& name, int rate, int channels, int bits, double seconds,
                           const QStringList& extra = {})
    {
        const QString path = FormatTestPath(name);
        QStringList args = {"-n",
                            "-r",
                            QString::number(rate),
                            "-c",
                            QString::number(channels),
                            "-b",
                            QString::number(bits)};
        args << extra << path << "synth" << QString::number(seconds) << "sine"
             << "300-3000"
             << "gain"
             << "-3";
        EXPECT_TRUE(RunFormatTool("sox", args));
        return path;
    }
};

struct SoxAiffCase {
    const char* name;
    int rate, channels, bits;
    double seconds;
};

class SoxAiffTest : public AiffConversionTest, public ::testing::WithParamInterface<SoxAiffCase> {};

// sox's AIFF converted to WAV holds exactly the samples sox decodes; the information call
// agrees with soxi.
TEST_P(SoxAiffTest, ConvertsToTheSameSamples)
{
    const SoxAiffCase c = GetParam();
    const QString aiff = SoxMake("sox.aiff", c.rate, c.channels, c.bits, c.seconds);
    QString wav = FormatTestPath("from-aiff.wav");
    CWaveBuffer buffer(4096, 0);
    ASSERT_EQ(codecs::ConvertAiffToWave(buffer, aiff, wav, 0), 0);
    EXPECT_EQ(SoxInfo(wav, "r").toInt(), c.rate);
    EXPECT_EQ(SoxInfo(wav, "c").toInt(), c.channels);
    EXPECT_EQ(SoxInfo(wav, "b").toInt(), c.bits);
    EXPECT_EQ(SoxDecode(wav), SoxDecode(aiff));

    uint32_t bytes = 0;
    int channels = 0, rate = 0, bits = 0;
    double seconds = 0;
    ASSERT_EQ(codecs::GetAiffInfo(aiff, bytes, channels, rate, &bits, &seconds), 0);
    EXPECT_EQ(bytes, uint32_t(QFileInfo(aiff).size()));
    EXPECT_EQ(channels, c.channels);
    EXPECT_EQ(rate, c.rate);
    EXPECT_EQ(bits, c.bits);
    EXPECT_NEAR(seconds, SoxInfo(aiff, "D").toDouble(), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Formats, SoxAiffTest,
                         ::testing::Values(SoxAiffCase{"Stereo16", 44100, 2, 16, 0.7},
                                           SoxAiffCase{"Mono24", 48000, 1, 24, 0.5},
                                           SoxAiffCase{"Mono8OddLength", 8000, 1, 8, 0.3001},
                                           SoxAiffCase{"Stereo8", 22050, 2, 8, 0.25}),
                         [](const auto& info) { return std::string(info.param.name); });

// WAV -> our AIFF (read by sox) -> WAV -> our AIFF: the samples survive and the two AIFF files
// are byte-identical.
TEST_F(AiffConversionTest, RoundTripsByteIdentical)
{
    for (int bits : {8, 16, 24}) {
        SCOPED_TRACE(bits);
        const QString wav = SoxMake(QString("src%1.wav").arg(bits), 44100, 2, bits, 0.6);
        const QString aiff1 = FormatTestPath(QString("one%1.aiff").arg(bits));
        CWaveBuffer source(4096, 0);
        source.SetFileName(wav);
        ASSERT_EQ(codecs::ConvertToAiff(source, aiff1, 0), 0);
        EXPECT_EQ(SoxInfo(aiff1, "b").toInt(), bits);
        EXPECT_EQ(SoxDecode(aiff1), SoxDecode(wav));
        QString back = FormatTestPath(QString("back%1.wav").arg(bits));
        CWaveBuffer converter(4096, 0);
        ASSERT_EQ(codecs::ConvertAiffToWave(converter, aiff1, back, 0), 0);
        EXPECT_EQ(SoxDecode(back), SoxDecode(wav));
        const QString aiff2 = FormatTestPath(QString("two%1.aiff").arg(bits));
        CWaveBuffer again(4096, 0);
        again.SetFileName(back);
        ASSERT_EQ(codecs::ConvertToAiff(again, aiff2, 0), 0);
        EXPECT_EQ(ReadFileBytes(aiff2), ReadFileBytes(aiff1));
    }
}

// A float source is exported as 24-bit, not as an empty file.
TEST_F(AiffConversionTest, FloatSourceExportsAs24Bit)
{
    const QString wav = SoxMake("float.wav", 44100, 1, 32, 0.4, {"-e", "floating-point"});
    const QString aiff = FormatTestPath("float.aiff");
    CWaveBuffer source(4096, 0);
    source.SetFileName(wav);
    ASSERT_EQ(codecs::ConvertToAiff(source, aiff, 0), 0);
    EXPECT_EQ(SoxInfo(aiff, "b").toInt(), 24);
    const auto a = SoxDecode(wav), b = SoxDecode(aiff);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i += 31) ASSERT_NEAR(a[i], b[i], 2.5e-7) << i;
}

TEST_F(AiffConversionTest, ExistingDestinationGetsANewName)
{
    const QString aiff = SoxMake("x.aiff", 8000, 1, 16, 0.1);
    QString wav = FormatTestPath("taken.wav");
    WriteFileBytes(wav, "keep me");
    CWaveBuffer buffer(4096, 0);
    ASSERT_EQ(codecs::ConvertAiffToWave(buffer, aiff, wav, 0), 0);
    EXPECT_NE(wav, FormatTestPath("taken.wav"));
    EXPECT_EQ(ReadFileBytes(FormatTestPath("taken.wav")), QByteArray("keep me"));
    EXPECT_EQ(SoxDecode(wav), SoxDecode(aiff));
}

TEST_F(AiffConversionTest, FailuresReportFailure)
{
    // A file that does not parse.
    const QString bad = FormatTestPath("bad.aiff");
    WriteFileBytes(bad, QByteArray("FORM\0\0\0\4AIFX", 12));
    uint32_t bytes = 7;
    int channels = 7, rate = 7;
    EXPECT_EQ(codecs::GetAiffInfo(bad, bytes, channels, rate, nullptr, nullptr), -1);
    EXPECT_EQ(codecs::GetAiffInfo(FormatTestPath("missing.aiff"), bytes, channels, rate, nullptr,
                                  nullptr),
              -1);
    QString out = FormatTestPath("bad.wav");
    CWaveBuffer buffer(4096, 0);
    EXPECT_EQ(codecs::ConvertAiffToWave(buffer, bad, out, 0), -1);

    // Unwritable destination, destination equal to the source, unreadable source.
    const QString wav = SoxMake("s.wav", 8000, 1, 16, 0.1);
    const QByteArray before = ReadFileBytes(wav);
    CWaveBuffer source(4096, 0);
    source.SetFileName(wav);
    // Each failure is told once; a write failure names the file as the caller shows it.
    TestMessages().Clear();
    EXPECT_EQ(codecs::ConvertToAiff(source, FormatTestPath("no/such/dir/x.aiff"), 0, "shown.aiff"),
              -1);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].contains("shown.aiff"));
    EXPECT_TRUE(TestMessages().Texts()[0].contains(QString::fromLocal8Bit(std::strerror(ENOENT))));
    EXPECT_EQ(codecs::ConvertToAiff(source, wav, 0), -1);
    EXPECT_EQ(TestMessages().Texts().size(), 2u);
    EXPECT_EQ(ReadFileBytes(wav), before);
    CWaveBuffer missing(4096, 0);
    missing.SetFileName(FormatTestPath("nothing.wav"));
    EXPECT_EQ(codecs::ConvertToAiff(missing, FormatTestPath("n.aiff"), 0), -1);
    EXPECT_EQ(TestMessages().Texts().size(), 3u);
}

// A stop during the export: the distinct result and a valid, shorter AIFF.
TEST_F(AiffConversionTest, StoppedExportLeavesAValidShorterFile)
{
    const QString wav = SoxMake("long.wav", 44100, 2, 16, 3.0);
    const QString aiff = FormatTestPath("stopped.aiff");
    CWaveBuffer source(4096, 0);
    source.SetFileName(wav);
    // Delivered by the first event dispatch of the export loop.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { g_bAbort = 1; }, Qt::QueuedConnection);
    EXPECT_EQ(codecs::ConvertToAiff(source, aiff, 0), 1);
    const int samples = SoxInfo(aiff, "s").toInt();
    EXPECT_GT(samples, 0);
    EXPECT_LT(samples, 44100 * 3);
    EXPECT_EQ(int(SoxDecode(aiff).size()), samples * 2);
}

}  // namespace

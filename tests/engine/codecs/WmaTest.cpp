// tests/engine/codecs/WmaTest.cpp — WMA files made by the ffmpeg program read through CWaveBuffer
// and compared with FFmpeg's own decoding; the conversion to a wave, the export to WMA read back by
// ffmpeg, protected headers, damaged files, and a stopped conversion.
#include "engine/RunGlobals.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/codecs/CompressedWave.h"
#include "engine/codecs/FfmpegEncoder.h"
#include "engine/codecs/WaveBufferCodecs.h"
#include "engine/codecs/WmaReader.h"
#include "tests/engine/codecs/CodecFixtures.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Writes a tone wave named name-src.wav and has ffmpeg encode it to name.wma in the test folder.
// Returns an empty string when either step fails, so callers test isEmpty() before they use the
// path. The source wave stays on disk, and a test may decode it for comparison.
QString MakeWma(const QString& name, int rate, int channels, double seconds,
                const QString& codec = "wmav2", const QString& kbits = "128k")
{
    const QString source = MakeToneWave(name + "-src.wav", rate, channels, seconds);
    const QString wma = FormatTestPath(name + ".wma");
    if (source.isEmpty() || !FfmpegConvert(source, {"-c:a", codec, "-b:a", kbits}, wma)) return {};
    return wma;
}

// Collects the decoded bytes by asking for `piece` bytes at a time until ReadRaw gives zero or a
// negative value. A short read is normal, so only the `got` bytes are appended. An error ends the
// loop just as the end of the data does, so callers check the size or the contents afterwards.
QByteArray ReadAll(CWaveBuffer& buffer, int piece)
{
    QByteArray all;
    std::vector<char> chunk(static_cast<size_t>(piece));
    for (;;) {
        const int got = buffer.ReadRaw(chunk.data(), piece);
        if (got <= 0) break;
        all.append(chunk.data(), got);
    }
    return all;
}

// Lays out a GUID as ASF stores it: the first three fields little-endian, the last eight bytes in
// written order. The memcpy calls rely on a little-endian host: 0x75B22630 becomes 30 26 B2 75.
// The loop starts from the top byte of d, so 0xA6D9... begins with A6.
QByteArray Guid(uint32_t a, uint16_t b, uint16_t c, uint64_t d)
{
    QByteArray g(16, '\0');
    std::memcpy(g.data(), &a, 4);
    std::memcpy(g.data() + 4, &b, 2);
    std::memcpy(g.data() + 6, &c, 2);
    for (int i = 0; i < 8; ++i) g[8 + i] = char(d >> (8 * (7 - i)));
    return g;
}

// Copies the value in host byte order, which is the little-endian form ASF wants on a
// little-endian machine.
QByteArray Le64(uint64_t v)
{
    QByteArray b(8, '\0');
    std::memcpy(b.data(), &v, 8);
    return b;
}

// The size field of an ASF object counts its own 24 leading bytes, 16 of GUID and 8 of size. An
// object with an empty body therefore states 24, not 0.
QByteArray AsfObject(const QByteArray& guid, const QByteArray& body)
{
    return guid + Le64(uint64_t(24 + body.size())) + body;
}

// An ASF header holding the given objects.
QByteArray AsfHeader(const QList<QByteArray>& objects)
{
    QByteArray body;
    for (const QByteArray& o : objects) body += o;
    QByteArray head = Guid(0x75B22630, 0x668E, 0x11CF, 0xA6D900AA0062CE6CULL);
    // The top-level header has 30 bytes of its own: 16 of GUID, 8 of size, 4 of object count and
    // the 2 reserved bytes added below. The size must cover these and the child objects.
    head += Le64(uint64_t(30 + body.size()));
    const uint32_t count = uint32_t(objects.size());
    head += QByteArray(reinterpret_cast<const char*>(&count), 4);
    head += QByteArray("\x01\x02", 2);
    return head + body;
}

// The two encryption GUIDs mark a header as protected in the cases below. The other two build the
// harmless objects around them: an extension that can carry a nested object, and plain file
// properties.
const QByteArray kContentEncryption = Guid(0x2211B3FB, 0xBD23, 0x11D2, 0xB4B700A0C955FC6EULL);
const QByteArray kAdvancedEncryption = Guid(0x43058533, 0x6981, 0x49E6, 0x9B74AD12CB86D58CULL);
const QByteArray kHeaderExtension = Guid(0x5FBF03B5, 0xA92E, 0x11CF, 0x8EE300C00C205365ULL);
const QByteArray kFileProperties = Guid(0x8CABDCA1, 0xA947, 0x11CF, 0x8EE400C00C205365ULL);

}  // namespace

// Checks the reader against two references with very different limits. FFmpeg decodes the same WMA
// file, so the results must nearly agree; the tone wave went through a lossy codec, so only a
// rough likeness can be asked for.
TEST(Wma, ReadsAsFfmpegDecodesWithTheLengthOfTheHeader)
{
    const QString wma = MakeWma("read", 44100, 2, 2.0);
    ASSERT_FALSE(wma.isEmpty());
    CWaveBuffer buffer(4096, 4096);
    ASSERT_EQ(buffer.OpenForRead(wma, true), 0);
    EXPECT_TRUE(buffer.FileSource().IsWma());
    EXPECT_EQ(buffer.GetSampleRate(), 44100);
    EXPECT_EQ(buffer.GetChannels(), 2);
    EXPECT_EQ(buffer.GetBitsPerSample(), 16);
    EXPECT_EQ(buffer.GetBlockAlign(), 4);
    // 44100 frames of 4 bytes make 176400 bytes a second, so two seconds are 352800 bytes. The
    // tolerance of 17640 bytes is a tenth of a second, room for a length that is not exactly that
    // of the source.
    EXPECT_NEAR(double(buffer.GetDataLength()), 2.0 * 176400, 0.1 * 176400);
    const QByteArray ours = ReadAll(buffer, 65536);
    buffer.Close();
    // Closing must also drop the WMA state, or the buffer would still claim a WMA source with no
    // file open.
    EXPECT_FALSE(buffer.FileSource().IsWma());
    const std::vector<double> theirs = FfmpegDecode(wma);
    EXPECT_GT(BestSnrDb(theirs, Pcm16ToDoubles(ours), 2, 4096), 60.0);
    const std::vector<double> source = SoxDecode(FormatTestPath("read-src.wav"));
    EXPECT_GT(BestSnrDb(source, Pcm16ToDoubles(ours), 2, 4096), 15.0);
}

TEST(Wma, AFileWithoutAnAsfHeaderOpensAsDamaged)
{
    const QString path = FormatTestPath("not-asf.wma");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length 16 is given because the literal holds zero bytes; without it the array would end
    // after \x24. The result starts like a wave file, although its name ends in .wma.
    file.write(QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) + QByteArray(28, 1));
    file.close();
    CWaveBuffer buffer(4096, 4096);
    EXPECT_EQ(buffer.OpenForRead(path, true), kWaveErrOpen);
    EXPECT_FALSE(buffer.FileSource().IsWma());
    EXPECT_FALSE(buffer.IsFileOpen());
}

TEST(Wma, SmallReadsDeliverTheSameBytesAsLargeOnes)
{
    // Requests far smaller than a decoded sample leave most of it in the surplus each time;
    // requests far larger take several samples at once.
    const QString wma = MakeWma("pieces", 22050, 1, 1.0, "wmav1", "48k");
    ASSERT_FALSE(wma.isEmpty());
    QByteArray reads[3];
    // One decoded frame is 2 bytes here, so requests of 7 bytes split samples between calls. 1 <<
    // 20 is more than the whole second of audio, about 44100 bytes, so one request spans
    // everything.
    const int pieces[3] = {7, 1000, 1 << 20};
    for (int i = 0; i < 3; ++i) {
        CWaveBuffer buffer(4096, 4096);
        ASSERT_EQ(codecs::OpenWma(buffer, wma, false), 0);
        reads[i] = ReadAll(buffer, pieces[i]);
        // The position must count the bytes handed out, not those decoded ahead and still waiting
        // in the surplus.
        EXPECT_EQ(buffer.GetPosition(), reads[i].size());
        buffer.Close();
    }
    // Guards the two comparisons below: three empty results would also be equal. A second of 22050
    // Hz mono at 16 bits is about 44100 bytes.
    EXPECT_GT(reads[0].size(), 30000);
    EXPECT_EQ(reads[0], reads[1]);
    EXPECT_EQ(reads[0], reads[2]);
}

TEST(Wma, InfoReportsTheFileWithoutKeepingItOpen)
{
    const QString wma = MakeWma("info", 32000, 1, 1.5, "wmav2", "32k");
    ASSERT_FALSE(wma.isEmpty());
    // The results start at zero, so a value the call failed to fill in would fail the checks on
    // channels, rate, bits and seconds.
    uint32_t bytes = 0;
    int channels = 0, rate = 0, bits = 0;
    double seconds = 0;
    ASSERT_EQ(codecs::GetWmaInfo(wma, bytes, channels, rate, bits, &seconds), 0);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, 32000);
    EXPECT_EQ(bits, 16);
    EXPECT_NEAR(seconds, 1.5, 0.1);
    // A mono 16-bit frame is 2 bytes, so the reported length must be even to hold whole frames.
    EXPECT_EQ(bytes % 2, 0u);
}

TEST(Wma, ConvertsToAWaveThatSoxReads)
{
    const QString wma = MakeWma("convert", 44100, 2, 1.0);
    ASSERT_FALSE(wma.isEmpty());
    QString wave = FormatTestPath("converted.wav");
    CWaveBuffer buffer(4096, 4096);
    ASSERT_EQ(codecs::ConvertWmaToWave(buffer, wma, wave, 0), 0);
    EXPECT_EQ(SoxInfo(wave, "r").toInt(), 44100);
    EXPECT_EQ(SoxInfo(wave, "c").toInt(), 2);
    const std::vector<double> decoded = SoxDecode(wave);
    const std::vector<double> left = ChannelOf(decoded, 0, 2);
    const std::vector<double> right = ChannelOf(decoded, 1, 2);
    // The window skips the first and last tenth of a second of the 44100 frames, where the codec's
    // edges would disturb the measurement. Different tones left and right also reveal swapped or
    // mixed channels.
    EXPECT_NEAR(ToneFrequency(left, 4410, 39690, 44100), 440.0, 1.0);
    EXPECT_NEAR(ToneFrequency(right, 4410, 39690, 44100), 660.0, 1.0);
    // The decoded vector is interleaved, so half its size is the frame count. The slack of 4096
    // frames is about 0.09 s.
    EXPECT_NEAR(double(decoded.size()) / 2, 44100.0, 4096.0);
}

TEST(Wma, ProtectedHeadersAreRecognisedAndRefused)
{
    const QByteArray plainProps = AsfObject(kFileProperties, QByteArray(80, '\0'));
    // The extension body opens with 18 bytes, a GUID and a 2-byte field, then a 4-byte length of
    // the nested data. That length is 0x18, or 24, exactly one object with an empty body.
    const QByteArray extensionBody = QByteArray(18, '\0') + QByteArray("\x18\x00\x00\x00", 4) +
                                     AsfObject(kAdvancedEncryption, QByteArray());
    struct HeaderCase {
        const char* name;
        QByteArray bytes;
        bool isProtected;
    };
    // In the last case the header is cut to 60 bytes: 30 of its own and 30 of a file properties
    // object that claims 104. The encryption GUID after them lies inside that claimed range and is
    // not an object of its own, so it must not count as protection.
    const HeaderCase cases[] = {
        {"content encryption object",
         AsfHeader({plainProps, AsfObject(kContentEncryption, QByteArray(16, 'k'))}), true},
        {"advanced encryption in the extension",
         AsfHeader({AsfObject(kHeaderExtension, extensionBody)}), true},
        {"no encryption object", AsfHeader({plainProps}), false},
        {"object running past the header", AsfHeader({plainProps}).left(60) + kContentEncryption,
         false},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            WmaReader::IsProtectedHeader(reinterpret_cast<const uint8_t*>(c.bytes.constData()),
                                         size_t(c.bytes.size())),
            c.isProtected);
    }
    const QString fake = FormatTestPath("protected.wma");
    // The zero bytes after the protected header stand where the packets would be. Opening and
    // converting must both report the protection, and the conversion must not leave a wave behind.
    WriteFileBytes(fake, cases[0].bytes + QByteArray(512, '\0'));
    CWaveBuffer buffer(4096, 4096);
    EXPECT_EQ(codecs::OpenWma(buffer, fake, true), int(kWaveErrDrmProtected));
    QString wave = FormatTestPath("protected.wav");
    EXPECT_EQ(codecs::ConvertWmaToWave(buffer, fake, wave, 0), int(kWaveErrDrmProtected));
    EXPECT_FALSE(QFileInfo::exists(wave));
    // A real file made by ffmpeg carries no such object.
    const QString wma = MakeWma("plain", 22050, 1, 0.3, "wmav2", "32k");
    EXPECT_FALSE(WmaReader::IsProtectedFile(wma));
}

TEST(Wma, DamagedFilesAreRefusedOrReadAsFarAsTheyGo)
{
    const QString wma = MakeWma("damaged", 44100, 2, 2.0);
    ASSERT_FALSE(wma.isEmpty());
    const QByteArray good = ReadFileBytes(wma);
    const QString garbled = FormatTestPath("garbled.wma");
    WriteFileBytes(garbled, QByteArray(4000, 'g'));
    const QString headerOnly = FormatTestPath("header-cut.wma");
    // A hundred bytes end inside the ASF header, so the signature is right but the description of
    // the stream is not complete. This takes another way to failure than the garbled file, which
    // has no signature at all.
    WriteFileBytes(headerOnly, good.left(100));
    CWaveBuffer buffer(4096, 4096);
    EXPECT_EQ(codecs::OpenWma(buffer, garbled, true), 1);
    EXPECT_EQ(codecs::OpenWma(buffer, headerOnly, true), 1);
    EXPECT_EQ(codecs::OpenWma(buffer, FormatTestPath("missing.wma"), true), 1);
    QString wave = FormatTestPath("garbled.wav");
    EXPECT_EQ(codecs::ConvertWmaToWave(buffer, garbled, wave, 0), 1);
    EXPECT_FALSE(QFileInfo::exists(wave));
    // Cut in the middle of its packets: what is there converts.
    const QString half = FormatTestPath("half.wma");
    WriteFileBytes(half, good.left(good.size() / 2));
    QString halfWave = FormatTestPath("half.wav");
    ASSERT_EQ(codecs::ConvertWmaToWave(buffer, half, halfWave, 0), 0);
    const int frames = SoxInfo(halfWave, "s").toInt();
    // The whole file has 88200 frames and half of it should give roughly 44100. The lower limit
    // asks for at least half a second, the upper one shows that the cut really shortened the
    // result.
    EXPECT_GT(frames, 22050);
    EXPECT_LT(frames, 88200);
}

TEST(Wma, ConversionRefusesItsSourceAsDestinationAndStopsOnRequest)
{
    const QString wma = MakeWma("stop", 44100, 2, 3.0);
    ASSERT_FALSE(wma.isEmpty());
    const QByteArray before = ReadFileBytes(wma);
    CWaveBuffer buffer(4096, 4096);
    // Source and destination are the same path here. The refusal has to come before the
    // destination is opened for writing, which the byte comparison below confirms.
    QString same = wma;
    EXPECT_EQ(codecs::ConvertWmaToWave(buffer, wma, same, 0), 1);
    EXPECT_EQ(ReadFileBytes(wma), before);

    StopAfterProgress stopper(20);
    IShellStatus* previous = SetShellStatus(&stopper);
    QString wave = FormatTestPath("stopped.wav");
    const int result = codecs::ConvertWmaToWave(buffer, wma, wave, 0);
    // The previous status goes back before any check runs, because `stopper` lives on this stack
    // frame and must not stay registered after the test. g_bAbort is global as well and is cleared
    // for the tests that follow.
    SetShellStatus(previous);
    g_bAbort = 0;
    EXPECT_EQ(result, kConvertStopped);
    const int frames = SoxInfo(wave, "s").toInt();
    // A stopped conversion leaves a wave that sox can still read, with some audio but less than
    // the full 132300 frames.
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 3 * 44100);
}

TEST(Wma, WritingEncodesTheBuffersFileAndFfmpegReadsItBack)
{
    const QString source = MakeToneWave("export-src.wav", 44100, 2, 2.0);
    ASSERT_FALSE(source.isEmpty());
    const std::vector<CDSCodec> codecs = CDSEncoder::WmaCodecs();
    ASSERT_FALSE(codecs.empty());
    // The remembered choice is shared by the whole process, so it is reset here to be independent
    // of earlier tests.
    RememberedWmaChoice() = WmaChoice{};
    // The chooser's Cancel keeps the remembered pair: codec 0, format 0.
    int asked = 0;
    // The lambda changes the choice and then returns false. Format 3 must therefore be dropped,
    // and the check on RememberedWmaChoice() below expects format 0.
    SetWmaChooser([&asked](const std::vector<CDSCodec>&, WmaChoice& choice) {
        ++asked;
        choice.format = 3;
        return false;
    });
    CWaveBuffer buffer(4096, 4096);
    buffer.SetFileName(source);
    const QString wma = FormatTestPath("export.wma");
    WriteFileBytes(wma, QByteArray(1 << 20, 'x'));  // an older file of that name is replaced
    const int result = codecs::WriteWmaFile(buffer, QString(), wma, true, 0);
    // The chooser holds a reference to the local `asked`. It is removed before the first
    // assertion, since a failing ASSERT leaves the test at once and would keep a dangling
    // reference installed.
    SetWmaChooser(nullptr);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(RememberedWmaChoice().format, 0);
    QString probe;
    ASSERT_TRUE(RunFormatTool(
        "ffprobe",
        {"-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels,bit_rate", "-of",
         "default=nw=1", wma},
        &probe));
    // The cancelled choice falls back to codec 0, so ffprobe must name the encoder of the first
    // entry in the list.
    EXPECT_TRUE(probe.contains("codec_name=" + codecs[0].m_encoder));
    EXPECT_TRUE(probe.contains("sample_rate=44100"));
    const std::vector<double> back = FfmpegDecode(wma);
    EXPECT_GT(BestSnrDb(SoxDecode(source), back, 2, 4096), 15.0);
    EXPECT_NEAR(double(back.size()) / 2, 88200.0, 4096.0);
    // And our own reader takes it as well.
    CWaveBuffer reader(4096, 4096);
    ASSERT_EQ(codecs::OpenWma(reader, wma, true), 0);
    EXPECT_NEAR(double(reader.GetDataLength()), 2.0 * 176400, 0.1 * 176400);
    reader.Close();
}

// Mono from stereo is the average of the channels, stereo from mono the channel twice: a
// -1 dBFS tone equal in both channels keeps its level and never clips.
TEST(Wma, ChannelCountChangesKeepTheLevel)
{
    struct Case {
        const char* name;
        int sourceChannels;
        int format;  // of WMA version 2: 6 is 44.1 kHz mono, 0 44.1 kHz stereo
        int channels;
    };
    const Case cases[] = {{"stereo to mono", 2, 6, 1}, {"mono to stereo", 1, 0, 2}};
    const std::vector<CDSCodec> codecs = CDSEncoder::WmaCodecs();
    ASSERT_FALSE(codecs.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The format numbers in the cases are positions in the encoder's list. This stops the test
        // if a position no longer has the channel count the case expects.
        ASSERT_EQ(codecs[0].m_formats[size_t(c.format)].GetChannels(), c.channels);
        const QString source = FormatTestPath("level-src.wav");
        ASSERT_TRUE(RunFormatTool(
            "sox", {"-D", "-n", "-r", "44100", "-c", QString::number(c.sourceChannels), "-b", "16",
                    source, "synth", "2", "sine", "1000", "gain", "-1"}));
        // The writer is called below without asking, so the format is chosen through the
        // remembered value.
        RememberedWmaChoice() = WmaChoice{0, c.format, 0};
        CWaveBuffer buffer(4096, 4096);
        buffer.SetFileName(source);
        const QString wma = FormatTestPath("level.wma");
        ASSERT_EQ(codecs::WriteWmaFile(buffer, QString(), wma, false, 0), 0);
        const std::vector<double> back = FfmpegDecode(wma);
        ASSERT_EQ(back.size() % size_t(c.channels), 0u);
        ASSERT_GT(back.size(), size_t(44100 * c.channels));
        double peak = 0;
        size_t clipped = 0;
        for (double v : back) {
            peak = std::max(peak, std::fabs(v));
            // The comparison adds 1 for a sample at or above 32767/32768, which is full scale. The
            // tone's peak is near 0.891, so a proper average stays far below; adding the two
            // channels without halving would give 1.78 and clip.
            clipped += std::fabs(v) >= 32767.0 / 32768.0;
        }
        EXPECT_EQ(clipped, 0u);
        EXPECT_NEAR(20 * std::log10(peak), -1.0, 0.5);
        const std::vector<double> first = ChannelOf(back, 0, c.channels);
        // A sine's RMS is its peak over the square root of two: 0.891 / 1.414 is about 0.630. The
        // window leaves out a tenth of a second at each end of the 88200 frames.
        EXPECT_NEAR(Rms(first, 4410, 83790), std::pow(10.0, -1.0 / 20) / std::sqrt(2.0), 0.03);
    }
    RememberedWmaChoice() = WmaChoice{};
}

TEST(Wma, WritingFailsCleanlyIntoAnUnwritableFolderAndOntoItsSource)
{
    const QString source = MakeToneWave("fail-src.wav", 44100, 1, 0.5);
    ASSERT_FALSE(source.isEmpty());
    RememberedWmaChoice() = WmaChoice{};
    CWaveBuffer buffer(4096, 4096);
    buffer.SetFileName(source);
    const QByteArray before = ReadFileBytes(source);
    // Writing onto the source must fail with 1 before the file is touched, or the audio would be
    // lost while it is being read.
    EXPECT_EQ(codecs::WriteWmaFile(buffer, QString(), source, false, 0), 1);
    EXPECT_EQ(ReadFileBytes(source), before);
    // Earlier messages are cleared so that the count below belongs to the missing folder alone:
    // the user is told once, not several times.
    TestMessages().Clear();
    EXPECT_EQ(
        codecs::WriteWmaFile(buffer, QString(), FormatTestPath("no/such/folder/out.wma"), false, 0),
        1);
    EXPECT_EQ(TestMessages().Shown().size(), 1u);
}

// tests/engine/codecs/AudioExtractionTest.cpp — the sound track of videos made by the ffmpeg
// program written to a wave and compared with ffmpeg's own decoding of the same span; the
// numbered output name, the temp-folder retry, the failures that leave nothing behind, a
// stopped extraction and the run flag.
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "engine/codecs/AudioExtraction.h"
#include "engine/codecs/MediaAudioReader.h"
#include "engine/codecs/WaveBufferCodecs.h"
#include "tests/engine/codecs/CodecFixtures.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/VideoFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr int64_t kSecond = 10'000'000;

// ffmpeg's own decoding of the whole sound track (16-bit), cut to [first, first + count)
// frames of 4 bytes. (ffmpeg's own -ss is not sample-exact on every container.)
QByteArray FfmpegFrames(const QString& media, int first, int count, const QString& name)
{
    const QString out = FormatTestPath(name);
    if (!RunFormatTool("ffmpeg", {"-y", "-v", "error", "-i", media, "-vn", "-c:a", "pcm_s16le",
                                  "-f", "wav", out}))
        return {};
    return DataBytes(out).mid(qsizetype(first) * 4, qsizetype(count) * 4);
}

int Extract(const QString& media, QString& output, int64_t start, int64_t stop)
{
    CWaveBuffer buffer(4096, 4096);
    return codecs::ExtractVideoAudio(buffer, media, output, start, stop);
}

// The fmt chunk's size field and format tag.
std::pair<uint32_t, uint16_t> FmtChunk(const QString& wave)
{
    const QByteArray bytes = ReadFileBytes(wave);
    const qsizetype at = bytes.indexOf("fmt ");
    if (at < 0) return {0, 0};
    return {qFromLittleEndian<uint32_t>(bytes.constData() + at + 4),
            qFromLittleEndian<uint16_t>(bytes.constData() + at + 8)};
}

struct SpanCase {
    const char* name;
    VideoFixture fixture;
    bool exact;  // PCM: the same samples; coded sound: the same signal
};
const SpanCase kSpans[] = {
    {"AVI with PCM", VideoFixture::Avi, true},
    {"MPEG-PS with MP2", VideoFixture::Mpeg, false},
    {"ASF with WMA2", VideoFixture::Asf, false},
    {"sound-only WAV", VideoFixture::SoundOnly, true},
};

TEST(AudioExtraction, SpanMatchesFfmpegsOwnDecoding)
{
    for (const SpanCase& c : kSpans) {
        SCOPED_TRACE(c.name);
        const QString media = MakeVideoFixture(c.fixture);
        ASSERT_FALSE(media.isEmpty());
        QString output = FormatTestPath(QStringLiteral("span-%1.wav").arg(int(c.fixture)));
        ASSERT_EQ(Extract(media, output, kSecond / 2, 3 * kSecond / 2), 0);
        const QByteArray theirs = FfmpegFrames(media, kFixtureRate / 2, kFixtureRate,
                                               QStringLiteral("ref-%1.wav").arg(int(c.fixture)));
        ASSERT_FALSE(theirs.isEmpty());
        EXPECT_EQ(FmtChunk(output), std::make_pair(uint32_t(16), uint16_t(1)));
        EXPECT_EQ(SoxInfo(output, "c"), "2");
        EXPECT_EQ(SoxInfo(output, "r"), QString::number(kFixtureRate));
        const QByteArray ours = DataBytes(output);
        if (c.exact) {
            EXPECT_EQ(ours.size(), kFixtureRate * 4);
            EXPECT_TRUE(ours == theirs);
        } else {
            EXPECT_NEAR(double(ours.size()), double(theirs.size()), 4.0 * 1152);
            EXPECT_GT(BestSnrDb(Pcm16ToDoubles(theirs), Pcm16ToDoubles(ours), 2, 1200), 30.0);
        }
    }
}

TEST(AudioExtraction, WholeTrackAndWideSourcesKeepTheirResolution)
{
    const QString media = MakeVideoFixture(VideoFixture::Avi);
    QString whole = FormatTestPath("whole.wav");
    ASSERT_EQ(Extract(media, whole, 0, -1), 0);
    EXPECT_EQ(DataBytes(whole).size(), 2 * kFixtureRate * 4);

    // 24-bit and six channels: 24-bit out, mixed to stereo.
    const QString wide = FormatTestPath("wide.avi");
    ASSERT_TRUE(RunFormatTool("ffmpeg", {"-y", "-v", "error", "-f", "lavfi", "-i",
                                         "sine=frequency=440:sample_rate=48000:duration=1", "-ac",
                                         "6", "-c:a", "pcm_s24le", wide}));
    QString out = FormatTestPath("wide.wav");
    ASSERT_EQ(Extract(wide, out, 0, -1), 0);
    EXPECT_EQ(SoxInfo(out, "b"), "24");
    EXPECT_EQ(SoxInfo(out, "c"), "2");
    EXPECT_EQ(DataBytes(out).size(), 48000 * 6);
}

TEST(AudioExtraction, AnExistingTargetGetsANumberedName)
{
    const QString media = MakeVideoFixture(VideoFixture::Avi);
    const QString taken = FormatTestPath("taken.wav");
    WriteFileBytes(taken, "keep me");
    QString output = taken;
    ASSERT_EQ(Extract(media, output, 0, kSecond), 0);
    EXPECT_EQ(output, FormatTestPath("taken1.wav"));
    EXPECT_EQ(ReadFileBytes(taken), QByteArray("keep me"));
    EXPECT_EQ(DataBytes(output).size(), kFixtureRate * 4);
}

TEST(AudioExtraction, AFolderThatRefusesTheFileSendsItToTheTempFolder)
{
    const QString media = MakeVideoFixture(VideoFixture::Avi);
    const QString notAFolder = FormatTestPath("plain-file");
    WriteFileBytes(notAFolder, "x");
    const QString temp = FormatTestPath("temp");
    QDir().mkpath(temp);
    settings::kTempPath.Write(temp);
    QString output = notAFolder + "/out.wav";
    ASSERT_EQ(Extract(media, output, 0, kSecond), 0);
    EXPECT_EQ(output, temp + "/out.wav");
    EXPECT_EQ(DataBytes(output).size(), kFixtureRate * 4);

    // When the temp folder refuses it too, the extraction fails and says so.
    settings::kTempPath.Write(notAFolder);
    output = notAFolder + "/again.wav";
    TestMessages().Clear();
    EXPECT_LT(Extract(media, output, 0, kSecond), 0);
    EXPECT_EQ(TestMessages().Texts(), std::vector<QString>{"Couldn't open the output file.\r\n"});
    settings::kTempPath.Write(QString());
}

TEST(AudioExtraction, FailuresLeaveNothingBehindAndClearTheRunFlag)
{
    for (VideoFixture kind : {VideoFixture::SilentAvi, VideoFixture::Damaged}) {
        SCOPED_TRACE(int(kind));
        const QString media = MakeVideoFixture(kind);
        ASSERT_FALSE(media.isEmpty());
        QString output = FormatTestPath("nothing.wav");
        g_bRunActive = 0;
        EXPECT_LT(Extract(media, output, 0, -1), 0);
        EXPECT_EQ(g_bRunActive, 0);
        EXPECT_FALSE(QFileInfo::exists(output));
        EXPECT_EQ(output, FormatTestPath("nothing.wav"));
    }
    // A truncated file gives what it holds, or fails cleanly: never a crash or a broken wave.
    QString output = FormatTestPath("truncated.wav");
    const int result = Extract(MakeVideoFixture(VideoFixture::Truncated), output, 0, -1);
    if (result == 0)
        EXPECT_EQ(DataBytes(output).size() % 4, 0);
    else
        EXPECT_FALSE(QFileInfo::exists(output));
}

// A disk that fills during the extraction (a file-size limit stands in: "File too large"): the
// message names the wave and the cause, and no wave is left.
TEST(AudioExtraction, AFullDiskIsToldWithTheFileAndTheCause)
{
    const QString media = MakeVideoFixture(VideoFixture::Avi);
    QString output = FormatTestPath("full.wav");
    TestMessages().Clear();
    int result = 0;
    {
        const FileSizeLimit full(16 * 1024);
        result = Extract(media, output, 0, -1);
    }
    EXPECT_LT(result, 0);
    const std::vector<QString> texts = TestMessages().Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].contains(output)) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << texts[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST(AudioExtraction, AStopHalfwayKeepsAValidWave)
{
    const QString media = MakeVideoFixture(VideoFixture::Avi);
    StopAfterProgress stopper(1);
    IShellStatus* before = SetShellStatus(&stopper);
    QString output = FormatTestPath("stopped.wav");
    const int result = Extract(media, output, 0, -1);
    SetShellStatus(before);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g_bRunActive, 0);
    const QByteArray data = DataBytes(output);
    EXPECT_GT(data.size(), 0);
    EXPECT_LT(data.size(), 2 * kFixtureRate * 4);
    EXPECT_EQ(SoxInfo(output, "s").toLongLong(), data.size() / 4);  // sizes written
    g_bAbort = 0;
}

TEST(AudioExtraction, ASoundTrackThatTurnsFromStereoToMonoIsExtractedWhole)
{
    // Two MP3 streams as ffmpeg writes them (no header frame, no tag) joined, in an AVI: the
    // decoder's frames turn from two planes to one half-way.
    const QStringList sine{"-y",
                           "-v",
                           "error",
                           "-f",
                           "lavfi",
                           "-i",
                           "sine=frequency=440:sample_rate=44100:duration=1",
                           "-c:a",
                           "libmp3lame",
                           "-b:a",
                           "64k",
                           "-write_xing",
                           "0",
                           "-id3v2_version",
                           "0",
                           "-ac"};
    const QString stereo = FormatTestPath("stereo.mp3"), mono = FormatTestPath("mono.mp3");
    ASSERT_TRUE(RunFormatTool("ffmpeg", sine + QStringList{"2", stereo}));
    ASSERT_TRUE(RunFormatTool("ffmpeg", sine + QStringList{"1", mono}));
    const QString joined = FormatTestPath("joined.mp3");
    WriteFileBytes(joined, ReadFileBytes(stereo) + ReadFileBytes(mono));
    const QString media = FormatTestPath("joined.avi");
    ASSERT_TRUE(
        RunFormatTool("ffmpeg", {"-y", "-v", "error", "-i", joined, "-c:a", "copy", media}));

    QString output = FormatTestPath("joined.wav");
    ASSERT_EQ(Extract(media, output, 0, -1), 0);
    EXPECT_EQ(SoxInfo(output, "c"), "2");
    const QByteArray data = DataBytes(output);
    EXPECT_NEAR(double(data.size()) / (4 * 44100), 2.0, 0.1);
    // The mono half plays on both channels.
    const auto* samples = reinterpret_cast<const int16_t*>(data.constData());
    const qsizetype frames = data.size() / 4;
    int louder = 0;
    for (qsizetype i = frames * 3 / 4; i < frames * 3 / 4 + 1000; ++i) {
        EXPECT_EQ(samples[2 * i], samples[2 * i + 1]);
        louder += std::abs(samples[2 * i]) > 1000;
    }
    EXPECT_GT(louder, 100);
}

TEST(MediaAudioReader, ReadsLocalFilesOfTheOfferedContainersOnly)
{
    const QString avi = MakeVideoFixture(VideoFixture::Avi);
    ASSERT_FALSE(avi.isEmpty());
    // Sound FFmpeg reads well, in a container the program does not offer, named as one it does.
    const QString matroska = FormatTestPath("matroska.avi");
    ASSERT_TRUE(
        RunFormatTool("ffmpeg", {"-y", "-v", "error", "-f", "lavfi", "-i", "sine=duration=0.5",
                                 "-c:a", "pcm_s16le", "-f", "matroska", matroska}));
    // A list that would pull in another file.
    const QString list = FormatTestPath("list.avi");
    WriteFileBytes(list, "ffconcat version 1.0\nfile '" + avi.toUtf8() + "'\n");
    for (const QString& path : {matroska, list, "concat:" + avi + "|" + avi}) {
        SCOPED_TRACE(path.toStdString());
        MediaAudioReader reader;
        EXPECT_FALSE(reader.Open(path));
        EXPECT_FALSE(reader.ErrorText().isEmpty());
    }
    MediaAudioReader reader;
    EXPECT_TRUE(reader.Open(avi));
}

// A header may claim any length: one beyond what 100 ns units can hold is no length at all.
TEST(MediaAudioReader, AnAbsurdLengthInTheHeaderIsNoLength)
{
    MediaAudioReader reader;
    ASSERT_TRUE(reader.Open(MakeVideoFixture(VideoFixture::AbsurdLength)));
    EXPECT_EQ(reader.Duration(), 0);
}

// An AVI of one MP3 stream whose headers claim `rate` samples a second, with one packet that is
// no MP3 frame (so the decoder never learns the true rate).
QByteArray AviClaimingRate(uint32_t rate)
{
    const auto chunk = [](const char* id, QByteArray data) {
        if (data.size() % 2) data.append('\0');
        QByteArray out(id, 4);
        out.append(QByteArray(4, '\0'));
        qToLittleEndian<quint32>(quint32(data.size()), out.data() + 4);
        return out + data;
    };
    const auto list = [&chunk](const char* kind, const QByteArray& data) {
        return chunk("LIST", QByteArray(kind, 4) + data);
    };
    const auto words = [](std::initializer_list<quint32> values) {
        QByteArray out(qsizetype(4 * values.size()), '\0');
        qsizetype at = 0;
        for (quint32 v : values) qToLittleEndian<quint32>(v, out.data() + 4 * at++);
        return out;
    };
    QByteArray avih = words({0, 0, 0, 0x10, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    // Type, handler, flags, priority and language, initial frames, scale, rate, start, length,
    // buffer size, quality, sample size, frame rectangle.
    QByteArray strh = "auds" + words({0, 0, 0, 0, 1, rate, 0, 1, 0, 0xFFFFFFFF, 1, 0, 0});
    // WAVEFORMATEX: MPEG layer 3, mono, the rate, 16,000 bytes a second, blocks of 1.
    QByteArray strf =
        QByteArray::fromHex("55000100") + words({rate, 16000}) + QByteArray::fromHex("01000000");
    const QByteArray hdrl =
        list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    const QByteArray movi = list("movi", chunk("01wb", QByteArray::fromHex("fffb900000000000")));
    return chunk("RIFF", "AVI " + hdrl + movi);
}

// A header that claims a rate far beyond any sound card's: refused on opening, not turned into
// sample numbers that overflow.
TEST(MediaAudioReader, RefusesARateNoFileCanHave)
{
    const QString path = FormatTestPath("rate.avi");
    WriteFileBytes(path, AviClaimingRate(906'634'506));
    MediaAudioReader reader;
    EXPECT_FALSE(reader.Open(path));
    EXPECT_EQ(reader.ErrorText(), "unsupported sample rate of 906634506 Hz");
    WriteFileBytes(path, AviClaimingRate(44100));
    EXPECT_TRUE(reader.Open(path));
}

// A span may start anywhere in 100 ns units: one far past any file's end is an empty span.
TEST(MediaAudioReader, ASpanFarBeyondTheEndIsEmpty)
{
    MediaAudioReader reader;
    ASSERT_TRUE(reader.Open(MakeVideoFixture(VideoFixture::Avi)));
    const int64_t far = std::numeric_limits<int64_t>::max() / 2;
    reader.SetSpan(far, far + kSecond);
    std::vector<uint8_t> pcm;
    int64_t time = 0;
    EXPECT_NE(reader.Next(pcm, time), MediaAudioReader::Step::Data);
    EXPECT_TRUE(pcm.empty());
}

TEST(MediaAudioReader, SaysWhatItCannotRead)
{
    MediaAudioReader reader;
    EXPECT_FALSE(reader.Open(MakeVideoFixture(VideoFixture::SilentAvi)));
    EXPECT_EQ(reader.ErrorText(), "no decodable audio stream");
    EXPECT_FALSE(reader.Open(MakeVideoFixture(VideoFixture::Damaged)));
    EXPECT_FALSE(reader.ErrorText().isEmpty());
    ASSERT_TRUE(reader.Open(MakeVideoFixture(VideoFixture::Mpeg)));
    EXPECT_EQ(reader.Format().cbSize, 0);
    EXPECT_NEAR(double(reader.Duration()) / kSecond, 2.0, 0.1);
}

}  // namespace

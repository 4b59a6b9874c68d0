// tests/engine/codecs/FfmpegEncoderTest.cpp — every codec and format of the encoder table written
// into a file that ffprobe names and ffmpeg decodes back to the source's tone; our own compressed
// wave reader takes the WAV ones back too; bad indices and the source as destination.
#include "engine/RunGlobals.h"
#include "engine/WaveBuffer.h"
#include "engine/codecs/CompressedWave.h"
#include "engine/codecs/FfmpegEncoder.h"
#include "engine/codecs/WaveBufferCodecs.h"
#include "tests/engine/codecs/CodecFixtures.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(DSEncoder, ListsTheCommonCodecsWithTheirFormats)
{
    const CDSEncoder encoder;
    QStringList names;
    for (const CDSCodec& codec : encoder.Codecs()) {
        names << codec.m_encoder;
        EXPECT_FALSE(codec.m_formats.empty()) << codec.m_name.toStdString();
        for (const CDSCodecFormat& f : codec.m_formats) {
            EXPECT_TRUE(f.GetChannels() == 1 || f.GetChannels() == 2);
            EXPECT_GT(f.GetAvgBytesPerSec(), 0);
        }
    }
    for (const char* needed : {"wmav2", "adpcm_ms", "adpcm_ima_wav", "pcm_alaw", "pcm_mulaw"})
        EXPECT_TRUE(names.contains(QLatin1String(needed))) << needed;
    EXPECT_EQ(CDSEncoder::WmaCodecs().front().m_encoder, "wmav2");
}

TEST(DSEncoder, EveryFormatEncodesAFileThatDecodesToTheSourceTone)
{
    const QString source = MakeToneWave("enc-src.wav", 44100, 2, 1.0);
    ASSERT_FALSE(source.isEmpty());
    CDSEncoder encoder;
    for (int c = 0; c < int(encoder.Codecs().size()); ++c) {
        const CDSCodec& codec = encoder.Codecs()[size_t(c)];
        for (int f = 0; f < int(codec.m_formats.size()); ++f) {
            const CDSCodecFormat& format = codec.m_formats[size_t(f)];
            SCOPED_TRACE((codec.m_name + " " + format.Description()).toStdString());
            const QString out = FormatTestPath(
                QStringLiteral("enc-%1-%2.%3").arg(c).arg(f).arg(codec.IsWma() ? "wma" : "wav"));
            ASSERT_EQ(encoder.Encode(source, out, c, f), 0);
            QString probe;
            ASSERT_TRUE(RunFormatTool("ffprobe",
                                      {"-v", "error", "-show_entries",
                                       "stream=sample_rate,channels", "-of", "default=nw=1", out},
                                      &probe));
            EXPECT_TRUE(
                probe.contains(QStringLiteral("sample_rate=%1").arg(format.GetSamplesPerSec())));
            EXPECT_TRUE(probe.contains(QStringLiteral("channels=%1").arg(format.GetChannels())));
            const std::vector<double> back = FfmpegDecode(out, 1);
            const double rate = format.GetSamplesPerSec();
            ASSERT_GT(back.size(), size_t(rate * 0.8));
            // Mono formats mix 440 Hz and 660 Hz; the left tone alone is checked in stereo.
            if (format.GetChannels() == 2) {
                const std::vector<double> left = ChannelOf(FfmpegDecode(out, 2), 0, 2);
                EXPECT_NEAR(ToneFrequency(left, size_t(rate * 0.2), size_t(rate * 0.8), rate),
                            440.0, 2.0);
            }
            EXPECT_GT(Rms(back, size_t(rate * 0.2), size_t(rate * 0.8)), 0.1);
        }
    }
}

TEST(DSEncoder, OurCompressedReaderTakesBackWhatTheTableWrites)
{
    const QString source = MakeToneWave("loop-src.wav", 22050, 1, 1.0);
    ASSERT_FALSE(source.isEmpty());
    CDSEncoder encoder;
    for (int c = 0; c < int(encoder.Codecs().size()); ++c) {
        const CDSCodec& codec = encoder.Codecs()[size_t(c)];
        if (codec.IsWma()) continue;
        SCOPED_TRACE(codec.m_name.toStdString());
        const QString out = FormatTestPath(QStringLiteral("loop-%1.wav").arg(c));
        ASSERT_EQ(encoder.Encode(source, out, c, 0), 0);
        ASSERT_TRUE(IsCompressedWave(out));
        QString wave = FormatTestPath(QStringLiteral("loop-%1-pcm.wav").arg(c));
        CWaveBuffer buffer(4096, 4096);
        ASSERT_EQ(codecs::ConvertCompressedToWave(buffer, out, wave), 0);
        const std::vector<double> ours = SoxDecode(wave);
        EXPECT_GT(BestSnrDb(FfmpegDecode(out), ours, codec.m_formats[0].GetChannels(), 1200), 60.0);
    }
}

TEST(DSEncoder, RefusesBadIndicesAndTheSourceAsDestination)
{
    const QString source = MakeToneWave("refuse-src.wav", 44100, 2, 0.2);
    ASSERT_FALSE(source.isEmpty());
    const QByteArray before = ReadFileBytes(source);
    CDSEncoder encoder;
    const QString out = FormatTestPath("refused.wav");
    EXPECT_EQ(encoder.Encode(source, out, -1, 0), -1);
    EXPECT_EQ(encoder.Encode(source, out, int(encoder.Codecs().size()), 0), -1);
    EXPECT_EQ(encoder.Encode(source, out, 0, 999), -1);
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_EQ(encoder.Encode(source, source, 2, 0), -1);
    EXPECT_EQ(ReadFileBytes(source), before);
    TestMessages().Clear();
    EXPECT_EQ(encoder.Encode(source, FormatTestPath("missing/dir/out.wav"), 2, 0), -1);
    EXPECT_EQ(TestMessages().Shown().size(), 1u);  // the encoder's error is told
}

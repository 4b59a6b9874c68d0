// tests/engine/codecs/TextExportTest.cpp — text export of a wave's samples, and file information
// for WMA and compressed waves.
#include "CodecFixtures.h"
#include "tests/support/FormatFixtures.h"

#include "engine/WaveBuffer.h"
#include "engine/WaveFileHeader.h"
#include "engine/codecs/TextExport.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

// Builds a PCM fixture (format tag 1) at 8000 Hz. Samples are interleaved: with two channels,
// {16384, -16384, 0, 1} is two frames. Each value takes bits / 8 bytes, so `bits` must be a whole
// number of bytes.
QString WriteWave(const QString& name, int channels, int bits, const std::vector<int32_t>& samples)
{
    const QString path = FormatTestPath(name);
    WavBuilder()
        .Format(1, uint16_t(channels), 8000, uint16_t(bits))
        .Samples(samples, bits / 8)
        .WriteTo(path);
    return path;
}

// Passes on the result of ExportWaveText, which the tests below expect to be 0 when done, 1 when
// the user answers No and -1 on failure. The outcome of SetFileName isn't checked here, so a
// missing source has to show up in that result.
int Export(const QString& source, const QString& destination)
{
    CWaveBuffer buffer(4096, 4096);
    buffer.SetFileName(source);
    const int result = ExportWaveText(buffer, destination);
    buffer.Close();
    return result;
}

// Puts the C library's numbers into German (decimal comma) for the scope, building the locale
// in the test folder when the system has none.
class GermanNumbers {
public:
    GermanNumbers()
    {
        const QString folder = FormatTestPath(QStringLiteral("locales"));
        QDir().mkpath(folder);
        // The exit status is ignored on purpose of the check below: only a successful setlocale
        // and a real decimal comma count, which Active() reports.
        RunFormatTool(QStringLiteral("localedef"),
                      {"-i", "de_DE", "-f", "UTF-8", folder + QStringLiteral("/de_DE.UTF-8")});
        // Must come before setlocale, because glibc reads LOCPATH when it loads a locale.
        setenv("LOCPATH", QFile::encodeName(folder).constData(), 1);
        m_active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    // Locale and environment belong to the whole process, so both are reset here; otherwise later
    // tests would format and parse numbers with a comma.
    ~GermanNumbers()
    {
        std::setlocale(LC_NUMERIC, "C");
        unsetenv("LOCPATH");
    }
    // Prints 0.5 to prove that the comma is in effect, so the export test can't pass merely
    // because the locale was missing.
    bool Active() const
    {
        char text[16];
        std::snprintf(text, sizeof text, "%g", 0.5);
        return m_active && QByteArray(text) == "0,5";
    }

private:
    bool m_active = false;
};

}  // namespace

TEST(TextExport, WritesScaledSamplesInTheCLocaleWhateverTheUsersLocale)
{
    // Full scale is 2^(bits-1): 4194304 / 8388608 = 0.5. The largest value, 8388607, gives
    // 0.99999988, which six significant digits turn into "1".
    const QString mono = WriteWave("mono24.wav", 1, 24, {4194304, -8388608, 0, 8388607});
    // Three frames, hence three lines of two values. At 16 bits the divisor is 32768: 1 becomes
    // 3.05176e-05 and 32767 becomes 0.999969.
    const QString stereo = WriteWave("stereo16.wav", 2, 16, {16384, -16384, 0, 1, -32768, 32767});
    GermanNumbers german;
    ASSERT_TRUE(german.Active()) << "the decimal-comma locale could not be set up";
    const QString monoText = FormatTestPath("mono.txt");
    ASSERT_EQ(Export(mono, monoText), 0);
    EXPECT_EQ(ReadFileText(monoText), QStringLiteral("0.5\n-1\n0\n1\n"));
    const QString stereoText = FormatTestPath("stereo.txt");
    ASSERT_EQ(Export(stereo, stereoText), 0);
    EXPECT_EQ(ReadFileText(stereoText), QStringLiteral("0.5,-0.5\n0,3.05176e-05\n-1,0.999969\n"));
}

TEST(TextExport, AsksBeforeAFileOfMoreThanAThousandSamples)
{
    struct Case {
        const char* name;
        int samples;
        std::initializer_list<int> answers;
        int result;
        int questions;
    };
    // The limit itself passes without a question; one sample more asks once.
    const Case cases[] = {
        {"exactly 1000 samples", 1000, {}, 0, 0},
        {"1001 samples, Yes", 1001, {Msg::IdYes}, 0, 1},
        {"1001 samples, No", 1001, {Msg::IdNo}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source =
            WriteWave("long.wav", 1, 16, std::vector<int32_t>(size_t(c.samples), 5));
        const QString text = FormatTestPath("long.txt");
        // The cases share one path, so the text left by the Yes case would make the No case fail
        // its check that no file exists.
        QFile::remove(text);
        TestMessages().Clear();
        TestMessages().Answer(c.answers);
        EXPECT_EQ(Export(source, text), c.result);
        EXPECT_EQ(int(TestMessages().Shown().size()), c.questions);
        // A mono wave gives one line per sample, so newlines count samples.
        if (c.result == 0)
            EXPECT_EQ(ReadFileText(text).count('\n'), c.samples);
        else
            EXPECT_FALSE(QFileInfo::exists(text));
    }
}

TEST(TextExport, FailsWithoutASourceOrAWritableDestination)
{
    const QString source = WriteWave("short.wav", 1, 16, {1, 2, 3});
    // A regular file used as a folder makes the path below it impossible to open, whatever the
    // user's permissions.
    const QString blocker = FormatTestPath("blocker");
    WriteFileBytes(blocker, "x");
    EXPECT_EQ(Export(source, blocker + "/out.txt"), -1);
    EXPECT_EQ(Export(FormatTestPath("missing.wav"), FormatTestPath("out.txt")), -1);
    EXPECT_FALSE(QFileInfo::exists(FormatTestPath("out.txt")));
    EXPECT_EQ(Export(source, source), -1) << "never onto its own source";
    // A 44-byte header plus three 2-byte samples: the refused export left the source at its full
    // length.
    EXPECT_EQ(ReadFileBytes(source).size(), 44 + 6);
}

TEST(FileInfo, WmaAndCompressedWavesAreDescribed)
{
    const QString tone = MakeToneWave("info_tone.wav", 44100, 2, 2.0);
    ASSERT_FALSE(tone.isEmpty());
    struct Case {
        const char* name;
        const char* file;
        QStringList args;
        const char* format;
        int bits;
    };
    // The expected bits are those of the stored code for the compressed waves, 4 for IMA ADPCM and
    // 8 for mu-law, not of the decoded samples.
    const Case cases[] = {
        {"WMA", "info.wma", {"-c:a", "wmav2", "-b:a", "128k"}, "WMA", 16},
        {"IMA ADPCM", "info_ima.wav", {"-c:a", "adpcm_ima_wav"}, "IMA ADPCM", 4},
        {"mu-law", "info_ulaw.wav", {"-c:a", "pcm_mulaw"}, "Mu Law", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = FormatTestPath(QString::fromLatin1(c.file));
        ASSERT_TRUE(FfmpegConvert(tone, c.args, path));
        uint32_t bytes = 0;
        int channels = 0, rate = 0, bits = 0;
        double seconds = 0.0;
        QString format;
        ASSERT_EQ(wavefile::GetFileInfo(path, bytes, channels, rate, nullptr, &bits, true, &seconds,
                                        &format),
                  0);
        EXPECT_EQ(channels, 2);
        EXPECT_EQ(rate, 44100);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(format, QString::fromLatin1(c.format));
        // WMA and ADPCM store whole blocks, so the length may differ slightly from the two seconds
        // encoded.
        EXPECT_NEAR(seconds, 2.0, 0.1);
    }
}

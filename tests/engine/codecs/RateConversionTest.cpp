// tests/engine/codecs/RateConversionTest.cpp — sample-rate and resolution conversion of whole
// files: fixtures made by sox, results read back by sox (soxi and its decoding).
#include "engine/RunGlobals.h"
#include "engine/ShellStatus.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveUtils.h"
#include "engine/codecs/RateConversion.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/StopAtFirstProgress.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class RateConversionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("sox").isEmpty()) GTEST_SKIP() << "sox is missing";
        g_bAbort = 0;
    }
    void TearDown() override { g_bAbort = 0; }

    // A tone (or one per channel) made by sox: `tones` as sox synth arguments per channel.
    static QString Tone(const QString& name, int rate, int bits, const QStringList& synth,
                        double seconds = 1.0, const QStringList& after = {})
    {
        const QString path = FormatTestPath(name);
        QStringList args = {"-n", "-r",    QString::number(rate),   "-b", QString::number(bits),
                            path, "synth", QString::number(seconds)};
        args << synth << after;
        EXPECT_TRUE(RunFormatTool("sox", args)) << args.join(' ').toStdString();
        return path;
    }

    CWaveUtils utils;
};

double Db(double v)
{
    return 20 * std::log10(std::max(v, 1e-12));
}

struct RateCase {
    const char* name;
    int fromRate, toRate, quality;
};

class RateRatioTest : public RateConversionTest, public ::testing::WithParamInterface<RateCase> {};

// Length follows the rate ratio; the tone keeps its frequency and level at every quality.
TEST_P(RateRatioTest, KeepsToneFrequencyLevelAndLength)
{
    const RateCase c = GetParam();
    const QString in = Tone("in.wav", c.fromRate, 16, {"sine", "1000", "gain", "-6"});
    const QString out = FormatTestPath("out.wav");
    ASSERT_EQ(utils.ConvertSampleRate(in, out, c.toRate, 16, c.quality, kDitherNone),
              CWaveUtils::kConvertDone);
    EXPECT_EQ(SoxInfo(out, "r").toInt(), c.toRate);
    EXPECT_EQ(SoxInfo(out, "b").toInt(), 16);
    const double expected = double(c.fromRate) * c.toRate / c.fromRate;  // 1 s in
    EXPECT_NEAR(SoxInfo(out, "s").toDouble(), expected, 2.0);
    const std::vector<double> v = SoxDecode(out);
    const size_t edge = size_t(c.toRate / 10);
    EXPECT_NEAR(ToneFrequency(v, edge, v.size() - edge, c.toRate), 1000.0, 0.5);
    EXPECT_NEAR(Db(Rms(v, edge, v.size() - edge)), Db(0.5 / std::sqrt(2.0)), 0.1);
    EXPECT_TRUE(TestMessages().Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Rates, RateRatioTest,
                         ::testing::Values(RateCase{"Up44To48Best", 44100, 48000, 2},
                                           RateCase{"Down48To22Medium", 48000, 22050, 0},
                                           RateCase{"Up22To96High", 22050, 96000, 1},
                                           RateCase{"Down96To32Best", 96000, 32000, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tone above the new Nyquist frequency must vanish, not fold back into the band.
TEST_F(RateConversionTest, BestQualityLeavesNoAliasAboveMinus80Db)
{
    const QString in = Tone("high.wav", 48000, 24, {"sine", "15000", "gain", "-1"});
    const QString out = FormatTestPath("low.wav");
    ASSERT_EQ(utils.ConvertSampleRate(in, out, 22050, 24, 2, kDitherNone),
              CWaveUtils::kConvertDone);
    const std::vector<double> v = SoxDecode(out);
    ASSERT_GT(v.size(), 20000u);
    // The tone's switched-on start and end are broadband; the steady part must be silent.
    EXPECT_LT(Db(Rms(v, 2205, v.size() - 2205)), -80.0);
}

// Each channel has its own converter: left and right keep their own tones.
TEST_F(RateConversionTest, StereoChannelsStaySeparate)
{
    const QString in =
        Tone("stereo.wav", 44100, 16, {"sine", "440", "sine", "1500", "gain", "-3"}, 1.0, {});
    ASSERT_EQ(SoxInfo(in, "c").toInt(), 2);
    const QString out = FormatTestPath("stereo48.wav");
    ASSERT_EQ(utils.ConvertSampleRate(in, out, 48000, 24, 2, kDitherNone),
              CWaveUtils::kConvertDone);
    EXPECT_EQ(SoxInfo(out, "c").toInt(), 2);
    EXPECT_EQ(SoxInfo(out, "b").toInt(), 24);
    const std::vector<double> v = SoxDecode(out);
    const auto left = ChannelOf(v, 0, 2), right = ChannelOf(v, 1, 2);
    EXPECT_NEAR(ToneFrequency(left, 4800, left.size() - 4800, 48000), 440.0, 0.5);
    EXPECT_NEAR(ToneFrequency(right, 4800, right.size() - 4800, 48000), 1500.0, 0.5);
    EXPECT_NEAR(SoxInfo(out, "s").toDouble(), 48000, 2);
}

// Only the bits change: dithered 24 -> 16 keeps the tone; 16 -> 32 float is written as float;
// 24-bit mono headers carry block align 3.
TEST_F(RateConversionTest, ResolutionChangesWithDither)
{
    const QString in24 = Tone("in24.wav", 44100, 24, {"sine", "1000", "gain", "-6"});
    const QString out16 = FormatTestPath("out16.wav");
    ASSERT_EQ(utils.ChangeResolutionOfFile(in24, out16, 16, kDitherTriangular, 0),
              CWaveUtils::kConvertDone);
    EXPECT_EQ(SoxInfo(out16, "b").toInt(), 16);
    EXPECT_EQ(SoxInfo(out16, "s").toInt(), 44100);
    const std::vector<double> a = SoxDecode(in24), b = SoxDecode(out16);
    ASSERT_EQ(a.size(), b.size());
    std::vector<double> diff(a.size());
    for (size_t i = 0; i < a.size(); ++i) diff[i] = a[i] - b[i];
    const double noise = Db(Rms(diff, 0, diff.size()));
    EXPECT_LT(noise, -85.0);   // triangular dither at 16 bits: about -93 dBFS
    EXPECT_GT(noise, -110.0);  // but dither was added

    const QString in16 = Tone("in16.wav", 44100, 16, {"sine", "1000", "gain", "-6"});
    const QString outF = FormatTestPath("outf.wav");
    ASSERT_EQ(utils.ChangeResolutionOfFile(in16, outF, 32, kDitherNone, 3),
              CWaveUtils::kConvertDone);
    EXPECT_EQ(SoxInfo(outF, "e"), "Floating Point PCM");
    const std::vector<double> f = SoxDecode(outF), g = SoxDecode(in16);
    ASSERT_EQ(f.size(), g.size());
    for (size_t i = 0; i < f.size(); i += 97) ASSERT_NEAR(f[i], g[i], 1e-6) << i;

    const QString out24 = FormatTestPath("out24.wav");
    ASSERT_EQ(utils.ChangeResolutionOfFile(in16, out24, 24, kDitherNone, 0),
              CWaveUtils::kConvertDone);
    const QByteArray header = ReadFileBytes(out24);
    ASSERT_GT(header.size(), 40);
    EXPECT_EQ(uint8_t(header[32]) | (uint8_t(header[33]) << 8), 3);
    EXPECT_EQ(SoxInfo(out24, "s").toInt(), 44100);
}

// Float back to integers rounds to the nearest value: 16-bit samples turned into floats by this
// program come back as the very same samples, and so do sox's floats (scaled by 2^-15) while
// the samples stay below half scale, where the program's scale of 8,388,607 is off by less
// than half a step.
TEST_F(RateConversionTest, FloatBackToSixteenBitsGivesTheOriginalSamples)
{
    struct Case {
        const char* name;
        const char* gain;
        bool bySox;
    };
    const Case cases[] = {{"our floats, -1 dBFS", "-1", false},
                          {"sox floats, -7 dBFS", "-7", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in16 = Tone("round16.wav", 44100, 16, {"sine", "1000", "gain", c.gain}, 0.5);
        const QString floats = FormatTestPath("round-f.wav");
        if (c.bySox)
            ASSERT_TRUE(RunFormatTool("sox", {in16, "-e", "floating-point", "-b", "32", floats}));
        else
            ASSERT_EQ(utils.ChangeResolutionOfFile(in16, floats, 32, kDitherNone, 3),
                      CWaveUtils::kConvertDone);
        const QString back = FormatTestPath("round-back16.wav");
        ASSERT_EQ(utils.ChangeResolutionOfFile(floats, back, 16, kDitherNone, 0),
                  CWaveUtils::kConvertDone);
        const std::vector<double> original = SoxDecode(in16), again = SoxDecode(back);
        ASSERT_EQ(original.size(), 22050u);
        ASSERT_EQ(again.size(), original.size());
        size_t changed = 0;
        for (size_t i = 0; i < again.size(); ++i) changed += again[i] != original[i];
        EXPECT_EQ(changed, 0u);
    }
}

// An existing destination is replaced by a new file, never reused with its old format or tail.
TEST_F(RateConversionTest, ReplacesAnExistingDestination)
{
    const QString in = Tone("short.wav", 44100, 16, {"sine", "1000"}, 0.5);
    const QString out = Tone("old.wav", 44100, 24, {"sine", "300"}, 3.0);
    ASSERT_EQ(utils.ConvertSampleRate(in, out, 22050, 16, 1, kDitherNone),
              CWaveUtils::kConvertDone);
    EXPECT_EQ(SoxInfo(out, "r").toInt(), 22050);
    EXPECT_EQ(SoxInfo(out, "b").toInt(), 16);
    EXPECT_NEAR(SoxInfo(out, "s").toDouble(), 11025, 2);
}

TEST_F(RateConversionTest, RefusesOutputEqualToInput)
{
    const QString in = Tone("same.wav", 44100, 16, {"sine", "1000"});
    const QByteArray before = ReadFileBytes(in);
    const QString sameByAnotherName = TestFolder() + "/./sub/../same.wav";
    EXPECT_EQ(utils.ConvertSampleRate(in, sameByAnotherName, 48000, 16, 2, kDitherNone),
              CWaveUtils::kConvertFailed);
    EXPECT_EQ(ReadFileBytes(in), before);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].contains("same as the source file"));
    TestMessages().Clear();
    EXPECT_EQ(utils.ChangeResolutionOfFile(in, in, 24, kDitherNone, 0), CWaveUtils::kConvertFailed);
    EXPECT_EQ(ReadFileBytes(in), before);
}

TEST_F(RateConversionTest, NothingToDoIsRefusedWithItsMessage)
{
    const QString in = Tone("nothing.wav", 44100, 16, {"sine", "1000"});
    const QString out = FormatTestPath("nothing-out.wav");
    EXPECT_EQ(utils.ConvertSampleRate(in, out, 44100, 16, 2, kDitherNone),
              CWaveUtils::kConvertFailed);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].startsWith("Nothing to do."));
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(RateConversionTest, UnwritableDestinationFailsAndSaysSo)
{
    const QString in = Tone("src.wav", 44100, 16, {"sine", "1000"});
    const QString out = FormatTestPath("no-such-folder/out.wav");
    EXPECT_EQ(utils.ConvertSampleRate(in, out, 48000, 16, 2, kDitherNone),
              CWaveUtils::kConvertFailed);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].contains("out.wav"));
    EXPECT_EQ(utils.ChangeResolutionOfFile(in, out, 24, kDitherNone, 0),
              CWaveUtils::kConvertFailed);
}

TEST_F(RateConversionTest, StoppedRunLeavesAValidPartialFile)
{
    const QString in = Tone("long.wav", 44100, 16, {"sine", "1000", "gain", "-6"}, 5.0);
    const QString out = FormatTestPath("partial.wav");
    StopAtFirstProgress stopper;
    IShellStatus* previous = SetShellStatus(&stopper);
    const int result = utils.ConvertSampleRate(in, out, 48000, 16, 2, kDitherNone);
    SetShellStatus(previous);
    EXPECT_EQ(result, CWaveUtils::kConvertStopped);
    const int samples = SoxInfo(out, "s").toInt();
    EXPECT_GT(samples, 1000);
    EXPECT_LT(samples, 48000);
    // The header's sizes match the data: sox reads every sample the header promises.
    const std::vector<double> v = SoxDecode(out);
    EXPECT_EQ(int(v.size()), samples);
    EXPECT_NEAR(ToneFrequency(v, 100, v.size() - 100, 48000), 1000.0, 1.0);
}

}  // namespace

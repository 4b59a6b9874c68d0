// tests/engine/WaveUtilsChannelsTest.cpp — tests of the channel layout changes and the test
// signals, read back by sox as an independent reader: the conversion rules at every resolution,
// splitting and joining, the signal shapes, and failures that must leave an existing output as it
// was.
#include "tests/support/FormatFixtures.h"

#include "engine/RunGlobals.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveUtils.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Writes a PCM (or float, tag 3) wave of interleaved values at the file's own scale.
QString WriteWave(const QString& name, int channels, int rate, int bits,
                  const std::vector<int32_t>& values, bool isFloat = false)
{
    const QString path = FormatTestPath(name);
    WavBuilder wav;
    wav.Format(isFloat ? 3 : 1, uint16_t(channels), uint32_t(rate), uint16_t(bits));
    if (isFloat) {
        std::vector<float> f;
        // Float waves hold 16-bit values over 32768, so -32768 becomes -1.0 and 3 becomes 3/32768,
        // which a float holds exactly.
        for (int32_t v : values) f.push_back(float(v) / 32768.0f);
        wav.FloatSamples(f);
    } else if (bits == 8) {
        std::vector<int32_t> unsignedValues;
        // 8-bit PCM in a wave is unsigned with silence at 128: -128 is stored as 0, -4 as 124 and
        // 127 as 255.
        for (int32_t v : values) unsignedValues.push_back(v + 128);
        wav.Samples(unsignedValues, 1);
    } else {
        wav.Samples(values, bits / 8);
    }
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed write is recorded
    // here and the caller goes on with the path.
    EXPECT_TRUE(wav.WriteTo(path));
    return path;
}

// The samples sox reads from a file, back at the scale of `bits` (float files at 16-bit scale).
std::vector<int64_t> ReadBackChannels(const QString& path, int bits)
{
    std::vector<int64_t> out;
    // ldexp multiplies by 2^(bits - 1), so a fraction of 3/128 at 8 bits comes back as 3. A double
    // holds 32-bit samples exactly; llround matters for float data, where halves go away from
    // zero.
    for (double v : SoxDecode(path)) out.push_back(std::llround(std::ldexp(v, bits - 1)));
    return out;
}

// Builds the caller's format for the calls under test, with the dependent fields worked out from
// the others: 2 channels of 16 bits give 4 bytes a frame, and at 8000 Hz 32000 bytes a second. The
// tag is 1 for the float case too, although that source file carries tag 3.
WAVEFORMATEX ChannelsFormat(int channels, int rate, int bits)
{
    WAVEFORMATEX f;
    f.wFormatTag = 1;
    f.nChannels = uint16_t(channels);
    f.nSamplesPerSec = uint32_t(rate);
    f.wBitsPerSample = uint16_t(bits);
    f.nBlockAlign = uint16_t(channels * bits / 8);
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    return f;
}

}  // namespace

// Writes one stereo source per resolution and turns it to mono in four modes: 2 and 8 average the
// channels, 4 keeps the left and 5 the right. Mode 1 then goes the other way and doubles a mono
// file. The expected values are worked out at the source's scale, so a conversion through another
// scale has to come back exact.
TEST(ConvertChannelCount, EachModeGivesItsSamplesAtEveryResolution)
{
    // Frames (3, -4), (-3, 4), (100, 27), (most negative, most positive) of each resolution.
    struct Case {
        const char* name;
        int bits;
        bool isFloat;
    };
    const Case formats[] = {{"8-bit", 8, false},
                            {"16-bit", 16, false},
                            {"24-bit", 24, false},
                            {"32-bit", 32, false},
                            {"32-bit float", 32, true}};
    struct Mode {
        int mode;
        std::vector<int64_t> (*expect)(int64_t lo, int64_t hi);
    };
    const Mode modes[] = {{2,
                           [](int64_t lo, int64_t hi) {
                               // Integer averages are cut toward zero: (3 - 4) / 2 and (-3 + 4) /
                               // 2 both give 0, 127 / 2 gives 63, and lo + hi is -1, which gives
                               // 0. Rounding down instead would turn the first and last into -1.
                               return std::vector<int64_t>{0, 0, 63, (lo + hi) / 2};
                           }},
                          {8,
                           [](int64_t lo, int64_t hi) {
                               return std::vector<int64_t>{0, 0, 63, (lo + hi) / 2};
                           }},
                          {4,
                           [](int64_t lo, int64_t) {
                               return std::vector<int64_t>{3, -3, 100, lo};
                           }},
                          {5, [](int64_t, int64_t hi) {
                               return std::vector<int64_t>{-4, 4, 27, hi};
                           }}};
    for (const Case& c : formats) {
        const int scaleBits = c.isFloat ? 16 : c.bits;
        // At 8 bits this gives -128 and 127. The shift is done in 64 bits because 2^31, needed for
        // the 32-bit case, does not fit an int32_t.
        const int64_t lo = -(int64_t(1) << (scaleBits - 1)), hi = -lo - 1;
        const std::vector<int32_t> stereo = {3, -4, -3, 4, 100, 27, int32_t(lo), int32_t(hi)};
        const QString source = WriteWave("stereo.wav", 2, 8000, c.bits, stereo, c.isFloat);
        for (const Mode& m : modes) {
            SCOPED_TRACE(testing::Message() << c.name << " mode " << m.mode);
            const QString out = FormatTestPath(QStringLiteral("mono%1.wav").arg(m.mode));
            // A successful call changes the format it is given, as the checks below show, so each
            // mode starts from a fresh stereo one.
            WAVEFORMATEX format = ChannelsFormat(2, 8000, c.bits);
            // The range 0, 0 stands for the whole file: the four frames come back.
            ASSERT_EQ(CWaveUtils().ConvertChannelCount(source, out, 0, 0, format, m.mode, 0), 1);
            EXPECT_EQ(format.nChannels, 1);
            EXPECT_EQ(format.nBlockAlign, c.bits / 8);
            EXPECT_EQ(SoxInfo(out, "c"), "1");
            std::vector<int64_t> expected = m.expect(lo, hi);
            // Float data keeps the exact halves (-0.5, 0.5, 63.5, -0.5), which the read back
            // rounds away from zero.
            if (c.isFloat && (m.mode == 2 || m.mode == 8)) expected = {-1, 1, 64, -1};
            EXPECT_EQ(ReadBackChannels(out, scaleBits), expected);
        }
        SCOPED_TRACE(c.name);
        const QString mono =
            WriteWave("mono.wav", 1, 8000, c.bits, {5, -6, int32_t(lo)}, c.isFloat);
        WAVEFORMATEX format = ChannelsFormat(1, 8000, c.bits);
        const QString out = FormatTestPath("stereo-out.wav");
        ASSERT_EQ(CWaveUtils().ConvertChannelCount(mono, out, 0, 0, format, 1, 0), 1);
        EXPECT_EQ(format.nChannels, 2);
        EXPECT_EQ(ReadBackChannels(out, scaleBits), (std::vector<int64_t>{5, 5, -6, -6, lo, lo}));
    }
}

TEST(ConvertChannelCount, ARangeIsAlignedToFramesAndAMismatchedModeDoesNothing)
{
    // Frames of 4 bytes: (1, 2), (3, 4), (5, 6), (7, 8). Byte 5 goes down to 4 and byte 13 down to
    // 12, and mode 4 then leaves the left samples 3 and 5.
    const QString stereo = WriteWave("s.wav", 2, 8000, 16, {1, 2, 3, 4, 5, 6, 7, 8});
    WAVEFORMATEX format = ChannelsFormat(2, 8000, 16);
    const QString out = FormatTestPath("range.wav");
    // Bytes 5..13 align to frames 1 and 2.
    ASSERT_EQ(CWaveUtils().ConvertChannelCount(stereo, out, 5, 13, format, 4, 0), 1);
    EXPECT_EQ(ReadBackChannels(out, 16), (std::vector<int64_t>{3, 5}));

    const QString mono = WriteWave("m.wav", 1, 8000, 16, {1, 2});
    struct Case {
        const char* name;
        QString source;
        int mode;
    };
    const Case refused[] = {{"stereo source, mode 1", stereo, 1},
                            {"mono source, mode 2", mono, 2},
                            {"unknown mode 3", stereo, 3},
                            {"missing source", FormatTestPath("none.wav"), 2}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const QString target = FormatTestPath("refused.wav");
        // The format says stereo even for the mono source, so that refusal has to come from the
        // file and not from what the caller passes.
        WAVEFORMATEX f = ChannelsFormat(2, 8000, 16);
        EXPECT_EQ(CWaveUtils().ConvertChannelCount(c.source, target, 0, 0, f, c.mode, 0), 0);
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(f.nChannels, 2) << "the caller's format stays";
    }
}

TEST(SplitStereo, WritesTheNamedChannelsOnly)
{
    const QString stereo = WriteWave("s.wav", 2, 44100, 24, {1, -1, 2, -2, 3, -3});
    const QString left = FormatTestPath("left.wav"), right = FormatTestPath("right.wav");
    // Here 0 means success, 1 a refused request and -1 a missing source, unlike
    // ConvertChannelCount, where 1 is success.
    ASSERT_EQ(CWaveUtils().SplitStereoFile(stereo, left, QString(), 0, 0), 0);
    EXPECT_EQ(ReadBackChannels(left, 24), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_FALSE(QFileInfo::exists(right)) << "an empty name skips that channel";

    ASSERT_EQ(CWaveUtils().SplitStereoFile(stereo, left, right, 0, 0), 0);
    EXPECT_EQ(ReadBackChannels(right, 24), (std::vector<int64_t>{-1, -2, -3}));
    EXPECT_EQ(SoxInfo(right, "r"), "44100");

    const QString mono = WriteWave("m.wav", 1, 8000, 16, {1, 2});
    EXPECT_EQ(CWaveUtils().SplitStereoFile(mono, left, right, 0, 0), 1);
    EXPECT_EQ(CWaveUtils().SplitStereoFile(FormatTestPath("none.wav"), left, right, 0, 0), -1);
    EXPECT_EQ(CWaveUtils().SplitStereoFile(stereo, stereo, right, 0, 0), 1)
        << "an output named like the source is refused";
    EXPECT_EQ(ReadBackChannels(stereo, 24).size(), 6u);
}

TEST(CombineMonoFiles, InterleavesTheShorterLengthAndRefusesDifferingFormats)
{
    const QString left = WriteWave("l.wav", 1, 8000, 16, {1, 2, 3, 4});
    const QString right = WriteWave("r.wav", 1, 8000, 16, {-1, -2, -3});
    const QString out = FormatTestPath("both.wav");
    ASSERT_EQ(CWaveUtils().CombineMonoFiles(left, right, out), 0);
    EXPECT_EQ(ReadBackChannels(out, 16), (std::vector<int64_t>{1, -1, 2, -2, 3, -3}));
    EXPECT_EQ(SoxInfo(out, "c"), "2");

    struct Case {
        const char* name;
        QString right;
    };
    // Each file differs from the left one in a single property, so no other difference can cause
    // the refusal.
    const Case refused[] = {
        {"another rate", WriteWave("r48.wav", 1, 48000, 16, {1})},
        {"another resolution", WriteWave("r24.wav", 1, 8000, 24, {1})},
        {"a stereo file", WriteWave("rs.wav", 2, 8000, 16, {1, 1})},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CWaveUtils().CombineMonoFiles(left, c.right, out), -1);
        EXPECT_EQ(ReadBackChannels(out, 16).size(), 6u) << "the earlier output stays as it was";
    }
}

// Two files of the same rate, resolution and channel count must join although one header is
// extensible and the other plain; comparing the raw format tags would refuse them.
TEST(CombineMonoFiles, AnExtensibleAndAPlainHeaderOfOneEncodingJoin)
{
    const ToolWave& sox24 = kToolWaves[0];  // 24-bit mono, extensible, 48 kHz
    const QString left = FormatTestPath("sox24.wav");
    ASSERT_TRUE(WriteToolWave(left, sox24, 100));
    const QString right = WriteWave("plain24.wav", 1, 48000, 24, std::vector<int32_t>(100, 5));
    const QString out = FormatTestPath("joined24.wav");
    TestMessages().Clear();
    EXPECT_EQ(CWaveUtils().CombineMonoFiles(left, right, out), 0);
    EXPECT_TRUE(TestMessages().Texts().empty());
    EXPECT_EQ(SoxInfo(out, "c"), "2");
}

TEST(CombineMonoFiles, AFailedReadLeavesTheExistingOutputAsItWas)
{
    const QString left = WriteWave("l.wav", 1, 8000, 16, {1, 2, 3, 4});
    // A data chunk that claims more bytes than the file holds.
    WavBuilder broken;
    broken.Format(1, 1, 8000, 16).Samples(std::vector<int32_t>(4000, 7), 2).Truncate(4000);
    const QString right = FormatTestPath("broken.wav");
    ASSERT_TRUE(broken.WriteTo(right));
    const QString out = WriteWave("keep.wav", 2, 8000, 16, {9, 9});
    const QByteArray before = ReadFileBytes(out);
    const int result = CWaveUtils().CombineMonoFiles(left, right, out);
    if (result == 0) {
        // The reader may accept the shorter data; then the output is the shorter length.
        EXPECT_EQ(ReadBackChannels(out, 16).size(), 8u);
    } else {
        EXPECT_EQ(ReadFileBytes(out), before);
    }
    // Names with a leading dot are hidden on Unix, so the listing needs QDir::Hidden to find a
    // work file left behind.
    const QStringList leftovers =
        QDir(QFileInfo(out).path()).entryList({".*wavor-work*"}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(' ').toStdString();
}

TEST(GenerateWaveform, SignalsStartAndPeakWhereTheyShould)
{
    struct Case {
        const char* name;
        int kind;
        int64_t first;
    };
    // Kinds 0, 1 and 2 at 1000 Hz and 8000 samples a second have 8 samples a period, so the sine
    // meets its peak at sample 2 and the triangle, starting at the bottom, at sample 4.
    const Case cases[] = {
        {"sine", 0, 0}, {"square starts at +A", 1, 32767}, {"triangle starts at -A", 2, -32768}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = FormatTestPath("signal.wav");
        ASSERT_EQ(CWaveUtils().GenerateWaveform(out, 1000.0, 1.0, 0.0, c.kind,
                                                ChannelsFormat(1, 8000, 16)),
                  1);
        const std::vector<int64_t> v = ReadBackChannels(out, 16);
        ASSERT_EQ(v.size(), 8000u);
        EXPECT_EQ(v[0], c.first);
        // The level of 0 dB means an amplitude of 32768, one more than 16 bits can hold, so the
        // peak is 32767.
        EXPECT_EQ(*std::max_element(v.begin(), v.end()), 32767) << "full scale, clipped";
    }
    const QString stereo = FormatTestPath("noise.wav");
    ASSERT_EQ(
        CWaveUtils().GenerateWaveform(stereo, 440.0, 0.5, -6.0, 3, ChannelsFormat(2, 8000, 16)), 1);
    const std::vector<int64_t> v = ReadBackChannels(stereo, 16);
    ASSERT_EQ(v.size(), 8000u);
    for (size_t i = 0; i < v.size(); i += 2) ASSERT_EQ(v[i], v[i + 1]) << "both channels alike";
    // -6 dB is a factor of 10^(-6/20), about 0.5012, and 0.5012 times 32768 rounds to 16423.
    EXPECT_LE(*std::max_element(v.begin(), v.end()), 16423);
}

// 4000 Hz at 8000 samples a second is exactly half the rate, where each sample of a sine starting
// at 0 would fall on a zero crossing. The limit itself is refused, with one message and no file.
TEST(GenerateWaveform, AFrequencyOfHalfTheRateIsRefused)
{
    const QString out = FormatTestPath("refused.wav");
    EXPECT_EQ(CWaveUtils().GenerateWaveform(out, 4000.0, 1.0, 0.0, 0, ChannelsFormat(1, 8000, 16)),
              0);
    EXPECT_FALSE(QFileInfo::exists(out));
    const std::vector<QString> texts = TestMessages().Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].startsWith("The frequency is out of range"));
}

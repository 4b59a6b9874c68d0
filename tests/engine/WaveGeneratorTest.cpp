// tests/engine/WaveGeneratorTest.cpp — the test-signal generator: its values against formulas
// written out here, and the files it writes in every resolution (frame count, format, peaks,
// identical channels, the frequency a sweep ends at).
#include "engine/Random15.h"
#include "engine/RunGlobals.h"
#include "engine/WaveFormat.h"
#include "engine/WaveGenerator.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Half of full scale on the 24-bit scale, 4194304, so these signals stay clear of clipping.
constexpr double kA = 0.5 * 8388608.0;

// The sweep's phase in cycles: the integral of f(t) = F0 + (F1 - F0) t / L at t = n / R.
double SweepPhase(double f0, double f1, double rate, double seconds, double n)
{
    // The phase is the integral, not f(t) * t, which would run ahead of it. A one-second sweep
    // from 100 to 1000 Hz covers 100 + 900 / 2 = 550 cycles. With f1 equal to f0 the second term
    // is 0 and the phase is that of a fixed tone.
    const double t = n / rate;
    return f0 * t + (f1 - f0) * t * t / (2.0 * seconds);
}

// Settings with the peak at kA. The tests use waveform 0 for the sine, 1 for the square, 2 for the
// triangle and 3 for noise.
WaveGeneratorSettings Signal(int waveform, double f0, double rate, double seconds,
                             bool sweep = false, double f1 = 0.0)
{
    WaveGeneratorSettings settings;
    settings.waveform = waveform;
    settings.frequency = f0;
    settings.stopFrequency = f1;
    settings.sweep = sweep;
    settings.rate = rate;
    settings.seconds = seconds;
    settings.peak = kA;
    return settings;
}

TEST(WaveGenerator, SineAndTriangleFollowThePhaseOfTheSweep)
{
    for (bool sweep : {false, true}) {
        SCOPED_TRACE(sweep ? "sweep" : "fixed");
        // Without a sweep the stop frequency equals the start, so the one phase formula serves
        // both rounds.
        const double f1 = sweep ? 900.0 : 150.0;
        CWaveGenerator sine(Signal(0, 150.0, 8000.0, 0.5, sweep, f1));
        CWaveGenerator triangle(Signal(2, 150.0, 8000.0, 0.5, sweep, f1));
        for (int64_t n = 0; n < 4000; ++n) {
            const double p = SweepPhase(150.0, f1, 8000.0, 0.5, double(n));
            ASSERT_NEAR(sine.Next(n), kA * std::sin(2.0 * M_PI * p), 1e-6 * kA) << n;
            // The triangle: +A at each cycle's start, -A at its middle, linear between.
            const double phi = p - std::floor(p);
            // The phase within the cycle maps 0 to +A, 0.25 to 0, 0.5 to -A and 0.75 back to 0.
            const double expected = kA * (phi <= 0.5 ? 1.0 - 4.0 * phi : 4.0 * phi - 3.0);
            ASSERT_NEAR(triangle.Next(n), expected, 1e-6 * kA) << n;
        }
    }
}

TEST(WaveGenerator, SquareFlipsEachHalfPeriodStartingPositive)
{
    // 311 Hz at 8000 Hz: a half period of 12.86 samples, never on a sample boundary here.
    CWaveGenerator square(Signal(1, 311.0, 8000.0, 0.4));
    for (int64_t n = 0; n < 3200; ++n) {
        // Sample n takes the sign reached at n + 1. The first flip falls at 12.86 samples, so
        // samples 0 to 11 are positive and sample 12 is the first negative one.
        const int flips = int(std::floor(double(n + 1) * 2.0 * 311.0 / 8000.0));
        ASSERT_EQ(square.Next(n), flips % 2 == 0 ? kA : -kA) << n;
    }
}

TEST(WaveGenerator, WhiteNoiseMapsTheFifteenBitGenerator)
{
    // The same seed is set twice: first to collect the reference draws, then for the generator.
    // The values match only if the generator takes exactly one draw for each sample and none
    // before the first. A draw of 0 maps to -A and 32767 to +A.
    SeedRandom15(1234);
    std::vector<int> draws(5000);
    for (int& d : draws) d = Random15();
    SeedRandom15(1234);
    CWaveGenerator noise(Signal(3, 1000.0, 8000.0, 1.0));
    for (size_t n = 0; n < draws.size(); ++n)
        ASSERT_DOUBLE_EQ(noise.Next(int64_t(n)), (draws[n] / 32767.0 - 0.5) * 2.0 * kA);
}

// A part of a frame counts as a whole one: 22050 * 0.0001 is 2.205 and gives 3 frames, and 8000 *
// 0.00001 is 0.08 and gives 1.
TEST(WaveGenerator, FrameCountIsTheCeilingOfRateTimesLength)
{
    // clang-format off
    const struct { double rate, seconds; int64_t frames; } cases[] = {
        {8000, 0.00001, 1}, {8000, 1.0, 8000}, {44100, 0.5, 22050}, {22050, 0.0001, 3},
        {192000, 600.0, 115200000},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(CWaveGenerator(Signal(0, 10.0, c.rate, c.seconds)).FrameCount(), c.frames);
}

// The positive limit is 8388608, one above the largest 24-bit sample, so writing a file has to
// clip once more. Truncation shows on the negative side: -10.9 becomes -10, where rounding down
// would give -11.
TEST(WaveGenerator, SamplesClipToFullScaleAndTruncateTowardZero)
{
    EXPECT_EQ(CWaveGenerator::ToSample(9e6), 8388608);
    EXPECT_EQ(CWaveGenerator::ToSample(-9e6), -8388608);
    EXPECT_EQ(CWaveGenerator::ToSample(10.9), 10);
    EXPECT_EQ(CWaveGenerator::ToSample(-10.9), -10);
    EXPECT_DOUBLE_EQ(CWaveGenerator::PeakForDb(0.0), 8388608.0);
    EXPECT_NEAR(CWaveGenerator::PeakForDb(-20.0), 838860.8, 1e-6);
}

// A generated file read back: the format and the samples in the 24-bit scale, per channel.
struct ReadBack {
    WAVEFORMATEX format;
    // Indexed by channel first, then by frame.
    std::vector<std::vector<double>> channels;
};

// Reads a signed little-endian sample of 1 to 4 bytes. The value is moved to the top of 32 bits
// and back, which copies its sign bit down: the bytes 00 80 give 0x8000, then 0x80000000, then
// -32768.
int32_t Le(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (8 * i);
    const int shift = 32 - 8 * bytes;
    return int32_t(v << shift) >> shift;
}

ReadBack ReadGenerated(const QString& path)
{
    ReadBack r;
    const QByteArray file = ReadFileBytes(path);
    EXPECT_GE(file.size(), 44);
    if (file.size() < 44) return r;
    // Offset 20 follows the 12-byte RIFF header and the 8-byte chunk header, so this relies on the
    // format chunk coming first.
    UnpackWaveFormat(reinterpret_cast<const unsigned char*>(file.constData()) + 20, r.format);
    const QByteArray data = DataBytes(path);
    const int k = r.format.nChannels, bits = r.format.wBitsPerSample;
    // The sample width comes from the block alignment because a 20-bit sample is stored in 3
    // bytes. The max() avoids a division by zero when the header gives no channels.
    const int bytes = r.format.nBlockAlign / std::max(k, 1);
    r.channels.assign(size_t(k), {});
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
    for (int i = 0; i + bytes <= data.size(); i += bytes) {
        double v = 0;
        if (r.format.wFormatTag == kWaveFormatFloat) {
            float x;
            std::memcpy(&x, p + i, 4);
            v = double(x) * 8388608.0;
        } else if (bits == 8) {
            // 8-bit samples are unsigned around 128: 0 becomes -8388608 and 255 becomes 127 *
            // 65536 = 8323072.
            v = double((int(p[i]) - 128) * 65536);
        } else if (bits == 16) {
            v = double(Le(p + i, 2) * 256);
        } else {
            // 20-bit samples come here too and are read as full 24-bit values from their 3 bytes.
            v = double(Le(p + i, 3));
        }
        r.channels[size_t((i / bytes) % k)].push_back(v);
    }
    return r;
}

// One unit of the file's resolution in the 24-bit scale.
double Unit(int bits, int tag)
{
    if (tag == kWaveFormatFloat) return 1.0;
    return bits == 8 ? 65536.0 : bits == 16 ? 256.0 : 1.0;
}

TEST(WaveGenerator, FilesInEveryResolution)
{
    const double seconds = 0.03;
    for (int waveform : {0, 1, 2, 3})
        for (int rate : {8000, 44100})
            for (int bits : {8, 16, 20, 24, 32})
                for (int channels : {1, 2})
                    for (bool sweep : {false, true}) {
                        SCOPED_TRACE(testing::Message()
                                     << "wave " << waveform << " rate " << rate << " bits " << bits
                                     << " ch " << channels << (sweep ? " sweep" : ""));
                        // A fixed tone at an eighth of the rate has a period of 8 samples, so the
                        // sine peaks exactly on sample 2 and the triangle reaches its bottom on
                        // sample 4. The sweep runs up to a quarter of the rate.
                        WaveGeneratorSettings settings =
                            Signal(waveform, rate / 8.0, rate, seconds, sweep, rate / 4.0);
                        const QString path = TestFolder() + "/gen.wav";
                        const WAVEFORMATEX format = GeneratedWaveFormat(bits, channels, rate);
                        ASSERT_EQ(WriteGeneratedWave(path, format, settings), GenerateResult::Done);
                        const ReadBack r = ReadGenerated(path);
                        EXPECT_EQ(r.format.wFormatTag, bits == 32 ? 3 : 1);
                        EXPECT_EQ(r.format.nChannels, channels);
                        EXPECT_EQ(int(r.format.nSamplesPerSec), rate);
                        EXPECT_EQ(r.format.wBitsPerSample, bits);
                        // 20-bit samples take 3 bytes, while bits / 8 would give 2. The byte rate
                        // below rounds up for the same reason: (20 + 7) / 8 is 3.
                        EXPECT_EQ(r.format.nBlockAlign, (bits == 20 ? 3 : bits / 8) * channels);
                        EXPECT_EQ(int(r.format.nAvgBytesPerSec), (bits + 7) / 8 * channels * rate);
                        ASSERT_EQ(r.channels.size(), size_t(channels));
                        const auto& left = r.channels[0];
                        EXPECT_EQ(int64_t(left.size()), int64_t(std::ceil(rate * seconds)));
                        if (channels == 2) {
                            EXPECT_EQ(r.channels[1], left);
                        }
                        const double unit = Unit(bits, r.format.wFormatTag);
                        const double top = *std::max_element(left.begin(), left.end());
                        const double bottom = *std::min_element(left.begin(), left.end());
                        // One unit of slack covers rounding to the file's resolution, which in 8
                        // bits is as coarse as 65536.
                        EXPECT_LE(top, kA + unit);
                        EXPECT_GE(bottom, -kA - unit);
                        // Sine and triangle hit their peaks (a quarter and half period lie on
                        // samples without the sweep); noise comes close in 240 draws.
                        const double reach = waveform == 3 || sweep ? 0.2 * kA : 2 * unit;
                        EXPECT_GE(top, kA - reach);
                        EXPECT_LE(bottom, -kA + reach);
                    }
}

// A peak of 0 dB is 8388608, which fits on the negative side alone. The positive peak must
// therefore end one unit lower, at 127 * 65536 = 8323072 in 8 bits and 32767 * 256 = 8388352 in 16
// bits, and must not wrap round to a negative value.
TEST(WaveGenerator, FullScaleSineClipsToTheLargestSample)
{
    WaveGeneratorSettings settings = Signal(0, 1000.0, 8000.0, 0.01);
    settings.peak = CWaveGenerator::PeakForDb(0.0);
    for (int bits : {8, 16, 24}) {
        const QString path = TestFolder() + QStringLiteral("/full%1.wav").arg(bits);
        ASSERT_EQ(WriteGeneratedWave(path, GeneratedWaveFormat(bits, 1, 8000), settings),
                  GenerateResult::Done);
        const ReadBack r = ReadGenerated(path);
        const double largest = 8388608.0 - Unit(bits, 1);
        EXPECT_EQ(*std::max_element(r.channels[0].begin(), r.channels[0].end()), largest) << bits;
        EXPECT_EQ(*std::min_element(r.channels[0].begin(), r.channels[0].end()), -8388608.0);
    }
}

// The spacing of the last rising zero crossings of a 1 s sweep from 100 to 1000 Hz.
TEST(WaveGenerator, SweepEndsAtTheStopFrequency)
{
    for (int waveform : {0, 1, 2}) {
        SCOPED_TRACE(waveform);
        const QString path = TestFolder() + "/sweep.wav";
        ASSERT_EQ(WriteGeneratedWave(path, GeneratedWaveFormat(16, 1, 44100),
                                     Signal(waveform, 100.0, 44100.0, 1.0, true, 1000.0)),
                  GenerateResult::Done);
        const std::vector<double> s = ReadGenerated(path).channels[0];
        ASSERT_EQ(s.size(), 44100u);
        // Crossings from below to above the middle (the triangle starts at +A, so its crossings
        // are downward; either direction measures the period).
        std::vector<double> crossings;
        for (size_t i = 1; i < s.size(); ++i) {
            // Finds the downward crossings and places each between its two samples by a straight
            // line: from 300 down to -100 the crossing lies 300 / 400 = 0.75 of the way.
            if ((s[i - 1] < 0) != (s[i] < 0) && s[i] < 0)
                crossings.push_back(double(i - 1) + s[i - 1] / (s[i - 1] - s[i]));
        }
        // The next line reads the sixth crossing from the end, so there must be enough of them.
        ASSERT_GE(crossings.size(), 10u);
        // Averaging five periods reduces the error of a square wave's crossing, which is known to
        // within one sample. The sweep still rises by about 4.5 Hz during those 5 ms, so the
        // result lies slightly below 1000 Hz, well within the tolerance.
        const double period = (crossings.back() - crossings[crossings.size() - 6]) / 5.0;
        EXPECT_NEAR(44100.0 / period, 1000.0, 15.0);
    }
}

// The parent folders do not exist, and the generator has to report that instead of making them.
TEST(WaveGenerator, AnUnwritableFileIsNotCreated)
{
    const QString path = TestFolder() + "/no/such/folder/gen.wav";
    EXPECT_EQ(WriteGeneratedWave(path, GeneratedWaveFormat(16, 1, 8000), Signal(0, 100, 8000, 0.1)),
              GenerateResult::CannotCreate);
}

}  // namespace

// tests/engine/codecs/GeneratedWaveFfmpegTest.cpp — generated waves as FFmpeg (the ffmpeg
// program, an independent reader) decodes them hold the samples the program's own reader
// (CWaveBuffer) gives.
#include "CodecFixtures.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveGenerator.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The file's samples as the program reads them, as fractions of full scale.
std::vector<double> OwnReading(const QString& path)
{
    CWaveBuffer reader(4096, 4096);
    EXPECT_EQ(reader.OpenForRead(path, true), 0);
    std::vector<int32_t> samples(reader.GetDataLength() /
                                 uint32_t(std::max(reader.GetBytesPerSample(), 1)));
    if (!samples.empty()) reader.ReadSamplesTo(samples.data(), int(samples.size()));
    reader.Close();
    std::vector<double> v;
    for (int32_t s : samples) v.push_back(s / CWaveGenerator::kFullScale);
    return v;
}

// FFmpeg's decoding in 64-bit floating point, so that no bit of a 24-bit or float sample is lost.
std::vector<double> FfmpegExact(const QString& path)
{
    const QString raw = path + ".f64";
    if (!FfmpegConvert(path, {"-f", "f64le"}, raw)) return {};
    const QByteArray bytes = ReadFileBytes(raw);
    std::vector<double> v(size_t(bytes.size()) / sizeof(double));
    if (!v.empty()) std::memcpy(v.data(), bytes.constData(), v.size() * sizeof(double));
    return v;
}

TEST(GeneratedWaveFfmpeg, SixteenTwentyFourAndFloatReadAlike)
{
    for (int bits : {16, 24, 32}) {
        SCOPED_TRACE(bits);
        WaveGeneratorSettings settings;
        settings.waveform = 0;
        settings.frequency = 440.0;
        settings.stopFrequency = 3000.0;
        settings.sweep = true;
        settings.rate = 44100;
        settings.seconds = 0.1;
        settings.peak = CWaveGenerator::PeakForDb(-3.0);
        const QString path = TestFolder() + QStringLiteral("/gen%1.wav").arg(bits);
        ASSERT_EQ(WriteGeneratedWave(path, GeneratedWaveFormat(bits, 2, 44100), settings),
                  GenerateResult::Done);
        const std::vector<double> ours = OwnReading(path);
        const std::vector<double> theirs = FfmpegExact(path);
        ASSERT_EQ(ours.size(), 2u * 4410u);
        ASSERT_EQ(theirs.size(), ours.size());
        // Integer samples convert exactly; the reader rounds float samples to the 24-bit scale.
        const double tolerance = (bits == 32 ? 0.5 : 0.0) / CWaveGenerator::kFullScale + 1e-12;
        double peak = 0.0;
        for (size_t i = 0; i < ours.size(); ++i) {
            ASSERT_NEAR(theirs[i], ours[i], tolerance) << i;
            peak = std::max(peak, std::abs(theirs[i]));
        }
        EXPECT_NEAR(peak, std::pow(10.0, -3.0 / 20.0), 1e-3);
    }
}

}  // namespace

// tests/engine/codecs/GeneratedWaveFfmpegTest.cpp — generated waves read by FFmpeg (the ffmpeg
// program, an independent reader) hold the samples our own reading of the data chunk gives.
#include "CodecFixtures.h"
#include "engine/WaveGenerator.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The data chunk's samples as fractions of full scale (16, 24-bit PCM or 32-bit float).
std::vector<double> OwnReading(const QString& path, int bits, bool isFloat)
{
    const QByteArray data = DataBytes(path);
    const int bytes = bits / 8;
    std::vector<double> v;
    for (int i = 0; i + bytes <= data.size(); i += bytes) {
        const auto* p = reinterpret_cast<const uint8_t*>(data.constData() + i);
        if (isFloat) {
            float x;
            std::memcpy(&x, p, 4);
            v.push_back(x);
            continue;
        }
        uint32_t u = 0;
        for (int b = 0; b < bytes; ++b) u |= uint32_t(p[b]) << (8 * b);
        const int shift = 32 - bits;
        v.push_back(double(int32_t(u << shift) >> shift) / double(1u << (bits - 1)));
    }
    return v;
}

TEST(GeneratedWaveFfmpeg, SixteenTwentyFourAndFloatReadAlike)
{
    for (int bits : {16, 24, 32}) {
        SCOPED_TRACE(bits);
        WaveGeneratorSpec spec;
        spec.waveform = 0;
        spec.frequency = 440.0;
        spec.stopFrequency = 3000.0;
        spec.sweep = true;
        spec.rate = 44100;
        spec.seconds = 0.1;
        spec.peak = CWaveGenerator::PeakForDb(-3.0);
        const QString path = TestFolder() + QStringLiteral("/gen%1.wav").arg(bits);
        ASSERT_EQ(WriteGeneratedWave(path, GeneratedWaveFormat(bits, 2, 44100), spec),
                  GenerateResult::Done);
        const std::vector<double> ours = OwnReading(path, bits, bits == 32);
        const std::vector<double> theirs = FfmpegDecode(path);
        ASSERT_EQ(ours.size(), 2u * 4410u);
        ASSERT_EQ(theirs.size(), ours.size());
        for (size_t i = 0; i < ours.size(); ++i)
            ASSERT_NEAR(theirs[i], ours[i], 1.0 / 32768.0 + 1e-9) << i;
    }
}

}  // namespace

// engine/WaveGenerator.cpp — the generator's formulas and its file writer (see WaveGenerator.h).
#include "WaveGenerator.h"

#include "Random15.h"
#include "RunGlobals.h"
#include "WaveBuffer.h"
#include "WaveErrors.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

CWaveGenerator::CWaveGenerator(const WaveGeneratorSettings& settings) : m_settings(settings) {}

int64_t CWaveGenerator::FrameCount() const
{
    const double frames = m_settings.rate * m_settings.seconds;
    if (!(frames > 0.0)) return 0;
    return int64_t(std::ceil(frames));  // the smallest n with n >= R x L
}

double CWaveGenerator::Frequency(int64_t n) const
{
    if (!m_settings.sweep) return m_settings.frequency;
    const double span = m_settings.rate * m_settings.seconds;
    return m_settings.frequency +
           (m_settings.stopFrequency - m_settings.frequency) * double(n) / span;
}

double CWaveGenerator::Phase(int64_t n) const
{
    const double x = double(n);
    if (!m_settings.sweep) return x * m_settings.frequency / m_settings.rate;
    const double span = m_settings.rate * m_settings.seconds;
    return x *
           (m_settings.frequency +
            (m_settings.stopFrequency - m_settings.frequency) * x / (2.0 * span)) /
           m_settings.rate;
}

double CWaveGenerator::Next(int64_t n)
{
    switch (m_settings.waveform) {
        case 1:
            return Square(n);
        case 2:
            return Triangle(n);
        case 3:
            return (double(Random15()) / double(kRandom15Max) - 0.5) * 2.0 * m_settings.peak;
        default:
            return m_settings.peak * std::sin(2.0 * M_PI * Phase(n));
    }
}

// The sign flips each time the clock passes half the current period.
double CWaveGenerator::Square(int64_t n)
{
    const double halfPeriod = 1.0 / (2.0 * Frequency(n));
    m_clock += 1.0 / m_settings.rate;
    if (m_clock > halfPeriod) {
        m_sign = -m_sign;
        m_clock -= halfPeriod;
    }
    return m_sign * m_settings.peak;
}

// +A at the start of each cycle, -A at its middle.
double CWaveGenerator::Triangle(int64_t n) const
{
    const double p = Phase(n);
    const double phi = p - std::trunc(p);
    return phi <= 0.5 ? m_settings.peak * (1.0 - 4.0 * phi) : m_settings.peak * (4.0 * phi - 3.0);
}

int32_t CWaveGenerator::ToSample(double value)
{
    return int32_t(std::clamp(value, -kFullScale, kFullScale));
}

double CWaveGenerator::PeakForDb(double db)
{
    return std::pow(10.0, db / 20.0) * kFullScale;
}

WAVEFORMATEX GeneratedWaveFormat(int bits, int channels, int rate)
{
    WAVEFORMATEX format;
    format.wFormatTag = bits == 32 ? kWaveFormatFloat : kWaveFormatPcm;
    format.nChannels = uint16_t(channels);
    format.nSamplesPerSec = uint32_t(rate);
    format.nAvgBytesPerSec = uint32_t((bits + 7) / 8 * channels * rate);
    format.nBlockAlign = uint16_t(bits == 20 ? 3 * channels : bits * channels / 8);
    format.wBitsPerSample = uint16_t(bits);
    return format;
}

namespace {

// Writes every frame of the signal; false when a write failed without a stop request.
bool WriteFrames(CWaveBuffer& buffer, CWaveGenerator& signal, int channels)
{
    const int64_t frames = signal.FrameCount();
    for (int64_t n = 0; n < frames && g_bAbort == 0; ++n) {
        const int32_t value = CWaveGenerator::ToSample(signal.Next(n));
        int written = 0;
        for (int c = 0; c < channels; ++c) written = buffer.WriteSample(value);
        if (written == 0) return g_bAbort != 0;
    }
    return true;
}

}  // namespace

GenerateResult WriteGeneratedWave(const QString& path, WAVEFORMATEX format,
                                  const WaveGeneratorSettings& settings)
{
    CWaveBuffer buffer(4096, 4096);
    if (buffer.OpenForWrite(path, format, kWriteCreate) != kWaveOk) {
        buffer.Close();
        return GenerateResult::CannotCreate;
    }
    buffer.SetOutputMode(kOutputFile);
    if (buffer.BeginBufferedWrite() != kWaveOk) {
        buffer.Close();
        return GenerateResult::CannotCreate;
    }
    if (settings.waveform == 3) SeedRandom15(uint32_t(QDateTime::currentSecsSinceEpoch()));
    CWaveGenerator signal(settings);
    if (!WriteFrames(buffer, signal, format.nChannels)) {
        buffer.Close();
        return GenerateResult::WriteFailed;
    }
    const bool finished = buffer.FinishWrite(riff::kDirty, riff::kDirty) == kWaveOk;
    buffer.Close();
    return finished ? GenerateResult::Done : GenerateResult::FinishFailed;
}

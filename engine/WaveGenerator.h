// engine/WaveGenerator.h — the test signals of the Make Waves window: sine, square, triangle and
// white noise at a peak amplitude, at a fixed frequency or as a linear sweep, written into a new
// wave file. The sweep's phase is the integral of its linearly rising frequency, so every
// waveform follows f(n) = F0 + (F1 - F0) n / (R L). Values are in the engine's 24-bit scale.
#pragma once
#include "WaveFormat.h"

#include <QString>

#include <cstdint>

struct WaveGeneratorSettings {
    int waveform = 0;            // 0 sine, 1 square, 2 triangle, 3 white noise
    double frequency = 1000.0;   // Hz, the start frequency F0
    double stopFrequency = 0.0;  // Hz, F1; used only with the sweep
    bool sweep = false;
    double rate = 44100.0;  // samples per second, R
    double seconds = 1.0;   // L
    double peak = 0.0;      // A, 24-bit sample units (8388608 = full scale)
};

class CWaveGenerator {
public:
    static constexpr double kFullScale = 8388608.0;

    explicit CWaveGenerator(const WaveGeneratorSettings& settings);

    // Frames n = 0, 1, ... while n < R x L (compared in floating point).
    int64_t FrameCount() const;
    // Frequency at frame n, Hz.
    double Frequency(int64_t n) const;
    // Phase at frame n in cycles; its rate of change follows Frequency(n).
    double Phase(int64_t n) const;
    // The value of frame n, unclipped. Call with n = 0, 1, 2, ... in turn: the square keeps its
    // half-period clock between calls and the noise draws from the program's 15-bit generator.
    double Next(int64_t n);

    // Clipped to -8388608 .. 8388608 and truncated toward zero.
    static int32_t ToSample(double value);
    // Peak amplitude for a level in dB (0 = full scale).
    static double PeakForDb(double db);

private:
    double Square(int64_t n);
    double Triangle(int64_t n) const;

    WaveGeneratorSettings m_settings;
    double m_sign = 1.0;   // square: current sign
    double m_clock = 0.0;  // square: seconds into the current half period
};

// The format of a generated file: 8, 16, 20, 24 (PCM) or 32 bits (IEEE float); 20 bits are
// stored in 3 bytes per sample.
WAVEFORMATEX GeneratedWaveFormat(int bits, int channels, int rate);

enum class GenerateResult {
    Done,
    CannotCreate,  // the file could not be created or its buffered writing begun
    WriteFailed,   // a sample could not be written (the partial file stays)
    FinishFailed,  // the file's sizes could not be written
};

// Writes the signal into a new file at `path` in `format` (channels get the same value). Seeds
// the noise with the clock. A stop request (g_bAbort) ends the signal early and finishes the
// shorter file as a whole one.
GenerateResult WriteGeneratedWave(const QString& path, WAVEFORMATEX format,
                                  const WaveGeneratorSettings& settings);

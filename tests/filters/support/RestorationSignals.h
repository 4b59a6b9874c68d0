// tests/filters/support/RestorationSignals.h — generated recordings and damage for checking that
// a restoration filter leaves a recording better, not worse: held chords over bass notes, struck
// (piano-like) chords, white hiss and mains hum with odd harmonics. Mono, full scale 1.0; the
// restoration tests and bench/RestorationBench.cpp share them, so both measure the same thing.
#pragma once
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace restoration {

// A bass note and three notes above it, in hertz.
struct Chord {
    double bass;
    double notes[3];
};
// G, F, A minor, E minor, D: the bass notes and their harmonics fall between 73 and 440 Hz, where
// mains hum and its harmonics lie.
// clang-format off
inline constexpr Chord kChords[] = {
    {98.00, {246.9, 293.7, 392.0}},
    {87.31, {220.0, 261.6, 349.2}},
    {110.0, {261.6, 329.6, 440.0}},
    {82.41, {196.0, 246.9, 329.6}},
    {73.42, {220.0, 293.7, 370.0}},
};
// clang-format on

inline double Partials(double hz, int count, double amplitude, double t)
{
    double v = 0.0;
    for (int h = 1; h <= count; ++h)
        v += amplitude / h * std::sin(2 * std::numbers::pi * hz * h * t);
    return v;
}

// Held chords, one a second (20 ms attack, 100 ms release): the bass with four harmonics, the
// upper notes with three; about 0.08 RMS.
inline std::vector<double> HeldChords(int frames, double rate)
{
    std::vector<double> x(size_t(std::max(frames, 0)), 0.0);
    const int length = int(rate);
    for (int i = 0; i < frames; ++i) {
        const Chord& c = kChords[size_t(i / length) % std::size(kChords)];
        const double t = double(i % length) / rate;
        const double env = std::min({t / 0.02, 1.0, (1.0 - t) / 0.1});
        double v = Partials(c.bass, 4, 0.08, t);
        for (double note : c.notes) v += Partials(note, 3, 0.04, t);
        x[size_t(i)] = env * v;
    }
    return x;
}

// Struck chords, two a second, each ringing on under the next: six harmonics that decay
// faster the higher they are, a 3 ms attack; about 0.08 RMS.
inline std::vector<double> StruckChords(int frames, double rate)
{
    std::vector<double> x(size_t(std::max(frames, 0)), 0.0);
    const int every = int(rate / 2);
    const int ring = 3 * every;
    for (int start = 0; start < frames; start += every) {
        const Chord& c = kChords[size_t(start / every) % std::size(kChords)];
        for (int i = start; i < std::min(frames, start + ring); ++i) {
            const double t = double(i - start) / rate;
            const double attack = std::min(t / 0.003, 1.0);
            double v = 0.0;
            for (int h = 1; h <= 6; ++h) {
                const double decay = std::exp(-t * (1.5 + h));
                const double w = 2 * std::numbers::pi * h * t;
                v += decay / h *
                     (0.10 * std::sin(w * c.bass) + 0.05 * std::sin(w * c.notes[0]) +
                      0.05 * std::sin(w * c.notes[1]) + 0.05 * std::sin(w * c.notes[2]));
            }
            x[size_t(i)] += attack * v;
        }
    }
    return x;
}

// White Gaussian noise of the given RMS, the same for the same seed.
inline std::vector<double> WhiteHiss(int frames, double rms, unsigned seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> noise(0.0, rms);
    std::vector<double> x(size_t(std::max(frames, 0)));
    for (double& v : x) v = noise(gen);
    return x;
}

// Mains hum: the fundamental at peak amplitude, its 3rd harmonic at half and its 5th at 0.3.
inline std::vector<double> MainsHum(int frames, double hz, double amplitude, double rate)
{
    std::vector<double> x(size_t(std::max(frames, 0)));
    for (int i = 0; i < frames; ++i) {
        const double w = 2 * std::numbers::pi * hz * i / rate;
        x[size_t(i)] =
            amplitude * (std::sin(w) + 0.5 * std::sin(3 * w + 1) + 0.3 * std::sin(5 * w + 2));
    }
    return x;
}

// leadIn frames of silence before x: the stretch a noise print is sampled from.
inline std::vector<double> AfterSilence(const std::vector<double>& x, int leadIn)
{
    std::vector<double> y(size_t(std::max(leadIn, 0)), 0.0);
    y.insert(y.end(), x.begin(), x.end());
    return y;
}

}  // namespace restoration

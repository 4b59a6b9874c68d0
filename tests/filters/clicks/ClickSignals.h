// tests/filters/clicks/ClickSignals.h — generated material for the click, crackle and clipping
// tests: a music-like signal (a few drifting partials below 1 kHz with a soft noise floor) and
// the damage put into it; a speech-like signal for the clipping repairs.
#pragma once
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

// frames values in about -0.6 ... 0.6; different seeds give different partials and noise.
inline std::vector<double> MusicLike(int frames, double rate, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    const double base[4] = {196.0, 293.7, 440.0, 659.3};
    double freq[4], phase[4], amp[4];
    for (int k = 0; k < 4; ++k) {
        freq[k] = base[k] * (1.0 + 0.02 * (uni(gen) - 0.5));
        phase[k] = 2 * std::numbers::pi * uni(gen);
        amp[k] = 0.08 + 0.06 * uni(gen);
    }
    std::normal_distribution<double> noise(0.0, 0.003);
    std::vector<double> x(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const double t = i / rate;
        const double swell = 1.0 + 0.3 * std::sin(2 * std::numbers::pi * 0.7 * t);
        double v = 0.0;
        for (int k = 0; k < 4; ++k)
            v += amp[k] * std::sin(2 * std::numbers::pi * freq[k] * t + phase[k]);
        x[size_t(i)] = swell * v + noise(gen);
    }
    return x;
}

// Speech-like: voiced syllables (a gliding harmonic series under a syllable envelope) with
// unvoiced noise bursts and pauses.
inline std::vector<double> SpeechLike(int frames, double rate, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<double> x(static_cast<size_t>(frames), 0.0);
    int pos = 0;
    double phase = 0.0;
    while (pos < frames) {
        const int length = int(rate * (0.12 + 0.2 * uni(gen)));
        const bool voiced = uni(gen) < 0.7, pause = uni(gen) < 0.15;
        const double f0 = 100 + 120 * uni(gen), glide = (uni(gen) - 0.5) * 60;
        for (int i = 0; i < length && pos + i < frames; ++i) {
            const double t = double(i) / length;
            const double env = std::sin(std::numbers::pi * t);
            double v = 0.0;
            if (pause)
                v = 0.0;
            else if (voiced) {
                phase += 2 * std::numbers::pi * (f0 + glide * t) / rate;
                for (int h = 1; h <= 12; ++h) v += std::sin(h * phase) / (h * 1.5);
                v *= 0.25 * env;
            } else {
                v = 0.05 * env * noise(gen);
            }
            x[size_t(pos + i)] = v + 0.001 * noise(gen);
        }
        pos += length;
    }
    return x;
}

// A click: width samples of a random burst of peak amplitude about amp, added at start.
inline void AddClick(std::vector<double>& x, int start, int width, double amp, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> uni(0.6, 1.0);
    for (int i = 0; i < width && start + i < int(x.size()); ++i) {
        const double sign = (i + int(seed)) % 2 ? 1.0 : -1.0;
        x[size_t(start + i)] += sign * amp * uni(gen);
    }
}

// Clicks through interleaved stereo, about four a second per channel: widths 1 ... 60 samples
// (mostly short), peak amplitudes amplitude ... 2 x amplitude, each in the left, the right or both
// channels; the same for the same seed.
inline std::vector<double> AddClickTrain(std::vector<double> stereo, double rate, unsigned seed,
                                         double amplitude = 0.2)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    const int frames = int(stereo.size() / 2);
    for (int f = 2000; f < frames - 2000; f += int(rate / 4 * (0.5 + uni(gen)))) {
        const int width = 1 + int(std::pow(uni(gen), 3) * 60);
        const int ch = int(uni(gen) * 2.99);  // 0 left, 1 right, 2 both
        const double amp = amplitude * (1.0 + 2.0 * uni(gen));
        for (int c = 0; c < 2; ++c) {
            if (ch != 2 && ch != c) continue;
            for (int i = 0; i < width; ++i) {
                const double sign = (i % 2) ? 1.0 : -1.0;
                stereo[size_t(2 * (f + i) + c)] += sign * amp * (0.6 + 0.4 * uni(gen));
            }
        }
    }
    return stereo;
}

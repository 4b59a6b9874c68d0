// tests/filters/noise/NoiseFixture.h — the hissy-tone fixture of the noise filter tests: a
// 1 kHz tone under white noise, with a noise-only lead-in, and Sample Noise done as the dialog
// does it (the averaged spectrum over the lead-in, run through the real block loop).
#pragma once
#include "filters/noise/AverageFFT.h"
#include "filters/noise/ContNoiseFilter.h"
#include "filters/noise/NoisePrint.h"
#include "tests/filters/support/FilterHarness.h"
#include "tests/support/Signals.h"

#include <cmath>
#include <numbers>

constexpr double kToneHz = 1000.0;
constexpr double kToneAmplitude = 0.3;
constexpr double kNoiseAmplitude = 0.02;

// frames of audio per channel; the tone starts after leadIn frames.
inline TestAudio HissyTone(int channels, int frames, int leadIn, int rate = 44100)
{
    std::vector<std::vector<double>> data;
    for (int c = 0; c < channels; ++c) {
        std::vector<double> x = Noise<double>(frames, 17u + unsigned(c));
        for (int i = 0; i < frames; ++i) {
            x[size_t(i)] *= kNoiseAmplitude;
            if (i >= leadIn)
                x[size_t(i)] +=
                    kToneAmplitude * std::sin(2 * std::numbers::pi * kToneHz * i / rate);
        }
        data.push_back(std::move(x));
    }
    return MakeTestAudio(data, 16, rate);
}

// The averaged spectrum of the first frames of audio, as a noise print.
inline NoisePrint SampleNoisePrint(const TestAudio& audio, int frames, int bins,
                                   const QString& folder)
{
    CAverageFFT average;
    auto params = average.GetParams();
    params[0] = bins;
    average.SetParams(params);
    FilterRunOptions options;
    options.endByte = uint32_t(frames * audio.channels * (audio.bits / 8));
    const FilterRunResult_ run = RunFilterOnAudio(average, audio, folder, options);
    NoisePrint print;
    if (run.result != 0) return print;
    print.bins = average.GetBins();
    print.channels = audio.channels;
    print.nyquist = audio.rate / 2.0;
    print.left.assign(size_t(2 * print.bins), 0.0);
    print.right.assign(size_t(2 * print.bins), 0.0);
    average.GetSpectrum(print.left.data(), print.right.data());
    print.left.resize(size_t(print.bins));
    print.right.resize(size_t(print.bins));
    return print;
}

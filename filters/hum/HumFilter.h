// filters/hum/HumFilter.h — harmonic reject: subtracts a band-pass at the fundamental, scaled so
// that the residual gain there is 10^(-p/20), and attenuates the odd or the even harmonics up to
// a chosen number in the spectrum of 8192-sample Hamming frames joined by 50 % overlap-add.
#pragma once
#include "filters/framework/OvFilter.h"
#include "filters/framework/ParamRange.h"
#include "filters/shared/BandPassResonator.h"
#include "filters/shared/OverlapAdd.h"

#include <vector>

class CHumFilter final : public COvFilter {
public:
    enum Param {           // index into m_nParam; 5-10 unused
        kFundamental = 0,  // tenths of a hertz
        kAttenuation = 1,  // dB; residual gain 10^(-p/20)
        kMaxHarmonic = 2,  // highest harmonic number treated
        kHarmonicSet = 3,  // 1 = even harmonics, otherwise odd
        kKeepResidue = 4,  // flag: output the input minus the filtered signal
    };
    // The window's ranges and the first-run setting. Attenuation is held to its range here too;
    // 0 dB passes the input unchanged. Each harmonic cut takes 27 Hz around the harmonic (5 bins
    // of 5.4 Hz), and with it any note or voice partial there: held chords over bass notes lose
    // 4-7 dB of SNR at 25 harmonics, so the first run treats the fundamental alone.
    // clang-format off
    using Range = ParamRange;
    static constexpr Range kRanges[] = {
        {200, 50000, 600},  // Fundamental, tenths of a hertz (20 Hz .. 5 kHz)
        {0,     100,  50},  // Attenuation, dB
        {0,     500,   1},  // Maximum harmonic
        {0,       1,   0},  // Harmonic set
        {0,       1,   0},  // Keep residue
    };
    // clang-format on
    static constexpr int kBins = 4096;
    static constexpr int kFrame = 2 * kBins;

    CHumFilter();

    // Per-bin gains of the harmonic cuts (kBins values), as last derived.
    const std::vector<double>& Gains() const { return m_gains; }

    // COvFilter
    int GetHistoryLength() override { return m_historyLength; }
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    void DeriveWorkingValues();
    // The completed frame's outputs, a frame at a time: the band-pass at the fundamental over
    // each channel, its share subtracted, the residue, and the samples written as one run.
    // Returns 1, or 0 when the write failed.
    int WriteReady(CWaveBuffer& output);

    double m_rate = 44100.0;               // Hz, of the run
    double m_residualGain = 1.0;           // derived: linear, 0..1
    int m_channels = 1;                    // of the run
    int m_historyLength = 8 * 4096;        // samples
    BandPassResonator m_band;              // at the fundamental, per channel
    std::vector<double> m_gains;           // kBins per-bin gains
    COverlapAdd m_frames;                  // frames, transforms and overlap-add
    std::vector<double> m_band0, m_band1;  // a frame's band-pass outputs, per channel
    std::vector<double> m_results;         // a frame's filter results, interleaved
    std::vector<int32_t> m_samples;        // a frame's samples to write, interleaved
};

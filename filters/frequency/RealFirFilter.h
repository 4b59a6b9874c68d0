// filters/frequency/RealFirFilter.h — the brick-wall filter: a long linear-phase FIR low-pass,
// high-pass, band-pass or band-stop designed as a plain truncated sinc (no window), run sample by
// sample in double precision. The output lags the input by (taps - 1) / 2 samples.
#pragma once
#include "filters/framework/OvFilter.h"
#include "platform/dsp/FirState.h"

#include <array>
#include <vector>

class CRealFirFilter final : public COvFilter {
public:
    enum Param {         // index into m_nParam; 4-10 unused
        kFrequency = 0,  // Hz (lower edge of band-pass and band-stop)
        kUpperFreq = 1,  // Hz (band-pass and band-stop)
        kLength = 2,     // taps, 1..4096
        kType = 3,       // 0 low-pass, 1 high-pass, 2 band-pass, 3 band-stop
    };
    enum Type { kLowPass = 0, kHighPass = 1, kBandPass = 2, kBandStop = 3 };
    static constexpr int kMaxTaps = 4096;

    CRealFirFilter();

    int TapCount() const { return m_tapCount; }
    const std::vector<double>& Taps() const { return m_taps; }

    // COvFilter
    int GetHistoryLength() override { return kMaxTaps - 1; }
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    void DeriveWorkingValues();

    double m_rate = 44100.0;          // Hz, of the run
    double m_centreHz = 1000.0;       // of the last design
    double m_bandwidthHz = 200.0;     // of the last design
    int m_tapCount = 64;              // of the last design
    std::vector<double> m_taps;       // kMaxTaps
    std::array<FirState, 2> m_state;  // left, right
};

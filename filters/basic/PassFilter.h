// filters/basic/PassFilter.h — the recursive low-pass, high-pass and band-pass filters: Butterworth
// or 3 dB Chebyshev sections of order 1 to 4 (6 to 24 dB per octave) run in direct form II. The
// band-pass is a high-pass section at its lower edge followed by a low-pass at its upper edge.
// One body, three identities; the notch lives beside them in NotchFilter.h.
#pragma once
#include "PassSections.h"
#include "filters/framework/OvFilter.h"

#include <cstdint>
#include <span>
#include <vector>

class CPassFilter : public COvFilter {
public:
    enum Param {          // index into m_nParam; 3 and 6-10 unused
        kOrderIndex = 0,  // 0..3: orders 1..4
        kCutoff = 1,      // Hz (band-pass: lower edge)
        kUpperEdge = 2,   // Hz, band-pass only
        kFamily = 4,      // 0 Butterworth, 1 Chebyshev 3 dB ripple
        kResidue = 5,     // flag: output the filtered signal minus the input
    };
    enum class Kind { LowPass, HighPass, BandPass };

    // COvFilter
    int SavePreset(const QString& name) override;
    int LoadPreset(const QString& name) override;
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

    double DesignCutoff() const { return m_cutoffHz; }  // Hz, of the last design

protected:
    CPassFilter(Kind kind, int type, const QString& section, const QString& title);

private:
    void DeriveWorkingValues(bool clearDelays);
    std::span<const int> PresetOrder() const;
    double LimitedFrequency(int hz) const;  // 1 Hz .. 0.95 x rate/2
    // The samples to write for a block of count inputs x and their filter results y.
    void OutputBlock(const int32_t* x, const double* y, std::ptrdiff_t count, int channels);

    Kind m_kind;
    double m_rate = 44100.0;  // Hz, of the run
    double m_cutoffHz = 0.0;  // Hz, of the last design
    int m_designedOrder = 0;  // 1..4, of the last design; 0 before any
    // Section 0: low-pass, high-pass, or the band-pass's high-pass; 1: the band-pass's low-pass.
    PassSections m_sections;
    std::vector<double> m_filtered;  // a block's filter results
    std::vector<int32_t> m_output;   // a block's samples to write
};

class CLowPassFilter final : public CPassFilter {
public:
    CLowPassFilter();
};

class CHighPassFilter final : public CPassFilter {
public:
    CHighPassFilter();
};

class CBandpassFilter final : public CPassFilter {
public:
    CBandpassFilter();
};

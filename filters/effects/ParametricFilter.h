// filters/effects/ParametricFilter.h — the paragraphic equaliser: up to ten filters of free
// frequency, width (octaves) and gain. All but the last are peaking biquads in cascade; the last
// is a first-order high shelf (a high-pass whose output, scaled by gain - 1, is added back).
//
// Settings come as curve data: SetCurves(widths[10], gains[11] with the output gain last,
// freqs[10], -, count). The generic parameters mirror two of them: p0 the output gain in tenths
// of a decibel, p3 the count. Presets keep "Set" and the lists "Amp", "Q" (widths) and "Freq".
#pragma once
#include "EqSections.h"
#include "filters/framework/OvFilter.h"

#include <array>

class CParametricFilter final : public COvFilter {
public:
    static constexpr int kMaxFilters = 10;
    static constexpr int kOutputGain = kMaxFilters;  // index of the output gain in the gains
    enum Param { kOutputTenthsDb = 0, kShownBand = 1, kCount = 3 };

    CParametricFilter();

    // COvFilter
    int GetHistoryLength() override { return 64; }
    int PrimeWithSilence() override { return 1; }
    void SetCurves(const double* widths, const double* gains, const double* freqs, const double*,
                   int count) override;
    void GetCurves(double* widths, double* gains, double* freqs, double*, int* count) override;
    int SavePreset(const QString& name) override;
    int LoadPreset(const QString& name) override;
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

    int FilterCount() const { return m_count; }

private:
    void StoreMirroredParams();  // p0 and p3 from the output gain and the count
    void DeriveWorkingValues(double rate);
    double Filter(int32_t sample, int channel);

    std::array<double, kMaxFilters + 1> m_gain{};  // linear; [kOutputGain] the output gain
    std::array<double, kMaxFilters> m_freq{};      // Hz
    std::array<double, kMaxFilters> m_width{};     // octaves
    int m_count = kMaxFilters;                     // filters in use, 1..10
    PeakingCascade m_cascade{kMaxFilters - 1};
    std::array<FixedIirSection<1>, 2> m_shelf;  // high-pass of the shelf, per channel
    double m_shelfGain = 1, m_outputGain = 1;   // derived, linear
    double m_rate = 44100;
    bool m_stereo = false;
};

// filters/effects/EnhancerFilter.h — punch and crunch: four-band dynamics. The signal is split
// at three crossovers (third-order Butterworth pairs, or complementary bands that sum back
// exactly), each band gets its own threshold with a common ratio, attack, release and law
// (compressor, expander or automatic level control), and the bands are summed again.
#pragma once
#include "filters/framework/OvFilter.h"
#include "filters/framework/ParamRange.h"
#include "filters/shared/IirSection.h"

#include <array>
#include <chrono>

class CEnhancerFilter final : public COvFilter {
public:
    enum Param {
        kThreshold0 = 0,    // 0..3: band thresholds, tenths of a dB (0 top .. -600)
        kRatio = 4,         // tenths
        kAttack = 5,        // tenths of a millisecond
        kRelease = 6,       // hundredths of a second
        kOutputLevel = 7,   // tenths of a dB
        kMode = 8,          // Mode below
        kVariableFreq = 9,  // flag: crossovers at the set frequencies
        kInputTrim = 10,    // input gain (p + 5) / 100 + 1; 0 from the window
    };
    enum Mode { kCompressor = 0, kExpander = 1, kAlc = 2 };
    static constexpr int kBands = 4;
    // clang-format off
    using Range = ParamRange;
    static constexpr Range kRanges[] = {
        {-600,   0, -100},  // threshold, band 1
        {-600,   0, -100},  // threshold, band 2
        {-600,   0, -100},  // threshold, band 3
        {-600,   0, -100},  // threshold, band 4
        {  10, 300,  100},  // Ratio (10..150 as Expander)
        {  10, 1500, 200},  // Attack (ms)
        {   5, 300,  150},  // Release (s)
        {-200, 200,    0},  // Output Level (dB)
        {   0,   2,    0},  // Mode
        {   0,   1,    0},  // Variable Freq Mode
    };
    // clang-format on
    static constexpr std::array<double, 3> kDefaultCrossovers = {125, 900, 4500};  // Hz
    static constexpr double kTopFrequency = 22000;  // the fourth curve value, Hz

    // The meter message posted to the window after a block (at most every 50 ms) with the
    // address of the meter record: band gains 0..3, a spare, band peaks 0..3, a spare.
    static constexpr unsigned kMeterMessage = 0x420;
    static constexpr int kMeterValues = 10;

    CEnhancerFilter();

    // COvFilter
    void SetCurves(const double* a, const double* b, const double* c, const double* d,
                   int count) override;
    void GetCurves(double* a, double* b, double* c, double* d, int* count) override;
    int SavePreset(const QString& name) override;
    int LoadPreset(const QString& name) override;
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    struct Band {
        double threshold = 1;           // linear
        double releaseFactor = 0;       // per sample
        IirSection detector;            // first order, channel 0
        double peak = 0.001, gain = 1;  // run state
    };
    void LowerCrossovers(double rate);
    void DeriveWorkingValues(double rate);
    std::array<double, kBands> Split(double v, int channel);
    void UpdateGain(Band& band, double detectorInput) const;
    void ReportMeter();

    std::array<double, 4> m_freq{125, 900, 4500, kTopFrequency};  // crossovers f0..f2, f3
    // derived
    double m_inputGain = 1.05, m_outputGain = 1, m_inverseRatio = 1;
    int m_mode = kCompressor;
    bool m_variable = false;
    std::array<IirSection, 3> m_highPass, m_lowPass;  // per crossover; state per channel
    std::array<Band, kBands> m_band;
    bool m_meterDue = true;  // the first block after Begin always reports
    std::chrono::steady_clock::time_point m_lastMeter;
};

// filters/effects/CompressorFilter.h — dynamics processor: a peak-detecting compressor (or
// automatic level control) with a downward expander/gate ahead of it, a de-esser that
// compresses only the band above a crossover, an output level and an optional peaking output
// equaliser (used by the composite enhancers). The detectors follow a first-order envelope of
// the rectified level and release exponentially.
#pragma once
#include "PeakDetector.h"
#include "ToneStack.h"
#include "filters/framework/OvFilter.h"
#include "filters/framework/ParamRange.h"
#include "filters/shared/IirSection.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <vector>

// What the dynamics window shows while a run goes on, reached by the filter through its bound
// dialog. Called on the thread that runs the filter; the window repaints on its own thread.
class ICompressorView {
public:
    virtual ~ICompressorView() = default;
    // Linear gains of the last frame (1 = no reduction) and whether the output clipped.
    virtual void ShowGains(double compressorGain, double expanderGain, bool clipped) = 0;
};

class CCompressorFilter final : public COvFilter {
public:
    enum Param {
        kThreshold = 0,          // tenths of a dB of full scale
        kRelease = 1,            // hundredths of a second, at least 1
        kRatio = 2,              // tenths, at least 1
        kAttack = 3,             // tenths of a millisecond, at least 1
        kOutputLevel = 4,        // tenths of a dB
        kAlc = 5,                // flag: automatic level control
        kDeEsser = 6,            // flag
        kExpanderThreshold = 7,  // tenths of a dB of full scale
        kExpanderRatio = 8,      // tenths
        kExpander = 9,           // flag
        kCrossoverHz = 10,       // de-esser crossover, 200..11000
    };
    // clang-format off
    using Range = ParamRange;
    static constexpr Range kRanges[] = {
        {-600,     0, -330},  // Threshold
        {   1,  1000,   20},  // Release
        {  10,   300,  100},  // Ratio
        {   1, 10000,  200},  // Attack
        {-200,   200,   60},  // Output level
        {   0,     1,    0},  // ALC
        {   0,     1,    0},  // DeEsser
        {-700,     0, -200},  // Expander threshold
        {  10,   300,   50},  // Expander ratio
        {   0,     1,    0},  // Expander/Gate
        { 200, 11000, 4000},  // Frequency
    };
    // clang-format on
    static constexpr int kHistory = 8820;
    static constexpr int kMeterIntervalMs = 50;

    CCompressorFilter();

    // The output equaliser: switch, centre (Hz), linear gain, bandwidth (octaves); used from the
    // next design on.
    void SetOutputEq(bool enable, double hz, double gain, double octaves);
    // Gains of the last frame processed.
    double CompressorGain() const { return m_compressorGain; }
    double ExpanderGain() const { return m_expanderGain; }
    double CrossoverHz() const { return m_crossoverHz; }  // of the current design

    // COvFilter
    int GetHistoryLength() override { return kHistory; }
    int LoadPreset(const QString& name) override;  // all eleven values or nothing
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    struct OutputEq {
        bool on = false;
        double hz = 1000, gain = 1, octaves = 0.5;
    };

    void DeriveWorkingValues(int rate);
    double CompressorGainOf(const PeakDetector& d);
    double ExpanderGainOf(const PeakDetector& d);
    template <int Channels>
    void ProcessFrame(const int32_t* x, double* out);
    template <int Channels>
    void RunFrames(const int32_t* x, std::ptrdiff_t samples, int32_t* out);
    void ReportMeters();

    // derived
    double m_threshold = 1, m_release = 0.5, m_outputGain = 1;
    double m_expanderThreshold = 1;
    PeakGainLaw m_compressorLaw, m_expanderLaw;
    bool m_alc = false, m_deEsser = false, m_expander = false;
    double m_crossoverHz = 4000;
    OutputEq m_eq;
    bool m_eqActive = false;
    std::array<Biquad, 2> m_eqSection;
    // run state
    PeakDetector m_compressor, m_expanderDetector;
    IirSection m_deEsserLowPass;  // second order, per channel
    double m_compressorGain = 1, m_expanderGain = 1;
    std::chrono::steady_clock::time_point m_lastMeter{};
    std::vector<int32_t> m_out;  // the block's samples to write
};

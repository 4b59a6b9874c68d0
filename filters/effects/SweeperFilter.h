// filters/effects/SweeperFilter.h — filter sweeper: a first-order low-pass or high-pass, or a
// resonator notch a third of an octave wide, whose frequency moves from a start to a stop
// frequency across the processed range (linearly or logarithmically), redesigned every sample.
#pragma once
#include "filters/framework/OvFilter.h"
#include "filters/framework/ParamRange.h"

#include <array>
#include <cstdint>

class CSweeperFilter final : public COvFilter {
public:
    enum Param {           // index into m_nParam; 5-10 unused
        kStartHz = 0,      // Hz
        kStopHz = 1,       // Hz
        kFilterKind = 2,   // Kind below; others act as kNotch
        kSweepKind = 3,    // 0 linear; any other value logarithmic
        kSpare = 4,        // stored in presets, not used
        kSpareLoaded = 5,  // read back from presets, not used
    };
    enum Kind { kLowPass = 0, kHighPass = 1, kNotch = 2 };
    // clang-format off
    using Range = ParamRange;
    static constexpr Range kRanges[] = {
        {10, 20000,    10},  // Start Freq
        {10, 20000, 10000},  // Stop Freq
        { 0,     2,     0},  // Filter Type
        { 0,     2,     0},  // Sweep Type
    };
    // clang-format on
    static constexpr int kHistory = 64;  // samples kept before each block (the notch's x[n-2])

    CSweeperFilter();

    // The sweep frequency in Hz at a counter position of a range of length samples (at least 1),
    // before the limit to 0.475 of the rate.
    static double SweepHz(double startHz, double stopHz, bool logarithmic, uint32_t position,
                          uint32_t length);

    // COvFilter
    int GetHistoryLength() override { return kHistory; }
    int SavePreset(const QString& name) override;
    int LoadPreset(const QString& name) override;
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    void TakeSettings();  // start, stop, kinds from p0..p3
    void DesignAt(uint32_t position, double rate);
    double Step(double x, double twoFramesBack, int channel);

    // settings
    double m_startHz = 10, m_stopHz = 10000;
    int m_kind = kLowPass;
    bool m_logarithmic = false;
    // run state
    uint32_t m_position = 0;              // samples since the range start (a stereo frame counts 2)
    uint32_t m_length = 1;                // samples in the range, at least 1
    double m_b0 = 1, m_b1 = 0, m_a1 = 0;  // first-order section, a0 = 1
    double m_alpha = 0, m_beta = 0, m_gamma = 0;        // resonator
    std::array<double, 2> m_state{};                    // first-order state per channel
    std::array<std::array<double, 2>, 2> m_resonant{};  // per channel y[n-1], y[n-2]
};

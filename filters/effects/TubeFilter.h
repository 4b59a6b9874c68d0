// filters/effects/TubeFilter.h — virtual valve amplifier: a band of the input chosen by the
// spectrum setting is level-controlled, driven through a valve transfer curve, normalised back
// to the input's level, high-passed and mixed with the untouched remainder; a low-shelf,
// peaking and high-shelf tone stack follows.
#pragma once
#include "dsp/FixedIirSection.h"
#include "filters/framework/OvFilter.h"
#include "filters/framework/ParamRange.h"
#include "filters/shared/IirSection.h"

#include <array>
#include <chrono>

class CTubeFilter final : public COvFilter {
public:
    enum Param {              // index into m_nParam; 10 unused
        kMix = 0,             // percent wet
        kDetail = 1,          // strength of the level control (threshold in hi-noise mode)
        kOperatingPoint = 2,  // grid bias in hundredths
        kDrive = 3,           // tenths
        kCurve = 4,           // transfer curve, TubeCurves.h
        kSpectrum = 5,        // Spectrum below; other values act as kSweet
        kLowCut = 6,          // hundredths of a dB cut at the 175 Hz low shelf
        kMidCut = 7,          // hundredths of a dB cut at the 900 Hz peak
        kHighCut = 8,         // hundredths of a dB cut at the 3 kHz high shelf
        kHiNoise = 9,         // flag: gated level control
    };
    enum Spectrum { kSweet = 0, kWarm = 1, kFullRange = 2, kFatBass = 3 };
    // clang-format off
    using Range = ParamRange;
    static constexpr Range kRanges[] = {
        {1,    100,  75},  // Mix
        {0,    100,  25},  // Detail
        {-100, 100,  50},  // Operating Point
        {1,    100,  50},  // Drive
        {0,     11,   0},  // Tube Type/Configuration
        {0,      3,   0},  // Spectrum
        {0,      0,   0},  // low shelf cut (not in the window)
        {0,      0,   0},  // mid cut (not in the window)
        {0,      0,   0},  // high shelf cut (not in the window)
        {0,      1,   0},  // Hi Noise Mode
    };
    // clang-format on
    // The constructor's settings (the table's defaults are the window's).
    static constexpr FilterParams kConstructed = {80, 100, 50, 50, 0, 0, 0, 0, 0, 0, 0};

    CTubeFilter();

    // Whether a block since the last call clipped; clears the flag.
    bool TakeClipFlag();

    // COvFilter
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    using Biquad = FixedIirSection<2>;
    struct Channel {
        double peak = 0;               // gated mode envelope peak
        std::array<Biquad, 3> tone{};  // low shelf, peaking, high shelf
    };

    void DeriveWorkingValues(double rate);
    void DesignToneStack(double rate);
    double Sample(double x, int channel);  // one sample through the whole chain
    void ReportMeter();

    // derived
    double m_bias = 0.5, m_gain = 0, m_rest = 0, m_normaliser = 0;
    double m_wet = 0.8, m_dry = 0.6, m_levelAmount = 0, m_decay = 0;
    int m_curve = 0;
    bool m_gated = false;
    std::array<bool, 3> m_toneActive{};  // a section with 0 dB is left out (an exact identity)
    IirSection m_band, m_envelope, m_outputHighPass;  // state per channel
    // run state
    std::array<Channel, 2> m_channel;
    double m_gridLow = 0, m_gridHigh = 0;  // this block's grid values
    bool m_gateActive = false;
    bool m_clipped = false;
    bool m_meterDue = true;  // the first block after Begin always reports
    std::chrono::steady_clock::time_point m_lastMeter;
};

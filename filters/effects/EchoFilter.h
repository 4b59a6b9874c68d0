// filters/effects/EchoFilter.h — echo from two delay lines with their own delay and level, a
// common feedback, optional first-order low-pass (5 kHz) and high-pass (3.5 kHz) filtering and
// inversion of the echo, in four routing modes. Mono files always chain line 1 into line 2.
#pragma once
#include "filters/framework/OvFilter.h"
#include "filters/framework/ParamRange.h"
#include "filters/shared/IirSection.h"

#include <cstdint>
#include <vector>

class CEchoFilter final : public COvFilter {
public:
    enum Param {        // index into m_nParam; 10 unused
        kDelay1 = 0,    // tenths of a millisecond
        kLevel1 = 1,    // percent
        kDelay2 = 2,    // tenths of a millisecond
        kLevel2 = 3,    // percent
        kWetMix = 4,    // percent wet; dry = 100 - wet
        kFeedback = 5,  // percent
        kMode = 6,      // Mode below; other values act as kDiscreteStereo
        kLowPass = 7,   // flag: low-pass the echo at 5000 Hz
        kHighPass = 8,  // flag: high-pass the echo at 3500 Hz
        kInvert = 9,    // flag: invert the echo's sign
    };
    enum Mode {
        kDiscreteStereo = 0,
        kDiscreteReverse = 1,
        kSummedStereo = 2,
        kSummedMono = 3,
        kEchoOff = 4
    };
    // clang-format off
    using Range = ParamRange;
    static constexpr Range kRanges[] = {
        {1, 50000,  300},  // Delay 1: 0.1 ms .. 5 s
        {0,   100,   65},  // Level 1
        {1, 50000,  300},  // Delay 2
        {0,   100,   65},  // Level 2
        {0,   100,   50},  // Output mix
        {0,   100,    0},  // Feedback
        {0,     4,    0},  // Mode
        {0,     1,    0},  // Low pass echo
        {0,     1,    0},  // High pass echo
        {0,     1,    0},  // Invert echo
    };
    // clang-format on
    static constexpr int kMaxLineLength = 960000;  // samples

    CEchoFilter();

    // COvFilter
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    struct DelayLine {
        std::vector<int32_t> samples;  // grows to the longest length used, kMaxLineLength at most
        int length = 0;                // in use, 1..kMaxLineLength once derived; 0 before
        int index = 0;
        void Resize(int newLength);  // clears the line when the length changes
        double Step(double in);      // returns the delayed sample, stores trunc(in)
    };

    void DeriveWorkingValues(int rate);
    double EchoChain(double value, int chain);  // filters and inversion, states of one chain
    int ProcessStereo(CWaveBuffer& input, CWaveBuffer& output);
    int ProcessMono(CWaveBuffer& input, CWaveBuffer& output);

    // derived
    double m_level1 = 0, m_level2 = 0, m_wet = 0, m_dry = 1, m_feedback = 0;
    int m_mode = kDiscreteStereo;
    bool m_lowPass = false, m_highPass = false, m_invert = false;
    IirSection m_lowPassSection, m_highPassSection;  // channel 0/1 = first/second echo chain
    // run state
    DelayLine m_line1, m_line2;
    double m_echo1 = 0, m_echo2 = 0;  // echoes heard and fed back
    std::vector<int32_t> m_out;       // the block's samples to write
};

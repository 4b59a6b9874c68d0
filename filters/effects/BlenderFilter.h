// filters/effects/BlenderFilter.h — channel blender: each stereo output channel mixed from both
// inputs with a polarity switch per input, optionally making the band above or below a crossover
// (third-order Butterworth high-pass and low-pass) mono while the other band is blended.
// Mono input passes unchanged.
#pragma once
#include "filters/framework/OvFilter.h"
#include "filters/framework/ParamRange.h"
#include "filters/shared/IirSection.h"

class CBlenderFilter final : public COvFilter {
public:
    enum Param {           // index into m_nParam; 7-10 unused
        kLeftBlend = 0,    // half-percent, 0..200: share of the right input in the left output
        kRightBlend = 1,   // half-percent, 0..200: share of the left input in the right output
        kCrossover = 2,    // flag: make one band mono
        kCrossoverHz = 3,  // Hz
        kInvertLeft = 4,   // flag: invert the left input
        kInvertRight = 5,  // flag: invert the right input
        kMonoBelow = 6,    // flag: the band below the crossover becomes mono; else the one above
    };
    // clang-format off
    using Range = ParamRange;
    static constexpr Range kRanges[] = {
        {0,   200,   0},  // Left blend
        {0,   200,   0},  // Right blend
        {0,     1,   0},  // Blend to mono
        {20, 20000, 150}, // Crossover frequency
        {0,     1,   0},  // Invert left
        {0,     1,   0},  // Invert right
        {0,     1,   1},  // Below
    };
    // clang-format on

    CBlenderFilter();

    // COvFilter
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    struct Pair {
        double left, right;
    };
    void DeriveWorkingValues(int rate);
    Pair Blend(double left, double right) const;  // the matrix with the polarity switches
    Pair Mix(int32_t left, int32_t right);        // one frame, crossover included

    // derived
    double m_leftFromLeft = 1, m_leftFromRight = 0, m_rightFromLeft = 0, m_rightFromRight = 1;
    double m_signLeft = 1, m_signRight = 1;
    bool m_crossover = false, m_monoBelow = true;
    // run state: channel 0/1 = left/right, restarted by every derivation
    IirSection m_highPass, m_lowPass;
};

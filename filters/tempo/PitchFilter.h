// filters/tempo/PitchFilter.h — change of playing speed (and with it pitch and length), the way
// a turntable or tape at another speed would: constant, along a straight line from the start of
// the range to its end, or along a cubic Bezier with two inner speed values. Output frames are
// interpolated linearly between neighbouring input frames; the output is longer or shorter than
// the range. With selective filtering the rest of the file after the range follows unchanged.
#pragma once
#include "filters/framework/OvFilter.h"
#include "filters/framework/ParamRange.h"

#include <cstdint>

class CPitchFilter final : public COvFilter {
public:
    // Speed changes are in hundredths of a percent: the speed ratio is 1 + p / 10000.
    enum Param {              // index into m_nParam; 8-10 unused
        kStartSpeed = 0,      // at the range start
        kEndSpeed = 1,        // at the range end
        kCurve = 2,           // 0 straight line (or constant); nonzero Bezier
        kInnerPosition1 = 3,  // percent of the range; drawn by the dialog only
        kInnerSpeed1 = 4,     // speed at the first inner control point
        kInnerPosition2 = 5,  // drawn by the dialog only
        kInnerSpeed2 = 6,     // speed at the second inner control point
        kPitchRange = 7,      // the dialog's plot range choice
    };
    // Speeds are held to -50 % .. +100 % whatever a preset holds, so the interpolation step
    // always advances.
    static constexpr ParamRange kSpeedRange{-5000, 10000, 0};
    static constexpr int kHistory = 64;

    CPitchFilter();

    // COvFilter
    int GetHistoryLength() override { return kHistory; }
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    void DeriveWorkingValues(int rate);
    // Seconds of input per output frame after `frames` input frames of the range.
    double Step(uint64_t frames) const;
    bool WriteFrame(const int32_t* previous, const int32_t* current, int channels, double frac,
                    CWaveBuffer& output) const;
    int CopyTail(CWaveBuffer& input, CWaveBuffer& output) const;
    int FinishRange(CWaveBuffer& output) const;

    // Working values: rate and range from Begin, speeds from the parameters.
    double m_period = 1.0 / 44100;  // seconds per input frame
    uint64_t m_rangeFrames = 1;     // frames in the range (at least 1)
    int m_blockAlign = 2;
    bool m_curve = false;
    double m_startStep = 0, m_endStep = 0;          // straight line: seconds per output frame
    double m_p0 = 0, m_c1 = 0, m_c2 = 0, m_c3 = 0;  // Bezier in power form
    // Run state.
    double m_dPos = 0;          // seconds past the previous input frame
    uint64_t m_nStepCount = 0;  // input frames of the range consumed
    int m_channels = 1;
    int32_t m_last[2] = {0, 0};  // the last frame of the range seen
};

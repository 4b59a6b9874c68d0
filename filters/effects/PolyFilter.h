// filters/effects/PolyFilter.h — waveshaper: every sample passes a fifth-degree polynomial
// transfer curve y = A0 + A1 x + ... + A5 x^5 and is mixed with the dry signal. The wet path of
// a mono input is high-passed at 10 Hz (removing the constant part A0 and the even powers add);
// a stereo output keeps that offset. The dialog fits the coefficients and hands them over with
// SetCurves, together with its curve editor's points, which the filter only stores.
#pragma once
#include "dsp/FixedIirSection.h"
#include "filters/framework/OvFilter.h"
#include "filters/framework/ParamRange.h"

#include <array>

class CPolyFilter final : public COvFilter {
public:
    enum Param {          // index into m_nParam; 5-10 unused
        kOffset = 0,      // hundredths, added to the scaled input before the curve
        kInputGain = 1,   // thousandths: full scale maps to p/1000
        kMix = 2,         // percent wet; the wet path takes (p/100)^2, the dry 1 - p/100
        kCurveType = 3,   // the dialog's mode (0 polynomial, 1 spline); not used here
        kOutputGain = 4,  // thousandths; 0 or below becomes 1 (in the parameter too)
    };
    // clang-format off
    using Range = ParamRange;
    static constexpr Range kRanges[] = {
        {-100,  100,    0},  // Offset
        {   1, 2000, 1000},  // Input
        {   0,  100,    0},  // Mix
        {   0,    1,    0},  // Filter type
        {   1, 5000, 1000},  // Output
    };
    // clang-format on
    static constexpr int kCoefficients = 7;  // A0..A5 and a seventh value kept only
    static constexpr int kPoints = 6;        // the curve editor's values, kept only

    CPolyFilter();

    // COvFilter
    // a: A0..A5 and the spare seventh value; b: the six point values; c, d and count ignored.
    void SetCurves(const double* a, const double* b, const double* c, const double* d,
                   int count) override;
    // a, b as above (either may be null); c receives 0 and count 7 when given.
    void GetCurves(double* a, double* b, double* c, double* d, int* count) override;
    // "Set" (the eleven parameters) and "Cof": A0..A5 and the six point values, "%g" joined
    // by commas.
    int SavePreset(const QString& name) override;
    int LoadPreset(const QString& name) override;
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    void DeriveWorkingValues(int rate);
    double Curve(int32_t sample) const;  // P(x + o) of one input sample

    std::array<double, kCoefficients> m_coef{0, 1, 0, 0, 0, 0, 0};
    std::array<double, kPoints> m_points{};
    // derived
    double m_offset = 0, m_inputScale = 0, m_outputScale = 0, m_wet = 0, m_dry = 1;
    FixedIirSection<1> m_highPass;  // mono wet path; its state carries over between runs
};

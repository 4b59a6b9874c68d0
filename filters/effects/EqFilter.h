// filters/effects/EqFilter.h — the 10-band graphic equaliser: octave-spaced band-pass resonators
// (31.25 Hz .. 16 kHz) whose weighted outputs are added to the dry signal, then an output gain.
// Bands the rate cannot carry are left out (9 below 35 kHz, 8 below 20 kHz).
//
// Settings are slider positions 0..100 (50 flat, 0 the top): a band position p gives the weight
// w = 2r for r = (50 - p) / 50 > 0, else 0.8r; the output position gives m = 10^((50 - p) / 100).
// SetCurves / GetCurves move the eleven working values (w0..w9, m) as doubles.
#pragma once
#include "SectionLanes.h"
#include "dsp/FixedIirSection.h"
#include "filters/framework/OvFilter.h"

#include <array>
#include <cstdint>
#include <vector>

class CEqFilter final : public COvFilter {
public:
    static constexpr int kBands = 10;
    static constexpr int kValues = kBands + 1;  // the weights, then the output gain
    static constexpr int kMinPosition = 0, kMaxPosition = 100, kFlatPosition = 50;

    CEqFilter();

    // Slider position <-> working value. Positions are clamped to 0..100; values are turned
    // back into the nearest position, so a position survives the round trip.
    static double WeightOfPosition(int position);
    static int PositionOfWeight(double weight);
    static double MasterOfPosition(int position);
    static int PositionOfMaster(double master);  // 0 or less, or not a number: the bottom

    // COvFilter
    int GetHistoryLength() override { return 32; }
    void SetCurves(const double* a, const double* b, const double* c, const double* d,
                   int count) override;
    void GetCurves(double* a, double* b, double* c, double* d, int* count) override;
    int SavePreset(const QString& name) override;
    int LoadPreset(const QString& name) override;
    int SetParams(const FilterParams& params) override;  // positions; they are not kept
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

    int ActiveBands() const { return m_bandCount; }

private:
    void TakePositions(const int* positions);
    double Filter(int32_t sample, int channel);

    std::array<double, kBands> m_weight{};  // band-pass amounts, -0.8..2.0 from the sliders; 0 flat
    double m_master = 1.0;                  // linear output gain
    int m_bandCount = kBands;               // bands in use for this run's rate
    // one resonator per band and channel: H = 2 alpha (1 - z^-2) / (1 - 2 gamma z^-1 + 2 beta z^-2)
    std::array<std::array<FixedIirSection<2>, 2>, kBands> m_band;
    // block work: the input frames, their sums and the samples to write
    std::vector<StereoLanes> m_x, m_sum;
    std::vector<int32_t> m_out;
};

// filters/effects/BandEqFilter.h — the 20-band (half-octave) and 30-band (third-octave) graphic
// equalisers: a cascade of peaking biquads, one per band, then an output gain. Bands whose upper
// edge would pass 0.49 of the rate are run flat; the top bands are left out at low rates.
//
// Settings come as curve data: N band gains and the output gain in tenths of a decibel
// (SetCurves / GetCurves), kept as linear gains and stored in presets under the key "Amp".
#pragma once
#include "EqSections.h"
#include "filters/framework/OvFilter.h"

#include <span>
#include <vector>

class CBandEqFilter : public COvFilter {
public:
    static constexpr double kMaxTenthsDb = 1200;  // curve values are limited to +-120 dB

    int Bands() const { return int(m_centres.size()); }
    int Values() const { return Bands() + 1; }  // the bands, then the output gain
    int ActiveBands() const { return m_cascade.ActiveBands(); }
    double Centre(int band) const { return m_centres[std::size_t(band)]; }

    // COvFilter
    int GetHistoryLength() override { return 64; }
    int PrimeWithSilence() override { return 1; }
    void SetCurves(const double* a, const double* b, const double* c, const double* d,
                   int count) override;  // a: tenths of a dB, count values (up to Values())
    void GetCurves(double* a, double* b, double* c, double* d, int* count) override;
    int SavePreset(const QString& name) override;
    int LoadPreset(const QString& name) override;  // 0 when every value was read
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

protected:
    struct Shape {
        std::span<const double> centres;  // Hz, ascending
        double widthOctaves;
        double edgeExponent;  // ln of the upper-edge factor 2^(width/2)
        int countBelow[5];    // bands in use below 36, 25, 18, 13 kHz
    };
    explicit CBandEqFilter(const Shape& shape);

private:
    int BandCountForRate(double rate) const;
    void DeriveWorkingValues(double rate);

    std::span<const double> m_centres;
    double m_width, m_edgeFactor;
    int m_countBelow[5];
    std::vector<double> m_gain;  // linear: the bands, then the output gain
    PeakingCascade m_cascade;
    double m_rate = 44100;
    // block work: stereo frames or mono values through the cascade, the samples to write
    std::vector<StereoLanes> m_frames;
    std::vector<double> m_values;
    std::vector<int32_t> m_out;
};

class CEq20Filter final : public CBandEqFilter {
public:
    CEq20Filter();
};

class CEq30Filter final : public CBandEqFilter {
public:
    CEq30Filter();
};

// filters/effects/EqSections.h — what the equalisers share: the peaking biquad of the audio-EQ
// cookbook (bandwidth form) run as a cascade, one section per band and channel, and the text
// form of their gain lists in presets ("%g," per value).
//
// Coefficients follow the design helpers' naming (dsp/IirDesign.h): a0..a2 multiply the
// input side, b1, b2 the feedback side, H(z) = (a0 + a1 z^-1 + a2 z^-2) / (1 + b1 z^-1 + b2 z^-2).
#pragma once
#include "SectionLanes.h"
#include "dsp/FixedIirSection.h"

#include <QString>

#include <array>
#include <vector>

// A peaking section at fc (Hz) of bw octaves and linear gain g at its centre. A band whose upper
// edge fc * upperEdgeFactor lies above 0.49 rate is designed as an identity (fc 1 Hz, gain 1).
// Out-of-range inputs are kept finite: fc below 1 Hz becomes 1 Hz, fc above 0.49 rate is lowered
// to it, gains are limited to +-120 dB, widths to 0.001..10 octaves.
void DesignPeaking(FixedIirSection<2>& section, double fc, double rate, double bwOctaves,
                   double gain, double upperEdgeFactor);

// A linear gain limited to 1e-6..1e6 (+-120 dB); not-a-number becomes 1.
double SaneGain(double gain);

// Bands of peaking sections, each with its own state per channel (0 = left or mono, 1 = right).
class PeakingCascade {
public:
    explicit PeakingCascade(int maxBands)
        : m_bands(std::size_t(maxBands)), m_flat(std::size_t(maxBands), false)
    {
    }
    int MaxBands() const { return int(m_bands.size()); }
    void SetActiveBands(int count);  // the first count bands run; clamped to 0..MaxBands
    int ActiveBands() const { return m_active; }
    // Both channels' coefficients; states kept. A band designed flat (0 dB, or too high for the
    // rate) passes its input unchanged and is skipped; one that stops being flat starts again
    // from rest.
    void Design(int band, double fc, double rate, double bwOctaves, double gain,
                double upperEdgeFactor);
    void Clear();                       // states of every band and channel to zero
    double Run(double x, int channel);  // through the active bands in order
    // Run over a whole block in place, with the same results: stereo frames, or mono values
    // (channel 0).
    void RunStereo(StereoLanes* frames, std::size_t count);
    void RunMono(double* values, std::size_t count);

private:
    // The active bands that are not flat, as lanes for a block run, and their states back.
    template <typename Lanes, typename Load>
    void GatherLanes(std::vector<Lanes>& lanes, Load load) const;
    template <typename Lanes, typename Store>
    void ScatterLanes(const std::vector<Lanes>& lanes, Store store);

    std::vector<std::array<FixedIirSection<2>, 2>> m_bands;
    std::vector<bool> m_flat;  // per band: designed as an identity, skipped
    int m_active = 0;
    std::vector<LaneSection<StereoLanes>> m_stereoLanes;  // block work
    std::vector<LaneSection<double>> m_monoLanes;
};

// count values, each printed with "%g," (so the text ends in a comma).
QString FormatGainList(const double* values, int count);
// Reads up to maxCount reals separated by commas (blanks allowed around them) into values, in
// order; stops at the first piece that is no number. Returns how many were read.
int ParseGainList(const QString& text, double* values, int maxCount);

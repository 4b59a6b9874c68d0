// filters/effects/ToneStack.h — second-order equaliser sections of the audio-EQ cookbook (peaking,
// low shelf and high shelf, shelf slope 1), and the three-band tone stack built from them: a low
// shelf at 175 Hz, a 3-octave peak at 900 Hz and a high shelf at 3000 Hz, each channel with its
// own history. A band set to 0 dB is left out, so a flat stack gives its input back exactly.
#pragma once
#include "dsp/FixedIirSection.h"

#include <array>

using Biquad = FixedIirSection<2>;  // a = numerator, b[1..2] = feedback, normalised by a0

// amplitude = 10^(dB / 40) (the cookbook's A); frequencies and rate in hertz.
Biquad PeakingBiquad(double hz, double rate, double amplitude, double octaves);
Biquad LowShelfBiquad(double hz, double rate, double amplitude);
Biquad HighShelfBiquad(double hz, double rate, double amplitude);

class ToneStack {
public:
    static constexpr double kBassHz = 175.0, kMidHz = 900.0, kTrebleHz = 3000.0;
    static constexpr double kMidOctaves = 3.0;

    // Gains in dB; keeps the channels' histories.
    void Design(double rate, double bassDb, double midDb, double trebleDb);
    void Clear();
    double Run(double x, int channel);  // channel 0 or 1

private:
    struct Band {
        bool on = false;
        std::array<Biquad, 2> channel;  // same coefficients, own history
    };
    std::array<Band, 3> m_bands;
};

// filters/effects/ToneStack.cpp — cookbook biquads (R. Bristow-Johnson's audio-EQ formulas).
#include "ToneStack.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Coefficients as the cookbook writes them: numerator nb, denominator na, divided by na0.
Biquad Normalised(double nb0, double nb1, double nb2, double na0, double na1, double na2)
{
    Biquad s;
    s.a = {nb0 / na0, nb1 / na0, nb2 / na0};
    // The leading denominator coefficient is 1 after the division and is left implied, so its slot
    // holds zero.
    s.b = {0.0, na1 / na0, na2 / na0};
    return s;
}

double Omega(double hz, double rate)
{
    // The limits keep the sine of the result above zero, which PeakingBiquad divides by. The rate
    // must exceed about 2.05 Hz for the clamp's bounds to stay in order.
    return 2 * std::numbers::pi * std::clamp(hz, 1.0, 0.49 * rate) / rate;
}

}  // namespace

// The gain at hz is amplitude squared, so amplitude is the square root of the wanted gain and must
// be positive. At 1 the numerator equals the denominator and the signal passes unchanged.
Biquad PeakingBiquad(double hz, double rate, double amplitude, double octaves)
{
    const double w0 = Omega(hz, rate);
    const double alpha =
        std::sin(w0) * std::sinh(std::numbers::ln2 / 2 * octaves * w0 / std::sin(w0));
    const double c = -2 * std::cos(w0);
    return Normalised(1 + alpha * amplitude, c, 1 - alpha * amplitude, 1 + alpha / amplitude, c,
                      1 - alpha / amplitude);
}

// The gain runs from amplitude squared at zero frequency to one at half the rate; HighShelfBiquad
// mirrors this.
Biquad LowShelfBiquad(double hz, double rate, double amplitude)
{
    const double w0 = Omega(hz, rate), A = amplitude, cw = std::cos(w0);
    const double s = std::sin(w0) * std::sqrt(2 * A);
    return Normalised(A * ((A + 1) - (A - 1) * cw + s), 2 * A * ((A - 1) - (A + 1) * cw),
                      A * ((A + 1) - (A - 1) * cw - s), (A + 1) + (A - 1) * cw + s,
                      -2 * ((A - 1) + (A + 1) * cw), (A + 1) + (A - 1) * cw - s);
}

Biquad HighShelfBiquad(double hz, double rate, double amplitude)
{
    const double w0 = Omega(hz, rate), A = amplitude, cw = std::cos(w0);
    const double s = std::sin(w0) * std::sqrt(2 * A);
    return Normalised(A * ((A + 1) + (A - 1) * cw + s), -2 * A * ((A - 1) + (A + 1) * cw),
                      A * ((A + 1) + (A - 1) * cw - s), (A + 1) - (A - 1) * cw + s,
                      2 * ((A - 1) - (A + 1) * cw), (A + 1) - (A - 1) * cw - s);
}

void ToneStack::Design(double rate, double bassDb, double midDb, double trebleDb)
{
    const double gains[] = {bassDb, midDb, trebleDb};
    for (std::size_t k = 0; k < m_bands.size(); ++k) {
        Band& band = m_bands[k];
        band.on = gains[k] != 0.0;
        // Dividing by 40 rather than 20 gives the square root: 6 dB makes A 1.413, and A squared
        // is 1.995.
        const double A = std::pow(10.0, gains[k] / 40.0);
        const Biquad design = k == 0   ? LowShelfBiquad(kBassHz, rate, A)
                              : k == 1 ? PeakingBiquad(kMidHz, rate, A, kMidOctaves)
                                       : HighShelfBiquad(kTrebleHz, rate, A);
        // Only coefficients are replaced, so a redesign during a run keeps each section's memory;
        // Clear resets it.
        for (Biquad& section : band.channel) {
            section.a = design.a;
            section.b = design.b;
        }
    }
}

void ToneStack::Clear()
{
    for (Band& band : m_bands)
        for (Biquad& section : band.channel) section.Clear();
}

double ToneStack::Run(double x, int channel)
{
    // The bands run in series, so their gains in dB add up; one set to exactly 0 dB is skipped.
    for (Band& band : m_bands)
        if (band.on) x = band.channel[std::size_t(channel & 1)].Run(x);
    return x;
}

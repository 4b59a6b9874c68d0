// filters/shared/BandPassResonator.h — the two-pole band-pass resonator of the notch, the hum
// filters and the harmonic reject filter, with unity gain at its centre:
//     b = 2 (alpha (u - u2) + gamma b1 - beta b2)
// where u2 is the input two samples back and b1, b2 the last two outputs. The band edges lie
// width/2 octaves either side of the centre; Q = centre / (upper - lower).
// A notch is u - b; a slot (band-pass) output is b. One state per channel.
#pragma once
#include <array>
#include <cstddef>

struct ResonatorCoefficients {
    double alpha = 0.0, beta = 0.5, gamma = 0.0;  // the default passes nothing (b = 0)
    double q = 0.0;
};

// centre and rate in Hz, width in octaves. A centre at or below 0, a width at or below 0, or an
// upper edge at or beyond rate/2 has no sound band: the coefficients then give b = 0.
ResonatorCoefficients DesignBandPassResonator(double centre, double widthOctaves, double rate);

class BandPassResonator {
public:
    void SetCoefficients(const ResonatorCoefficients& c) { m_c = c; }
    const ResonatorCoefficients& Coefficients() const { return m_c; }
    void Clear();  // both channels' inputs and outputs to zero
    void ClearOutputs();
    double Run(double u, int channel);  // the band-pass output b for input u

    // b[c][i] = Run(u[c][i], c) for count inputs of each of channels channels (1, or 2: left and
    // right side by side as the two lanes of one value, the states held in registers for the
    // block), to the same bits as Run sample by sample. u and b may be the same arrays.
    void RunBlock(const double* const* u, double* const* b, int channels, std::ptrdiff_t count);

private:
    struct State {
        double u1 = 0, u2 = 0, b1 = 0, b2 = 0;
    };
    ResonatorCoefficients m_c;
    std::array<State, 2> m_state{};
};

// dialogs/filter/PeakingBand.cpp — one peaking band's drawn response.
#include "PeakingBand.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kNeutralHz = 10, kEdgeLimit = 0.55;

}  // namespace

void PeakingFactors(double f, double centre, double gain, double width, double& m, double& p)
{
    const double x = f / centre;
    const double half = std::sinh(std::numbers::ln2 * width / 2);
    const double s = gain > 1 ? 2 * std::sqrt(gain) * half : 2 * half;
    const double e = 1 - x * x, g = s * x;
    // The gain is a divisor here, so it must be above zero. At the centre e is 0, which leaves a
    // real factor of gain and a phase factor of 0.
    const double h = e * e + g * g / gain;
    if (h <= 0) return;  // at the centre of a zero-width band: no change
    m *= (e * e + g * g) / h;
    p *= e * g * (std::sqrt(gain) - 1 / std::sqrt(gain)) / h;
}

void NeutraliseBandPastNyquist(double nyquist, double width, double& centre, double& gain)
{
    // With a Nyquist frequency of 22050 the limit is 12127.5: a one-octave band at 10000 Hz
    // reaches 14142 and turns neutral.
    if (centre * std::exp(0.69315 * width / 2) <= kEdgeLimit * nyquist) return;
    centre = kNeutralHz;
    gain = 1;
}

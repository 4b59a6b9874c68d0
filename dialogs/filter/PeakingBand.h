// dialogs/filter/PeakingBand.h — the drawn response of one peaking equaliser band, as the
// equaliser windows plot it: for x = f / centre, S = 2 sqrt(gain) sinh(ln 2 width / 2) above unit
// gain (else 2 sinh(...)), E = 1 - x^2, G = S x, H = E^2 + G^2 / gain, the band multiplies the
// real part by (E^2 + G^2) / H and the phase part by E G (sqrt(gain) - 1 / sqrt(gain)) / H.
#pragma once

// Multiplies m (real part) and p (phase part) by the band's factors at f Hz; centre in Hz,
// linear gain, width in octaves. A zero-width band at its own centre changes nothing.
void PeakingFactors(double f, double centre, double gain, double width, double& m, double& p);

// A band whose upper edge (centre e^(ln 2 width / 2)) passes 0.55 of the Nyquist frequency is
// drawn as a neutral band: centre 10 Hz, gain 1.
void NeutraliseBandPastNyquist(double nyquist, double width, double& centre, double& gain);

// engine/mpeg/MpaLayer3Tables.cpp — building the Layer III formula tables.
#include "MpaLayer3Tables.h"

#include <cmath>

namespace mpa {

Layer3Tables::Layer3Tables()
{
    for (int i = 0; i <= kPowMax; ++i) {
        pow43[i] = float(std::pow(double(i), 4.0 / 3.0));
        signedPow43[kPowMax + i] = pow43[i];
        signedPow43[kPowMax - i] = -pow43[i];
    }
    for (int i = 0; i < kGainBias + 64; ++i)
        gain[i] = float(32768.0 * std::pow(2.0, (i - kGainBias) / 4.0));
    for (int p = 0; p < 7; ++p) {
        const double sn = std::sin(p * M_PI / 12.0), cn = std::cos(p * M_PI / 12.0);
        isRatio[p][0] = float(sn / (sn + cn));
        isRatio[p][1] = float(cn / (sn + cn));
    }
    for (int scale = 0; scale < 2; ++scale) {
        const double io = scale ? std::sqrt(0.5) : std::pow(2.0, -0.25);
        for (int p = 0; p < 32; ++p) {
            double l = 1.0, r = 1.0;
            if (p & 1)
                l = std::pow(io, (p + 1) / 2);
            else if (p)
                r = std::pow(io, p / 2);
            lsfRatio[scale][p][0] = float(l);
            lsfRatio[scale][p][1] = float(r);
        }
    }
    static constexpr double kAlias[8] = {-0.6,   -0.535, -0.33,   -0.185,
                                         -0.095, -0.041, -0.0142, -0.0037};
    for (int i = 0; i < 8; ++i) {
        const double sq = std::sqrt(1.0 + kAlias[i] * kAlias[i]);
        cs[i] = float(1.0 / sq);
        ca[i] = float(kAlias[i] / sq);
    }
    // 36-point IMDCT: y[i] = sum_k X[k] cos(pi/72 (2i + 19)(2k + 1)); outputs 0..8 and 18..26
    // are independent (y[17 - i] = -y[i], y[35 - i] = y[18 + i]).
    for (int u = 0; u < kImdct36Row; ++u) {
        const int i = u < 9 ? u : u + 9;
        for (int k = 0; k < 18; ++k)
            imdct36[k][u] =
                u < 18 ? float(std::cos(M_PI / 72.0 * (2 * i + 19) * (2 * k + 1))) : 0.0f;
    }
    // 12-point IMDCT: y[i] = sum_k X[k] cos(pi/24 (2i + 7)(2k + 1)); outputs 0..2 and 6..8
    // are independent (y[5 - i] = -y[i], y[11 - i] = y[6 + i]).
    for (int u = 0; u < 6; ++u) {
        const int i = u < 3 ? u : u + 3;
        for (int k = 0; k < 6; ++k)
            imdct12[k][u] = float(std::cos(M_PI / 24.0 * (2 * i + 7) * (2 * k + 1)));
    }
    for (int i = 0; i < 36; ++i) {
        const double longWin = std::sin(M_PI / 36.0 * (i + 0.5));
        window[0][i] = float(longWin);
        // Start block: long rise, flat, short fall, zeros.
        window[1][i] = float(i < 18   ? longWin
                             : i < 24 ? 1.0
                             : i < 30 ? std::sin(M_PI / 12.0 * (i - 18 + 0.5))
                                      : 0.0);
        // Stop block: the mirror image.
        window[3][i] = float(i < 6    ? 0.0
                             : i < 12 ? std::sin(M_PI / 12.0 * (i - 6 + 0.5))
                             : i < 18 ? 1.0
                                      : longWin);
        window[2][i] = i < 12 ? float(std::sin(M_PI / 12.0 * (i + 0.5))) : 0.0f;
    }
}

const Layer3Tables& L3Tables()
{
    static const Layer3Tables tables;
    return tables;
}

}  // namespace mpa

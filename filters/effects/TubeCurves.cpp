// filters/effects/TubeCurves.cpp — polynomial transfer curves, evaluated by Horner's rule.
#include "TubeCurves.h"

#include <algorithm>
#include <initializer_list>

namespace {

// c0 + c1 x + c2 x^2 + ..., coefficients lowest power first.
double Poly(double x, std::initializer_list<double> coefficients)
{
    double sum = 0;
    for (auto it = std::rbegin(coefficients); it != std::rend(coefficients); ++it)
        sum = sum * x + *it;
    return sum;
}

}  // namespace

bool TubeCurveIgnoresBias(int curve)
{
    return curve == TubeCurve::kClassAB || curve == TubeCurve::kTransformerAB;
}

double TubeTransfer(int curve, double u, double bias)
{
    const double g = u + (TubeCurveIgnoresBias(curve) ? 0.0 : bias);
    switch (curve) {
        case 0: {  // triode 12AX7
            const double c = std::clamp(0.1 - g / 2, -0.4, 0.6);
            return Poly(c, {0.3833, -2.3046, 2.0504, 8.8085, -10.585, -13.751, 17.338});
        }
        case 1: {  // triode 12AT7
            const double c = std::clamp(-g / 2 - 0.4, -0.9, 0.1);
            return Poly(c, {0.1584, -3.0246, -4.156, -2.5713, -0.4509, 0.1386});
        }
        case 2: {  // triode 2A3
            const double c = std::clamp(-g / 2 - 0.3, -0.8, 0.12);
            return Poly(c, {0.1675, -2.6164, 3.3633, 51.831, 263.07, 589.57, 458.79});
        }
        case 3: {  // triode 12AU7
            const double c = std::clamp(-g / 2 - 0.4, -0.9, 0.1);
            return Poly(c, {0.1272, -1.7053, 2.5421, 23.276, 60.829, 67.826, 27.132});
        }
        case 4: {  // pentode 6EJ7
            const double d = std::clamp(-g / 2 - 0.5, -1.0, 0.0);
            return 0.2699 * d - Poly(d, {0, 0, 1.119, 12.799, 16.31, 5.8861}) + 0.081;
        }
        case 5: {  // push-pull 2A3
            const double c = std::clamp(-g / 2, -0.5, 0.5);
            return Poly(c, {1e-12, -2.6665, 3e-10, 3.4662, 6e-10, 114.87});
        }
        case 6: {  // two-stage class A
            const double d = std::clamp(0.5 - g / 2, 0.0, 1.0);
            return -Poly(d, {0.1053, 2.6452, -2.889, 1.2186});
        }
        case TubeCurve::kClassAB: {
            const double a = std::clamp(-u / 2, -0.5, 0.5);
            return -Poly(a, {-2e-16, 1.886, 8e-15, -6.3889, -3e-14, 11.491});
        }
        case TubeCurve::kExciter: {
            const double m = u < 0 ? u : 0.0;
            return -0.1 * ((bias + (1 - bias) * u) * (u + m) - u);
        }
        case TubeCurve::kTransformerAB: {
            const double a = std::clamp(u, -0.5, 0.5);
            return Poly(a, {-0.0002, 2.0992, -0.0017, -7.6713, 0.0415, 13.102, -0.1293});
        }
        case 10: {  // N-channel MOSFET
            const double c = std::clamp(0.3 - g / 2, 0.0, 0.8);
            return Poly(c, {1.1136, -1.2334, 15.11815, -117.31, 284.64, -281.32, 99.105});
        }
        case 11: {  // pentode EF86
            const double d = std::clamp(-g / 2 - 0.5, -1.0, -0.2);
            return -0.3597 - Poly(d, {0, 9.4447, 75.919, 259.43, 398.04, 281.74, 75.273});
        }
        default: {
            const double c = std::clamp(0.3 - g / 2, -0.2, 0.8);
            return Poly(c, {0.7534, -2.348, -0.8811, 13.151, -19.519, 9.2432});
        }
    }
}

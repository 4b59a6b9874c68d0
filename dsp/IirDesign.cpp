// dsp/IirDesign.cpp — each design picks an analogue prototype H(s), s normalised to
// the design frequency f0, and maps it with s = K (1 - z^-1) / (1 + z^-1), K = 1 / tan(pi f0 /
// rate). Multiplying through by (1 + z^-1)^N turns each power s^k into K^k (1 - z^-1)^k
// (1 + z^-1)^(N-k); the sums are then divided by the constant term of the feedback polynomial.
#include "IirDesign.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

constexpr int kMaxOrder = 4;
constexpr double kRiaaPole = 0.02356267672;     // 2122 Hz pole relative to the 50 Hz base
constexpr double kRiaaPoleSum = 1.02356267672;  // 1 + kRiaaPole, as the s term of the curve

// Analogue prototype: coefficients in ascending powers of the normalised s.
struct Prototype {
    int order = 0;
    double num[kMaxOrder + 1] = {};
    double den[kMaxOrder + 1] = {};
    double fixedFreq = 0.0;  // Hz; 0 = the requested frequency
};

// Digital section: a[0..N] feed-forward, b[0..N] feedback with b[0] = 1.
struct Section {
    double a[kMaxOrder + 1] = {};
    double b[kMaxOrder + 1] = {};
};

Prototype MakePrototype(int order, std::initializer_list<double> num,
                        std::initializer_list<double> den, double fixedFreq = 0.0)
{
    Prototype p;
    p.order = order;
    int i = 0;
    for (double c : num) p.num[i++] = c;
    i = 0;
    for (double c : den) p.den[i++] = c;
    p.fixedFreq = fixedFreq;
    return p;
}

// Coefficients of (1 - z)^k (1 + z)^(order - k), ascending powers of z = z^-1.
void BilinearBasis(int order, int k, double* poly)
{
    for (int i = 0; i <= order; ++i) poly[i] = (i == 0) ? 1.0 : 0.0;
    for (int factor = 0; factor < order; ++factor) {
        const double sign = (factor < k) ? -1.0 : 1.0;
        for (int i = factor + 1; i > 0; --i) poly[i] += sign * poly[i - 1];
    }
}

Section Bilinear(const Prototype& p, double k)
{
    Section s;
    double power = 1.0;  // K^j
    for (int j = 0; j <= p.order; ++j) {
        double basis[kMaxOrder + 1];
        BilinearBasis(p.order, j, basis);
        for (int i = 0; i <= p.order; ++i) {
            s.a[i] += p.num[j] * power * basis[i];
            s.b[i] += p.den[j] * power * basis[i];
        }
        power *= k;
    }
    const double norm = s.b[0];
    for (int i = 0; i <= p.order; ++i) {
        s.a[i] /= norm;
        s.b[i] /= norm;
    }
    return s;
}

double DesignFreq(const Prototype& p, double freq)
{
    return p.fixedFreq > 0.0 ? p.fixedFreq : freq;
}

Section LowPass(const Prototype& p, double freq, double rate)
{
    return Bilinear(p, 1.0 / std::tan(std::numbers::pi * DesignFreq(p, freq) / rate));
}

// The low-pass at the mirrored frequency rate/2 - f0, then z -> -z.
Section HighPass(const Prototype& p, double freq, double rate)
{
    const double f0 = DesignFreq(p, freq);
    Section s = Bilinear(p, 1.0 / std::tan((1.0 - 2.0 * f0 / rate) * std::numbers::pi / 2.0));
    for (int i = 1; i <= p.order; i += 2) {
        s.a[i] = -s.a[i];
        s.b[i] = -s.b[i];
    }
    return s;
}

// d / (s + d).
Prototype Order1(int family)
{
    double d = 1.0;
    if (family == IirFamily::Chebyshev2dB)
        d = 1.3075603;
    else if (family == IirFamily::Chebyshev3dB || family == IirFamily::Chebyshev3dBAlt)
        d = 1.0023773;
    return MakePrototype(1, {d}, {d, 1.0});
}

// (m s^2 + o s + h) / (r s^2 + t s + h), families 0-8; u and v depend on the rate.
Prototype Order2(int family, double rate)
{
    const bool highRate = rate >= 44100.0;
    // clang-format off
    switch (family) {
    case IirFamily::Chebyshev2dB:  // poles -0.4019082 +- 0.8133727j
        return MakePrototype(2, {0.8230604}, {0.8230604, 0.8038164, 1.0});
    case IirFamily::Chebyshev3dB:
    case IirFamily::Chebyshev3dBAlt:
        return MakePrototype(2, {0.7079478}, {0.7079478, 0.6448996, 1.0});
    case IirFamily::RiaaReplay:
        return MakePrototype(2, {1.0, 0.1}, {1.0, kRiaaPoleSum, kRiaaPole}, 50.0);
    case IirFamily::RiaaRecording: {
        const double u = highRate ? 0.003 : 0.005;
        return MakePrototype(2, {1.0, kRiaaPoleSum, kRiaaPole}, {1.0, u + 0.1, 0.1 * u}, 50.0);
    }
    case IirFamily::Replay30Hz: {
        const double v = highRate ? 0.002 : 0.0;
        return MakePrototype(2, {1.0, v + 0.1, 0.1 * v}, {1.0, 1.01875, 0.01875}, 30.0);
    }
    case IirFamily::Shelf50To500:
        return MakePrototype(2, {1.0, 0.1}, {1.0, 1.0, 0.0}, 50.0);
    case IirFamily::Shelf25To250:
        return MakePrototype(2, {1.0, 0.2}, {1.0, 2.0, 0.0}, 50.0);
    default:
        return MakePrototype(2, {1.0}, {1.0, 1.41421356, 1.0});
    }
    // clang-format on
}

// (h s + l) / (g s^3 + o s^2 + m s + l), families 0-4.
Prototype Order3(int family)
{
    // clang-format off
    switch (family) {
    case IirFamily::Chebyshev2dB:
        return MakePrototype(3, {0.3268901}, {0.3268901, 1.0221903, 0.7378216, 1.0});
    case IirFamily::Chebyshev3dB:
    case IirFamily::Chebyshev3dBAlt:
        return MakePrototype(3, {0.2505943}, {0.2505943, 0.928348, 0.5972404, 1.0});
    case IirFamily::RiaaReplay:
        return MakePrototype(3, {1.0, 0.1}, {1.0, kRiaaPoleSum, kRiaaPole, 0.0}, 50.0);
    default:
        return MakePrototype(3, {1.0}, {1.0, 2.0, 2.0, 1.0});
    }
    // clang-format on
}

// l / (s^4 + m s^3 + o s^2 + r s + l), families 0-3.
Prototype Order4(int family)
{
    // clang-format off
    switch (family) {
    case IirFamily::Chebyshev2dB:
        return MakePrototype(4, {0.2057651}, {0.2057651, 0.5167981, 1.2564819, 0.716215, 1.0});
    case IirFamily::Chebyshev3dB:
    case IirFamily::Chebyshev3dBAlt:
        return MakePrototype(4, {0.1769869}, {0.1769869, 0.4047679, 1.1691176, 0.5815799, 1.0});
    default:
        return MakePrototype(4, {1.0}, {1.0, 2.6131259, 3.4142136, 2.6131259, 1.0});
    }
    // clang-format on
}

// A family code above `highest` designs Butterworth.
int Accepted(int family, int highest)
{
    return (family >= 0 && family <= highest) ? family : IirFamily::Butterworth;
}

// Section coefficients into the callers' out-parameters, by order (b[0] is always 1).
void Unpack(const Section& s, double& a0, double& a1, double& b1)
{
    a0 = s.a[0], a1 = s.a[1], b1 = s.b[1];
}

void Unpack(const Section& s, double& a0, double& a1, double& a2, double& b1, double& b2)
{
    Unpack(s, a0, a1, b1);
    a2 = s.a[2], b2 = s.b[2];
}

void Unpack(const Section& s, double& a0, double& a1, double& a2, double& a3, double& b1,
            double& b2, double& b3)
{
    Unpack(s, a0, a1, a2, b1, b2);
    a3 = s.a[3], b3 = s.b[3];
}

void Unpack(const Section& s, double& a0, double& a1, double& a2, double& a3, double& a4,
            double& b1, double& b2, double& b3, double& b4)
{
    Unpack(s, a0, a1, a2, a3, b1, b2, b3);
    a4 = s.a[4], b4 = s.b[4];
}

}  // namespace

void IirLowPass1(double freq, double rate, double& a0, double& a1, double& b1, int family)
{
    Unpack(LowPass(Order1(Accepted(family, 3)), freq, rate), a0, a1, b1);
}

void IirLowPass2(double freq, double rate, double& a0, double& a1, double& a2, double& b1,
                 double& b2, int family)
{
    Unpack(LowPass(Order2(Accepted(family, 8), rate), freq, rate), a0, a1, a2, b1, b2);
}

void IirLowPass3(double freq, double rate, double& a0, double& a1, double& a2, double& a3,
                 double& b1, double& b2, double& b3, int family)
{
    Unpack(LowPass(Order3(Accepted(family, 4)), freq, rate), a0, a1, a2, a3, b1, b2, b3);
}

void IirLowPass4(double freq, double rate, double& a0, double& a1, double& a2, double& a3,
                 double& a4, double& b1, double& b2, double& b3, double& b4, int family)
{
    Unpack(LowPass(Order4(Accepted(family, 3)), freq, rate), a0, a1, a2, a3, a4, b1, b2, b3, b4);
}

void IirHighPass1(double freq, double rate, double& a0, double& a1, double& b1, int family)
{
    Unpack(HighPass(Order1(Accepted(family, 3)), freq, rate), a0, a1, b1);
}

void IirHighPass2(double freq, double rate, double& a0, double& a1, double& a2, double& b1,
                  double& b2, int family)
{
    Unpack(HighPass(Order2(Accepted(family, 4), rate), freq, rate), a0, a1, a2, b1, b2);
}

void IirHighPass3(double freq, double rate, double& a0, double& a1, double& a2, double& a3,
                  double& b1, double& b2, double& b3, int family)
{
    Unpack(HighPass(Order3(Accepted(family, 3)), freq, rate), a0, a1, a2, a3, b1, b2, b3);
}

void IirHighPass4(double freq, double rate, double& a0, double& a1, double& a2, double& a3,
                  double& a4, double& b1, double& b2, double& b3, double& b4, int family)
{
    Unpack(HighPass(Order4(Accepted(family, 3)), freq, rate), a0, a1, a2, a3, a4, b1, b2, b3, b4);
}

void IirDesignOfOrder(bool lowPass, int order, double freq, double rate, int family, double a[5],
                      double b[5])
{
    switch (std::clamp(order, 1, 4)) {
        case 1:
            (lowPass ? IirLowPass1 : IirHighPass1)(freq, rate, a[0], a[1], b[1], family);
            break;
        case 2:
            (lowPass ? IirLowPass2 : IirHighPass2)(freq, rate, a[0], a[1], a[2], b[1], b[2],
                                                   family);
            break;
        case 3:
            (lowPass ? IirLowPass3 : IirHighPass3)(freq, rate, a[0], a[1], a[2], a[3], b[1], b[2],
                                                   b[3], family);
            break;
        default:
            (lowPass ? IirLowPass4 : IirHighPass4)(freq, rate, a[0], a[1], a[2], a[3], a[4], b[1],
                                                   b[2], b[3], b[4], family);
            break;
    }
}

void ExpPoleZeroDesign(double rate, double fz, double fp1, double fp2, double num[3], double den[3])
{
    const double twoPi = 2.0 * std::numbers::pi;
    const double w1 = twoPi * fp1;
    const double w2 = twoPi * fp2;
    const double wz = twoPi * fz;
    const double p1 = std::exp(-w1 / rate);
    const double p2 = std::exp(-w2 / rate);
    const double e1 = std::exp(w1 / rate);
    const double e2 = std::exp(w2 / rate);

    den[0] = 1.0;
    den[1] = p1 + p2;
    den[2] = p1 * p2;

    const double top = (w2 - wz) * w1 * e2 + w2 * e1 * (wz - w1) + wz * (w1 - w2);
    const double bottom = e1 * ((w1 - w2) * wz * e2 - w1 * (wz - w2)) + (wz - w1) * w2 * e2;
    num[0] = 1.0;
    num[1] = -top / bottom;
    num[2] = 0.0;
}

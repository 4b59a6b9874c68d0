// tests/dsp/ChirpZTest.cpp — the chirp-z zoom transform against a direct evaluation
// of the same sums: the full-band case (the ordinary DFT), a zoom into a narrow band, short input,
// the FFT length rule, refusals.
#include "dsp/ChirpZ.h"
#include "platform/dsp/DspStatus.h"
#include "tests/filters/support/FilterSignals.h"

#include <gtest/gtest.h>

#include <complex>
#include <numbers>

namespace {

// Reference for the tests: sums x[i] * exp(-j w i) over the first count samples, at m frequencies
// spread evenly from f1 to f2 with both ends included. The step divides by m - 1, so m must be at
// least 2.
std::vector<std::complex<double>> DirectZoom(const std::vector<double>& x, int count, int m,
                                             double f1, double f2, double fs)
{
    std::vector<std::complex<double>> out(static_cast<size_t>(m));
    for (int k = 0; k < m; ++k) {
        // In the full-band case the step is (44100 * 63 / 64) / 63 = 44100 / 64 Hz, so w is 2 pi k
        // / 64 and the sums are the 64 DFT bins.
        const double w = 2 * std::numbers::pi * (f1 + k * (f2 - f1) / (m - 1)) / fs;
        for (int i = 0; i < count; ++i) out[size_t(k)] += x[size_t(i)] * std::polar(1.0, -w * i);
    }
    return out;
}

struct ZoomCase {
    const char* name;
    // n is the length the transform is set up for, m the number of output points, count the
    // samples actually supplied; count must not exceed n.
    int n, m, count;
    double f1, f2;
};
// clang-format off
const ZoomCase kZoomCases[] = {
    {"full band equals the DFT",  64,  64,  64,  0,    44100.0 * 63 / 64},
    {"zoom 900-1100 Hz",          500, 101, 500, 900,  1100},
    {"odd sizes",                 77,  13,  77,  20,   20000},
    {"short input counts zeros",  256, 40,  100, 100,  5000},
};
// clang-format on

TEST(ChirpZ, MatchesADirectEvaluation)
{
    const double fs = 44100;
    for (const ZoomCase& c : kZoomCases) {
        SCOPED_TRACE(c.name);
        const auto x = Plus(SumOfTones({{1000, 0.5}, {7000, 0.25}}, c.n), SeededNoise(c.n, 0.1, 2));
        const auto expected = DirectZoom(x, c.count, c.m, c.f1, c.f2, fs);
        double peak = 0;
        for (const auto& v : expected) peak = std::max(peak, std::abs(v));

        // The transform works in place: n reals go in and m interleaved re/im pairs come out. The
        // buffer needs the larger of the two, 128 for n = m = 64 but 500 for the 500-sample zoom.
        std::vector<double> d(size_t(std::max(c.n, 2 * c.m)), 0.0);
        std::copy(x.begin(), x.begin() + c.count, d.begin());
        // This form takes no separate sample count, so the short case is left to the class below.
        if (c.count == c.n) {
            ASSERT_EQ(ChirpZTransform(d.data(), c.n, c.m, c.f1, c.f2, fs), 0);
            for (int k = 0; k < c.m; ++k) {
                EXPECT_NEAR(d[size_t(2 * k)], expected[size_t(k)].real(), 1e-9 * peak) << k;
                EXPECT_NEAR(d[size_t(2 * k + 1)], expected[size_t(k)].imag(), 1e-9 * peak) << k;
            }
        }
        CChirpZ zoom;
        ASSERT_EQ(zoom.Init(c.n, c.m, c.f1, c.f2, fs), 0);
        std::vector<float> f(d.size(), 0.0f);
        for (int i = 0; i < c.count; ++i) f[size_t(i)] = float(x[size_t(i)]);
        for (int round = 0; round < 2; ++round) {  // the chirp is reused
            // Compute overwrites its buffer, so each round starts from a fresh copy; the second
            // round fails if the first disturbed what Init prepared.
            std::vector<float> data = f;
            ASSERT_EQ(zoom.Compute(data.data(), c.count), 0);
            for (int k = 0; k < c.m; ++k) {
                EXPECT_NEAR(data[size_t(2 * k)], expected[size_t(k)].real(), 2e-4 * peak) << k;
                EXPECT_NEAR(data[size_t(2 * k + 1)], expected[size_t(k)].imag(), 2e-4 * peak) << k;
            }
        }
    }
}

TEST(ChirpZ, FftLengthIsTheSmallestDoublingOfSixteen)
{
    EXPECT_EQ(ChirpZLength(8, 8), 16);
    // The length must hold n + m: 9 + 8 = 17 no longer fits in 16 and doubles to 32.
    EXPECT_EQ(ChirpZLength(9, 8), 32);
    EXPECT_EQ(ChirpZLength(512, 512), 1024);
    EXPECT_EQ(ChirpZLength(513, 512), 2048);
}

TEST(ChirpZ, RefusesOneOutputPointAndEmptyInput)
{
    std::vector<double> d(16, 1.0);
    EXPECT_EQ(ChirpZTransform(d.data(), 8, 1, 0, 100, 44100), kDspBadSize);
    EXPECT_EQ(ChirpZTransform(d.data(), 0, 4, 0, 100, 44100), kDspBadSize);
    EXPECT_EQ(ChirpZTransform(d.data(), 8, 4, 0, 100, 0), kDspBadSize);
    CChirpZ zoom;
    std::vector<float> f(16, 1.0f);
    EXPECT_EQ(zoom.Compute(f.data(), 8), kDspNotReady);
    EXPECT_EQ(zoom.Init(8, 1, 0, 100, 44100), kDspBadSize);
    // A refused Init must leave the object as unready as it was before.
    EXPECT_EQ(zoom.Compute(f.data(), 8), kDspNotReady);
    zoom.Free();
    zoom.Free();
}

}  // namespace

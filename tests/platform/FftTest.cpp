// tests/platform/FftTest.cpp — real and complex FFT adapters against a naive DFT, their layouts,
// scaling and buffer handling.
#include "platform/dsp/AlignedBuffer.h"
#include "platform/dsp/ComplexFft.h"
#include "platform/dsp/DspStatus.h"
#include "platform/dsp/Fftpack.h"
#include "platform/dsp/RealFft.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace {

using Cplx = std::complex<long double>;

// The DFT by its definition, sign -1 forward and +1 backward, in long double.
std::vector<Cplx> NaiveDft(const std::vector<Cplx>& x, int sign)
{
    const long long n = static_cast<long long>(x.size());
    std::vector<Cplx> twiddle(x.size());
    for (long long m = 0; m < n; ++m) {
        const long double angle = sign * 2.0L * std::numbers::pi_v<long double> * m / n;
        twiddle[m] = Cplx(std::cos(angle), std::sin(angle));
    }
    std::vector<Cplx> out(x.size());
    for (long long k = 0; k < n; ++k) {
        Cplx sum = 0;
        for (long long j = 0; j < n; ++j) sum += x[j] * twiddle[(j * k) % n];
        out[k] = sum;
    }
    return out;
}

// The naive spectrum of real x written in the given layout (n values).
template <typename T>
std::vector<double> ExpectedLayout(const std::vector<T>& x, FftOrder order)
{
    const int n = static_cast<int>(x.size());
    const auto bins = NaiveDft(std::vector<Cplx>(x.begin(), x.end()), -1);
    std::vector<double> out(n);
    out[0] = static_cast<double>(bins[0].real());
    const int base = order == FftOrder::Perm ? 2 : 1;
    for (int k = 1; k <= (n - 1) / 2; ++k) {
        out[base + 2 * (k - 1)] = static_cast<double>(bins[k].real());
        out[base + 2 * (k - 1) + 1] = static_cast<double>(bins[k].imag());
    }
    if (n % 2 == 0 && n >= 2)
        out[order == FftOrder::Perm ? 1 : n - 1] = static_cast<double>(bins[n / 2].real());
    return out;
}

// Error bound for a transform of n values of magnitude <= 1.
template <typename T>
double Tolerance(int n)
{
    return 2.0 * std::numeric_limits<T>::epsilon() * n * std::log2(2.0 * n);
}

template <typename T>
void ExpectNear(const std::vector<T>& got, const std::vector<double>& want, double tol)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_NEAR(got[i], want[i], tol) << "at element " << i;
}

template <typename T>
void CheckRealAgainstDft(FftOrder order, const std::vector<int>& sizes)
{
    for (int n : sizes) {
        SCOPED_TRACE("n = " + std::to_string(n));
        const auto x = Noise<T>(n, 1000 + n);
        BasicRealFft<T> fft(n, order);
        ASSERT_EQ(fft.Status(), kDspOk);
        std::vector<T> spectrum(n);
        ASSERT_EQ(fft.Forward(x.data(), spectrum.data()), kDspOk);
        ExpectNear(spectrum, ExpectedLayout(x, order), Tolerance<T>(n));

        // Unscaled both ways: forward then backward gives n times the input.
        ASSERT_EQ(fft.Backward(spectrum.data()), kDspOk);
        std::vector<double> scaled(x.begin(), x.end());
        for (double& v : scaled) v *= n;
        ExpectNear(spectrum, scaled, Tolerance<T>(n));
    }
}

const std::vector<int> kPowerOfTwoSizes = {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 4096};
const std::vector<int> kAnySizes = {1, 2, 3, 4, 5, 6, 10, 12, 30, 64, 100, 250, 256, 1000, 1024};

TEST(RealFft, PackedLayoutMatchesTheDft)
{
    CheckRealAgainstDft<float>(FftOrder::Perm, kPowerOfTwoSizes);
    CheckRealAgainstDft<double>(FftOrder::Perm, kPowerOfTwoSizes);
}

TEST(RealFft, FftpackLayoutMatchesTheDftForAnyLength)
{
    CheckRealAgainstDft<double>(FftOrder::Fftpack, kAnySizes);
    CheckRealAgainstDft<float>(FftOrder::Fftpack, kAnySizes);
}

// 2 + 0.5 (-1)^j + cos(2 pi 3j/n) + sin(2 pi 5j/n): 0 Hz 2n, half rate 0.5n, bin 3 re n/2, bin 5
// im -n/2, and every other element zero.
TEST(RealFft, KnownSignalLandsWhereEachLayoutSays)
{
    constexpr int n = 16;
    struct Case {
        const char* name;
        FftOrder order;
        int dc, nyquist, re3, im5;
    };
    const Case cases[] = {
        {"packed", FftOrder::Perm, 0, 1, 6, 11},
        {"fftpack", FftOrder::Fftpack, 0, 15, 5, 10},
    };
    std::vector<double> x(n);
    for (int j = 0; j < n; ++j) {
        const double w = 2.0 * std::numbers::pi * j / n;
        x[j] = 2.0 + 0.5 * (j % 2 ? -1.0 : 1.0) + std::cos(3 * w) + std::sin(5 * w);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> want(n, 0.0);
        want[c.dc] = 2.0 * n;
        want[c.nyquist] = 0.5 * n;
        want[c.re3] = n / 2.0;
        want[c.im5] = -n / 2.0;
        std::vector<double> data = x;
        RealFft fft(n, c.order);
        ASSERT_EQ(fft.Forward(data.data()), kDspOk);
        ExpectNear(data, want, 1e-12);
    }
}

// In place, out of place and on arrays off FFTW's alignment all give the same spectrum (to
// rounding: the unaligned plan does without SIMD): a cached plan is only run on arrays it suits.
TEST(RealFft, AnyBufferPlacementGivesTheSameSpectrum)
{
    constexpr int n = 1024;
    const auto x = Noise<float>(n, 7);
    RealFftF fft(n, FftOrder::Perm);
    AlignedArray<float> aligned(AllocFloats(n + 1));
    std::copy(x.begin(), x.end(), aligned.get());
    std::vector<float> reference(n);
    ASSERT_EQ(fft.Forward(aligned.get(), reference.data()), kDspOk);

    float* shifted = aligned.get() + 1;  // 4 bytes off FFTW's alignment
    std::copy(x.begin(), x.end(), shifted);
    ASSERT_EQ(fft.Forward(shifted), kDspOk);  // unaligned, in place
    ExpectNear(std::vector<float>(shifted, shifted + n),
               std::vector<double>(reference.begin(), reference.end()), Tolerance<float>(n));

    ASSERT_EQ(fft.Backward(shifted, aligned.get()), kDspOk);  // unaligned source, aligned dest
    for (int i = 0; i < n; ++i) aligned[i] /= n;
    ExpectNear(std::vector<float>(aligned.get(), aligned.get() + n),
               std::vector<double>(x.begin(), x.end()), 1e-5);
}

// The unpacked bins are the very values the packed layout holds, for both precisions and an
// odd number of bins below the Nyquist one; Nyquist and DC imaginary parts are zero.
template <typename T>
void CheckBinsAgainstPacked(int n)
{
    const auto x = Noise<T>(n, 11);
    AlignedArray<T> src(reinterpret_cast<T*>(AllocBytes(n * sizeof(T))));
    AlignedArray<std::complex<T>> bins(
        reinterpret_cast<std::complex<T>*>(AllocBytes((n / 2 + 1) * sizeof(std::complex<T>))));
    std::copy(x.begin(), x.end(), src.get());
    BasicRealFft<T> fft(n, FftOrder::Perm);
    std::vector<T> packed(n);
    ASSERT_EQ(fft.Forward(src.get(), packed.data()), kDspOk);
    ASSERT_EQ(fft.ForwardBins(src.get(), bins.get()), kDspOk);
    EXPECT_TRUE(std::equal(x.begin(), x.end(), src.get()));  // the input is left as it was
    EXPECT_EQ(bins[0], std::complex<T>(packed[0], 0));
    EXPECT_EQ(bins[n / 2], std::complex<T>(packed[1], 0));
    for (int k = 1; k < n / 2; ++k)
        ASSERT_EQ(bins[k], std::complex<T>(packed[2 * k], packed[2 * k + 1])) << "bin " << k;
}

TEST(RealFft, BinsAreWhatThePackedLayoutHolds)
{
    for (const int n : {2, 6, 64, 4096}) {
        SCOPED_TRACE(n);
        CheckBinsAgainstPacked<float>(n);
        CheckBinsAgainstPacked<double>(n);
    }
    RealFftF fft(8, FftOrder::Perm);
    float x[8] = {};
    std::complex<float> bins[5];
    EXPECT_EQ(fft.ForwardBins(nullptr, bins), kDspNullPointer);
    EXPECT_EQ(fft.ForwardBins(x, nullptr), kDspNullPointer);
    EXPECT_EQ(RealFftF().ForwardBins(x, bins), kDspNotReady);
}

TEST(RealFft, RejectsInvalidSetUpAndCalls)
{
    struct Case {
        const char* name;
        int n;
        FftOrder order;
    };
    const Case bad[] = {
        {"packed odd", 15, FftOrder::Perm},
        {"packed one", 1, FftOrder::Perm},
        {"zero", 0, FftOrder::Fftpack},
        {"negative", -8, FftOrder::Fftpack},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.name);
        RealFft fft;
        EXPECT_EQ(fft.Init(c.n, c.order), kDspBadSize);
        EXPECT_EQ(fft.Status(), kDspBadSize);
        double data[16] = {1.0};
        EXPECT_EQ(fft.Forward(data), kDspNotReady);
        EXPECT_EQ(fft.Backward(data), kDspNotReady);
        EXPECT_EQ(data[0], 1.0);
    }
    RealFft fft(8, FftOrder::Perm);
    EXPECT_EQ(fft.Forward(nullptr), kDspNullPointer);
    double data[8] = {};
    EXPECT_EQ(fft.Backward(nullptr, data), kDspNullPointer);
    EXPECT_EQ(fft.Init(9, FftOrder::Perm), kDspBadSize);  // a failed Init drops the old set-up
    EXPECT_EQ(fft.Size(), 0);
    EXPECT_EQ(fft.Forward(data), kDspNotReady);
    EXPECT_EQ(FftSizeOfOrder(10), 1024);
    EXPECT_EQ(FftSizeOfOrder(-1), 0);
}

TEST(Fftpack, CallsKeepFftpacksShapeAndCheckTheirLength)
{
    constexpr int n = 30;
    const auto x = Noise<double>(n, 3);
    FftpackWork work;
    EXPECT_EQ(rfftf(n, std::vector<double>(x).data(), work), kDspNotReady);  // before rffti
    ASSERT_EQ(rffti(n, work), kDspOk);
    std::vector<double> r = x;
    ASSERT_EQ(rfftf(n, r.data(), work), kDspOk);
    ExpectNear(r, ExpectedLayout(x, FftOrder::Fftpack), 1e-12);
    EXPECT_EQ(rfftb(n - 2, r.data(), work), kDspNotReady);  // planned for another length
    ASSERT_EQ(rfftb(n, r.data(), work), kDspOk);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(r[i], n * x[i], 1e-12);
    EXPECT_EQ(rffti(0, work), kDspBadSize);
}

template <typename T>
void CheckComplexAgainstDft(const std::vector<int>& sizes)
{
    for (int n : sizes) {
        SCOPED_TRACE("n = " + std::to_string(n));
        const auto re = Noise<T>(n, 50 + n);
        const auto im = Noise<T>(n, 90 + n);
        std::vector<std::complex<T>> x(n);
        std::vector<Cplx> wide(n);
        for (int j = 0; j < n; ++j) {
            x[j] = {re[j], im[j]};
            wide[j] = {re[j], im[j]};
        }
        BasicComplexFft<T> fft(n);
        ASSERT_EQ(fft.Status(), kDspOk);
        for (int sign : {-1, 1}) {
            SCOPED_TRACE(sign < 0 ? "forward" : "backward");
            const auto want = NaiveDft(wide, sign);
            std::vector<std::complex<T>> got(n);
            const int status =
                sign < 0 ? fft.Forward(x.data(), got.data()) : fft.Backward(x.data(), got.data());
            ASSERT_EQ(status, kDspOk);
            for (int k = 0; k < n; ++k) {
                ASSERT_NEAR(got[k].real(), static_cast<double>(want[k].real()), Tolerance<T>(n));
                ASSERT_NEAR(got[k].imag(), static_cast<double>(want[k].imag()), Tolerance<T>(n));
            }
        }
        std::vector<std::complex<T>> round = x;  // in place both ways: n times the input
        ASSERT_EQ(fft.Forward(round.data()), kDspOk);
        ASSERT_EQ(fft.Backward(round.data()), kDspOk);
        for (int j = 0; j < n; ++j)
            ASSERT_NEAR(std::abs(round[j] - T(n) * x[j]), 0.0, Tolerance<T>(n));
    }
}

TEST(ComplexFft, MatchesTheDftBothWays)
{
    const std::vector<int> sizes = {1, 2, 3, 5, 8, 12, 17, 64, 100, 1024};
    CheckComplexAgainstDft<double>(sizes);
    CheckComplexAgainstDft<float>(sizes);
}

TEST(ComplexFft, UnalignedArraysAndBadCalls)
{
    constexpr int n = 256;
    const auto re = Noise<float>(n, 11);
    AlignedArray<std::complex<float>> block(AllocComplexFloats(2 * n + 1));
    std::complex<float>* aligned = block.get();
    // After the aligned half, 4 bytes off FFTW's alignment.
    float* past = reinterpret_cast<float*>(block.get() + n) + 1;
    auto* shifted = reinterpret_cast<std::complex<float>*>(past);
    for (int j = 0; j < n; ++j) aligned[j] = shifted[j] = {re[j], -re[j]};
    ComplexFftF fft(n);
    ASSERT_EQ(fft.Forward(aligned), kDspOk);
    ASSERT_EQ(fft.Forward(shifted), kDspOk);
    for (int k = 0; k < n; ++k)
        ASSERT_NEAR(std::abs(aligned[k] - shifted[k]), 0.0, Tolerance<float>(n)) << "bin " << k;

    ComplexFftF unset;
    EXPECT_EQ(unset.Forward(aligned), kDspNotReady);
    EXPECT_EQ(unset.Init(0), kDspBadSize);
    EXPECT_EQ(fft.Backward(nullptr, aligned), kDspNullPointer);
}

// Plans are made under one lock: many threads setting up and running many sizes at once still
// get correct spectra.
TEST(RealFft, ThreadsSettingUpAtOnceGetCorrectResults)
{
    std::vector<std::thread> threads;
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &failures] {
            for (int n = 2 + 2 * t; n < 200; n += 16) {
                const auto x = Noise<double>(n, n);
                std::vector<double> data = x;
                RealFft fft(n, FftOrder::Fftpack);
                fft.Forward(data.data());
                const auto want = ExpectedLayout(x, FftOrder::Fftpack);
                for (int i = 0; i < n; ++i) failures[t] += std::abs(data[i] - want[i]) > 1e-10;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace

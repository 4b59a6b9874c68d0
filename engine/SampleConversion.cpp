// engine/SampleConversion.cpp — clipping, dither, the conversion of internal samples to raw
// bytes of a file's format, the peak scan and frame reversal.
#include "SampleConversion.h"

#include "Random15.h"
#include "SampleBytes.h"
#include "dsp/IirDesign.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <ctime>
#include <iterator>
#include <limits>

namespace {

constexpr double kShapedCutoffFraction = 0.4;  // of channels x rate
constexpr double kShapedCutoffMaxHz = 12000.0;

// Narrowing to the width of an integer output saturates instead of wrapping.
int32_t Saturate(int64_t v, int32_t lo, int32_t hi)
{
    return int32_t(std::clamp<int64_t>(v, lo, hi));
}

void PutLe(uint8_t* p, int32_t v, int bytes)
{
    WriteLittleEndian(p, uint32_t(v), bytes);
}

// A sample in the internal form, except that a float sample gives its magnitude (held to the
// int32 range, NaN as 0), so that no float value can overflow the peak's negation.
int32_t PeakValue(const uint8_t* p, int bytes, bool isFloat)
{
    if (!isFloat || bytes != 4) return ReadInternalSample(p, bytes, false);
    const double m = std::fabs(double(ReadFloatSample(p))) * kInternalFloatScale;
    return std::isnan(m) ? 0 : int32_t(std::min(m, 2147483647.0));
}

}  // namespace

// Dither -----------------------------------------------------------------------------------

void ResetDither(SampleDither& dither, int type, const WAVEFORMATEX& format)
{
    dither.type = type;
    SeedRandom15(uint32_t(std::time(nullptr)));
    std::fill(std::begin(dither.state), std::end(dither.state), 0.0);
    if (type != kDitherShaped) return;
    const double rate = double(format.nChannels) * format.nSamplesPerSec;
    if (rate <= 0) return;  // no format: the coefficients stay 0 and add nothing
    const double cutoff = std::min(kShapedCutoffFraction * rate, kShapedCutoffMaxHz);
    double* c = dither.state;
    IirHighPass2(cutoff, rate, c[0], c[1], c[2], c[3], c[4], IirFamily::Chebyshev3dB);
}

int32_t DitherSample(SampleDither& dither, const SampleClip& clip, int32_t s, int bitsPerSample)
{
    // Amplitude 2^(25 - bits): below one unit (0) from 26 bits on.
    const int64_t a =
        (bitsPerSample >= 1 && bitsPerSample <= 25) ? int64_t(1) << (25 - bitsPerSample) : 0;
    int64_t d = 0;
    switch (dither.type) {
        case kDitherFlat:
            d = Random15() * a / kRandom15Max;
            break;
        case kDitherTriangular: {
            const int64_t r = Random15() * a / kRandom15Max;
            d = r - int64_t(dither.state[0]);
            dither.state[0] = double(r);
            break;
        }
        case kDitherShaped: {
            double* c = dither.state;  // a0 a1 a2 b1 b2, then w1 w2
            const double x = double(2 * Random15() * a / kRandom15Max);
            const double w = x - c[3] * c[5] - c[4] * c[6];
            const double y = c[0] * w + c[1] * c[5] + c[2] * c[6];
            c[6] = c[5];
            c[5] = w;
            d = int64_t(y);
            break;
        }
        default:
            break;
    }
    const int64_t v = int64_t(s) + d;
    if (!clip.enabled) return Saturate(v, INT32_MIN, INT32_MAX);
    return clip.Apply(Saturate(v, INT32_MIN, INT32_MAX));
}

// Conversions ------------------------------------------------------------------------------

namespace {

// The dithered integer widths (8, 16, 20, 24); 24-bit dithered values go back into the samples.
void DitherToRaw(uint8_t* dst, int count, int bitsPerSample, int32_t* in, SampleDither& dither,
                 const SampleClip& clip)
{
    for (int i = 0; i < count; ++i) {
        const int32_t s = DitherSample(dither, clip, in[i], bitsPerSample);
        if (bitsPerSample == 8) {
            dst[i] = uint8_t(Saturate(int64_t(s >> 16) + 128, 0, 255));
        } else if (bitsPerSample == 16) {
            PutLe(dst + 2 * i, Saturate(s >> 8, -32768, 32767), 2);
        } else {
            in[i] = s;
            PutLe(dst + 3 * i, Saturate(s, kSampleMin, kSampleMax), 3);
        }
    }
}

}  // namespace

void SamplesToRaw(uint8_t* dst, int byteCount, int byteIndex, int bitsPerSample, int32_t* samples,
                  int formatTag, SampleDither& dither, const SampleClip& clip)
{
    if (!dst || !samples || byteCount <= 0 || byteIndex < 0) return;
    const bool dithered = dither.type != kDitherNone;
    if (formatTag == kWaveFormatFloat) {
        const int32_t* in = samples + byteIndex / 4;
        const double scale = 1.0 / double(clip.max);
        for (int i = 0, n = byteCount / 4; i < n; ++i) {
            const int32_t s = dithered ? clip.Apply(in[i]) : in[i];
            const float x = float(double(s) * scale);
            WriteLittleEndian(dst + 4 * i, std::bit_cast<uint32_t>(x), 4);
        }
        return;
    }
    const int bytes = (bitsPerSample + 7) / 8;
    if (bitsPerSample != 8 && bitsPerSample != 16 && bitsPerSample != 20 && bitsPerSample != 24 &&
        bitsPerSample != 32)
        return;
    int32_t* in = samples + byteIndex / bytes;
    const int n = byteCount / bytes;
    if (dithered && bitsPerSample != 32) {
        DitherToRaw(dst, n, bitsPerSample, in, dither, clip);
        return;
    }
    switch (bitsPerSample) {
        case 8:
            for (int i = 0; i < n; ++i)
                dst[i] = uint8_t(Saturate(int64_t(in[i] >> 16) + 128, 0, 255));
            break;
        case 16:  // held to the 24-bit range, s >> 8 saturates as Saturate(s >> 8) would
            PackIntRun(in, n, dst, 2, true, kSampleMin, kSampleMax);
            break;
        case 32:
            for (int i = 0; i < n; ++i)
                PutLe(dst + 4 * i, Saturate(int64_t(in[i]) * 256, INT32_MIN, INT32_MAX), 4);
            break;
        default:  // 20 or 24 bits in three bytes
            PackIntRun(in, n, dst, 3, true, kSampleMin, kSampleMax);
            break;
    }
}

// Peaks and frame order --------------------------------------------------------------------

void ScanRawPeaks(const WAVEFORMATEX& format, const uint8_t* raw, int byteCount, int& leftPeak,
                  int& rightPeak)
{
    leftPeak = rightPeak = 0;
    const int bytes = (format.wBitsPerSample + 7) / 8;
    if (!raw || bytes < 1 || bytes > 4) return;
    const bool stereo = format.nChannels == 2;
    const bool isFloat = format.wFormatTag == kWaveFormatFloat && bytes == 4;
    for (int i = 0, n = byteCount / bytes; i < n; ++i) {
        const int32_t v = PeakValue(raw + bytes * i, bytes, isFloat);
        const int magnitude = v < 0 ? int(std::min<int64_t>(-int64_t(v), INT32_MAX)) : v;
        int& peak = (stereo && (i & 1)) ? rightPeak : leftPeak;
        peak = std::max(peak, magnitude);
    }
}

void ReverseRawFrames(int blockAlign, uint8_t* raw, int byteCount)
{
    if (!raw || blockAlign <= 0) return;
    for (int lo = 0, hi = byteCount / blockAlign - 1; lo < hi; ++lo, --hi)
        std::swap_ranges(raw + lo * blockAlign, raw + (lo + 1) * blockAlign, raw + hi * blockAlign);
}

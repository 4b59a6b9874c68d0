// engine/WaveBufferConvert.cpp — CWaveBuffer's conversions between internal 24-bit samples and
// file bytes, dither (flat, triangular, and high-passed "shaped" noise), peak scan and frame
// reversal.
#include "WaveBuffer.h"

#include "Random15.h"
#include "SampleBytes.h"
#include "WaveIO.h"
#include "dsp/IirDesign.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <ctime>
#include <limits>

namespace {

constexpr double kShapedCutoffFraction = 0.4;  // of channels x rate
constexpr double kShapedCutoffMaxHz = 12000.0;

// Narrowing to the width of an integer output saturates instead of wrapping.
int32_t Saturate(int64_t v, int32_t lo, int32_t hi)
{
    return int32_t(std::clamp<int64_t>(v, lo, hi));
}

void PutLe(uint8_t* p, int32_t v, int bytes) { WriteLittleEndian(p, uint32_t(v), bytes); }

// A sample in the internal form, except that a float sample gives its magnitude (held to the
// int32 range, NaN as 0), so that no float value can overflow the peak's negation.
int32_t PeakValue(const uint8_t* p, int bytes, bool isFloat)
{
    if (!isFloat || bytes != 4) return ReadInternalSample(p, bytes, false);
    const double m = std::fabs(double(ReadFloatSample(p))) * kInternalFloatScale;
    return std::isnan(m) ? 0 : int32_t(std::min(m, 2147483647.0));
}

}  // namespace

int CWaveBuffer::LoadRaw(const uint8_t* raw, int byteCount, int sampleIndex)
{
    const int bytesPerSample = GetBytesPerSample();
    if (!IsAllocated() || !raw || byteCount <= 0 || bytesPerSample == 0 || sampleIndex < 0)
        return 0;
    // Never convert past the array: at most (slotCount after the block start) - index - 8 samples.
    const int64_t slotCount = m_pArrayLast - m_pBlockStart;
    const int64_t maxSamples = std::max<int64_t>(slotCount - sampleIndex - 8, 0);
    if (int64_t(byteCount) / bytesPerSample > maxSamples)
        byteCount = int(maxSamples * bytesPerSample);
    CWaveIO::RawToSamples(raw, byteCount, GetBitsPerSample(), m_pBlockStart + sampleIndex,
                          GetFormatTag());
    m_pRead = m_pBlockStart;
    m_pWrite = m_pBlockStart + sampleIndex + byteCount / bytesPerSample;
    return byteCount;
}

void CWaveBuffer::SamplesToRaw(uint8_t* dst, int byteCount, int byteIndex, int bitsPerSample,
                               int32_t* samples, int formatTag)
{
    if (!dst || !samples || byteCount <= 0 || byteIndex < 0) return;
    const bool dither = m_ditherType != kDitherNone;
    if (formatTag == kWaveFormatFloat) {
        const int32_t* in = samples + byteIndex / 4;
        const double scale = 1.0 / double(m_clipMax);
        for (int i = 0, n = byteCount / 4; i < n; ++i) {
            const int32_t s = dither ? ClipSample(in[i]) : in[i];
            const float x = float(double(s) * scale);
            WriteLittleEndian(dst + 4 * i, std::bit_cast<uint32_t>(x), 4);
        }
        return;
    }
    const int bytes = (bitsPerSample + 7) / 8;
    if (bitsPerSample != 8 && bitsPerSample != 16 && bitsPerSample != 20 &&
        bitsPerSample != 24 && bitsPerSample != 32)
        return;
    int32_t* in = samples + byteIndex / bytes;
    const int n = byteCount / bytes;
    if (dither && bitsPerSample != 32) {
        DitherToRaw(dst, n, bitsPerSample, in);
        return;
    }
    switch (bitsPerSample) {
    case 8:
        for (int i = 0; i < n; ++i) dst[i] = uint8_t(Saturate(int64_t(in[i] >> 16) + 128, 0, 255));
        break;
    case 16:
        for (int i = 0; i < n; ++i) PutLe(dst + 2 * i, Saturate(in[i] >> 8, -32768, 32767), 2);
        break;
    case 32:
        for (int i = 0; i < n; ++i)
            PutLe(dst + 4 * i, Saturate(int64_t(in[i]) * 256, INT32_MIN, INT32_MAX), 4);
        break;
    default:  // 20 or 24 bits in three bytes
        for (int i = 0; i < n; ++i) PutLe(dst + 3 * i, Saturate(in[i], kSampleMin, kSampleMax), 3);
        break;
    }
}

// The dithered integer widths (8, 16, 20, 24); 24-bit dithered values go back into the samples.
void CWaveBuffer::DitherToRaw(uint8_t* dst, int count, int bitsPerSample, int32_t* in)
{
    for (int i = 0; i < count; ++i) {
        const int32_t s = DitherSample(in[i], bitsPerSample);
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

void CWaveBuffer::StoreRawAt(uint8_t* dst, int byteCount, int byteIndex,
                             const WAVEFORMATEX* format)
{
    if (!IsAllocated() || byteIndex < 0) return;
    const int bits = format ? format->wBitsPerSample : GetBitsPerSample();
    const int tag = format ? format->wFormatTag : GetFormatTag();
    const int bytes = tag == kWaveFormatFloat ? 4 : (bits + 7) / 8;
    if (bytes == 0) return;
    // At most 4 x block length bytes, and never samples beyond the array.
    const int64_t slotCount = m_pArrayLast - m_pBlockStart + 1 - byteIndex / bytes;
    const int64_t limit = std::min<int64_t>(int64_t(4) * m_blockLength, slotCount * bytes);
    byteCount = int(std::clamp<int64_t>(byteCount, 0, std::max<int64_t>(limit, 0)));
    SamplesToRaw(dst, byteCount, byteIndex, bits, m_pBlockStart, tag);
}

void CWaveBuffer::StoreRaw(uint8_t* dst, int byteCount, const WAVEFORMATEX* format)
{
    StoreRawAt(dst, byteCount, 0, format);
}

// Dither -----------------------------------------------------------------------------------

void CWaveBuffer::SetDither(int type)
{
    m_ditherType = type;
    SeedRandom15(uint32_t(std::time(nullptr)));
    std::fill(std::begin(m_ditherState), std::end(m_ditherState), 0.0);
    if (type != kDitherShaped) return;
    const double rate = double(m_format.nChannels) * m_format.nSamplesPerSec;
    if (rate <= 0) return;  // no format: the coefficients stay 0 and add nothing
    const double cutoff = std::min(kShapedCutoffFraction * rate, kShapedCutoffMaxHz);
    double* c = m_ditherState;
    IirHighPass2(cutoff, rate, c[0], c[1], c[2], c[3], c[4], IirFamily::Chebyshev3dB);
}

int32_t CWaveBuffer::DitherSample(int32_t s, int bitsPerSample)
{
    // Amplitude 2^(25 - bits): below one unit (0) from 26 bits on.
    const int64_t a = (bitsPerSample >= 1 && bitsPerSample <= 25)
                          ? int64_t(1) << (25 - bitsPerSample)
                          : 0;
    int64_t d = 0;
    switch (m_ditherType) {
    case kDitherFlat: d = Random15() * a / kRandom15Max; break;
    case kDitherTriangular: {
        const int64_t r = Random15() * a / kRandom15Max;
        d = r - int64_t(m_ditherState[0]);
        m_ditherState[0] = double(r);
        break;
    }
    case kDitherShaped: {
        double* c = m_ditherState;  // a0 a1 a2 b1 b2, then w1 w2
        const double x = double(2 * Random15() * a / kRandom15Max);
        const double w = x - c[3] * c[5] - c[4] * c[6];
        const double y = c[0] * w + c[1] * c[5] + c[2] * c[6];
        c[6] = c[5];
        c[5] = w;
        d = int64_t(y);
        break;
    }
    default: break;
    }
    const int64_t v = int64_t(s) + d;
    if (!m_clipping) return Saturate(v, INT32_MIN, INT32_MAX);
    return ClipSample(Saturate(v, INT32_MIN, INT32_MAX));
}

// Peaks and frame order --------------------------------------------------------------------

void CWaveBuffer::ScanPeaks(const uint8_t* raw, int byteCount, int& leftPeak,
                            int& rightPeak) const
{
    leftPeak = rightPeak = 0;
    const int bytes = GetBytesPerSample();
    if (!raw || bytes < 1 || bytes > 4) return;
    const bool stereo = m_format.nChannels == 2;
    const bool isFloat = m_format.wFormatTag == kWaveFormatFloat && bytes == 4;
    for (int i = 0, n = byteCount / bytes; i < n; ++i) {
        const int32_t v = PeakValue(raw + bytes * i, bytes, isFloat);
        const int magnitude = v < 0 ? int(std::min<int64_t>(-int64_t(v), INT32_MAX)) : v;
        int& peak = (stereo && (i & 1)) ? rightPeak : leftPeak;
        peak = std::max(peak, magnitude);
    }
}

void CWaveBuffer::ReverseFrames(uint8_t* raw, int byteCount) const
{
    const int align = m_format.nBlockAlign;
    if (!raw || align <= 0) return;
    for (int lo = 0, hi = byteCount / align - 1; lo < hi; ++lo, --hi)
        std::swap_ranges(raw + lo * align, raw + (lo + 1) * align, raw + hi * align);
}

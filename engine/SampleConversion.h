// engine/SampleConversion.h — internal samples (signed 24-bit values in 32-bit words) on their
// way to the bytes of a file's format: clipping to the 24-bit range, dither (flat, triangular and
// high-passed "shaped" noise), the conversion of samples to raw bytes, the peak scan and frame
// reversal of raw bytes.
#pragma once
#include "RunGlobals.h"
#include "WaveFormat.h"

#include <cstdint>

constexpr int32_t kSampleMax = 8388607;
constexpr int32_t kSampleMin = -8388608;

// Dither types of CSampleBlock::SetDither.
enum DitherType : int {
    kDitherNone = 0,
    kDitherFlat = 1,
    kDitherTriangular = 2,
    kDitherShaped = 3
};

// Clipping of output samples: while enabled, values outside [min, max] are clamped and raise
// g_bClipFlag.
struct SampleClip {
    bool enabled = true;
    int32_t max = kSampleMax;
    int32_t min = kSampleMin;

    int32_t Apply(int32_t s) const
    {
        if (!enabled) return s;
        if (s > max) {
            g_bClipFlag = 1;
            return max;
        }
        if (s < min) {
            g_bClipFlag = 1;
            return min;
        }
        return s;
    }
};

// The dither's type and running state.
struct SampleDither {
    int type = kDitherNone;
    double state[10] = {};  // triangular: [0] previous r; shaped: a0 a1 a2 b1 b2 w1 w2
};

// Sets the type, seeds the dither's random generator and clears the state; shaped dither takes
// its high-pass coefficients from the channels x rate of format.
void ResetDither(SampleDither& dither, int type, const WAVEFORMATEX& format);
// s + dither for an output of bitsPerSample, clipped by clip (saturated when it is off).
int32_t DitherSample(SampleDither& dither, const SampleClip& clip, int32_t s, int bitsPerSample);

// Internal samples to byteCount bytes of the given format, starting at
// samples[byteIndex / output bytes per sample], with the dither. 24-bit dithered output writes
// the dithered value back into samples.
void SamplesToRaw(uint8_t* dst, int byteCount, int byteIndex, int bitsPerSample, int32_t* samples,
                  int formatTag, SampleDither& dither, const SampleClip& clip);

// Largest magnitude per channel of raw bytes in format, on the 24-bit scale (mono feeds only
// left).
void ScanRawPeaks(const WAVEFORMATEX& format, const uint8_t* raw, int byteCount, int& leftPeak,
                  int& rightPeak);
// The order of the frames of blockAlign bytes reversed.
void ReverseRawFrames(int blockAlign, uint8_t* raw, int byteCount);

// document/SpectrogramMath.h — the arithmetic of a waveform pane's spectrogram, free of any
// window: the ten colour palettes, the analysis windows by their settings index, the mapping of
// image rows onto indices of the packed real spectrum (r0 r(n/2) r1 i1 r2 i2 ...), the
// magnitude read at such an index, the windowed input of one analysis and the mapping of a
// magnitude onto a palette entry.
// Everything here is pure and GUI-thread agnostic.
#pragma once
#include "engine/ShellServices.h"

#include <complex>
#include <cstdint>
#include <vector>

inline constexpr int kSpectrogramPalettes = 10;
inline constexpr int kDefaultSpectrogramPalette = 4;
inline constexpr int kMinSpectrogramFft = 32, kMaxSpectrogramFft = 131072;
inline constexpr int kDefaultSpectrogramFft = 512;

// Palette `index` (0..9; anything else gives palette 4), entry 0 the lowest level, each entry a
// COLORREF (red in the low byte).
std::vector<COLORREF> SpectrogramPalette(int index);

// Fills w[0..n-1] with the window of settings index `type` (0 four-term Blackman-Harris,
// 1 Blackman, 2 Hamming, 3 Hann, 4..6 Kaiser beta 10/15/20, 7 rectangular, 8 Bartlett, 9 Welch;
// anything else Blackman).
void SpectrogramWindow(int type, int n, double* w);

// How image rows (row 0 at the bottom) map onto indices of the packed spectrum of an n-point
// transform: kLo and kHi are the indices of the lowest and the highest frequency shown (about
// twice the bin numbers).
struct SpectrogramRows {
    bool logFrequency = true;
    int kLo = 0, kHi = 0;
    double scale = 1.0, offset = 0.0;

    static SpectrogramRows Make(bool logFrequency, int kLo, int kHi, int rows);
    // The spectrum index of row r, or -1 when the row has none: the range is degenerate
    // (kHi <= kLo), the index is not finite, or it lies outside 0..n-1.
    int IndexOf(int r, int n) const;
};

// The magnitude at index i of the packed layout of an n-point real spectrum, read from its n/2+1
// complex bins (as RealFftF::ForwardBins gives them): with x the packed values (r0 r(n/2) r1 i1
// r2 i2 ...), sqrt(x[i]^2 + x[i+1]^2), the value past the end read as 0; 0 for an index outside
// 0..n-1.
double PackedMagnitude(const std::complex<float>* bins, int n, int i);

// Which of a column's channels are analysed: their mean, or one of them.
enum class SpectrogramChannels { Mean, Left, Right };

// The windowed input of one analysis: x[j] = w[j] x v(j) for j < count, where v(j) is read from
// the frame that starts frameStride samples after the one before it in the interleaved samples
// s (Mean: the mean of its first two samples, Left its first, Right its second), computed in
// double and stored as float.
void WindowedFrames(const int32_t* s, int count, int frameStride, SpectrogramChannels channels,
                    const double* w, float* x);

// The palette entry (0..paletteSize-1) of magnitude m (1.0 = full scale) under the pane's
// vertical zoom (percent) and offset: logarithmic level puts 0 dB at entry paletteSize and
// every 20 dB a fifth of the palette lower; linear level scales m by zoom x paletteSize.
int SpectrogramLevel(double m, bool logLevel, int paletteSize, int zoom, int offset);

// The colour of a column outside the selection while the pane dims: each of red, green and blue
// that is 50 or more lowered by 50.
COLORREF DimSpectrogramColour(COLORREF c);

// The Nyquist frequency the analysis works with for resolution exponent d: rate / 2, or
// rate / (2 x 2^|d|) for d < 0.
double SpectrogramNyquist(int rate, int d);

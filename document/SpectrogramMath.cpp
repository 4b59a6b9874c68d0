// document/SpectrogramMath.cpp — palettes, windows, row and level mapping of the spectrogram.
#include "SpectrogramMath.h"

#include "dsp/Windows.h"
#include "platform/dsp/SimdClones.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kSegment = 256;

COLORREF Rgb(int r, int g, int b)
{
    return COLORREF(r) | COLORREF(g) << 8 | COLORREF(b) << 16;
}

// One 256-entry segment of a palette: (r, g, b) of j = 0..255.
template <typename F>
void AddSegment(std::vector<COLORREF>& palette, F colour)
{
    for (int j = 0; j < kSegment; ++j) palette.push_back(colour(j));
}

}  // namespace

std::vector<COLORREF> SpectrogramPalette(int index)
{
    if (index < 0 || index >= kSpectrogramPalettes) index = kDefaultSpectrogramPalette;
    std::vector<COLORREF> p;
    const auto whiteToRed = [](int j) { return Rgb(255, 255 - j, 255 - j); };
    const auto redToBlue = [](int j) { return Rgb(255 - j, 0, j); };
    const auto whiteToGreen = [](int j) { return Rgb(255 - j, 255, 255 - j); };
    switch (index) {
        case 0:
            AddSegment(p, [](int j) { return Rgb(255 - j, 255 - j, 255 - j); });
            break;
        case 1:
            AddSegment(p, [](int j) { return Rgb(255 - j, 255 - j, 255); });
            break;
        case 2:
            AddSegment(p, whiteToRed);
            break;
        case 3:
            AddSegment(p, whiteToGreen);
            break;
        case 4:
            AddSegment(p, whiteToRed);
            AddSegment(p, redToBlue);
            break;
        case 5:
            AddSegment(p, whiteToGreen);
            AddSegment(p, [](int j) { return Rgb(255 - j, j, 0); });
            break;
        case 6:
            AddSegment(p, whiteToRed);
            AddSegment(p, redToBlue);
            AddSegment(p, [](int j) { return Rgb(0, 0, 255 - j); });
            break;
        case 7:
            AddSegment(p, [](int j) { return Rgb(255, 255, 255 - j); });
            AddSegment(p, [](int j) { return Rgb(255, 255 - j, 0); });
            AddSegment(p, [](int j) { return Rgb(255 - j, 0, 0); });
            break;
        case 8:
            AddSegment(p, [](int j) { return Rgb(255, j, 0); });
            AddSegment(p, [](int j) { return Rgb(255 - j, 255, 0); });
            AddSegment(p, [](int j) { return Rgb(0, 255, 255 - j); });
            AddSegment(p, [](int j) { return Rgb(0, 255 - j, 255); });
            break;
        default:  // 9
            AddSegment(p, [](int j) { return Rgb(j, 0, 0); });
            AddSegment(p, [](int j) { return Rgb(255, j, j); });
            break;
    }
    return p;
}

void SpectrogramWindow(int type, int n, double* w)
{
    switch (type) {
        case 0:
            WindowBlackmanHarris(n, w);
            break;
        case 2:
            WindowHamming(n, w);
            break;
        case 3:
            WindowHann(n, w);
            break;
        case 4:
            WindowKaiser(n, 10.0, w);
            break;
        case 5:
            WindowKaiser(n, 15.0, w);
            break;
        case 6:
            WindowKaiser(n, 20.0, w);
            break;
        case 7:
            WindowRectangular(n, w);
            break;
        case 8:
            WindowBartlett(n, w);
            break;
        case 9:
            WindowWelch(n, w);
            break;
        default:
            WindowBlackman(n, w);
            break;
    }
}

SpectrogramRows SpectrogramRows::Make(bool logFrequency, int kLo, int kHi, int rows)
{
    SpectrogramRows m;
    m.logFrequency = logFrequency;
    m.kLo = kLo;
    m.kHi = kHi;
    if (logFrequency) {
        if (kLo < 1) {
            m.scale = rows / std::log10(double(kHi));
            m.offset = 0.0;
        } else {
            m.scale = rows / (std::log10(double(kHi)) - std::log10(double(kLo)));
            m.offset = -std::log10(double(kLo)) * m.scale;
        }
    } else {
        m.scale = double(kHi - kLo) / rows;
        m.offset = kLo;
    }
    return m;
}

int SpectrogramRows::IndexOf(int r, int n) const
{
    // A range without extent has no rows: the logarithmic scale would be infinite or negative.
    if (kHi <= kLo) return -1;
    const double index = logFrequency ? std::pow(10.0, (r - offset) / scale) : r * scale + offset;
    // Converting a value an int cannot hold is undefined: range-check the double first.
    if (!std::isfinite(index) || index < 0.0 || index >= double(n)) return -1;
    return int(index);
}

namespace {

// The value at index i (0..n-1) of the packed layout, from bins 0 .. n/2.
float PackedValue(const std::complex<float>* bins, int n, int i)
{
    if (i == 1) return bins[n / 2].real();
    return i % 2 == 0 ? bins[i / 2].real() : bins[i / 2].imag();
}

// One channel of frames `stride` samples apart; Stride > 0 fixes the stride when compiled, so
// that the loop becomes vector instructions for the usual layouts.
template <int Stride>
void OneChannel(const int32_t* s, int count, int stride, const double* w, float* x)
{
    const std::ptrdiff_t step = Stride > 0 ? Stride : stride;
    for (int j = 0; j < count; ++j) x[j] = float(w[j] * double(s[j * step]));
}

template <int Stride>
void ChannelMean(const int32_t* s, int count, int stride, const double* w, float* x)
{
    const std::ptrdiff_t step = Stride > 0 ? Stride : stride;
    for (int j = 0; j < count; ++j)
        x[j] = float(w[j] * ((double(s[j * step]) + s[j * step + 1]) * 0.5));
}

}  // namespace

double PackedMagnitude(const std::complex<float>* bins, int n, int i)
{
    if (i < 0 || i >= n) return 0.0;
    const double re = PackedValue(bins, n, i);
    const double im = i + 1 < n ? PackedValue(bins, n, i + 1) : 0.0;
    return std::sqrt(re * re + im * im);
}

// Every sample of every column passes through here: compiled for AVX2 as well.
WAVOR_AVX2_CLONES void WindowedFrames(const int32_t* s, int count, int frameStride,
                                      SpectrogramChannels channels, const double* w, float* x)
{
    if (channels == SpectrogramChannels::Mean) {
        if (frameStride == 2) return ChannelMean<2>(s, count, 2, w, x);
        return ChannelMean<0>(s, count, frameStride, w, x);
    }
    if (channels == SpectrogramChannels::Right) ++s;
    if (frameStride == 1) return OneChannel<1>(s, count, 1, w, x);
    if (frameStride == 2) return OneChannel<2>(s, count, 2, w, x);
    OneChannel<0>(s, count, frameStride, w, x);
}

int SpectrogramLevel(double m, bool logLevel, int paletteSize, int zoom, int offset)
{
    const double P = paletteSize;
    if (logLevel) {
        if (m != 0.0) m = std::log10(m) * (P * 20.0 / 100.0) + P;
        m = m * zoom / 100.0;
    } else {
        m = m * zoom * P;
    }
    m += offset * 0.1;
    if (m >= P) return paletteSize - 1;
    if (!(m >= 0.0)) return 0;  // below 0, or not a number
    return int(m);
}

COLORREF DimSpectrogramColour(COLORREF c)
{
    COLORREF out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int channel = int((c >> shift) & 0xFF);
        if (channel >= 50) channel -= 50;
        out |= COLORREF(channel) << shift;
    }
    return out;
}

double SpectrogramNyquist(int rate, int d)
{
    return d < 0 ? rate / (2.0 * std::ldexp(1.0, -d)) : rate / 2.0;
}

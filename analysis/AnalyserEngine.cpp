// analysis/AnalyserEngine.cpp — frames, transforms, smoothing, peak, THD and the band filters.
#include "AnalyserEngine.h"

#include "dsp/Windows.h"
#include "engine/SampleLimits.h"
#include "engine/ShellServices.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Turns blocks of samples into the points of a spectrum curve. TakeBlock gathers windowed samples
// in m_frame until m_n are there, Transform replaces them in place by bins or band levels, and
// Display or DisplayBands smooths these and writes frequencies and decibels for the plot. Allocate
// has to succeed first, or TakeBlock refuses every block; DesignBands has to run before band mode
// is used. Frames, smoothing and output points are shared by these steps and not locked here, so
// the caller holds the lock.
constexpr double kFastFloor = 1e-64;   // added before the logarithm: silence stays finite
constexpr double kSmoothFloor = 1e-6;  // Slow and Averaging
constexpr double kBandFloor = 1e-12;
constexpr double kPi = 3.14159265358979323846;

// Four decimals up to 1 %, three above; the field of 8 characters keeps the text the same length,
// as in "   2.500" and "  0.5000".
QString FormatThd(double thd)
{
    return thd > 1.0 ? QString::asprintf("THD=%8.3f%%", thd)
                     : QString::asprintf("THD=%8.4f%%", thd);
}

}  // namespace

// clang-format off
const std::array<double, 30> CSpectrumEngine::kThirdOctaveCentres{
    25, 31.5, 40, 50, 62, 80, 100, 125, 160, 200, 250, 320, 400, 500, 640, 800, 1000, 1300, 1600,
    2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
const std::array<double, 10> CSpectrumEngine::kOctaveCentres{
    31.25, 62.5, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
// clang-format on

CSpectrumEngine::CSpectrumEngine() = default;

// Takes the memory for the largest frame at once, so that a later SetFrame can change N without
// resizing these arrays.
bool CSpectrumEngine::Allocate()
{
    try {
        for (int c = 0; c < 2; ++c) {
            // Twice the frame length, because the zoom transform leaves N complex values, 2 N
            // numbers, in the frame.
            m_frame[size_t(c)].assign(2 * size_t(kMaxFrame), 0.0);
            m_smoothed[size_t(c)].assign(2 * size_t(kMaxFrame), 0.0);
        }
        m_window.assign(size_t(kMaxFrame), 1.0);
        m_level1.assign(size_t(kMaxFrame), 0.0);
        m_zoomData.assign(2 * size_t(kMaxFrame), 0.0f);
        for (auto* v : {&m_pointX, &m_pointDb, &m_curve2X, &m_curve2Db})
            v->assign(size_t(kMaxFrame) + 2, 0.0);
    } catch (const std::bad_alloc&) {
        // The swap gives the memory back, which clear() need not do, and an empty first frame is
        // what makes IsAllocated false.
        for (auto& v : m_frame) std::vector<double>().swap(v);
        return false;
    }
    // A SetFrame call made before the allocation has only stored its values; this one applies
    // them.
    SetFrame(m_n, m_decimation);
    return true;
}

double CSpectrumEngine::GetRangeFloor(int rangeIndex)
{
    switch (rangeIndex) {
        case 0:
            return -150.0;
        case 1:
            return -100.0;
        case 2:
            return -50.0;
        case 4:
            return -10.0;
        default:
            return -20.0;
    }
}

int CSpectrumEngine::DisplayPointCount() const
{
    // The two extra points close the band curve at its left and right ends.
    if (m_bBands) return m_bandCount + 2;
    return m_bZoom ? m_n : m_n / 2;
}

void CSpectrumEngine::SetFrame(int frameSize, int decimation)
{
    m_n = std::clamp(frameSize, 2, kMaxFrame);
    m_decimation = std::max(1, decimation);
    if (!IsAllocated()) return;
    for (int c = 0; c < 2; ++c) {
        std::fill_n(m_frame[size_t(c)].begin(), 2 * m_n, 0.0);
        std::fill_n(m_smoothed[size_t(c)].begin(), 2 * m_n, 0.0);
    }
    ComputeWindow();
    // The window above and this plan both depend on m_n. The Fftpack order chosen here is the one
    // Magnitude indexes by.
    m_fft.Init(m_n, FftOrder::Fftpack);
    // Initial points at -200 dB.
    const int count = DisplayPointCount();
    for (int i = 0; i < count; ++i) {
        double f = i * (m_nSampleRate / 2.0) / m_n;
        if (m_bBands)
            f = i * (m_nSampleRate / 2.0) / m_bandCount;
        else if (m_bZoom)
            f = i * (m_stop - m_start) / m_n;
        m_pointX[size_t(i)] = f;
        m_pointDb[size_t(i)] = kHiddenDb;
    }
    m_pointCount = count;
    m_curve2Count = 0;
    // An old peak index could lie beyond the points of a shorter frame.
    m_peakIndex = -1;
}

void CSpectrumEngine::SetWindowType(int type)
{
    m_windowType = type;
    // Samples are weighted when they are stored, so a frame already part filled keeps the old
    // window for those samples.
    ComputeWindow();
}

// Fills the first m_n weights for the current type; any unlisted type gives Blackman. The choice
// Bessel is a Kaiser window with the parameter 3.5 pi, about 11.0, and Kaiser-Bessel selects the
// Blackman-Harris window.
void CSpectrumEngine::ComputeWindow()
{
    if (m_window.empty()) return;
    double* w = m_window.data();
    switch (m_windowType) {
        case kBessel:
            WindowKaiser(m_n, 3.5 * kPi, w);
            break;
        case kHanning:
            WindowHann(m_n, w);
            break;
        case kHamming:
            WindowHamming(m_n, w);
            break;
        case kKaiser10:
            WindowKaiser(m_n, 10.0, w);
            break;
        case kKaiser20:
            WindowKaiser(m_n, 20.0, w);
            break;
        case kKaiserBessel:
            WindowBlackmanHarris(m_n, w);
            break;
        case kRectangular:
            WindowRectangular(m_n, w);
            break;
        case kTriangular:
            WindowBartlett(m_n, w);
            break;
        case kWelsh:
            WindowWelch(m_n, w);
            break;
        default:
            WindowBlackman(m_n, w);
            break;
    }
}

void CSpectrumEngine::SetDisplayMode(int mode)
{
    m_displayMode = std::clamp(mode, 0, 2);
    m_decay = m_displayMode == kSlow ? 0.9 : m_displayMode == kAveraging ? 0.99 : 0.0;
    // m_smoothed holds levels in Slow but running sums in Averaging, so values from one mode must
    // not reach the other.
    ClearAverages();
}

void CSpectrumEngine::ClearAverages()
{
    // Starts at 1 because TakeBlock counts up only after displaying: the first sum is divided by
    // 1, the second by 2.
    m_averageCount = 1;
    if (!IsAllocated()) return;
    for (auto& s : m_smoothed) std::fill_n(s.begin(), 2 * m_n, 0.0);
}

// Designs one two-pole band-pass per centre with unit gain at the centre. The factor d is 2^(c/2),
// so an octave band at 1000 Hz runs from about 707 to 1414 Hz and has q = 1.41.
void CSpectrumEngine::DesignBands(int sampleRate, bool thirdOctave)
{
    m_bandCount = thirdOctave ? 30 : 10;
    m_centres = thirdOctave ? kThirdOctaveCentres.data() : kOctaveCentres.data();
    const double c = thirdOctave ? 0.3333333 : 1.0;
    const double d = std::exp(c * 0.69315 * 0.5);
    const double fs = std::max(1, sampleRate);
    for (int i = 0; i < m_bandCount; ++i) {
        const double f = m_centres[i];
        const double upper = d * f;
        const double lower = f / d;
        m_upperEdge[size_t(i)] = upper;
        if (i == 0) m_lowestEdge = lower;
        const double q = f / (upper - lower);
        // f / q is the bandwidth. For that octave band at 44100 Hz, t is about 0.050, beta 0.452
        // and alpha 0.024.
        const double t = std::tan(kPi * f / (q * fs));
        m_beta[size_t(i)] = (1.0 - t) * 0.5 / (1.0 + t);
        m_gamma[size_t(i)] = (0.5 + m_beta[size_t(i)]) * std::cos(2.0 * kPi * f / fs);
        m_alpha[size_t(i)] = (0.5 - m_beta[size_t(i)]) * 0.5;
    }
    for (int ch = 0; ch < 2; ++ch) {
        // The stored outputs belong to the old coefficients and would ring on in the new filters.
        m_y1[size_t(ch)].fill(0.0);
        m_y2[size_t(ch)].fill(0.0);
    }
}

void CSpectrumEngine::FilterBands(double* values, int count, int channel)
{
    auto& y1 = m_y1[size_t(channel & 1)];
    auto& y2 = m_y2[size_t(channel & 1)];
    std::array<double, kMaxBands> peak{};
    // Each step needs the sample two places back, so the first two samples only serve as history.
    // The filter outputs y1 and y2 carry on from frame to frame, while the peaks start afresh.
    for (int n = 2; n < count; ++n) {
        const double dx = values[n] - values[n - 2];
        for (int b = 0; b < m_bandCount; ++b) {
            const double y = 2.0 * (m_alpha[size_t(b)] * dx + m_gamma[size_t(b)] * y1[size_t(b)] -
                                    m_beta[size_t(b)] * y2[size_t(b)]);
            y2[size_t(b)] = y1[size_t(b)];
            y1[size_t(b)] = y;
            peak[size_t(b)] = std::max(peak[size_t(b)], std::fabs(y));
        }
    }
    const double fullScale = g_nFullScale.load();
    // The results overwrite the samples, which is possible only after the filter loop has read
    // them all. A frame shorter than the band count gets just count values.
    for (int b = 0; b < m_bandCount && b < count; ++b) values[b] = peak[size_t(b)] / fullScale;
}

// Analyses at most one frame per call: once the frame is full, the rest of the block is not used.
bool CSpectrumEngine::TakeBlock(const int32_t* samples, int frames, int channels)
{
    if (m_bHold || !IsAllocated() || !samples || channels < 1) return false;
    const bool stereo = channels >= 2;
    m_bStereo = stereo ? 1 : 0;
    // Whole seconds are compared: at 44100 Hz and no decimation 65536 samples give 1 and no
    // caption, 131072 give 2 and show it. The 64-bit product leaves room for large decimations.
    if (int64_t(m_n) * m_decimation / std::max(1, m_nSampleRate) >= 2)
        m_caption = QStringLiteral("Sampling Please Wait...");
    double* f1 = m_frame[0].data();
    double* f2 = m_frame[1].data();
    for (int j = 0; m_frameFill < m_n; j += m_decimation) {
        if (j >= frames) return false;  // the frame goes on with the next block
        const double w = m_window[size_t(m_frameFill)];
        const int32_t* s = samples + int64_t(j) * channels;
        if (!stereo) {
            f1[m_frameFill] = s[0] * w;
        } else {
            const double r = s[1];
            // With right only set, both values are the right channel, so the left-only test below
            // stores it too if both flags are set.
            const double l = g_bRightOnly ? r : double(s[0]);
            if (g_bLeftOnly)
                f1[m_frameFill] = l * w;
            else if (g_bRightOnly)
                f1[m_frameFill] = r * w;
            else if (!m_bDual)
                f1[m_frameFill] = (l + r) * 0.5 * w;
            else {
                f1[m_frameFill] = l * w;
                f2[m_frameFill] = r * w;
            }
        }
        ++m_frameFill;
    }
    m_caption.clear();
    // The next block starts a new frame and overwrites the transformed values, so they must be
    // displayed before this call returns.
    m_frameFill = 0;
    Transform(0);
    if (stereo && m_bDual) Transform(1);
    if (m_bBands)
        DisplayBands();
    else
        Display();
    if (m_displayMode == kAveraging) ++m_averageCount;
    return true;
}

// Works in place and leaves one of three layouts: band levels from index 0, N packed real values
// from the FFT, or N interleaved complex pairs from the zoom.
void CSpectrumEngine::Transform(int channel)
{
    double* x = m_frame[size_t(channel)].data();
    if (m_bBands) {
        FilterBands(x, m_n, channel);
        return;
    }
    if (!m_bZoom) {
        m_fft.Forward(x);
        return;
    }
    // Bins at start + i (stop - start) / N, i = 0 ... N - 1.
    const ChirpKey key{m_n, m_start, m_stop, double(m_nSampleRate)};
    // The chirp tables are rebuilt only when size, range or rate changes. A failed Init returns
    // before the key is stored, so the next frame tries again.
    if (!(key == m_chirpKey)) {
        // The last bin lies one step below stop: from 0 to 1000 Hz with N = 4 the bins are 0, 250,
        // 500 and 750.
        const double last = m_start + (m_n - 1) * (m_stop - m_start) / m_n;
        if (m_chirp.Init(m_n, m_n, m_start, last, m_nSampleRate) != 0) return;
        m_chirpKey = key;
    }
    std::copy_n(x, m_n, m_zoomData.begin());
    m_chirp.Compute(m_zoomData.data(), m_n);
    std::copy_n(m_zoomData.begin(), 2 * m_n, x);
}

// In the packed FFT order x[0] is the zero-frequency term alone and bin 3 is x[5] and x[6]; in
// zoom order bin 3 is x[6] and x[7].
double CSpectrumEngine::Magnitude(int channel, int bin, double scale) const
{
    const double* x = m_frame[size_t(channel)].data();
    if (m_bZoom) return std::hypot(x[2 * bin], x[2 * bin + 1]) * scale;
    if (bin == 0) return std::fabs(x[0]) * scale;
    return std::hypot(x[2 * bin - 1], x[2 * bin]) * scale;
}

double CSpectrumEngine::BinFrequency(int bin) const
{
    if (m_bZoom) return m_start + bin * (m_stop - m_start) / m_n;
    // Decimation lowers the effective rate and brings the bins closer: 44100 Hz, N = 1024 and
    // decimation 4 give 10.77 Hz per bin.
    return bin * double(m_nSampleRate) / (double(m_n) * m_decimation);
}

// Slow rises at once and falls by the decay per frame, so 1.0 followed by silence reads 0.9, then
// 0.81. Averaging divides the sum by the frame count: 0.2 and 0.4 give 0.3. The floors keep the
// logarithm in Display finite.
double CSpectrumEngine::SmoothedLevel(int channel, int bin, double m)
{
    double& s = m_smoothed[size_t(channel)][size_t(bin)];
    switch (m_displayMode) {
        case kSlow: {
            const double n = m + kSmoothFloor;
            s = n > s ? n : m_decay * s;
            return s;
        }
        case kAveraging:
            s += m + kSmoothFloor;
            return s / m_averageCount;
        default:
            return m + kFastFloor;
    }
}

void CSpectrumEngine::Display()
{
    const int bins = m_bZoom ? m_n : m_n / 2;
    const double scale = 1.0 / (m_n * double(g_nFullScale.load()) * 0.25);
    // With a left-only or right-only setting TakeBlock does not refill the second frame, so its
    // curve stays hidden.
    const bool second = m_bDual && m_bStereo && !g_bLeftOnly && !g_bRightOnly;
    m_peakValue = 0.0;
    int peak = 0;
    for (int ch = 0; ch < (second ? 2 : 1); ++ch) {
        double* x = ch == 0 ? m_pointX.data() : m_curve2X.data();
        double* db = ch == 0 ? m_pointDb.data() : m_curve2Db.data();
        for (int i = 0; i < bins; ++i) {
            const double v = SmoothedLevel(ch, i, Magnitude(ch, i, scale));
            if (ch == 0) m_level1[size_t(i)] = v;
            const bool lastBarred = m_displayMode != kFast && i == bins - 1;
            // Equal levels move the peak to the higher bin. Outside Fast mode the last bin cannot
            // become the peak.
            if (m_bShowPeak && v >= m_peakValue && !lastBarred) {
                m_peakValue = v;
                peak = i;
            }
            x[i] = BinFrequency(i);
            db[i] = 20.0 * std::log10(v);
        }
    }
    m_pointCount = bins;
    m_curve2Count = second ? bins : 0;
    m_peakIndex = m_bShowPeak ? peak : -1;
    // ComputeThd measures around m_peakIndex, which is valid only while the peak is being searched
    // for.
    if (m_bShowThd && m_bShowPeak)
        ComputeThd(bins);
    else
        m_thdText.clear();
}

void CSpectrumEngine::ComputeThd(int binCount)
{
    // A window spreads a tone over neighbouring bins, so h bins on each side count with the peak:
    // 4 at N = 1024, and at least 1 for small frames. Everything else, noise included, is
    // residual.
    const int h = std::max(1, m_n / 256);
    double total = 0.0, residual = 0.0;
    for (int i = 0; i < binCount; ++i) {
        const double v2 = m_level1[size_t(i)] * m_level1[size_t(i)];
        total += v2;
        if (i < m_peakIndex - h || i > m_peakIndex + h) residual += v2;
    }
    // The total includes the peak itself, so the result cannot pass 100 %; a peak of 1 and one
    // other bin of 0.01 give about 1 %.
    const double thd = total > 0.0 ? 100.0 * std::sqrt(residual) / std::sqrt(total) : 0.0;
    m_thdText = FormatThd(thd);
}

void CSpectrumEngine::DisplayBands()
{
    const bool second = m_bDual && m_bStereo && !g_bLeftOnly && !g_bRightOnly;
    for (int ch = 0; ch < (second ? 2 : 1); ++ch) {
        double* x = ch == 0 ? m_pointX.data() : m_curve2X.data();
        double* db = ch == 0 ? m_pointDb.data() : m_curve2Db.data();
        const double* values = m_frame[size_t(ch)].data();
        x[0] = m_lowestEdge;
        db[0] = kHiddenDb;
        for (int b = 0; b < m_bandCount; ++b) {
            const double v = values[b];
            double& s = m_smoothed[size_t(ch)][size_t(b)];
            // The floor is added only at the logarithm, so held levels and sums stay free of it,
            // unlike in SmoothedLevel.
            double level = v;
            if (m_displayMode == kSlow)
                level = s = v > s ? v : m_decay * s;
            else if (m_displayMode == kAveraging)
                level = (s += v) / m_averageCount;
            // Each band's point sits at its upper edge, and the point before it marks the lower
            // end. The 31.25 Hz octave band lies between x[0] = 22.1 and x[1] = 44.2.
            x[b + 1] = m_upperEdge[size_t(b)];
            db[b + 1] = 20.0 * std::log10(level + kBandFloor);
        }
        x[m_bandCount + 1] = m_nSampleRate;
        db[m_bandCount + 1] = kHiddenDb;
    }
    m_pointCount = m_bandCount + 2;
    m_curve2Count = second ? m_pointCount : 0;
    m_peakIndex = -1;
    m_thdText.clear();
}

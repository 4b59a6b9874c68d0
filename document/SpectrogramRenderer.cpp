// document/SpectrogramRenderer.cpp — the spectrogram mode of a waveform pane: one windowed real
// FFT per pixel column at that column's position in the visible range (short-time Fourier
// analysis, each column analysing N frames, or N x 2^|D| decimated, or N / 2^D zero-padded),
// the magnitudes kept so that palette, zoom, offset and selection changes only repaint them,
// the frequency labels of the label column and the crosshair read-out.
#include "SpectrogramRenderer.h"

#include "WaveDisp.h"

#include "DisplayReader.h"
#include "SlidingSampleWindow.h"
#include "SpectrogramProgress.h"

#include "engine/RunGlobals.h"
#include "engine/SettingKeys.h"
#include "engine/TextHelpers.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveUtils.h"
#include "platform/dsp/AlignedBuffer.h"
#include "platform/dsp/RealFft.h"
#include "platform/ui/DibSection.h"
#include "platform/ui/MemDC.h"
#include "platform/ui/WaitCursorGuard.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// clang-format off
constexpr double kSpectroFullScale = 8388352.0;
constexpr int    kReadoutArm       = 6;      // pixels
constexpr double kReadoutMaxLevel  = 100.0;  // magnitudes above this read "------dB"
constexpr COLORREF kLabelGrid      = 0xA4A4A4;
// clang-format on

// "SpectroDecimation", the resolution exponent D, range-checked.
int ResolutionExponent()
{
    return settings::kSpectroDecimation.Read();
}

// A spectrum index from a frequency ratio, kept within what an int holds.
int ToIndex(double value)
{
    // 2^30 stays inside int, so the conversion below is defined for any ratio. Plus infinity gives
    // that limit; NaN and minus infinity fail the comparison and give 0.
    constexpr double kLimit = double(1 << 30);
    if (!std::isfinite(value)) return value > 0 ? int(kLimit) : 0;
    return int(std::clamp(value, -kLimit, kLimit));
}

QColor ColourOf(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

}  // namespace

CSpectrogramRenderer::CSpectrogramRenderer(const CWaveDisp& pane) : m_pane(pane) {}
// Defined here rather than in the header because the unique_ptr to CDIBSectionLite needs the
// complete type to delete it.
CSpectrogramRenderer::~CSpectrogramRenderer() = default;

// What one computation works with.
struct CSpectrogramRenderer::Columns {
    // n is the transform size and p is 2 to the power |d|, so d = -2 and d = 2 both give p = 4;
    // the sign of d decides between decimating and zero-padding.
    int n = 0, d = 0, p = 1, width = 0, rows = 0;
    // Bytes of the wave per pixel column.
    double step = 1.0;
    std::vector<int> rowIndex;  // spectrum index per row, -1: none
};

// Options --------------------------------------------------------------------------------------

void CSpectrogramRenderer::BuildPalette(int index)
{
    m_palette = SpectrogramPalette(index);
}

void CSpectrogramRenderer::ResetSpectrogramRange()
{
    const int d = ResolutionExponent();
    m_dMinFreq = 10.0;
    const int rate = m_pane.Format().GetSampleRate();
    // Only a negative exponent lowers the ceiling, since zero-padding adds no bandwidth. This is
    // integer division: 44100 Hz with d = -2 gives 44100 / 8 = 5512 Hz.
    m_dMaxFreq = d < 0 ? rate / ((1 << -d) * 2) : rate / 2;
    m_bStale = true;
}

void CSpectrogramRenderer::SetSpectrogramOptions(bool frequencyLabels, bool logFrequency,
                                                 int palette, int fftSize, double minHz,
                                                 double maxHz, bool defaultRange, bool logLevel)
{
    m_nPaletteIndex =
        palette >= 0 && palette < kSpectrogramPalettes ? palette : kDefaultSpectrogramPalette;
    BuildPalette(m_nPaletteIndex);
    m_nFftSize = fftSize >= kMinSpectrogramFft && fftSize <= kMaxSpectrogramFft
                     ? fftSize
                     : kDefaultSpectrogramFft;
    m_bFreqLabels = frequencyLabels;
    m_bLogFreq = logFrequency;
    m_bLogLevel = logLevel;
    // Has to run before the custom range is looked at: it leaves the Nyquist frequency in
    // m_dMaxFreq, which is read just below as the default upper limit. A negative limit stands for
    // its default, so 500 and -1 give 500 Hz up to Nyquist.
    ResetSpectrogramRange();
    if (!defaultRange) {
        const double nyquist = m_dMaxFreq;
        const double minimum = minHz >= 0 ? minHz : 10.0;
        const double maximum = maxHz >= 0 ? maxHz : nyquist;
        if (maximum > minimum) m_dMinFreq = minimum, m_dMaxFreq = maximum;
    }
}

// Computation ----------------------------------------------------------------------------------

double CSpectrogramRenderer::ColumnStep(int width) const
{
    const uint32_t range = m_pane.GetVisibleEnd() - m_pane.GetVisibleStart();
    // An empty range or a width of 0 gives 1.0, so callers get a positive step. 441000 visible
    // bytes over 1000 columns give 441.0.
    const double step = width > 0 ? double(range) / width : 0.0;
    return step > 0.0 ? step : 1.0;
}

uint32_t CSpectrogramRenderer::ColumnPosition(int c, double step) const
{
    // Each analysis starts N x channels bytes before its column (unless that would pass the
    // start of the file), so the column stands near the middle of what it analyses.
    const uint32_t start = m_pane.GetVisibleStart();
    // Worked out in double and capped at UINT32_MAX before the conversion, so a column far to the
    // right cannot wrap around to the start of the wave.
    const double q = start + c * step;
    const uint32_t back = uint32_t(m_nFftSize) * uint32_t(m_pane.Format().GetChannels());
    const uint32_t position = uint32_t(std::min(q, double(UINT32_MAX)));
    // The test uses the start of the view, so either all of its columns are moved back or none is.
    // With N = 512 in stereo, back is 1024 bytes, half of the 2048 that 512 frames of 16 bits
    // fill; a view starting at byte 1024 or earlier is not shifted.
    return start > back ? position - std::min(position, back) : position;
}

bool CSpectrogramRenderer::IsColumnOutsideSelection(int c, double step) const
{
    // Tests the position the analysis starts from, already moved back, not the byte under the
    // pixel. Both ends of the selection count as inside.
    const uint32_t q = ColumnPosition(c, step);
    return q < m_pane.GetSelStart() || q > m_pane.GetSelEnd();
}

void CSpectrogramRenderer::ComputeSpectrogram(QPainter& target, int left, int top, int right,
                                              int bottom)
{
    Columns run;
    run.width = right - left;
    run.rows = bottom - top;
    // Returns before any member is touched, so the magnitudes and the image of the last
    // computation survive.
    if (run.width <= 0 || run.rows <= 0 || !m_pane.GetBuffer()) return;
    const WaitCursorGuard wait;
    run.n = m_nFftSize;
    run.d = ResolutionExponent();
    run.p = 1 << std::abs(run.d);
    const double nyquist = SpectrogramNyquist(m_pane.Format().GetSampleRate(), run.d);
    // Packed indices run at about twice the bin number, hence n x f / Nyquist rather than n x f /
    // rate. With n = 512 and a Nyquist frequency of 22050 Hz, 1000 Hz gives 23.2, cut to 23.
    const int kHi = ToIndex(run.n * m_dMaxFreq / nyquist);
    const int kLo = ToIndex(run.n * m_dMinFreq / nyquist);
    m_rowMap = SpectrogramRows::Make(m_bLogFreq, kLo, kHi, run.rows);
    run.rowIndex.resize(size_t(run.rows));
    // The mapping depends on the row alone, so it is tabulated once and AnalyseColumns looks it up
    // for every column.
    for (int r = 0; r < run.rows; ++r) run.rowIndex[size_t(r)] = m_rowMap.IndexOf(r, run.n);
    run.step = ColumnStep(run.width);

    m_nWidth = run.width;
    m_nRows = run.rows;
    // Counted in values, not bytes. A 24-bit DIB line is padded to a multiple of four bytes, so
    // the stride can exceed the width: 103 columns take 309 bytes, padded to 312, which makes 104
    // values.
    m_nStride = DibBytesPerLine(run.width, 24) / 3;
    m_nDecimation = run.d;
    // The zeros matter: columns not reached because of a cancel, and the padding at the end of
    // each row, keep level 0.
    m_magnitudes.assign(size_t(m_nStride) * size_t(run.rows), 0.0f);
    if (!AnalyseColumns(run)) return;
    RenderSpectrogram();
    StretchSpectrogram(target, left, top);
    // Reached after a cancel too, because AnalyseColumns answers true for a partial result; the
    // picture then counts as current until something marks it stale.
    m_bStale = false;
}

bool CSpectrogramRenderer::AnalyseColumns(Columns& run)
{
    CWaveBuffer& buffer = *m_pane.GetBuffer();
    CDisplayReader reader(buffer);
    if (const int opened = reader.Open(); opened != 0) {
        CWaveUtils().ReportError(unsigned(opened), m_pane.GetFileName());
        return false;
    }
    const uint32_t visStart = m_pane.GetVisibleStart();
    if (!reader.Seek(visStart)) return false;

    const int interleaved = m_pane.Format().GetChannels();
    const int n = run.n, p = run.p, channels = std::clamp(interleaved, 1, 2);
    // With n = 512, d = 2 reads 128 frames and puts 192 zeros on either side; d = -2 spans 2048
    // frames, of which every fourth is used; d = 0 reads exactly 512 with no padding.
    const int frames = run.d > 0 ? n / p : n * p;  // frames each analysis reads
    const int pad = run.d > 0 ? (n - n / p) / 2 : 0;
    std::vector<double> window(static_cast<size_t>(n));
    SpectrogramWindow(settings::kSpectroWindow.Read(), n, window.data());
    RealFftF fft(n, FftOrder::Perm);
    // FFTW-aligned input and bins: the transform's SIMD plan runs on them.
    AlignedArray<float> x(AllocFloats(n));
    AlignedArray<std::complex<float>> bins(AllocComplexFloats(n / 2 + 1));
    if (fft.Status() != 0 || !x || !bins) return false;
    // Successive columns' windows overlap (by all but a column's step): each sample is read once.
    SlidingSampleWindow samples(reader, buffer.GetBlockAlign(), interleaved,
                                size_t(frames) * size_t(interleaved));
    // Mono has to take the Left path: the mean reads two neighbouring samples, which in a mono
    // wave belong to different frames. If both switches are set, left wins.
    const SpectrogramChannels chosen = channels == 1 || g_bLeftOnly ? SpectrogramChannels::Left
                                       : g_bRightOnly               ? SpectrogramChannels::Right
                                                                    : SpectrogramChannels::Mean;
    const int frameStride = (run.d < 0 ? p : 1) * interleaved;  // decimation keeps every p-th
    // When decimating, frames is the span in the wave while only n values enter the transform:
    // 2048 frames at p = 4 give 512.
    const int count = std::min(frames, n);
    // The padding around the frames read is the same for every column.
    std::fill(x.get(), x.get() + pad, 0.0f);
    std::fill(x.get() + pad + count, x.get() + n, 0.0f);
    // An unscaled transform turns a sine of amplitude A at a bin centre into A x n / 2 times the
    // mean of the window. For a mean of one half, as with Hann, that is A x n / 4, so a sine of
    // amplitude kSpectroFullScale comes out as 1.0.
    const double norm = 4.0 / (double(n) * kSpectroFullScale);
    const uint32_t range = m_pane.GetVisibleEnd() - visStart;

    SpectrogramProgress progress(m_bProgressWindow ? SpectrogramProgress::Shown::Window
                                                   : SpectrogramProgress::Shown::StatusBar,
                                 m_nProgressDelayMs);
    // The second condition matters for an empty visible range: ColumnStep then answers 1.0 and no
    // column is analysed.
    for (int c = 0; c < run.width && c * run.step < range; ++c) {
        uint32_t q = ColumnPosition(c, run.step);
        // The step is fractional, so a column's byte position can fall inside a frame; reading
        // from there would mix up bytes and channels.
        buffer.AlignToBlock(q, nullptr);
        // Zero-padded input is weighted by the middle of the n-point window, not by a window of
        // its own length: n = 512 with p = 4 uses window values 192 to 319.
        WindowedFrames(samples.At(q), count, frameStride, chosen, window.data() + pad,
                       x.get() + pad);
        fft.ForwardBins(x.get(), bins.get());
        for (int r = 0; r < run.rows; ++r) {
            // Rows without a spectrum index carry -1, for which PackedMagnitude gives 0, so they
            // need no case of their own.
            const double m = PackedMagnitude(bins.get(), n, run.rowIndex[size_t(r)]) * norm;
            m_magnitudes[size_t(r) * size_t(m_nStride) + size_t(c)] = float(m);
        }
        // Asked after the column has been stored, so a cancel keeps it; leaving the loop still
        // returns true and the partial picture is drawn.
        if (!progress.Report(c * run.step, range)) break;
    }
    return true;
}

void CSpectrogramRenderer::RenderSpectrogram()
{
    BITMAPINFOHEADER header;
    header.biWidth = m_nWidth;
    header.biHeight = m_nRows;  // bottom-up: the first row in memory is the lowest
    header.biBitCount = 24;
    if (!m_image) m_image = std::make_unique<CDIBSectionLite>();
    if (!m_image->SetBitmap(header, nullptr, nullptr) || m_palette.empty()) return;
    uint8_t* bits = m_image->Bits();
    const int line = m_image->BytesPerLine();
    const int size = int(m_palette.size());
    const double step = ColumnStep(m_nWidth);
    const int zoom = m_pane.GetVerticalZoom(), offset = m_pane.GetVerticalOffset();
    for (int c = 0; c < m_nWidth; ++c) {
        const bool dim = m_bDim && IsColumnOutsideSelection(c, step);
        for (int r = 0; r < m_nRows; ++r) {
            const double m = m_magnitudes[size_t(r) * size_t(m_nStride) + size_t(c)];
            COLORREF colour =
                m_palette[size_t(SpectrogramLevel(m, m_bLogLevel, size, zoom, offset))];
            // Dimming is applied to the colour and not to the kept magnitude, so a changed
            // selection needs only a redraw.
            if (dim) colour = DimSpectrogramColour(colour);
            // Both arrays start with the lowest row, so r needs no flipping, but their strides
            // differ: bytes per line here, values per row in the magnitudes.
            uint8_t* pixel = bits + size_t(r) * size_t(line) + size_t(c) * 3;
            pixel[0] = uint8_t(colour >> 16);  // blue
            pixel[1] = uint8_t(colour >> 8);   // green
            pixel[2] = uint8_t(colour);        // red
        }
    }
}

void CSpectrogramRenderer::StretchSpectrogram(QPainter& target, int left, int top)
{
    if (m_image && !m_image->IsEmpty()) m_image->Stretch(target, left, top, m_nWidth, m_nRows);
}

// The right and bottom edges are not used: the image keeps the size it was computed with, so a
// resized pane needs ComputeSpectrogram. That method, unlike this one, leaves the crosshair
// read-out to its caller.
void CSpectrogramRenderer::RedrawSpectrogram(QPainter& target, int left, int top, int, int)
{
    if (m_magnitudes.empty()) return;
    const WaitCursorGuard wait;
    RenderSpectrogram();
    StretchSpectrogram(target, left, top);
    DrawCrosshairReadout(target);
}

// Labels and read-out ----------------------------------------------------------------------------

void CSpectrogramRenderer::DrawFrequencyLabels(QPainter& painter, const PaneRect& plot) const
{
    const int h = plot.Height();
    if (h <= 0) return;
    const bool log = m_bLogFreq;
    const double lo = log ? std::log10(m_dMinFreq) : m_dMinFreq;
    const double hi = log ? std::log10(m_dMaxFreq) : m_dMaxFreq;
    // Pixels per decade on the logarithmic scale, pixels per Hz on the linear one.
    const double k = h / (hi - lo);
    const QFontMetrics metrics(painter.font());
    const int x = plot.left - 1;  // labels end here, right-aligned
    const auto write = [&](double frequency, int y, Qt::Alignment vertical) {
        const QString text = FormatKiloValue(frequency);
        const QRect box(0, 0, metrics.horizontalAdvance(text) + 1, metrics.height());
        QRect placed = box;
        placed.moveRight(x);
        if (vertical == Qt::AlignTop)
            placed.moveTop(y);
        else if (vertical == Qt::AlignBottom)
            placed.moveBottom(y - 1);
        else
            placed.moveBottom(y + metrics.descent());  // on its baseline
        painter.drawText(placed, Qt::AlignRight | Qt::AlignBottom, text);
    };
    painter.setPen(Qt::black);
    write(m_dMaxFreq, plot.top, Qt::AlignTop);
    write(m_dMinFreq, plot.bottom, Qt::AlignBottom);
    // Equal limits make k infinite, and a minimum of 0 Hz on the logarithmic scale makes it 0.
    // Only the two end labels, already written, are shown then.
    if (!std::isfinite(k) || k <= 0.0) return;
    const int cy = metrics.height(), cx = metrics.horizontalAdvance(QLatin1Char('A'));
    const int n = std::clamp((h - 2 * cy) / std::max(cy, 1), 1, 6);
    // A plot 200 pixels high with 15-pixel text gives n = 6 (11 before the clamp) and g = 170 / 6
    // = 28. The lower bound of 1 keeps the loop below advancing when the plot is too low for two
    // labels.
    const int g = std::max((h - 2 * cy) / n, std::max(cx, 1));
    const QPen dotted(ColourOf(kLabelGrid), 1, Qt::DotLine);
    for (int height = g; height < h - g; height += g) {
        const int y = plot.bottom - height;
        painter.setPen(dotted);
        painter.drawLine(plot.left, y, plot.right - 1, y);
        painter.setPen(Qt::black);
        // The inverse of the row scale: for 10 to 10000 Hz over 300 pixels, lo is 1 and k is 100,
        // so height 150 stands for 10^2.5, about 316 Hz.
        const double f = log ? std::pow(10.0, height / k + lo) : height / k + lo;
        write(f, y, Qt::AlignBaseline);
    }
}

double CSpectrogramRenderer::SpectrogramRowFrequency(int r) const
{
    // The largest int as transform size lifts the upper bound, so rows above the spectrum still
    // get a frequency.
    const int i = m_rowMap.IndexOf(r, std::numeric_limits<int>::max());
    if (i < 0) return 0.0;
    const double p = m_nDecimation < 0 ? double(1 << -m_nDecimation) : 1.0;
    // Undoes the index formula of ComputeSpectrogram: index 23 with n = 512 at 44100 Hz is 44100 x
    // 23 / 1024, about 990.5 Hz. The exponent is that of the last computation, not the current
    // setting.
    return m_pane.Format().GetSampleRate() * double(i) / (2.0 * m_nFftSize * p);
}

QString CSpectrogramRenderer::CrosshairReadoutText() const
{
    const auto [x, y] = m_readout;
    const PaneRect rect = m_pane.GetDisplayRect();
    const int labelWidth = m_pane.Painter().GetLabelWidth(), plotLeft = rect.left + labelWidth;
    // The point (0, 0), the initial value, means that no crosshair is set.
    if ((x == 0 && y == 0) || x < labelWidth || y < rect.top) return QString();
    // The image row drawn at y and the column under x; the point must lie on the image.
    const int r = rect.bottom - m_pane.Painter().GetTimeAxisHeight() - 1 - y;
    const int c = x - plotLeft;
    if (r < 0 || r >= m_nRows || c < 0 || c >= m_nWidth) return QString();
    const size_t at = size_t(r) * size_t(m_nStride) + size_t(c);
    if (at >= m_magnitudes.size()) return QString();
    const double m = m_magnitudes[at];
    const double frequency = SpectrogramRowFrequency(r);
    if (m < 0.0 || m > kReadoutMaxLevel) return QString::asprintf("%6.2fHz, ------dB", frequency);
    // Magnitude 1.0 reads 0 dB and 0.5 reads -6.02 dB.
    return QString::asprintf("%6.2fHz, %6.2fdB", frequency, 20.0 * std::log10(m));
}

void CSpectrogramRenderer::DrawCrosshairReadout(QPainter& target) const
{
    const QString text = CrosshairReadoutText();
    if (text.isEmpty()) return;
    const auto [x, y] = m_readout;
    target.save();
    // The cross merges the inverse of a black pen: white over any background, on surfaces that
    // combine pixels; a printer gets a plain white cross.
    const QPaintEngine* engine = target.paintEngine();
    if (engine && engine->hasFeature(QPaintEngine::RasterOpModes))
        target.setCompositionMode(QPainter::RasterOp_NotSourceOrDestination);
    target.setPen(
        QPen(engine && engine->hasFeature(QPaintEngine::RasterOpModes) ? Qt::black : Qt::white, 2));
    target.drawLine(x - kReadoutArm, y, x + kReadoutArm, y);
    target.drawLine(x, y - kReadoutArm, x, y + kReadoutArm);
    // Back to normal painting before the text box, which would otherwise be merged with the
    // picture underneath.
    target.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QFontMetrics metrics(target.font());
    QRect box(0, 0, metrics.horizontalAdvance(text), metrics.height());
    box.moveBottomRight(QPoint(x - kReadoutArm, y - kReadoutArm));
    const PaneRect rect = m_pane.GetDisplayRect();
    // The box stands above and to the left of the cross; each axis flips on its own when the box
    // would leave the pane at that edge.
    if (box.left() < rect.left) box.moveLeft(x + kReadoutArm);
    if (box.top() < rect.top) box.moveTop(y + kReadoutArm);
    target.fillRect(box, Qt::black);
    target.setPen(Qt::white);
    target.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
    target.restore();
}

// document/WaveDispPainter.cpp — one picture of a pane with a QPainter, in this order:
// background and selection, time axis, amplitude-label column, grid, the waveform of each
// channel (a polyline through single samples, peak bars once values summarise several samples),
// the shading of a channel excluded from processing, and the markers; and the amplitude labels'
// texts (samples at the file's depth, dB below full scale, or percent).
#include "WaveDispPainter.h"

#include "WaveDisp.h"

#include "platform/ui/ColorRef.h"
#include "platform/ui/MemDC.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// clang-format off
constexpr COLORREF kGridColour        = 0xA4A4A4;
// COLORREF holds red in its low byte, so 0x0000FF is red, 0x0040FF is an orange red and 0xFF0000
// below is blue.
constexpr COLORREF kMarkerLineColour  = 0x0000FF;
constexpr COLORREF kMarkerFlagColour  = 0x0040FF;
constexpr COLORREF kInactiveBack      = 0x808080;
constexpr COLORREF kInactiveSelection = 0xC0C0C0;
constexpr COLORREF kEmptyPane         = 0xC0C0C0;
constexpr COLORREF kExcludedChannel   = 0x808080;
constexpr COLORREF kLabelColumn       = 0xCAD3D7;
constexpr COLORREF kPositionText      = 0xFF0000;
// clang-format on

// Each channel raised by `amount`, unless that channel would pass 255.
COLORREF Lighten(COLORREF c, int amount)
{
    COLORREF out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int channel = int((c >> shift) & 0xFF);
        // Skipping instead of clamping can reorder channels: with an amount of 50, a channel at
        // 205 becomes 255, while one at 206 stays at 206.
        if (channel + amount <= 255) channel += amount;
        out |= COLORREF(channel) << shift;
    }
    return out;
}

QFont PaneFont(int tenths)
{
    QFont font(QStringLiteral("Arial"));
    // Sizes are kept in tenths of a point, so 85 gives 8.5 points.
    font.setPointSizeF(tenths / 10.0);
    return font;
}

QRect ToQRect(const PaneRect& r)
{
    // An inverted rectangle becomes an empty one here, so Qt is not handed a negative size.
    return QRect(r.left, r.top, std::max(r.Width(), 0), std::max(r.Height(), 0));
}

}  // namespace

// State of a single draw. It holds references to the owner, pane and painter, so it must not
// outlive the Draw call that creates it. The strip sizes it works out are written back to the
// owner, because AmplitudeLabelSteps and the other owner methods outlive it.
class CWaveDispPainter::Picture {
public:
    Picture(CWaveDispPainter& owner, QPainter& painter, bool active)
        : m_owner(owner),
          m_pane(owner.m_pane),
          m_p(painter),
          m_active(active),
          m_font(PaneFont(owner.m_nFontSize)),
          m_metrics(m_font)
    {
    }

    void Draw();

private:
    int LineHeight() const { return m_metrics.height() + m_metrics.leading(); }
    // A marker flag's body height; its tip reaches 1.5 times that above the plot's bottom.
    int FlagHeight() const { return std::max(m_metrics.height(), 4); }
    bool AnyMarkerInView() const;
    void DrawTimeAxisStrip();
    void DrawLabelColumn();
    void DrawSelection();
    void DrawPositionTexts();
    void DrawTimeAxisLabels();
    void DrawSpectrogram();
    void DrawGrid();
    void DrawChannels();
    void DrawChannel(int H, int centre, int F, int channel);
    void DrawAmplitudeScale(int centre, int H, const QString& channelName);
    void DrawMarkers();

    CWaveDispPainter& m_owner;
    CWaveDisp& m_pane;
    QPainter& m_p;
    bool m_active;
    QFont m_font;
    // Built from m_font in the constructor, so it must stay declared after it: members are
    // initialised in declaration order.
    QFontMetrics m_metrics;
    // What is left for the wave: it starts as the whole display rectangle, then loses the time
    // axis at the bottom and the label column on the left.
    PaneRect m_plot;
};

// Options ------------------------------------------------------------------------------------

void CWaveDispPainter::SetColors(COLORREF highlight, COLORREF background, COLORREF waveform)
{
    m_colors = {highlight, background, waveform};
}

void CWaveDispPainter::SetShowTimeAxis(bool on)
{
    m_bShowTimeAxis = on;
    MeasureStrips();
}

void CWaveDispPainter::SetFontSize(int tenths)
{
    // Accepts 4.1 to 499.9 points; a value outside that keeps the old size, and the strips are
    // measured again either way.
    if (tenths > 40 && tenths <= 4999) m_nFontSize = tenths;
    MeasureStrips();
}

void CWaveDispPainter::SetAmplitudeLabels(bool on, int format)
{
    m_bAmpLabels = on;
    // 0 shows sample values, 1 decibels and 2 percent; another number falls back to 0.
    m_nAmpFormat = format > 2 || format < 0 ? 0 : format;
    MeasureStrips();
}

void CWaveDispPainter::MeasureStrips()
{
    // Text metrics need the GUI; without it the strips stay as they are until a draw.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    // These formulas repeat those of DrawTimeAxisStrip and DrawLabelColumn. Change them together,
    // or the strip sizes will jump at the next draw.
    const QFontMetrics metrics(PaneFont(m_nFontSize));
    m_nTimeAxisHeight = m_bShowTimeAxis ? metrics.height() + metrics.leading() : 0;
    m_nLabelWidth = m_bAmpLabels ? int(metrics.averageCharWidth() * 6.5) : 0;
}

// Drawing ------------------------------------------------------------------------------------

void CWaveDispPainter::Draw(QPainter& painter, bool active)
{
    Picture(*this, painter, active).Draw();
}

void CWaveDisp::Draw(QPainter& painter, bool active)
{
    if (!m_bDrawing) return;
    // Clear sets the length to 1, and AttachBuffer raises an empty wave's length to 1, so both
    // cases end in the plain grey pane.
    if (m_nLength < 2 || !m_pBuffer || m_strFileName.isEmpty()) {
        painter.fillRect(ToQRect(m_rect), ColorFromRef(kEmptyPane));
        return;
    }
    m_painter.Draw(painter, active);
}

void CWaveDispPainter::Picture::Draw()
{
    // The steps below leave pens, brushes and the font changed; save and restore keep that from
    // the caller's painter.
    m_p.save();
    m_p.setFont(m_font);
    m_p.setRenderHint(QPainter::Antialiasing, false);
    m_plot = m_pane.GetDisplayRect();
    // The strip comes first, so its box spans the full width and the label column ends above it.
    // Both must run before the other steps, which read the reduced m_plot.
    DrawTimeAxisStrip();
    DrawLabelColumn();
    if (!m_pane.IsSpectrogramMode()) {
        // Fills the whole plot, so it has to come before the texts, time lines, grid and waveform,
        // which it would otherwise wipe out.
        DrawSelection();
        DrawPositionTexts();
    }
    DrawTimeAxisLabels();
    if (m_pane.IsSpectrogramMode()) {
        DrawSpectrogram();
    } else {
        DrawGrid();
        DrawChannels();
    }
    // Last, so that flags and their lines lie on top of the waveform or spectrogram.
    DrawMarkers();
    m_p.restore();
}

void CWaveDispPainter::Picture::DrawTimeAxisStrip()
{
    // Reset first, so that a hidden axis leaves a height of 0 for later readers.
    m_owner.m_nTimeAxisHeight = 0;
    if (!m_owner.m_bShowTimeAxis) return;
    const int height = LineHeight();
    m_owner.m_nTimeAxisHeight = height;
    m_plot.bottom -= height;
    m_p.setPen(Qt::black);
    m_p.setBrush(Qt::white);
    // With a one-pixel pen, drawRect covers one pixel more than the size given: a strip 100 wide
    // at x 0 passes 99 and fills columns 0 to 99.
    m_p.drawRect(m_plot.left, m_plot.bottom, m_plot.Width() - 1, height - 1);
}

void CWaveDispPainter::Picture::DrawLabelColumn()
{
    m_owner.m_nLabelWidth = 0;
    if (!m_owner.m_bAmpLabels) return;
    const int width = int(m_metrics.averageCharWidth() * 6.5);
    m_owner.m_nLabelWidth = width;
    // With an average character width of 6, the column is 39 pixels wide.
    m_p.fillRect(m_plot.left, m_plot.top, width, m_plot.Height(), ColorFromRef(kLabelColumn));
    m_p.setPen(Qt::white);
    const int x = m_plot.left + width - 2;
    m_p.drawLine(x, m_plot.top, x, m_plot.bottom - 1);
    m_plot.left += width;
}

void CWaveDispPainter::Picture::DrawSelection()
{
    const COLORREF back = m_active ? m_owner.m_colors.background : kInactiveBack;
    const COLORREF selection = m_active ? m_owner.m_colors.highlight : kInactiveSelection;
    m_p.fillRect(ToQRect(m_plot), ColorFromRef(back));
    const int x1 = std::max(m_pane.PositionToX(m_pane.GetSelStart()), m_plot.left);
    int x2 = std::min(m_pane.PositionToX(m_pane.GetSelEnd()), m_plot.right);
    // An empty selection still shows as a one-pixel cursor: with both edges at x 120, x2 becomes
    // 121 and both black lines fall on column 120. A selection outside the view leaves x2 below x1
    // and draws nothing.
    if (x2 == x1) ++x2;
    if (x2 <= x1) return;
    m_p.fillRect(x1, m_plot.top, x2 - x1, m_plot.Height(), ColorFromRef(selection));
    m_p.setPen(Qt::black);
    m_p.drawLine(x1, m_plot.top, x1, m_plot.bottom - 1);
    m_p.drawLine(x2 - 1, m_plot.top, x2 - 1, m_plot.bottom - 1);
}

void CWaveDispPainter::Picture::DrawPositionTexts()
{
    m_p.setPen(ColorFromRef(kPositionText));
    const QRect plot = ToQRect(m_plot);
    // With the time axis shown, its first and last labels already give the ends of the view.
    if (!m_owner.m_bShowTimeAxis) {
        m_p.drawText(plot, Qt::AlignRight | Qt::AlignBottom,
                     m_pane.Text().FormatPosition(m_pane.GetVisibleEnd()));
        m_p.drawText(plot, Qt::AlignLeft | Qt::AlignTop,
                     m_pane.Text().FormatPosition(m_pane.GetVisibleStart()));
    }
    QString text;
    // Each edge is compared with one end of the view: a selection covering the whole view gives no
    // text, while one lying wholly to the right still reports its start.
    if (m_pane.GetVisibleStart() < m_pane.GetSelStart())
        text = QStringLiteral("Start=") + m_pane.Text().FormatPosition(m_pane.GetSelStart());
    if (m_pane.GetSelEnd() < m_pane.GetVisibleEnd())
        text += QStringLiteral("   Stop=") + m_pane.Text().FormatPosition(m_pane.GetSelEnd());
    if (text.isEmpty()) return;
    // Marker flags stand on the plot's bottom edge: with any in view the readout stands above
    // their tips, so that no flag covers it.
    QRect readout = plot;
    // For a flag height of 14, the tip is 21 rows above m_plot.bottom and the text's lowest row 23
    // above it, because QRect's bottom() is already the last row inside.
    if (AnyMarkerInView()) readout.setBottom(plot.bottom() - int(1.5 * FlagHeight()) - 1);
    m_p.drawText(readout, Qt::AlignHCenter | Qt::AlignBottom, text);
}

bool CWaveDispPainter::Picture::AnyMarkerInView() const
{
    const CMarkerSet& markers = m_pane.Markers();
    for (int i = 0; i < markers.GetMarkerCount(); ++i) {
        const uint32_t position = markers.GetMarkerPosition(i);
        // Both ends count as in view, exactly as in DrawMarkers. The two tests must agree, or the
        // readout would move for a flag that is not drawn, or be covered by one that is.
        if (position >= m_pane.GetVisibleStart() && position <= m_pane.GetVisibleEnd()) return true;
    }
    return false;
}

void CWaveDispPainter::Picture::DrawTimeAxisLabels()
{
    if (!m_owner.m_bShowTimeAxis) return;
    // Set by DrawTimeAxisStrip earlier in this same draw.
    const int height = m_owner.m_nTimeAxisHeight;
    const QRect strip(m_plot.left, m_plot.bottom, m_plot.Width(), height);
    m_p.setPen(Qt::black);
    const QString first = m_pane.Text().FormatPosition(m_pane.XToPosition(m_plot.left));
    const QString last = m_pane.Text().FormatPosition(m_pane.XToPosition(m_plot.right));
    m_p.drawText(strip, Qt::AlignLeft | Qt::AlignVCenter, first);
    // A frame count grows along the axis ("0" ... "132300"): every label's cell is as wide as the
    // widest, the last, or the labels between are cut to the first one's width.
    const int W = std::max(m_metrics.horizontalAdvance(first), m_metrics.horizontalAdvance(last));
    // Room left between the two end labels once each has taken W pixels.
    const int free = m_plot.right - (2 * W + m_plot.left);
    if (W > 0 && W < free) {
        int a = free;
        // Takes the largest number of parts, up to five, whose spacing exceeds one and a half
        // label widths. For a plot from 0 to 600 with W = 60, free is 480 and 480 / 5 = 96 passes
        // the limit of 90, so labels stand at 156, 252 and 348.
        for (int k = 5; k >= 1; --k)
            if (free / k > W * 3 / 2) {
                a = free / k;
                break;
            }
        QPen dotted(ColorFromRef(kGridColour), 1, Qt::DotLine);
        // The step is above zero because free is larger than W, so the loop ends. When no division
        // was wide enough, the step is all of free and no label is drawn between the ends.
        for (int x = m_plot.left + W + a; x < m_plot.right - W - a; x += a) {
            const QString label = m_pane.Text().FormatPosition(m_pane.XToPosition(x));
            m_p.setPen(Qt::black);
            m_p.drawText(QRect(x - W, m_plot.bottom, 2 * W, height), Qt::AlignCenter, label);
            m_p.setPen(dotted);
            m_p.drawLine(x, m_plot.bottom, x, m_plot.top);
        }
    }
    m_p.setPen(Qt::black);
    m_p.drawText(strip, Qt::AlignRight | Qt::AlignVCenter, last);
}

void CWaveDispPainter::Picture::DrawSpectrogram()
{
    const PaneRect& r = m_plot;
    CSpectrogramRenderer& spectrogram = m_pane.Spectrogram();
    // SetVisibleRange marks the spectrogram stale in this mode, so a changed range leads to a
    // computation and not a mere redraw.
    if (spectrogram.IsSpectrogramStale())
        spectrogram.ComputeSpectrogram(m_p, r.left, r.top, r.right, r.bottom);
    else
        spectrogram.RedrawSpectrogram(m_p, r.left, r.top, r.right, r.bottom);
    if (CMemDC::IsPrinting(m_p)) {
        m_p.setPen(Qt::black);
        // DrawTimeAxisStrip sets a white brush; with a brush still set, the frame would be filled
        // and hide the picture.
        m_p.setBrush(Qt::NoBrush);
        m_p.drawRect(r.left, r.top, r.Width() - 1, r.Height() - 1);
    }
    if (spectrogram.HasFrequencyLabels()) spectrogram.DrawFrequencyLabels(m_p, m_plot);
}

void CWaveDispPainter::Picture::DrawGrid()
{
    const int h = m_plot.Height();
    m_p.setPen(QPen(ColorFromRef(kGridColour), 1, Qt::DotLine));
    // Lines at eighths of the height. The fourth lies under the solid middle line; in stereo the
    // second and sixth are the channel centres, for instance 100 and 300 below the top for a
    // height of 400.
    for (int k = 1; k <= 7; ++k) {
        const int y = m_plot.top + k * h / 8;
        m_p.drawLine(m_plot.left, y, m_plot.right - 1, y);
    }
    m_p.setPen(QPen(ColorFromRef(kGridColour), 1, Qt::SolidLine));
    m_p.drawLine(m_plot.left, m_plot.top + h / 2, m_plot.right - 1, m_plot.top + h / 2);
}

void CWaveDispPainter::Picture::DrawChannels()
{
    const int h = m_plot.Height();
    // Positions are byte offsets into the wave data, hence the division.
    const uint32_t visibleSamples = (m_pane.GetVisibleEnd() - m_pane.GetVisibleStart()) /
                                    uint32_t(m_pane.Format().GetBytesPerSample());
    // Counts interleaved values of both channels, not frames. Taking the smaller of the two counts
    // keeps DrawChannel inside the values held, and a negative count becomes 0.
    const int F = int(
        std::min<uint32_t>(uint32_t(std::max(m_pane.Values().GetValueCount(), 0)), visibleSamples));
    const QPen centrePen(ColorFromRef(kGridColour), 1, Qt::SolidLine);
    if (m_pane.Format().GetChannels() == 2) {
        // Half the height of one channel's band, a quarter of the plot. It is at least 1 because
        // the scaling code divides by it.
        const int H = std::max(h / 4, 1);
        const int upper = m_plot.top + H, lower = m_plot.top + 3 * h / 4;
        DrawAmplitudeScale(upper, H, QStringLiteral("L"));
        DrawAmplitudeScale(lower, H, QStringLiteral("R"));
        // The centre line of the channel left out, or -1 for none. The grey band is filled before
        // the waveforms, so the excluded channel's shape stays visible on it.
        const int excluded = g_bLeftOnly ? lower : g_bRightOnly ? upper : -1;
        if (excluded >= 0)
            m_p.fillRect(m_plot.left, excluded - H, m_plot.Width(), 2 * H,
                         ColorFromRef(kExcludedChannel));
        for (int channel = 0; channel < 2; ++channel) {
            const int centre = channel == 0 ? upper : lower;
            m_p.setPen(centrePen);
            m_p.drawLine(m_plot.left, centre, m_plot.right - 1, centre);
            DrawChannel(H, centre, F, channel);
        }
        return;
    }
    const int H = std::max(h / 2, 1);
    const int centre = m_plot.top + H;
    DrawAmplitudeScale(centre, H, QString());
    if (m_pane.Values().AreValuesReduced()) {
        m_p.setPen(m_owner.m_bAmpLabels ? QColor(Qt::black)
                                        : ColorFromRef(m_owner.m_colors.waveform));
        m_p.drawLine(m_plot.left, centre, m_plot.right - 1, centre);
    }
    DrawChannel(H, centre, F, 0);
}

void CWaveDispPainter::Picture::DrawChannel(int H, int centre, int F, int channel)
{
    if (F <= 0) return;
    const int channels = m_pane.Format().GetChannels();
    const int zoom = m_pane.GetVerticalZoom();
    // A positive offset moves the picture down by this many pixels: 500 at zoom 100 gives 10.
    // DrawAmplitudeScale uses the same formula for its zero mark, so the two must change together.
    const int o = m_pane.GetVerticalOffset() * zoom / 5000;
    // Zoom 100 maps full scale to the band's edge: for H = 100, d is 32767, and a sample of 32767
    // * 100 / d reaches 100 pixels. Larger zooms overshoot and are clamped to the band.
    const int d = std::max(3276700 / H, 1);
    const int left = m_plot.left, width = m_plot.Width();
    const auto clampH = [H](int v) { return std::clamp(v, -H, H); };
    // j counts frames and F counts values, hence the factor for channels: with F = 200, two
    // channels and a width of 400, frame 50 lands in the middle at 200. The 64-bit product keeps
    // long views from overflowing.
    const auto xOf = [&](int j) { return left + int(int64_t(j) * channels * width / F); };
    const std::vector<int16_t>& values = m_pane.Values().DisplayValues();
    const QColor waveform = ColorFromRef(m_owner.m_colors.waveform);

    if (!m_pane.Values().AreValuesReduced()) {
        m_p.setPen(waveform);
        m_p.setBrush(Qt::NoBrush);
        // Frame 0 also lies at the left edge, so the first segment is a vertical stroke from the
        // centre to the first sample.
        QPoint previous(left, centre);
        for (int j = 0; j * channels + channel < F; ++j) {
            const int v = values[size_t(j * channels + channel)];
            const QPoint point(xOf(j), centre - clampH(v * zoom / d - o));
            m_p.drawLine(previous, point);
            // Few enough samples to mark one by one. F includes both channels, so in stereo the
            // circles appear below 50 frames.
            if (F < 100) m_p.drawEllipse(point.x() - 3, point.y() - 3, 6, 6);
            previous = point;
        }
        return;
    }
    const QColor inner = ColorFromRef(Lighten(m_owner.m_colors.waveform, 50));
    // Means that no bar has been drawn yet; it is tested before the subtraction below, which would
    // overflow with it.
    int previousX = INT32_MIN;
    for (int j = 0; j * channels + channel < F; ++j) {
        // A reduced value is a peak, drawn as a bar reaching p pixels to both sides of the shifted
        // zero line, with its middle third in the lighter colour.
        const int p = values[size_t(j * channels + channel)] * zoom / d;
        const int x = xOf(j);
        // When bars fall more than one column apart, each also fills the column to its left: after
        // a bar at 8, one at 10 covers 10 and 9, leaving no gap.
        const bool widen = previousX != INT32_MIN && x - previousX > 1;
        for (int column : {x, x - 1}) {
            if (column == x - 1 && !widen) break;
            m_p.setPen(waveform);
            m_p.drawLine(column, centre + clampH(o + p), column, centre + clampH(o - p));
            m_p.setPen(inner);
            m_p.drawLine(column, centre + clampH(o + p / 3), column, centre + clampH(o - p / 3));
        }
        previousX = x;
    }
}

void CWaveDispPainter::Picture::DrawAmplitudeScale(int centre, int H, const QString& channelName)
{
    if (!m_owner.m_bAmpLabels) return;
    const int labelWidth = m_owner.m_nLabelWidth;
    // m_plot.left has already moved past the label column, so the column's own left edge is taken
    // from the pane.
    const int left = m_pane.GetDisplayRect().left;
    const int zoom = m_pane.GetVerticalZoom();
    const int zeroY = centre + std::clamp(m_pane.GetVerticalOffset() * zoom / 5000, -H, H);
    m_p.setPen(Qt::black);
    m_p.drawLine(left, zeroY, left + labelWidth / 4, zeroY);
    m_p.setPen(Qt::white);
    m_p.drawLine(left, zeroY + 1, left + labelWidth / 4, zeroY + 1);

    const int lineHeight = LineHeight();
    if (!channelName.isEmpty()) {
        const QRect box(left + 2, centre - lineHeight - 1,
                        m_metrics.horizontalAdvance(channelName) + 4, lineHeight);
        m_p.setPen(Qt::black);
        m_p.setBrush(Qt::white);
        m_p.drawRect(box);
        m_p.drawText(box, Qt::AlignCenter, channelName);
        m_p.setBrush(Qt::NoBrush);
    }
    // Asks for as many steps as fit at about two text lines each: H = 100 with a text height of 14
    // and no leading gives 100 / 32 = 3. A band too low for one step gives 0, which leaves just
    // the centre label.
    const int n = m_owner.AmplitudeLabelSteps(
        centre, H, H / std::max(2 * m_metrics.height() + m_metrics.leading() + 4, 1));
    const int e = lineHeight / 2;
    // y decides the level printed and textTop where it stands; they are separate because the
    // outermost texts are shifted.
    const auto label = [&](int y, int textTop) {
        m_p.drawText(QRect(left, textTop, labelWidth - 3, lineHeight),
                     Qt::AlignRight | Qt::AlignVCenter, m_owner.FormatAmplitude(y, centre, H));
    };
    m_p.setPen(Qt::black);
    label(centre, centre - e);
    for (int k = 1; k <= n; ++k) {
        const int below = centre + k * H / n, above = centre - k * H / n;
        // Inner labels are centred on their level, but the outermost are pushed inward so that
        // they stay inside the band and do not run into the other channel's.
        label(below, k == n ? below - lineHeight : below - e);
        label(above, k == n ? above : above - e);
    }
}

void CWaveDispPainter::Picture::DrawMarkers()
{
    const CWaveDisp& pane = m_pane;
    const CMarkerSet& markers = pane.Markers();
    const int W = std::max(m_metrics.horizontalAdvance(QStringLiteral("99")), 4);
    const int H = FlagHeight();
    const int bottom = m_plot.bottom;
    for (int i = 0; i < markers.GetMarkerCount(); ++i) {
        const uint32_t position = markers.GetMarkerPosition(i);
        if (position < pane.GetVisibleStart() || position > pane.GetVisibleEnd()) continue;
        const int x = pane.PositionToX(position);
        const QColor fill =
            i == markers.GetSelectedMarker() ? QColor(Qt::black) : ColorFromRef(kMarkerFlagColour);
        m_p.setPen(ColorFromRef(kMarkerLineColour));
        // Stops at the flag's shoulders; the polygon drawn next covers the part below the tip.
        m_p.drawLine(x, m_plot.top, x, bottom - H);
        QPolygon flag;
        flag << QPoint(x, bottom - int(1.5 * H)) << QPoint(x - W / 2, bottom - H)
             << QPoint(x - W / 2, bottom - 1) << QPoint(x + W / 2, bottom - 1)
             << QPoint(x + W / 2, bottom - H);
        m_p.setPen(Qt::black);
        m_p.setBrush(fill);
        m_p.drawPolygon(flag);
        const QString label = markers.GetMarkerLabel(i);
        const int labelWidth = m_metrics.horizontalAdvance(label);
        // A label too wide for the flag gets a box of the flag's colour behind it, or its white
        // text would run out over the waveform.
        if (labelWidth > W - 4)
            m_p.fillRect(x - (labelWidth + 4) / 2, bottom - H, labelWidth + 4, H, fill);
        m_p.setPen(Qt::white);
        m_p.drawText(QRect(x - labelWidth / 2 - 2, bottom - H, labelWidth + 4, H),
                     Qt::AlignHCenter | Qt::AlignBottom, label);
        m_p.setBrush(Qt::NoBrush);
    }
}

// Amplitude labels ----------------------------------------------------------------------------

int CWaveDispPainter::ScaleToFileBits(int value) const
{
    // Levels come in on a 24-bit scale: 8388607 becomes 127 for 8-bit files and 32767 for 16-bit
    // ones.
    if (m_pane.Format().GetBitsPerSample() == 8) return value >> 16;
    if (m_pane.Format().GetBitsPerSample() == 16) return value >> 8;
    return value;
}

QString CWaveDispPainter::FormatAmplitude(int y, int centre, int halfHeight) const
{
    const double fullScale = double(CWaveDisp::kFullScale);
    int level = int(m_pane.AmplitudeAt(y, centre, halfHeight));
    switch (m_nAmpFormat) {
        case 1: {
            // The logarithm of zero is minus infinity, so silence gets its own text.
            if (level == 0) return QStringLiteral("Inf ");
            QString text =
                QString::asprintf("%5.1f ", 20.0 * std::log10(std::abs(double(level)) / fullScale));
            // A level just below full scale, such as -0.04 dB, would print as minus zero.
            if (text == QLatin1String(" -0.0 ")) text = QStringLiteral(" 0.0 ");
            return text;
        }
        case 2:
            return QString::asprintf("%d%% ", int(level * 100.0 / fullScale));
        default:
            break;
    }
    level = ScaleToFileBits(level);
    const int magnitude = std::abs(level);
    // The limits apply after scaling to the file's depth, and whole divisions cut off the rest:
    // 8388607 prints as 8M, 32767 as 32k, and 5000 as 5.0k with one decimal.
    if (magnitude > 999999) return QString::asprintf("%dM ", level / 1000000);
    if (magnitude > 9999) return QString::asprintf("%dk ", level / 1000);
    if (magnitude > 999) return QString::asprintf("%5.1fk ", level / 1000.0);
    return QString::asprintf("%d ", level);
}

int CWaveDispPainter::AmplitudeLabelSteps(int centre, int halfHeight, int wanted) const
{
    // Tells whether two neighbouring labels would read the same. It walks from the centre to the
    // upper edge at the same heights as DrawAmplitudeScale's upper labels.
    const auto repeats = [&](int steps) {
        QString previous = FormatAmplitude(centre, centre, halfHeight);
        for (int k = 1; k <= steps; ++k) {
            QString text = FormatAmplitude(centre - k * halfHeight / steps, centre, halfHeight);
            if (text == previous) return true;
            previous = std::move(text);
        }
        return false;
    };
    // Drops steps until neighbouring texts differ. If the upper edge stands for 2.5 percent, three
    // steps would begin 0%, 0%, so two are used: 0%, 1%, 2%. A wanted count of 0 or 1 is returned
    // untested.
    int steps = wanted;
    while (steps > 1 && repeats(steps)) --steps;
    return steps;
}

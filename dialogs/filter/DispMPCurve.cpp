// dialogs/filter/DispMPCurve.cpp — the multipoint gain curve editor.
#include "DispMPCurve.h"

#include "platform/controls/ScrollCodes.h"

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Indexed by trace slot: SetTrace1 draws in red, SetTrace2 in blue, SetTrace3 in green.
const QColor kTraceColors[3] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 128, 0)};
const QColor kMarkerColor(0x44, 0xB0, 0x24);
const QColor kPointFill(0x80, 0x80, 0xFF);

// The format must consume exactly one double. Text beyond 63 characters is cut off by snprintf
// rather than overrunning the buffer.
QString Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

// The text scales with the control: a height of 360 gives 20-pixel letters. Layout, LevelLabels
// and Paint must all pass the same height, or the room reserved for the labels no longer fits the
// text drawn. The minimum of 1 is there because Qt rejects a pixel size of 0.
QFont LabelFont(int rectHeight)
{
    QFont font("Arial");
    font.setWeight(QFont::Light);
    font.setPixelSize(std::max(1, rectHeight / 18));
    return font;
}

}  // namespace

CDispMPCurve::CDispMPCurve() : m_points(11) {}

// Depends on the ticks, height and maps that the last Layout stored. Before the first Layout the
// tick list is empty, and so is the result.
std::vector<AxisLabel> CDispMPCurve::LevelLabels() const
{
    std::vector<AxisLabel> labels;
    const CAxisLabels axis(QFontMetrics(LabelFont(m_layoutHeight)));
    for (const AxisTick& tick : m_levelTicks)
        labels.push_back(axis.Left(tick.text, X(m_dViewMin), Y(tick.value)));
    return labels;
}

int CDispMPCurve::Create(int bins, QScrollBar* frequencyBar, QScrollBar* levelBar, double minimum,
                         double maximum, double top, double bottom)
{
    // The bars are stored before the ranges are set, because both range setters also configure
    // whichever bar is present.
    m_frequencyBar = frequencyBar;
    m_levelBar = levelBar;
    SetFrequencyRange(minimum, maximum, bins);
    SetLevelRange(top, bottom);
    return 0;
}

// Also resets the view to the full frequency range. The maximum and the bin count are stored
// before SetMinFrequency runs, since it derives the bin width from them; at least one bin keeps
// that division valid.
void CDispMPCurve::SetFrequencyRange(double minimum, double maximum, int bins)
{
    m_dFullMax = m_dViewMax = maximum;
    m_nBins = std::max(bins, 1);
    SetMinFrequency(minimum);
    if (m_frequencyBar) {
        // The bar counts hundredths of a decade, so a view from 10 to 22050 Hz gives the range 100
        // to 434.
        m_frequencyBar->setRange(int(100 * std::log10(m_dViewMin)), int(100 * std::log10(maximum)));
        m_frequencyBar->setPageStep(int(100 * std::log10(std::max(maximum - m_dFullMin, 1.0))));
    }
}

// Snaps the lower limit down to the start of a bin. With 1024 bins up to 22050 Hz a bin is about
// 21.53 Hz wide, so 100 Hz falls in bin 4 and the view starts at 86.13 Hz, while the full minimum
// becomes 86. The floor of 10 Hz keeps the logarithms of the axis defined.
void CDispMPCurve::SetMinFrequency(double frequency)
{
    const double binWidth = m_dFullMax / m_nBins;
    const double snapped = std::trunc(m_nBins * std::trunc(frequency) / m_dFullMax) * binWidth;
    m_dViewMin = std::max(snapped, 10.0);
    m_dFullMin = std::trunc(m_dViewMin);
}

void CDispMPCurve::SetLevelRange(double top, double bottom)
{
    m_dFullTop = m_dViewTop = top;
    m_dFullBottom = m_dViewBottom = bottom;
    if (m_levelBar) {
        // The level bar counts thousandths of the full dB span, so a page of 1000 means that
        // everything is visible.
        m_levelBar->setRange(0, 1000);
        m_levelBar->setPageStep(1000);
    }
}

void CDispMPCurve::SetView(double minimum, double maximum, double top, double bottom)
{
    // Tests the requested spans, so a reversed range is dropped as well and the old view stays.
    // The zoom and scroll methods other than ZoomFull rely on this check instead of making their
    // own.
    if (maximum - minimum < 1.0 || top - bottom < 1.0) return;
    m_dViewTop = std::min(top, m_dFullTop);
    m_dViewBottom = std::max(bottom, m_dFullBottom);
    m_dViewMax = std::min(maximum, m_dFullMax);
    m_dViewMin = std::max(minimum, m_dFullMin);
    UpdateScrollBars();
}

void CDispMPCurve::UpdateScrollBars()
{
    if (m_frequencyBar) {
        const int page = int(100 * (std::log10(m_dViewMax) - std::log10(m_dViewMin)));
        // Blocks the bar's signals while it follows the view, so that a change made here is not
        // reported back as a scroll by the user.
        const QSignalBlocker quiet(m_frequencyBar);
        m_frequencyBar->setPageStep(page);
        m_frequencyBar->setValue(int(100 * std::log10(m_dViewMin) - page / 2));
    }
    const double fullSpan = m_dFullTop - m_dFullBottom;
    if (m_levelBar && fullSpan > 0) {
        const QSignalBlocker quiet(m_levelBar);
        m_levelBar->setPageStep(int(1000 * (m_dViewTop - m_dViewBottom) / fullSpan));
        // The position is the distance of the view top below the full top. With a full range of 40
        // to -100 dB and a view of 5 to -65 dB, the page is 500 and the value 250.
        m_levelBar->setValue(int(1000 * (m_dFullTop - m_dViewTop) / fullSpan));
    }
}

void CDispMPCurve::ZoomToRect(int left, int top, int right, int bottom)
{
    // All four edges are read through the maps of the last Layout before the view changes. The
    // levels are cut toward zero to whole dB: 12.7 becomes 12 and -33.6 becomes -33.
    SetView(FrequencyAt(left), FrequencyAt(right), std::trunc(LevelAt(top)),
            std::trunc(LevelAt(bottom)));
}

// Trims both ends of each axis. For factor 2 on 10 to 22050 Hz and 40 to -100 dB, a is the square
// root of 22040, about 148, so some 74 Hz go at each end; d is 35, leaving 5 to -65 dB. A factor
// of 1 or less leaves no positive level span, and SetView then ignores the request.
void CDispMPCurve::Zoom(double factor)
{
    if (factor <= 0) return;
    const double a = std::pow(10.0, std::log10(std::max(m_dViewMax - m_dViewMin, 1.0)) / factor);
    const double d = (m_dViewTop - m_dViewBottom) / factor / 2;
    SetView(m_dViewMin + a / 2, m_dViewMax - a / 2, m_dViewTop - d, m_dViewBottom + d);
}

void CDispMPCurve::ZoomFull()
{
    // Copies the full limits directly instead of passing through SetView, so its minimum spans do
    // not apply here.
    m_dViewMax = m_dFullMax;
    m_dViewMin = m_dFullMin;
    m_dViewTop = m_dFullTop;
    m_dViewBottom = m_dFullBottom;
    if (m_frequencyBar)
        m_frequencyBar->setPageStep(int(100 * std::log10(std::max(m_dFullMax - m_dFullMin, 1.0))));
    if (m_levelBar) m_levelBar->setPageStep(1000);
}

// Pans in log frequency, keeping the width s in decades constant so that the curve keeps its
// horizontal scale. A line step right moves a quarter of the view: 100 to 1000 Hz becomes about
// 178 to 1778 Hz.
void CDispMPCurve::OnHScroll(int code, int position)
{
    const double logMin = std::log10(m_dViewMin), logMax = std::log10(m_dViewMax);
    const double fullLogMin = std::log10(m_dFullMin), fullLogMax = std::log10(m_dFullMax);
    const double s = logMax - logMin;
    const bool atStart = m_dViewMin <= m_dFullMin, atEnd = m_dViewMax >= m_dFullMax;
    double lo = logMin;
    switch (code) {
        case ScrollCode::kLineUp:
            if (atStart) return;
            lo -= s / 4;
            break;
        case ScrollCode::kLineDown:
            lo += s / 4;
            break;
        case ScrollCode::kPageUp:
            if (atStart) return;
            lo -= s;
            break;
        case ScrollCode::kPageDown:
            if (atEnd) return;
            lo += s;
            break;
        case ScrollCode::kThumbTrack: {
            const int rangeMin = m_frequencyBar ? m_frequencyBar->minimum() : 0;
            const int rangeMax = m_frequencyBar ? m_frequencyBar->maximum() : 1;
            // A bar without travel would make the division below divide by zero.
            if (rangeMax == rangeMin) return;
            // Bar travel maps linearly onto the logarithmic axis, so the middle of the bar is the
            // geometric mean of the full limits, not their arithmetic mean.
            lo = fullLogMin +
                 (fullLogMax - fullLogMin) * (position - rangeMin) / (rangeMax - rangeMin);
            break;
        }
        default:
            return;
    }
    double hi = lo + s;
    // At either end the window is pushed back inside as a whole. Clamping one edge alone would
    // shrink the view and turn a scroll into a zoom.
    if (lo < fullLogMin) {
        lo = fullLogMin;
        hi = fullLogMin + s;
    } else if (hi > fullLogMax) {
        hi = fullLogMax;
        lo = fullLogMax - s;
    }
    SetView(std::pow(10.0, lo), std::pow(10.0, hi), m_dViewTop, m_dViewBottom);
}

void CDispMPCurve::OnVScroll(int code, int position)
{
    double span = m_dViewTop - m_dViewBottom;
    // Replaces an empty span, which SetView would refuse as narrower than 1 dB.
    if (span == 0) span = 1;
    double top = m_dViewTop;
    switch (code) {
        case ScrollCode::kLineUp:
            top += span;
            break;
        case ScrollCode::kLineDown:
            top -= span / 4;
            break;
        case ScrollCode::kPageUp:
            top += span / 10;
            break;
        case ScrollCode::kPageDown:
            top -= span / 10;
            break;
        case ScrollCode::kThumbTrack: {
            const int rangeMin = m_levelBar ? m_levelBar->minimum() : 0;
            const int rangeMax = m_levelBar ? m_levelBar->maximum() : 1000;
            if (rangeMax == rangeMin) return;
            // Positions count downward from the full top, matching UpdateScrollBars: position 250
            // of 1000 over 40 to -100 dB puts the top at 5 dB.
            top = m_dFullTop - (m_dFullTop - m_dFullBottom) * position / (rangeMax - rangeMin);
            break;
        }
        default:
            return;
    }
    double bottom = top - span;
    // As in OnHScroll, the opposite edge is recomputed from the span so that the height of the
    // view survives the limit.
    if (top > m_dFullTop) {
        top = m_dFullTop;
        bottom = top - span;
    } else if (bottom < m_dFullBottom) {
        bottom = m_dFullBottom;
        top = bottom + span;
    }
    SetView(m_dViewMin, m_dViewMax, top, bottom);
}

void CDispMPCurve::SetPoints(const std::vector<CurvePoint>& points, int count)
{
    // A count larger than the vector is reduced to its size and a negative one to zero, so the
    // copy never reads past the end. A selection beyond the new points is dropped.
    const int n = std::clamp(count, 0, int(points.size()));
    m_points.assign(points.begin(), points.begin() + n);
    if (m_nSelected >= n) m_nSelected = -1;
}

void CDispMPCurve::InsertPointAt(int index, int x, int y)
{
    // The new point needs an existing predecessor, so an empty curve cannot get its first point
    // this way.
    if (index < 0 || index >= GetCount()) return;
    // The level is cut to whole dB before conversion: a click at -6.8 dB gives -6 dB, about half
    // of kUnity.
    const double level = LevelFromDb(int(std::trunc(LevelAt(y))));
    const CurvePoint point{BinOfFrequency(FrequencyAt(x)), level, level};
    m_points.insert(m_points.begin() + index + 1, point);
}

bool CDispMPCurve::DeletePoint(int index)
{
    if (index < 0 || index >= GetCount()) return false;
    m_points.erase(m_points.begin() + index);
    if (m_nSelected >= GetCount()) m_nSelected = -1;
    return true;
}

void CDispMPCurve::SetTrace(int index, int bins, const double* values)
{
    // Only the pointer is kept. The caller's array must stay alive, with at least that many
    // values, until the slot is replaced or set to null. The index is not checked.
    m_traces[index] = values;
    m_traceBins[index] = bins;
}

double CDispMPCurve::LevelFromDb(int db)
{
    return std::pow(10.0, db / 20.0) * kUnity;
}

double CDispMPCurve::LevelOfValue(double value)
{
    // The floor also catches zero and negative values, for which the logarithm has no finite
    // result.
    return value <= 1.0 ? kFloorDb : 20.0 * std::log10(value / kUnity);
}

double CDispMPCurve::LevelOf(const CurvePoint& point)
{
    return LevelOfValue((point.amp + point.amp2) / 2);
}

double CDispMPCurve::FrequencyOfBin(int bin) const
{
    return double(bin) * m_dFullMax / m_nBins;
}

int CDispMPCurve::BinOfFrequency(double hz) const
{
    // Truncates to the bin that contains the frequency. A round trip through whole Hz can lose a
    // bin: bin 4 of 1024 up to 22050 Hz starts at 86.13 Hz, and 86 Hz gives 3.99, hence bin 3.
    return m_dFullMax > 0 ? int(std::trunc(hz * m_nBins / m_dFullMax)) : 0;
}

int CDispMPCurve::X(double hz) const
{
    // The offset is the pixel of 1 Hz, where the logarithm is zero. Bin 0 therefore lands there,
    // left of the frame, since the view starts at 10 Hz or higher.
    return hz <= 0 ? int(m_dXOffset) : int(std::log10(hz) * m_dXScale + m_dXOffset);
}

int CDispMPCurve::Y(double db) const
{
    return int(db * m_dYScale + m_dYOffset);
}

double CDispMPCurve::FrequencyAt(int x) const
{
    return std::trunc(std::pow(10.0, (x - m_dXOffset) / m_dXScale));
}

double CDispMPCurve::LevelAt(int y) const
{
    return (y - m_dYOffset) / m_dYScale;
}

// Uses the maps of the last Layout. Both distances must be below kPick, so 7 pixels hit and 8
// miss; where points overlap, the one with the lowest index wins.
int CDispMPCurve::HitTest(int x, int y) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const CurvePoint& p = m_points[size_t(i)];
        if (std::abs(x - X(FrequencyOfBin(p.bin))) < kPick && std::abs(y - Y(LevelOf(p))) < kPick)
            return i;
    }
    return -1;
}

// The steps depend on each other: the font gives the ticks, the tick labels give the margins, and
// the margins give the plot edges on which both maps rest. Mouse handling reads the same maps, so
// it works on the last layout computed.
void CDispMPCurve::Layout(const QRect& rect)
{
    const QFontMetrics metrics(LabelFont(rect.height()));
    const CAxisLabels axis(metrics);
    m_layoutHeight = rect.height();
    m_levelTicks =
        axis.TicksAlong(m_dViewBottom, m_dViewTop, rect.height() - 2 * metrics.height(), false);
    const QMargins room = axis.Room(m_levelTicks, {});
    const int w = room.left() - 1, top = rect.top() + room.top();
    const int left = rect.left(), right = rect.right(), bottom = rect.bottom() + 1 - room.bottom();
    // The rectangle begins at the control's left edge and so includes the label strip; Paint
    // derives its narrower frame from X of the view minimum.
    m_plot = QRect(QPoint(left, top), QPoint(right + 1, bottom + 1));
    const double yTop = top, yBottom = bottom;
    const double levelSpan = m_dViewTop - m_dViewBottom;
    // The scale is negative because pixels grow downward. With the plot from y 20 to 300 and a
    // view of 40 to -100 dB, it is -2 and the offset 100, so 0 dB lies at y 100.
    m_dYScale = (yTop - yBottom) / (levelSpan != 0 ? levelSpan : 1.0);
    m_dYOffset = yBottom - m_dViewBottom * m_dYScale;
    const double xLeft = left + w + 1, xRight = right - 1;
    const double logSpan = std::log10(m_dViewMax) - std::log10(m_dViewMin);
    // Pixels per decade. From x 50 to 350 over 10 to 10000 Hz this is 100, the offset becomes -50,
    // and 1000 Hz lies at x 250.
    m_dXScale = (xRight - xLeft) / (logSpan > 0 ? logSpan : 1.0);
    m_dXOffset = xLeft - std::log10(m_dViewMin) * m_dXScale;
}

void CDispMPCurve::Paint(QPainter& painter, const QRect& rect)
{
    // Must come first: everything drawn below reads the maps and ticks it computes.
    Layout(rect);
    painter.save();
    painter.setFont(LabelFont(rect.height()));
    const QFontMetrics metrics = painter.fontMetrics();
    const int h = metrics.height();
    painter.fillRect(rect, m_background);
    const QRect frame(QPoint(X(m_dViewMin), m_plot.top()), m_plot.bottomRight());
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(frame);
    DrawGrid(painter, h);
    // Clipping starts only after the grid, whose labels lie outside the frame. From here on,
    // traces, markers and points beyond the view are cut at the frame.
    painter.setClipRect(frame);
    DrawTraces(painter);
    for (double marker : m_dMarker) {
        if (marker < 0) continue;
        painter.setPen(QPen(kMarkerColor, 2));
        painter.drawLine(X(marker), Y(m_dViewBottom), X(marker), Y(m_dViewTop));
    }
    DrawCurve(painter);
    painter.setClipping(false);
    if (m_bBanding) {
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(RubberBand());
    }
    painter.restore();
}

void CDispMPCurve::DrawGrid(QPainter& painter, int textHeight) const
{
    const int xMin = X(m_dViewMin), xMax = X(m_dViewMax);
    const int textWidth = painter.fontMetrics().horizontalAdvance("00.00");
    for (const AxisTick& tick : m_levelTicks) {
        const int y = Y(tick.value);
        // Ticks on the frame's top or bottom edge get no dotted line.
        if (y > m_plot.top() && y < m_plot.bottom()) {
            painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter.drawLine(xMin, y, xMax, y);
        }
    }
    painter.setPen(Qt::black);
    CAxisLabels::Draw(painter, LevelLabels());
    auto hzLabel = [](double hz) {
        return hz >= 10000 ? Format("%6.0fkHz", hz / 1000).trimmed()
                           : Format("%6.0fHz", hz).trimmed();
    };
    const int labelTop = Y(m_dViewBottom) + CAxisLabels::kGap;
    painter.drawText(QRect(xMin, labelTop, 6 * textWidth, textHeight), Qt::AlignLeft | Qt::AlignTop,
                     Format("%6.0fHz", m_dViewMin).trimmed());
    const int labelWidth = painter.fontMetrics().horizontalAdvance("123.4Hz");
    int lastX = xMin;
    // Rounding outward covers partly visible decades. For 10 to 22050 Hz the loop runs from 10 to
    // 100000 Hz, and the test on f drops the lines outside the view.
    const int firstDecade = int(std::floor(std::log10(m_dViewMin)));
    const int lastDecade = int(std::ceil(std::log10(m_dViewMax)));
    for (int p = firstDecade; p <= lastDecade; ++p) {
        const double decade = std::pow(10.0, p);
        const int x = X(decade);
        // A decade is labelled only if it clears the label before it and the space kept at the
        // right for the maximum. Without this the texts would overlap in a narrow control.
        if (x > m_plot.left() && x < xMax - 2 * labelWidth && x > lastX + labelWidth) {
            painter.drawText(QRect(x - labelWidth, labelTop, 2 * labelWidth, textHeight),
                             Qt::AlignHCenter | Qt::AlignTop, hzLabel(decade));
            lastX = x;
        }
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        for (int k = 1; k <= 10; ++k) {
            const double f = k * decade;
            if (f > m_dViewMin && f <= m_dViewMax)
                painter.drawLine(X(f), Y(m_dViewTop), X(f), Y(m_dViewBottom));
        }
        painter.setPen(Qt::black);
    }
    painter.drawText(QRect(xMax - 3 * labelWidth, labelTop, 3 * labelWidth, textHeight),
                     Qt::AlignRight | Qt::AlignTop, hzLabel(m_dViewMax));
    // SetSelected stores any index unchecked, so the range is tested before use.
    if (m_nSelected >= 0 && m_nSelected < GetCount()) {
        const CurvePoint& p = m_points[size_t(m_nSelected)];
        char text[64];
        // The readout shows the left gain alone, while the curve is plotted at the mean of both,
        // so the two differ for a point with unequal gains.
        std::snprintf(text, sizeof text, "%5.1fdB, %6.0fHz", LevelOfValue(p.amp),
                      FrequencyOfBin(p.bin));
        const QString readout = QString::fromLatin1(text);
        const int width = painter.fontMetrics().horizontalAdvance(readout);
        const QRect box(m_plot.right() - 4 - width, m_plot.top() + 3, width, textHeight);
        painter.fillRect(box, Qt::white);
        painter.drawText(box, Qt::AlignRight | Qt::AlignTop, readout);
    }
}

void CDispMPCurve::DrawTraces(QPainter& painter) const
{
    for (int t = 0; t < 3; ++t) {
        const double* values = m_traces[t];
        const int bins = std::min(m_traceBins[t], m_nBins);
        // At least two values are needed because values[1] supplies the level at the left edge.
        // Bin 0 is 0 Hz and has no place on a logarithmic axis.
        if (values == nullptr || bins < 2) continue;
        QPolygon line;
        line << QPoint(X(m_dViewMin), Y(LevelOfValue(values[1])));
        // The first bin above the view's start: at 1000 Hz with 1024 bins up to 22050 Hz, 46.4 is
        // cut to 46 and drawing begins at bin 47.
        const int first = int(std::trunc(std::trunc(m_dViewMin) * m_nBins / m_dFullMax)) + 1;
        for (int i = std::max(first, 1); i < bins; ++i)
            line << QPoint(X(FrequencyOfBin(i)), Y(LevelOfValue(values[i])));
        painter.setPen(kTraceColors[t]);
        painter.drawPolyline(line);
    }
}

void CDispMPCurve::DrawCurve(QPainter& painter) const
{
    if (m_points.empty()) return;
    QPolygon line;
    // Extends the curve level from the left edge to the first point. This extra vertex also gets a
    // square below, but HitTest looks only at real points, so it cannot be dragged by itself.
    line << QPoint(X(m_dViewMin), Y(LevelOf(m_points.front())));
    for (const CurvePoint& p : m_points) line << QPoint(X(FrequencyOfBin(p.bin)), Y(LevelOf(p)));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(line);
    painter.setBrush(kPointFill);
    for (const QPoint& c : line) painter.drawRect(c.x() - 4, c.y() - 4, 8, 8);
}

int CDispMPCurve::MarkerNear(int x) const
{
    // Only x counts, because a marker spans the full height. Hidden markers are negative and never
    // match; if both are near, the first wins.
    for (int i = 0; i < 2; ++i)
        if (m_dMarker[i] > 0 && std::abs(x - X(m_dMarker[i])) < kMarkerPick) return i;
    return -1;
}

void CDispMPCurve::ShowMarkerCursor(QWidget* host, bool show)
{
    // Called on each hover move, so the widget's cursor is touched only when the state changes.
    if (show == m_bCursorShown) return;
    m_bCursorShown = show;
    if (host == nullptr) return;
    if (show)
        host->setCursor(Qt::SizeHorCursor);
    else
        host->unsetCursor();
}

bool CDispMPCurve::OnLButtonDown(int x, int y)
{
    if (!m_plot.contains(x, y)) return false;
    // Overwrites the selection even on a miss, so a press on empty plot area deselects, while a
    // press outside the plot leaves the selection alone.
    m_nSelected = HitTest(x, y);
    m_bPointDragged = false;
    if (m_nSelected >= 0) return true;
    const int marker = MarkerNear(x);
    if (marker >= 0) {
        m_bMarkerDrag[marker] = true;
        return true;
    }
    m_bBanding = true;
    m_bandStart = m_bandEnd = QPoint(x, y);
    // Starting a rubber band reports no change; the moves that stretch it return true.
    return false;
}

bool CDispMPCurve::OnMouseMove(Qt::MouseButtons buttons, int x, int y, QWidget* host,
                               const QRect& rect)
{
    if (!(buttons & Qt::LeftButton)) {
        const bool near = m_plot.contains(x, y) && MarkerNear(x) >= 0;
        ShowMarkerCursor(host, near);
        return near;
    }
    for (int i = 0; i < 2; ++i) {
        if (!m_bMarkerDrag[i]) continue;
        m_dMarker[i] = FrequencyAt(x);
        if (host != nullptr) host->update();
        return true;
    }
    if (m_bBanding) {
        m_bandEnd = QPoint(x, y);
        if (host != nullptr) host->update();
        return true;
    }
    if (m_nSelected < 0 || m_nSelected >= GetCount()) return false;
    DragPoint(x, y, rect);
    // Tells OnLButtonUp that this was a drag. A click without movement leaves the flag false, and
    // the point stays selected.
    m_bPointDragged = true;
    if (host != nullptr) host->update();
    return true;
}

void CDispMPCurve::DragPoint(int x, int y, const QRect& rect)
{
    x = std::clamp(x, rect.left(), rect.right());
    y = std::clamp(y, rect.top(), rect.bottom());
    const int i = m_nSelected, last = GetCount() - 1;
    CurvePoint& point = m_points[size_t(i)];
    // The last point keeps its bin and moves only in level. The others must stay strictly between
    // their neighbours: with those at bins 10 and 20, the result lies within 11 to 19. DrawCurve
    // and the double-click search rely on this rising order.
    if (i < last) {
        int bin = BinOfFrequency(FrequencyAt(x));
        if (i > 0 && bin <= m_points[size_t(i - 1)].bin) bin = m_points[size_t(i - 1)].bin + 1;
        if (bin >= m_points[size_t(i + 1)].bin) bin = m_points[size_t(i + 1)].bin - 1;
        point.bin = std::max(bin, 0);
    }
    const double level = LevelFromDb(int(std::trunc(LevelAt(y))));
    const double sum = point.amp + point.amp2;
    // Scales both gains so that their mean equals the new level and their ratio is kept: 300 and
    // 100 dragged to a level of 400 become 600 and 200. With a sum of zero there is no ratio, and
    // both take the level.
    if (sum > 0) {
        const double left = point.amp, right = point.amp2;
        point.amp = level * 2 * left / sum;
        point.amp2 = level * 2 * right / sum;
    } else {
        point.amp = point.amp2 = level;
    }
}

bool CDispMPCurve::OnLButtonUp()
{
    if (m_bPointDragged) {
        m_bPointDragged = false;
        m_nSelected = -1;
        return true;
    }
    for (bool& dragging : m_bMarkerDrag) {
        if (!dragging) continue;
        dragging = false;
        return true;
    }
    if (m_bBanding) {
        m_bBanding = false;
        const QRect band = QRect(m_bandStart, m_bandEnd).normalized();
        // A QRect built from two corners counts both end pixels, hence the -1. Dragging down and
        // right by 9 pixels does nothing, while 10 in both directions zooms.
        if (band.width() - 1 > kMinBand && band.height() - 1 > kMinBand) {
            ZoomToRect(band.left(), band.top(), band.right(), band.bottom());
            return true;
        }
    }
    return false;
}

bool CDispMPCurve::OnLButtonDblClk(Qt::MouseButtons buttons, int x, int y)
{
    if (!(buttons & Qt::LeftButton)) return false;
    // Inserting shifts the indices of later points, so the selection is dropped first.
    m_nSelected = -1;
    for (int i = 1; i < GetCount(); ++i) {
        // Finds the segment around x, its left end excluded and its right end included. A click
        // left of the first point or right of the last inserts nothing, nor does a curve with
        // fewer than two points.
        if (X(FrequencyOfBin(m_points[size_t(i - 1)].bin)) < x &&
            x <= X(FrequencyOfBin(m_points[size_t(i)].bin))) {
            InsertPointAt(i - 1, x, y);
            return true;
        }
    }
    return false;
}

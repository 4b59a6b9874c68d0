// platform/controls/FreqPlot.cpp — the frequency-response plot.
#include "FreqPlot.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

constexpr QColor kCursor0{0xE7, 0x76, 0xEB};
constexpr QColor kCursor1{0xFA, 0x57, 0xBD};
constexpr QColor kMarkerFill{0x00, 0xFF, 0x00};
constexpr QColor kLastMarkerFill{0x00, 0x00, 0xFF};
constexpr int kMarkerHalf = 3, kReadoutHalf = 4;

QString ValueLabel(double value, int decimals)
{
    return QString::asprintf("%.*f", decimals, value + 0.0);  // + 0.0: never "-0.00"
}

QString Readout(double freq, double value)
{
    return QString::asprintf("%8.2fHz, %8.2fdB", freq, value);
}

}  // namespace

CFreqPlot::CFreqPlot(QWidget* parent) : QWidget(parent)
{
    m_colors.back = palette().color(QPalette::Button);
    setMinimumSize(200, 120);
}

void CFreqPlot::Create(int points, double freqMin, double freqMax, double valueMin, double valueMax,
                       int style, bool markers)
{
    if (m_firstCreate) {
        m_fontTenths = std::min(height() * 7 / 17, 100);
        m_firstCreate = false;
    }
    Relayout();
    m_pointX.assign(std::size_t(std::max(points, 0)), 0.0);
    m_pointY.assign(m_pointX.size(), 0.0);
    m_style = style;
    m_markers = markers;
    m_selected = m_drag = -1;
    SetRange(freqMin, freqMax, valueMin, valueMax);
}

void CFreqPlot::Relayout()
{
    QFont font(m_fontFace);
    font.setPointSizeF(std::max(m_fontTenths, 10) / 10.0);
    QWidget::setFont(font);
    SetRange(m_scale.FreqMin(), m_scale.FreqMax(), m_scale.ValueMin(), m_scale.ValueMax());
}

std::vector<AxisTick> CFreqPlot::ValueTicks() const
{
    const QFontMetrics metrics(font());
    std::vector<AxisTick> ticks = CAxisLabels(metrics).TicksAlong(
        m_scale.ValueMin(), m_scale.ValueMax(), height() - 3 * metrics.height(), false);
    for (AxisTick& tick : ticks) tick.text = ValueLabel(tick.value, m_valueDecimals);
    return ticks;
}

std::vector<AxisLabel> CFreqPlot::ValueLabels() const
{
    std::vector<AxisLabel> labels;
    if (!m_valueLabels) return labels;
    const CAxisLabels axis{QFontMetrics(font())};
    for (const AxisTick& tick : ValueTicks())
        labels.push_back(axis.Left(tick.text, GetPlotRect().left(), m_scale.YOfValue(tick.value)));
    return labels;
}

// The plot leaves room for the value labels on the left and the frequency labels below.
void CFreqPlot::LayOutPlot()
{
    const QFontMetrics metrics(font());
    const int h = metrics.height();
    const int left = m_valueLabels ? CAxisLabels(metrics).Room(ValueTicks(), {}).left() : 1;
    const int top = h;
    const int right = std::max(width() - 1, left + 1);
    const int bottom = std::max(height() - 1 - h - CAxisLabels::kGap, top + 1);
    m_scale.SetPlot(QRect(QPoint(left, top), QPoint(right, bottom)));
}

void CFreqPlot::SetRange(double freqMin, double freqMax, double valueMin, double valueMax)
{
    m_scale.SetRange(freqMin, freqMax, valueMin, valueMax);
    LayOutPlot();
    m_backgroundDirty = true;
    update();
}

int CFreqPlot::SetPoint(int index, double freq, double value)
{
    if (index < 0 || index >= PointCount()) return 1;
    m_pointX[std::size_t(index)] = m_scale.ClampFrequency(freq);
    m_pointY[std::size_t(index)] = m_scale.ClampValue(value);
    update();
    return 0;
}

int CFreqPlot::SetCurve(int count, const double* x, const double* y)
{
    m_curve1 = count > 0 && x != nullptr && y != nullptr ? Curve{x, y, count} : Curve{};
    update();
    return m_curve1.count > 0 ? 1 : 0;
}

int CFreqPlot::SetCurve2(int count, const double* x, const double* y)
{
    m_curve2 = count > 0 && x != nullptr && y != nullptr ? Curve{x, y, count} : Curve{};
    update();
    return m_curve2.count > 0 ? 1 : 0;
}

int CFreqPlot::SetCursorLine(int line, int point, bool shown)
{
    if (line != 0 && line != 1) return line;
    m_cursorShown[line] = shown;
    if (point >= 0 && point < PointCount()) m_cursorFreq[line] = m_pointX[std::size_t(point)];
    update();
    return line;
}

void CFreqPlot::SetLabelPrecision(int freqDecimals, int valueDecimals)
{
    if (freqDecimals >= 0 && freqDecimals <= 9) m_freqDecimals = freqDecimals;
    if (valueDecimals >= 0 && valueDecimals <= 9) m_valueDecimals = valueDecimals;
    SetRange(m_scale.FreqMin(), m_scale.FreqMax(), m_scale.ValueMin(),
             m_scale.ValueMax());  // the labels' room changes
}

void CFreqPlot::SetFont(int tenthsOfPoint, const QString& face)
{
    m_fontTenths = tenthsOfPoint;
    m_fontFace = face;
    m_firstCreate = false;
    Relayout();
}

void CFreqPlot::SetLabelsShown(bool values, bool freqs)
{
    m_valueLabels = values;
    m_freqLabels = freqs;
    SetRange(m_scale.FreqMin(), m_scale.FreqMax(), m_scale.ValueMin(),
             m_scale.ValueMax());  // the labels' room changes
}

QString CFreqPlot::FormatFrequency(double freq)
{
    if (freq < 100) return QString::asprintf("%6.1f", freq);
    if (freq <= 1000) return QString::asprintf("%6.0f", freq);
    if (freq < 10000) return QString::asprintf("%6.2fk", freq / 1000);
    if (freq < 100000) return QString::asprintf("%6.1fk", freq / 1000);
    return {};
}

int CFreqPlot::FindNear(int x, int y) const
{
    for (int i = 0; i < PointCount(); ++i) {
        const int px = m_scale.XOfFrequency(m_pointX[std::size_t(i)]);
        const int py = m_scale.YOfValue(m_pointY[std::size_t(i)]);
        if (std::abs(x - px) < kPickDx && std::abs(y - py) < kPickDy) return i;
    }
    return -1;
}

int CFreqPlot::HitTest(Qt::MouseButtons buttons, int x, int y)
{
    if (!(buttons & Qt::LeftButton)) return 0;
    int picked = -1;
    if (m_columnHit) {
        for (int i = 0; i < PointCount() && picked < 0; ++i)
            if (m_scale.XOfFrequency(m_pointX[std::size_t(i)]) > x) picked = i;
    } else {
        picked = FindNear(x, y);
    }
    if (picked >= 0) {
        m_drag = m_selected = picked;
        update();
        return 1;
    }
    if (m_drag < 0) m_selected = -1;
    update();
    return 0;
}

int CFreqPlot::OnMouseMove(Qt::MouseButtons buttons, int x, int y)
{
    if (!(buttons & Qt::LeftButton)) return 0;
    if (m_drag < 0) {
        const int near = FindNear(x, y);
        if (near < 0) {
            m_selected = -1;
            return 0;
        }
        m_drag = m_selected = near;
    }
    const QRect plot = GetPlotRect();
    x = std::clamp(x, plot.left(), plot.right());
    y = std::clamp(y, plot.top(), plot.bottom());
    SetPoint(m_drag, m_scale.FrequencyOfX(x), m_scale.ValueOfY(y));
    repaint();
    return 1;
}

void CFreqPlot::EndDrag()
{
    m_drag = -1;
    update();
}

void CFreqPlot::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (HitTest(event->buttons(), at.x(), at.y()) != 0) {
        emit PointPicked(m_selected);
        return;
    }
    event->ignore();  // the host may drag its window
}

void CFreqPlot::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (OnMouseMove(event->buttons(), at.x(), at.y()) != 0) {
        emit PointMoved(m_drag);
        return;
    }
    event->ignore();
}

void CFreqPlot::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) EndDrag();
}

void CFreqPlot::resizeEvent(QResizeEvent*)
{
    Relayout();
}

void CFreqPlot::paintEvent(QPaintEvent*)
{
    if (m_backgroundDirty || m_background.size() != size()) {
        m_background = QPixmap(size());
        QPainter bp(&m_background);
        DrawBackground(bp);
        m_backgroundDirty = false;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_background);
    p.setClipRect(GetPlotRect());
    DrawForeground(p);
}

void CFreqPlot::DrawBackground(QPainter& p) const
{
    p.fillRect(rect(), m_colors.back);
    const QRect plot = GetPlotRect();
    p.setPen(Qt::black);
    p.setBrush(m_colors.plot);
    p.drawRect(plot);
    if (m_gradient) {
        const QRect inner = plot.adjusted(1, 1, -1, -1);
        const int split = plot.bottom() - (height() + 1) / 4;
        p.fillRect(QRect(inner.topLeft(), QPoint(inner.right(), split)), Qt::white);
        QLinearGradient shade(0, split, 0, inner.bottom());
        shade.setColorAt(0, Qt::white);
        shade.setColorAt(1, QColor(220, 220, 220));
        p.fillRect(QRect(QPoint(inner.left(), split), inner.bottomRight()), shade);
    }
    p.setFont(font());
    DrawValueAxis(p);
    DrawFrequencyAxis(p);
}

void CFreqPlot::DrawValueAxis(QPainter& p) const
{
    const QRect plot = GetPlotRect();
    p.setPen(QPen(m_colors.grid, 1, Qt::DotLine));
    for (const AxisTick& tick : ValueTicks()) {
        const int y = m_scale.YOfValue(tick.value);
        if (y > plot.top() && y < plot.bottom())
            p.drawLine(m_scale.XOfFrequency(m_scale.FreqMin()), y,
                       m_scale.XOfFrequency(m_scale.FreqMax()), y);
    }
    p.setPen(Qt::black);
    CAxisLabels::Draw(p, ValueLabels());
}

void CFreqPlot::DrawFrequencyAxis(QPainter& p) const
{
    const QFontMetrics metrics(font());
    const QRect plot = GetPlotRect();
    const int labelTop = plot.bottom() + CAxisLabels::kGap + metrics.ascent();
    int leftLimit = m_scale.XOfFrequency(m_scale.FreqMin()),
        rightLimit = m_scale.XOfFrequency(m_scale.FreqMax());
    if (m_freqLabels) {
        const QString low = FormatFrequency(m_scale.FreqMin()),
                      high = FormatFrequency(m_scale.FreqMax());
        const int lowWidth = metrics.horizontalAdvance(low);
        const int highWidth = metrics.horizontalAdvance(high);
        p.setPen(Qt::black);
        p.drawText(leftLimit - lowWidth / 2, labelTop, low);
        p.drawText(rightLimit - highWidth, labelTop, high);
        leftLimit += lowWidth;
        rightLimit -= 3 * highWidth / 2;
    }
    const bool oneDecade = std::log10(m_scale.FreqMax()) - std::log10(m_scale.FreqMin()) <= 1;
    const QPen grid(m_colors.grid, 1, Qt::DotLine);
    auto label = [&](double f) {
        const int x = m_scale.XOfFrequency(f);
        if (!m_freqLabels || x <= leftLimit || x >= rightLimit) return;
        const QString text = FormatFrequency(f);
        p.setPen(Qt::black);
        p.drawText(x - metrics.horizontalAdvance(text) / 2, labelTop, text);
    };
    const int first = int(std::floor(std::log10(m_scale.FreqMin())));
    const int last = int(std::ceil(std::log10(m_scale.FreqMax())));
    for (int decade = first; decade <= last; ++decade) {
        const double d = std::pow(10.0, decade);
        if (d > m_scale.FreqMin() && d < m_scale.FreqMax()) label(d);
        for (int k = 1; k <= 10; ++k) {
            const double f = k * d;
            if (!(f > m_scale.FreqMin() && f <= m_scale.FreqMax())) continue;
            p.setPen(grid);
            p.drawLine(m_scale.XOfFrequency(f), plot.bottom() - 2, m_scale.XOfFrequency(f),
                       plot.top());
            if (oneDecade) label(f);
        }
    }
}

void CFreqPlot::DrawPolyline(QPainter& p, const double* x, const double* y, int count) const
{
    QPolygon line;
    int lastX = 0;
    for (int i = 0; i < count; ++i) {
        const int px = m_scale.XOfFrequency(x[i]);
        if (i > 0 && px == lastX) continue;
        line << QPoint(px, m_scale.YOfValue(y[i]));
        lastX = px;
    }
    p.drawPolyline(line);
}

// Bars from the last bar's right edge to each point at least 2 pixels further right.
void CFreqPlot::DrawBars(QPainter& p, const double* x, const double* y, int count) const
{
    int edge = 0;
    for (int i = 0; i < count; ++i) {
        const int px = m_scale.XOfFrequency(x[i]);
        if (px < edge + 2) continue;
        p.drawRect(QRect(QPoint(edge, m_scale.YOfValue(y[i])), QPoint(px, height() - 1)));
        edge = px;
    }
}

void CFreqPlot::DrawForeground(QPainter& p) const
{
    const QPen cursorPens[2] = {QPen(kCursor0, 1, Qt::SolidLine), QPen(kCursor1, 1, Qt::DashLine)};
    for (int line = 0; line < 2; ++line) {
        if (!m_cursorShown[line]) continue;
        p.setPen(cursorPens[line]);
        const int x = m_scale.XOfFrequency(m_cursorFreq[line]);
        p.drawLine(x, height() - 1, x, 0);
    }
    const int n = PointCount();
    if (m_style == kLine && n > 0) {
        p.setPen(m_colors.point);
        QPolygon line;
        line << QPoint(m_scale.XOfFrequency(m_pointX[0]), height() - 1);
        int lastX = line.last().x();
        for (int i = 0; i < n; ++i) {
            const int px = m_scale.XOfFrequency(m_pointX[std::size_t(i)]);
            if (i > 0 && px == lastX) continue;
            line << QPoint(px, m_scale.YOfValue(m_pointY[std::size_t(i)]));
            lastX = px;
        }
        p.drawPolyline(line);
    } else if (m_style == kBars) {
        p.setPen(m_colors.point);
        p.setBrush(m_colors.point);
        DrawBars(p, m_pointX.data(), m_pointY.data(), n);
    }
    if (m_curve1.count > 0) {
        p.setPen(m_colors.curve);
        p.setBrush(m_colors.curve);
        if (m_style == kBars)
            DrawBars(p, m_curve1.x, m_curve1.y, m_curve1.count);
        else
            DrawPolyline(p, m_curve1.x, m_curve1.y, m_curve1.count);
    }
    if (m_curve2.count > 0) {
        p.setPen(m_colors.curve2);
        DrawPolyline(p, m_curve2.x, m_curve2.y, m_curve2.count);
    }
    if (m_markers) {
        for (int i = 0; i < n; ++i) {
            const QPoint c(m_scale.XOfFrequency(m_pointX[std::size_t(i)]),
                           m_scale.YOfValue(m_pointY[std::size_t(i)]));
            const int half = kMarkerHalf + (i == m_selected ? 2 : 0);
            p.setPen(m_colors.point);
            p.setBrush(i == n - 1 ? kLastMarkerFill : kMarkerFill);
            p.drawRect(QRect(c - QPoint(half, half), c + QPoint(half, half)));
        }
    }
    DrawReadouts(p);
}

void CFreqPlot::DrawReadouts(QPainter& p) const
{
    const QFontMetrics metrics(font());
    const QRect plot = GetPlotRect();
    auto box = [&](int i, const QColor& fill) {
        const QPoint c(m_scale.XOfFrequency(m_pointX[std::size_t(i)]),
                       m_scale.YOfValue(m_pointY[std::size_t(i)]));
        p.setPen(Qt::black);
        p.setBrush(fill);
        p.drawRect(
            QRect(c - QPoint(kReadoutHalf, kReadoutHalf), c + QPoint(kReadoutHalf, kReadoutHalf)));
    };
    if (m_selected >= 0 && m_selected < PointCount()) {
        box(m_selected, m_colors.point);
        const QString text =
            Readout(m_pointX[std::size_t(m_selected)], m_pointY[std::size_t(m_selected)]);
        const QRect where(QPoint(plot.left() + 1, plot.top() + 1), metrics.size(0, text));
        p.fillRect(where, m_colors.plot);
        p.setPen(m_colors.point);
        p.drawText(where, Qt::AlignLeft | Qt::AlignTop, text);
    }
    if (m_peak >= 0 && m_peak < PointCount()) {
        box(m_peak, kMarkerFill);
        const QString text = Readout(m_pointX[std::size_t(m_peak)], m_pointY[std::size_t(m_peak)]);
        const QSize size = metrics.size(0, text);
        const QRect where(QPoint(plot.right() - 1 - size.width(), plot.top() + 1), size);
        p.fillRect(where, Qt::black);
        p.setPen(kMarkerFill);
        p.drawText(where, Qt::AlignRight | Qt::AlignTop, text);
    }
    if (!m_caption.isEmpty()) {
        p.setPen(Qt::white);
        const QSize size = metrics.size(0, m_caption);
        const QRect where(QPoint((plot.left() + plot.right() - size.width()) / 2,
                                 plot.bottom() + 1 - size.height()),
                          size);
        p.fillRect(where, m_colors.plot);
        p.drawText(where, Qt::AlignCenter, m_caption);
    }
}

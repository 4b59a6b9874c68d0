// filters/widgets/CurveEditor.cpp — the point-curve editor.
#include "CurveEditor.h"

#include "dsp/Bezier.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

const QColor kGridGrey(64, 64, 64);
const QColor kHandleGreen(0, 255, 0);

// a * b / c in 64 bits, truncated toward zero; a zero divisor counts as one.
int MulDiv(int64_t a, int64_t b, int64_t c)
{
    return int(a * b / (c == 0 ? 1 : c));
}

double Scale(int divisor)
{
    return divisor == 0 ? 1.0 : double(divisor);
}

}  // namespace

CCurveEditor::CCurveEditor(QObject* parent) : QObject(parent) {}

// The ticks are as many as the frame leaves room for (the plot is not laid out yet when they
// are asked for the room their labels need).
std::vector<AxisTick> CCurveEditor::YTicks() const
{
    if (!m_frame) return {};
    const CAxisLabels axis(m_frame->fontMetrics());
    const int length = m_frame->height() - 2 * kFrameInset - 2 * m_frame->fontMetrics().height();
    return axis.TicksAlong(m_nYMin / Scale(m_nYDivisor), m_nYMax / Scale(m_nYDivisor), length,
                           false);
}

std::vector<AxisTick> CCurveEditor::XTicks() const
{
    if (!m_frame) return {};
    const CAxisLabels axis(m_frame->fontMetrics());
    const int length = m_frame->width() - 2 * kFrameInset - axis.Room(YTicks(), {}).left();
    return axis.TicksAlong(m_nXMin / Scale(m_nXDivisor), m_nXMax / Scale(m_nXDivisor), length,
                           true);
}

QMargins CCurveEditor::FrameRoom() const
{
    if (!m_frame) return {};
    const QMargins labels = CAxisLabels(m_frame->fontMetrics()).Room(YTicks(), XTicks());
    return labels + QMargins(kFrameInset, kFrameInset, kFrameInset, kFrameInset);
}

void CCurveEditor::Layout()
{
    m_plot = m_frame ? m_frame->rect().marginsRemoved(FrameRoom()) : QRect();
}

std::vector<AxisLabel> CCurveEditor::Labels() const
{
    std::vector<AxisLabel> labels;
    if (!m_frame) return labels;
    const CAxisLabels axis(m_frame->fontMetrics());
    for (const AxisTick& tick : YTicks())
        labels.push_back(axis.Left(tick.text, m_plot.left(),
                                   ScreenY(int(std::lround(tick.value * Scale(m_nYDivisor))))));
    for (const AxisTick& tick : XTicks())
        labels.push_back(axis.Below(tick.text,
                                    ScreenX(int(std::lround(tick.value * Scale(m_nXDivisor)))),
                                    m_plot.bottom()));
    return labels;
}

void CCurveEditor::Create(QWidget* frame, int count, int xMin, int xMax, int yMin, int yMax,
                          int mode)
{
    if (frame != m_frame) {
        if (m_frame) m_frame->removeEventFilter(this);
        m_frame = frame;
        if (frame != nullptr) frame->installEventFilter(this);
    }
    m_nXMin = xMin;
    m_nXMax = xMax;
    m_nYMin = yMin;
    m_nYMax = yMax;
    Layout();
    m_nCount = std::max(count, 0);
    m_nMode = mode;
    m_nDragIndex = -1;
    m_points.assign(size_t(m_nCount) + 1, Clamped(0, 0));  // points no owner set yet
}

CCurveEditor::Point CCurveEditor::Clamped(int x, int y) const
{
    return {std::clamp(x, std::min(m_nXMin, m_nXMax), std::max(m_nXMin, m_nXMax)),
            std::clamp(y, std::min(m_nYMin, m_nYMax), std::max(m_nYMin, m_nYMax))};
}

int CCurveEditor::SetPoint(int index, int x, int y)
{
    if (index < 0 || index > m_nCount || size_t(index) >= m_points.size()) return 1;
    m_points[size_t(index)] = Clamped(x, y);
    return 0;
}

void CCurveEditor::SetRange(int xMin, int xMax, int yMin, int yMax)
{
    m_nXMin = xMin;
    m_nXMax = xMax;
    m_nYMin = yMin;
    m_nYMax = yMax;
    Layout();
    for (Point& p : m_points) p = Clamped(p.x, p.y);
}

void CCurveEditor::SetLabelScale(int xDivisor, int yDivisor)
{
    m_nXDivisor = xDivisor;
    m_nYDivisor = yDivisor;
    Layout();
}

void CCurveEditor::GetRange(int* xMin, int* xMax, int* yMin, int* yMax) const
{
    if (xMin != nullptr) *xMin = m_nXMin;
    if (xMax != nullptr) *xMax = m_nXMax;
    if (yMin != nullptr) *yMin = m_nYMin;
    if (yMax != nullptr) *yMax = m_nYMax;
}

CCurveEditor::Point CCurveEditor::GetPoint(int index) const
{
    if (index < 0 || size_t(index) >= m_points.size()) return {};
    return m_points[size_t(index)];
}

bool CCurveEditor::HitTest(int x, int y) const
{
    return x >= m_plot.left() && x <= m_plot.right() && y >= m_plot.top() && y <= m_plot.bottom();
}

int CCurveEditor::ScreenX(int x) const
{
    return m_plot.left() + MulDiv(x - m_nXMin, m_plot.right() - m_plot.left(), m_nXMax - m_nXMin);
}

int CCurveEditor::ScreenY(int y) const
{
    return m_plot.bottom() - MulDiv(y - m_nYMin, m_plot.bottom() - m_plot.top(), m_nYMax - m_nYMin);
}

int CCurveEditor::DataX(int sx) const
{
    return m_nXMin + MulDiv(m_nXMax - m_nXMin, sx - m_plot.left(), m_plot.right() - m_plot.left());
}

int CCurveEditor::DataY(int sy) const
{
    return m_nYMin +
           MulDiv(m_nYMax - m_nYMin, m_plot.bottom() - sy, m_plot.bottom() - m_plot.top());
}

void CCurveEditor::Invalidate()
{
    m_nDragIndex = -1;
    if (m_frame) m_frame->update(m_plot);
}

void CCurveEditor::PaintBuffered()
{
    if (!m_frame) return;
    if (m_frame->isVisible())
        m_frame->repaint(m_frame->rect());
    else
        m_frame->update();
}

int CCurveEditor::PickPoint(int x, int y) const
{
    for (int i = 1; i <= m_nCount; ++i) {
        const Point& p = m_points[size_t(i)];
        if (std::abs(ScreenX(p.x) - x) < kPickX && std::abs(ScreenY(p.y) - y) < kPickY) return i;
    }
    return -1;
}

int CCurveEditor::OnMouseMove(Qt::MouseButtons buttons, int x, int y)
{
    if (!(buttons & Qt::LeftButton) || m_nCount < 1) return 0;
    if (m_nDragIndex < 0) {
        m_nDragIndex = PickPoint(x, y);
        if (m_nDragIndex < 0) return 0;
    }
    const int sx = std::clamp(x, m_plot.left(), m_plot.right());
    const int sy = std::clamp(y, m_plot.top(), m_plot.bottom());
    const int index = m_nDragIndex;
    Point& point = m_points[size_t(index)];
    int newX = point.x;
    if (index > 1 && index < m_nCount) {
        // Inner points stay strictly between the two end points.
        const int low = m_points[1].x + 1;
        const int high = m_points[size_t(m_nCount)].x - 1;
        newX = low <= high ? std::clamp(DataX(sx), low, high) : point.x;
    }
    SetPoint(index, newX, DataY(sy));
    PaintBuffered();
    return 1;
}

bool CCurveEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_frame) return false;
    switch (event->type()) {
        case QEvent::Paint: {
            QPainter painter(m_frame);
            Paint(painter);
            return true;
        }
        case QEvent::MouseButtonPress: {
            // The point under the press is the one dragged, however far the first move goes.
            // Accepting the press keeps the following moves with the frame.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            const QPoint at = mouse->position().toPoint();
            m_nDragIndex = PickPoint(at.x(), at.y());
            return true;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            if (OnMouseMove(mouse->buttons(), at.x(), at.y()) == 0) return false;
            emit PointDragged(m_nDragIndex);
            return true;
        }
        case QEvent::Resize:
            Layout();
            return false;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
            Invalidate();
            return true;
        default:
            return false;
    }
}

void CCurveEditor::Paint(QPainter& painter, const QRect* rect) const
{
    const QRect area = rect != nullptr ? *rect : m_plot;
    painter.save();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(area);
    DrawGrid(painter);
    painter.setClipRect(m_plot.adjusted(0, 0, 1, 1));
    DrawCurve(painter);
    painter.restore();
}

void CCurveEditor::DrawGrid(QPainter& painter) const
{
    if (m_frame) painter.setFont(m_frame->font());
    const int xSpan = m_nXMax - m_nXMin, ySpan = m_nYMax - m_nYMin;
    for (const AxisTick& tick : YTicks()) {
        const int sy = ScreenY(int(std::lround(tick.value * Scale(m_nYDivisor))));
        painter.drawLine(m_plot.left(), sy, ScreenX(m_nXMin + xSpan / 20), sy);
    }
    for (const AxisTick& tick : XTicks()) {
        const int sx = ScreenX(int(std::lround(tick.value * Scale(m_nXDivisor))));
        painter.drawLine(sx, m_plot.bottom(), sx, ScreenY(m_nYMin + ySpan / 20));
    }
    CAxisLabels::Draw(painter, Labels());
    painter.setPen(QPen(kGridGrey, 1, Qt::DotLine));
    painter.drawLine(m_plot.left(), ScreenY(0), m_plot.right(), ScreenY(0));
    const int centre = ScreenX(m_nXMin + xSpan / 2);
    painter.drawLine(centre, m_plot.bottom(), centre, m_plot.top());
}

void CCurveEditor::DrawCurve(QPainter& painter) const
{
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(kHandleGreen);
    if (m_nMode == kPolyline) {
        QPolygon line;
        for (int i = 0; i < m_nCount; ++i)
            line << QPoint(ScreenX(m_points[size_t(i)].x), ScreenY(m_points[size_t(i)].y));
        painter.drawPolyline(line);
        return;
    }
    if (m_nCount < 4) return;  // the shapes need the points 1 to 4
    if (m_nMode == kBezier)
        DrawBezier(painter);
    else if (m_shape)
        DrawShape(painter);
    else if (m_nMode == kExponential)
        DrawExponential(painter);
    else
        painter.drawLine(m_plot.left(), ScreenY(m_points[1].y), m_plot.right(),
                         ScreenY(m_points[4].y));
    DrawEndHandles(painter);
}

void CCurveEditor::DrawExponential(QPainter& painter) const
{
    const Point p1 = m_points[1], p4 = m_points[4];
    const int range = p4.x - p1.x;
    const int step = std::max(1, range / 100);
    QPolygon line;
    line << QPoint(m_plot.left(), ScreenY(p1.y));
    const double e10 = std::exp(10.0);
    for (int x = p1.x; x < p4.x && range > 0; x += step) {
        const double t = double(x) / range;
        const double y = p1.y < p4.y ? p1.y + (p4.y - p1.y) * std::exp(10.0 * t) / e10
                                     : p4.y + (p1.y - p4.y) * std::exp(10.0 * (1.0 - t)) / e10;
        line << QPoint(ScreenX(x), ScreenY(int(y)));
    }
    painter.drawPolyline(line);
}

void CCurveEditor::SetShape(Shape shape)
{
    m_shape = std::move(shape);
}

void CCurveEditor::DrawShape(QPainter& painter) const
{
    const Point p1 = m_points[1], p4 = m_points[4];
    const int left = ScreenX(p1.x), right = ScreenX(p4.x);
    QPolygon line;
    for (int sx = left; sx <= right; ++sx) {
        const double t = right > left ? double(sx - left) / double(right - left) : 0.0;
        const double y = std::clamp(m_shape(t), double(m_nYMin), double(m_nYMax));
        line << QPoint(sx, ScreenY(int(std::lround(y))));
    }
    painter.drawPolyline(line);
}

void CCurveEditor::DrawBezier(QPainter& painter) const
{
    QPoint s[5];
    for (int i = 1; i <= 4; ++i)
        s[i] = QPoint(ScreenX(m_points[size_t(i)].x), ScreenY(m_points[size_t(i)].y));
    painter.save();
    painter.setPen(QPen(kGridGrey, 1, Qt::DotLine));
    painter.drawLine(s[1], s[2]);
    painter.drawLine(s[4], s[3]);
    painter.restore();
    int xs[kMaxBezierPoints], ys[kMaxBezierPoints];
    int count = kMaxBezierPoints;
    BezierPolyline(s[1].x(), s[1].y(), s[2].x(), s[2].y(), s[3].x(), s[3].y(), s[4].x(), s[4].y(),
                   xs, ys, &count, 2.5);
    QPolygon line;
    for (int i = 0; i < count; ++i) line << QPoint(xs[i], ys[i]);
    line << s[4];
    painter.drawPolyline(line);
    for (int i = 2; i < m_nCount; ++i) {
        const QPoint c(ScreenX(m_points[size_t(i)].x), ScreenY(m_points[size_t(i)].y));
        painter.drawRect(c.x() - 3, c.y() - 3, 6, 6);
    }
}

void CCurveEditor::DrawEndHandles(QPainter& painter) const
{
    const int x1 = ScreenX(m_points[1].x), y1 = ScreenY(m_points[1].y);
    const int x4 = ScreenX(m_points[4].x), y4 = ScreenY(m_points[4].y);
    painter.drawRect(x1, y1 - 3, 6, 6);
    painter.drawRect(x4 - 6, y4 - 3, 6, 6);
}

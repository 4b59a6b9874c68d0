// filters/widgets/CurveEditor.h — CCurveEditor, a small function plot drawn inside a placeholder
// frame of a dialog whose points the user drags with the left mouse button: a straight line, an
// exponential or a cubic Bezier between two end points, or a polyline of many points. It is no
// window of its own: it watches the frame's paint and mouse events (an event filter), keeps the
// points in integer data units and redraws only its plot rectangle while a point moves. The
// owner reads the points back after PointDragged.
//
// Coordinates are the frame's own pixels. The plot rectangle is the frame's rectangle shrunk
// by 3 pixels, less the room its axis labels take in the frame's font (AxisLabels.h): a strip
// on the left for the y labels, one below for the x labels, half a label above and to the right
// so that the top and the last labels show whole. Labels stand on round ticks of the ranges
// (divided by the label scale), each centred on its tick.
// Maps, integer, truncating toward zero (l, t, r, b the plot rectangle's edges):
//   screen x = l + (x - xMin) * (r - l) / (xMax - xMin)   data x = xMin + (xMax - xMin) * (sx - l)
//   / (r - l) screen y = b - (y - yMin) * (b - t) / (yMax - yMin)   data y = yMin + (yMax - yMin) *
//   (b - sy) / (b - t)
// Owners keep the y span at least 10 and the x span at least 5. GUI thread only.
#pragma once
#include "platform/controls/AxisLabels.h"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <functional>
#include <vector>

class QPainter;
class QWidget;

class CCurveEditor : public QObject {
    Q_OBJECT
public:
    enum Mode { kStraight = 0, kExponential = 1, kBezier = 2, kPolyline = 3 };
    struct Point {
        int32_t x = 0;
        int32_t y = 0;
        bool operator==(const Point&) const = default;
    };
    static constexpr int kFrameInset = 3;  // pixels between the frame and the labels
    static constexpr int kPickX = 8;       // a press picks a point closer than this ...
    static constexpr int kPickY = 6;       // ... horizontally and vertically (pixels)
    static constexpr int kMaxBezierPoints = 200;

    explicit CCurveEditor(QObject* parent = nullptr);

    // Takes the frame's rectangle, the ranges, the highest point index (count + 1 points, all
    // at (0, 0) clamped into the ranges until set) and the mode; ends any drag. Called again
    // whenever the count, the ranges or the mode change; the frame's events are watched from
    // the first call on.
    void Create(QWidget* frame, int count, int xMin, int xMax, int yMin, int yMax, int mode);
    // 1 and no change when index is outside 0..count; else stores the point clamped, 0.
    int SetPoint(int index, int x, int y);
    // New ranges; every stored point is clamped into them.
    void SetRange(int xMin, int xMax, int yMin, int yMax);
    // Axis labels show x / xDivisor and y / yDivisor (10 and 100 until set).
    void SetLabelScale(int xDivisor, int yDivisor);
    void GetRange(int* xMin, int* xMax, int* yMin, int* yMax) const;
    // Whether the pixel lies in the plot rectangle.
    bool HitTest(int x, int y) const;
    // Ends a drag and repaints the plot.
    void Invalidate();
    // Background, axes, labels and curve; rect (when given) replaces the plot rectangle for the
    // background.
    void Paint(QPainter& painter, const QRect* rect = nullptr) const;
    // Repaints the plot rectangle now (the frame's painting is double-buffered).
    void PaintBuffered();
    // One mouse move: 1 when a point was moved and redrawn, 0 otherwise (no left button, no
    // point near the mouse when a drag would start).
    int OnMouseMove(Qt::MouseButtons buttons, int x, int y);

    int ScreenX(int x) const;
    int ScreenY(int y) const;
    int DataX(int sx) const;
    int DataY(int sy) const;

    // A curve the owner computes: the level (data y) at t = 0 .. 1 between points 1 and 4, drawn
    // instead of the straight or exponential shape while set (a fade drawn on a dB axis whose gain
    // changes linearly in amplitude is no straight line). Empty: the mode's own shape.
    using Shape = std::function<double(double t)>;
    void SetShape(Shape shape);
    bool HasShape() const { return bool(m_shape); }

    int GetCount() const { return m_nCount; }
    int GetMode() const { return m_nMode; }
    Point GetPoint(int index) const;
    int GetDragIndex() const { return m_nDragIndex; }
    QRect PlotRect() const { return m_plot; }
    // The room between the frame's edges and the plot: the inset and the labels.
    QMargins FrameRoom() const;
    // The axis labels where Paint draws them, in frame pixels: the y labels, then the x labels.
    std::vector<AxisLabel> Labels() const;

signals:
    // A drag moved that point (emitted after OnMouseMove returned 1 for a frame event).
    void PointDragged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int PickPoint(int x, int y) const;
    Point Clamped(int x, int y) const;
    void Layout();  // the plot rectangle for the frame, the ranges and the label scale
    std::vector<AxisTick> YTicks() const;
    std::vector<AxisTick> XTicks() const;
    void DrawGrid(QPainter& painter) const;
    void DrawCurve(QPainter& painter) const;
    void DrawEndHandles(QPainter& painter) const;
    void DrawExponential(QPainter& painter) const;
    void DrawShape(QPainter& painter) const;
    void DrawBezier(QPainter& painter) const;

    QPointer<QWidget> m_frame;  // the placeholder whose events we watch
    QRect m_plot;               // frame pixels
    int m_nXMin = 0, m_nXMax = 1000, m_nYMin = 0, m_nYMax = 1000;
    int m_nCount = 0;  // highest point index
    int m_nXDivisor = 10, m_nYDivisor = 100;
    int m_nMode = kStraight;
    Shape m_shape;
    std::vector<Point> m_points;  // count + 1 points
    int m_nDragIndex = -1;
};

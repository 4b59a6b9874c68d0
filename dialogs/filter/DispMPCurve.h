// dialogs/filter/DispMPCurve.h — CDispMPCurve, the gain-versus-frequency editor of the spectral
// filter window: a zoomable, scrollable plot with a logarithmic frequency axis and a dB axis, up to
// three borrowed spectrum traces (one value per bin, 2^21 = 0 dB), two draggable marker lines
// and a curve of points (an FFT bin each, with a left and a right gain) that the user drags,
// inserts and deletes. It is no window of its own: the dialog forwards the placeholder's
// events with the placeholder's rectangle.
//
// Maps, recomputed by Layout at every draw (pixel values truncate toward zero):
//   x(f)     = log10(f) * xScale + xOffset   (xOffset when f <= 0)
//   f(x)     = trunc(10^((x - xOffset) / xScale))
//   y(dB)    = dB * yScale + yOffset
//   level(y) = (y - yOffset) / yScale
// GUI thread only.
#pragma once
#include "filters/frequency/FftGainFilter.h"
#include "platform/controls/AxisLabels.h"

#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <vector>

class QPainter;
class QScrollBar;
class QWidget;

class CDispMPCurve {
public:
    static constexpr double kUnity = CSpectralFilter::kUnity;  // 2^21: 0 dB
    static constexpr double kFloorDb = -100.0;                 // level of values <= 1
    static constexpr int kPick = 8;        // a point is hit closer than this (pixels)
    static constexpr int kMarkerPick = 5;  // a marker is hit closer than this
    static constexpr int kMinBand = 9;     // a rubber band zooms when both sides exceed this

    CDispMPCurve();
    virtual ~CDispMPCurve() = default;

    // Stores the scroll bars (either may be null) and sets the full ranges. Returns 0.
    int Create(int bins, QScrollBar* frequencyBar, QScrollBar* levelBar, double minimum,
               double maximum, double top, double bottom);
    void SetFrequencyRange(double minimum, double maximum, int bins);
    void SetMinFrequency(double frequency);
    void SetLevelRange(double top, double bottom);
    // Ignored when narrower than 1 Hz or 1 dB; clamped into the full ranges.
    void SetView(double minimum, double maximum, double top, double bottom);
    void ZoomToRect(int left, int top, int right, int bottom);
    void Zoom(double factor);
    void ZoomFull();
    // Scroll codes as ScrollCodes.h (0 line left/up, 1 line right/down, 2 page left/up,
    // 3 page right/down, 5 thumb track at position).
    void OnHScroll(int code, int position);
    void OnVScroll(int code, int position);

    void SetPoints(const std::vector<CurvePoint>& points, int count);
    const std::vector<CurvePoint>& GetPoints() const { return m_points; }
    int GetCount() const { return int(m_points.size()); }
    // Adds, after index, a point at the frequency of x with both gains at the level of y.
    void InsertPointAt(int index, int x, int y);
    bool DeletePoint(int index);
    int GetSelected() const { return m_nSelected; }
    void SetSelected(int index) { m_nSelected = index; }

    // Borrowed arrays of one value per bin; null hides the trace.
    void SetTrace1(int bins, const double* values) { SetTrace(0, bins, values); }
    void SetTrace2(int bins, const double* values) { SetTrace(1, bins, values); }
    void SetTrace3(int bins, const double* values) { SetTrace(2, bins, values); }
    const double* Trace(int index) const { return m_traces[index]; }
    void SetMarker1(double hz) { m_dMarker[0] = hz; }
    void SetMarker2(double hz) { m_dMarker[1] = hz; }
    double GetMarker1() const { return m_dMarker[0]; }
    double GetMarker2() const { return m_dMarker[1]; }
    void SetBackColor(const QColor& color) { m_background = color; }

    static double LevelFromDb(int db);
    // 20 log10 of the mean of the two gains against unity; -100 dB when the mean is 1 or less.
    static double LevelOf(const CurvePoint& point);
    static double LevelOfValue(double value);
    double FrequencyOfBin(int bin) const;
    int BinOfFrequency(double hz) const;

    int HitTest(int x, int y) const;
    // Computes the maps and the plot rectangle for the control's rectangle.
    void Layout(const QRect& rect);
    void Paint(QPainter& painter, const QRect& rect);

    // Mouse: a press picks a point, else a marker, else starts a rubber band; moves drag what
    // was picked; the release ends it. Each returns true when it changed something.
    bool OnLButtonDown(int x, int y);
    bool OnMouseMove(Qt::MouseButtons buttons, int x, int y, QWidget* host, const QRect& rect);
    bool OnLButtonUp();
    bool OnLButtonDblClk(Qt::MouseButtons buttons, int x, int y);
    bool IsMarkerCursorShown() const { return m_bCursorShown; }
    QRect RubberBand() const
    {
        return m_bBanding ? QRect(m_bandStart, m_bandEnd).normalized() : QRect();
    }

    int X(double hz) const;
    int Y(double db) const;
    double FrequencyAt(int x) const;
    double LevelAt(int y) const;
    QRect PlotRect() const { return m_plot; }
    // The dB labels where Paint draws them (after a Layout), each centred on its tick.
    std::vector<AxisLabel> LevelLabels() const;
    double ViewMinimum() const { return m_dViewMin; }
    double ViewMaximum() const { return m_dViewMax; }
    double ViewTop() const { return m_dViewTop; }
    double ViewBottom() const { return m_dViewBottom; }
    double FullMinimum() const { return m_dFullMin; }
    double FullMaximum() const { return m_dFullMax; }
    int Bins() const { return m_nBins; }

private:
    void SetTrace(int index, int bins, const double* values);
    int MarkerNear(int x) const;  // 0 or 1, or -1
    void DragPoint(int x, int y, const QRect& rect);
    void UpdateScrollBars();
    void DrawGrid(QPainter& painter, int textHeight) const;
    void DrawTraces(QPainter& painter) const;
    void DrawCurve(QPainter& painter) const;
    void ShowMarkerCursor(QWidget* host, bool show);

    bool m_bCursorShown = false;
    bool m_bMarkerDrag[2] = {false, false};
    bool m_bPointDragged = false;
    bool m_bBanding = false;
    QPoint m_bandStart, m_bandEnd;
    QPointer<QScrollBar> m_frequencyBar, m_levelBar;
    double m_dYScale = 1.0, m_dYOffset = 0.0, m_dXScale = 1.0, m_dXOffset = 0.0;
    double m_dMarker[2] = {-1.0, -1.0};  // Hz; negative hides
    int m_nSelected = -1;
    int m_nBins = 1024;
    QColor m_background = QColor(0xAD, 0xCC, 0xA8);
    const double* m_traces[3] = {nullptr, nullptr, nullptr};
    int m_traceBins[3] = {0, 0, 0};
    std::vector<CurvePoint> m_points;
    double m_dFullMax = 22050.0, m_dFullMin = 10.0, m_dFullBottom = -100.0, m_dFullTop = 40.0;
    double m_dViewMax = 22050.0, m_dViewMin = 10.0, m_dViewBottom = -100.0, m_dViewTop = 40.0;
    QRect m_plot;
    std::vector<AxisTick> m_levelTicks;  // round dB ticks of the view, by Layout
    int m_layoutHeight = 0;              // the rectangle's height at the last Layout (the font)
};

// platform/controls/FreqPlot.h — CFreqPlot, a frequency-response plot: a logarithmic frequency
// axis, a linear value axis (decibels in every use), points the user picks and drags, up to two
// overlay curves over arrays the caller keeps, two cursor lines, readouts of a selected and a
// peak point, and a caption. Grid and labels are cached in a pixmap and redrawn only after a
// layout, range or font change.
//
// The maps between values and pixels are the plot's scale (FreqPlotScale.h), its colours one
// set (FreqPlotColors below). The host learns of edits from PointPicked / PointMoved (or the
// results of HitTest / OnMouseMove) and reads the points back. GUI thread only.
#pragma once
#include "AxisLabels.h"
#include "FreqPlotScale.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <vector>

class QPainter;

// The plot's colours: dotted grid, points (and their readout), plot area, widget background
// (the palette's button colour until set), first and second overlay curve.
struct FreqPlotColors {
    QColor grid{0x40, 0x40, 0x40};
    QColor point{Qt::blue};
    QColor plot{Qt::white};
    QColor back;
    QColor curve{Qt::red};
    QColor curve2{Qt::darkGreen};
};

class CFreqPlot : public QWidget {
    Q_OBJECT
public:
    enum Style { kMarkersOnly = 0, kLine = 1, kBars = 2 };
    static constexpr int kPickDx = 8, kPickDy = 6;  // pixels: proximity of a pick

    explicit CFreqPlot(QWidget* parent = nullptr);

    // Lays the plot out over the widget, (re)allocates n zeroed points, clears the selection and
    // the drag and sets the ranges. Called again when the point count or the rate changes.
    void Create(int points, double freqMin, double freqMax, double valueMin, double valueMax,
                int style, bool markers);
    void Relayout();  // plot rectangle from the widget's size and the label font
    void SetRange(double freqMin, double freqMax, double valueMin, double valueMax);
    // Stores the point clamped into the ranges; 1 (nothing stored) for an index outside them.
    int SetPoint(int index, double freq, double value);
    // Overlay curves over the caller's arrays (not copied; they must outlive their showing).
    // A count of 0 or less hides the curve and returns 0; else 1.
    int SetCurve(int count, const double* x, const double* y);
    int SetCurve2(int count, const double* x, const double* y);
    // Line 0 or 1 at the frequency of a point; other lines do nothing. Returns the line.
    int SetCursorLine(int line, int point, bool shown);
    void SetSelectedPoint(int index)
    {
        m_selected = index;
        update();
    }
    void SetPeakPoint(int index)
    {
        m_peak = index;
        update();
    }
    void SetLabelPrecision(int freqDecimals, int valueDecimals);  // each kept only when 0..9
    void SetFont(int tenthsOfPoint, const QString& face);
    void SetGridColor(const QColor& c) { m_colors.grid = c; }
    void SetPointColor(const QColor& c) { m_colors.point = c; }
    void SetPlotColor(const QColor& c) { m_colors.plot = c; }
    void SetBackColor(const QColor& c) { m_colors.back = c; }
    void SetCurveColor(const QColor& c) { m_colors.curve = c; }
    void SetCurve2Color(const QColor& c) { m_colors.curve2 = c; }
    void SetGradient(bool on)
    {
        m_gradient = on;
        m_backgroundDirty = true;
    }
    void SetColumnHitTest(bool on) { m_columnHit = on; }
    void SetLabelsShown(bool values, bool freqs);
    void SetCaption(const QString& text)
    {
        m_caption = text;
        update();
    }
    QRect GetPlotRect() const { return m_scale.Plot(); }
    // The value labels where the plot draws them, each centred on its round tick; none when
    // the value labels are hidden.
    std::vector<AxisLabel> ValueLabels() const;

    // Mouse: a pick (left button) starts a drag; a move with the left button drags the picked
    // point (or picks one under the mouse first); EndDrag ends it. 1 when a point was picked or
    // moved.
    int HitTest(Qt::MouseButtons buttons, int x, int y);
    int OnMouseMove(Qt::MouseButtons buttons, int x, int y);
    void EndDrag();

    // The maps between values and pixels; the label text of a frequency ("%6.1f" below 100 ...
    // empty from 100 kHz).
    const CFreqPlotScale& Scale() const { return m_scale; }
    static QString FormatFrequency(double freq);

    int PointCount() const { return int(m_pointX.size()); }
    double PointFrequency(int i) const { return m_pointX[std::size_t(i)]; }
    double PointValue(int i) const { return m_pointY[std::size_t(i)]; }
    int SelectedPoint() const { return m_selected; }
    int PeakPoint() const { return m_peak; }
    int DragIndex() const { return m_drag; }
    double CursorFrequency(int line) const { return m_cursorFreq[line & 1]; }
    bool CursorShown(int line) const { return m_cursorShown[line & 1]; }
    const FreqPlotColors& Colors() const { return m_colors; }
    int FontTenths() const { return m_fontTenths; }
    QString FontFace() const { return m_fontFace; }
    int FrequencyDecimals() const { return m_freqDecimals; }
    int ValueDecimals() const { return m_valueDecimals; }

signals:
    void PointPicked(int index);  // the selected point after a pick
    void PointMoved(int index);   // the dragged point after a move

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void LayOutPlot();                         // the plot rectangle, from the labels' room
    std::vector<AxisTick> ValueTicks() const;  // round, with the value precision
    struct Curve {
        const double* x = nullptr;
        const double* y = nullptr;
        int count = 0;
    };
    int FindNear(int x, int y) const;  // first point within the pick distance, or -1
    void DrawBackground(QPainter& p) const;
    void DrawValueAxis(QPainter& p) const;
    void DrawFrequencyAxis(QPainter& p) const;
    void DrawForeground(QPainter& p) const;
    void DrawPolyline(QPainter& p, const double* x, const double* y, int count) const;
    void DrawBars(QPainter& p, const double* x, const double* y, int count) const;
    void DrawReadouts(QPainter& p) const;

    int m_selected = -1, m_peak = -1, m_drag = -1;
    bool m_valueLabels = true, m_freqLabels = true, m_firstCreate = true, m_gradient = false;
    bool m_columnHit = false, m_markers = false;
    mutable bool m_backgroundDirty = true;
    mutable QPixmap m_background;
    FreqPlotColors m_colors;
    CFreqPlotScale m_scale;
    double m_cursorFreq[2] = {0, 0};
    bool m_cursorShown[2] = {false, false};
    int m_style = kMarkersOnly;
    int m_freqDecimals = 0, m_valueDecimals = 2;
    QString m_caption;
    Curve m_curve1, m_curve2;
    std::vector<double> m_pointX, m_pointY;
    int m_fontTenths = 120;
    QString m_fontFace = "Arial";
};

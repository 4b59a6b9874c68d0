// platform/controls/RoundSliderCtrl.h — CRoundSliderCtrl, a slider shown as a rotary knob: a
// circular window with a shaded rim, a knob dot at the value's angle and the value as text in
// the middle. The mouse wheel steps like the arrow keys. Angle 0 is straight up and angles grow
// clockwise (anticlockwise when inverted), turned by the zero angle; the range runs once round the
// circle (0..359 by default). The user drags the dot or uses Page Up/Down and the arrow keys, which
// wrap round the range. The parent hears of changes through posted kWmHScroll window messages, as
// from a trackbar: wParam = code | position << 16, lParam = the control (codes: ScrollCodes.h 0
// line up, 1 line down, 2 page up, 3 page down, 4 thumb position, 5 thumb track, 8 end of
// tracking).
#pragma once
#include <QColor>
#include <QPoint>
#include <QSlider>
#include <QString>
#include <vector>

inline constexpr unsigned kWmHScroll = 0x114;  // the horizontal scroll notification message

// Shading of a rim pixel in direction theta (radians, screen coordinates, y down): colour a
// toward the upper left, b toward the lower right, blended by the cosine of the angle between.
QColor BlendColorsByAngle(double theta, const QColor& a, const QColor& b);
// Offsets of the pixels of a circle of radius r (midpoint algorithm, eight-way symmetric).
std::vector<QPoint> MidpointCircle(int radius);
// The dial angle of a position, degrees 0..360, for painting.
int RoundSliderAngle(int position, int min, int max, int zeroAngle, bool inverted);
// The position a point (dx, dy from the dial centre) selects.
int RoundSliderPositionAt(int dx, int dy, int min, int max, int zeroAngle, bool inverted);
// A text format filled with an integer: "%d", "%ld", "%i" and "%u" with flags and width, "%%"
// for a percent sign; every other character is copied as it is. Never reads beyond its one value.
QString FormatIntegerText(const QString& format, long value);

class CRoundSliderCtrl : public QSlider {
    Q_OBJECT
public:
    // Range 0..359, line size 1, page size 10.
    explicit CRoundSliderCtrl(QWidget* parent = nullptr);

    // The format of the centre text (default "%ld"); an empty format shows no text.
    virtual void SetTextFormat(const QString& format) { m_strFormat = format; }
    virtual QString GetTextFormat() const { return m_strFormat; }
    // The format filled with the current position.
    virtual QString GetDisplayText() const;
    virtual void SetKnobRadius(int radius) { m_nKnobRadius = radius; }
    virtual int GetKnobRadius() const { return m_nKnobRadius; }
    virtual void SetZeroAngle(int degrees) { m_nZeroAngle = degrees; }
    virtual int GetZeroAngle() const { return m_nZeroAngle; }
    virtual void SetInverted(bool inverted) { m_bInverted = inverted; }
    virtual bool IsInverted() const { return m_bInverted; }
    // Square dial in the top-left corner of the client area, as large as the smaller side;
    // re-reads the desktop colours. Runs at every resize.
    virtual void Layout();
    // Sets the position from a point in widget coordinates; true when it changed.
    virtual bool SetValueFromPoint(QPoint point);
    // Posts kWmHScroll with the code and the current position to the parent.
    virtual void NotifyParent(int code);

    // Face and light colours until the next layout.
    void SetDialColors(const QColor& face, const QColor& light);

    QPoint DialCentre() const { return QPoint(m_nCentreX, m_nCentreY); }
    int DialRadius() const { return m_nDialRadius; }
    QPoint KnobCentre() const;  // where the knob dot is drawn

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void DrawShadedCircle(class QPainter& p, QPoint centre, int radius, const QColor& a,
                          const QColor& b) const;
    int Wrapped(long long position) const;
    void Step(long long step, int code);  // moves with wrap-around, repaints, notifies

    int m_nCentreX = 0;  // dial centre, pixels
    int m_nCentreY = 0;
    int m_nDialRadius = 0;
    int m_nZeroAngle = 0;  // degrees
    bool m_bInverted = false;
    QString m_strFormat = QStringLiteral("%ld");
    int m_nKnobRadius = 7;  // pixels
    bool m_bDragging = false;
    bool m_bMoved = false;  // the position changed during this drag
    int m_nWheelDelta = 0;  // wheel rotation not yet turned into steps, 1/8 degrees
    static constexpr int kWheelNotch = 120;
    QColor m_darkShadow, m_highlight, m_shadow, m_light, m_face;
};

// platform/controls/AudioProgressCtl.h — CAudioProgressCtl, the seek bar of the playing bar: a
// progress bar that passes a left click to its parent as a seek request instead of handling
// it. The parent is sent kWmLButtonDown (SendWindowMessage) with the key flags in wParam and
// the click point in the bar's own coordinates in lParam (x in the low word, y in the high
// word); it turns the point into a position within the bar's range (PositionAtX helps).
#pragma once
#include <QProgressBar>

inline constexpr unsigned kWmLButtonDown = 0x201;
// Key flags of mouse messages.
inline constexpr unsigned kMkLButton = 0x1, kMkRButton = 0x2, kMkShift = 0x4, kMkControl = 0x8,
                          kMkMButton = 0x10;

class CAudioProgressCtl : public QProgressBar {
    Q_OBJECT
public:
    explicit CAudioProgressCtl(QWidget* parent = nullptr);

    // The value of the bar's range under a pixel column of a bar of that width (clamped).
    static int PositionAtX(int x, int width, int minimum, int maximum);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

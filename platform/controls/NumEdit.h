// platform/controls/NumEdit.h — CNumEdit, a numeric edit box bound to a trackbar (QSlider) or a
// scroll bar beside it. It keeps the value as an integer in 1/divisor units of the number shown
// (divisor 100: 1250 shows as "12.50"), lets through only the characters of a number, moves the
// buddy while the user types, re-shows the value in its display format when it loses the focus
// and then posts Wm::kNumEditLostFocus (wParam 0, lParam 0) to its parent window. The buddy's
// scroll notifications become values (OnBuddyScroll, connected at attach time); Scrolled() then
// tells the dialog, which reads GetValue(). Positions and text rules: SliderMapping.h,
// NumText.h, ScrollCodes.h. Attach before using any other operation. GUI thread only.
#pragma once
#include "ScrollCodes.h"
#include "SliderMapping.h"

#include <QLineEdit>
#include <QPointer>

class QAbstractSlider;
class QSlider;

class CNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CNumEdit(QWidget* parent = nullptr);

    // Binds a trackbar: tick interval 1000, range 0..10000, min and max as given (max shows at
    // position 0: the top of a vertical slider), then SetValue(initial). Returns 1.
    int AttachSlider(QSlider* slider, int min, int max, int initial, bool logarithmic, int divisor);
    // Binds the scroll bar with that control id in the parent; sign +1 when max >= min, else
    // -1. Returns 0, leaving the scroll bar untouched, when |max - min| exceeds 32767 or there
    // is no such scroll bar; else 1. Spans above 10000 scroll floor((span + 1) / 10000) per line.
    int AttachScrollBar(int scrollBarId, int min, int max, int initial, bool logarithmic,
                        int divisor);

    // The typed value in value units, clamped (NumEditTextToValue).
    int GetValue() const;
    // Clamps, moves the buddy and shows the value in the display format (FormatNumEditValue).
    void SetValue(int value);
    // Clamps, moves the buddy to the value's position (remembered for line and page scrolls)
    // and returns the clamped value.
    int SetBuddyPosition(int value);
    // One scroll notification of the buddy: code (ScrollCode), thumb position, the control.
    // Thinned by the throttle shared by every numeric edit of the program.
    void OnBuddyScroll(int code, int thumb, QAbstractSlider* control);
    // Trackbar binding only: hide or show the trackbar, then the edit ...
    void HideWithBuddy(bool hide);
    // ... and disable or enable the edit, then the trackbar.
    void DisableWithBuddy(bool disable);
    // Sign +1 when the argument is above 0, else -1 (see ClampNumEditValue).
    void SetSign(int sign);

    int GetMin() const { return m_mapping.min; }
    int GetMax() const { return m_mapping.max; }
    int GetLineStep() const { return m_nLineStep; }
    int GetPosition() const { return m_nPosition; }  // last position given to the buddy
    QAbstractSlider* Buddy() const;

    // Wide enough for every value of the range in its display format, so that a layout never
    // cuts a digit off.
    QSize minimumSizeHint() const override;

    // The throttle every numeric edit shares (tests reset it).
    static CScrollThrottle& Throttle();

signals:
    // A scroll notification changed (or re-set) the value; read it with GetValue().
    void Scrolled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool HandleEditShortcut(QKeyEvent* event);
    void TypeFiltered(const QString& typed);
    void Bind(QAbstractSlider* buddy, int min, int max, bool logarithmic, int initial);
    void MoveBuddy(int position);
    void ReleaseBuddy();  // stops hearing the buddy of an earlier attach

    int m_nScrollBarId = 0;       // control id of a bound scroll bar; 0 for a trackbar
    QPointer<QSlider> m_pSlider;  // the bound trackbar; null for a scroll bar
    int m_nLineStep = 1;          // positions per line scroll
    int m_nPosition = 0;          // last position given to the buddy, 0..10000
    int m_nDivisor = 1;           // value units per shown unit
    int m_nSign = 1;              // +1 or -1
    SliderMapping m_mapping;      // min, max and the position map
};

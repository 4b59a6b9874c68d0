// platform/controls/SliderEdit.h — CSliderEdit, a binding with no window of its own between a
// trackbar or scroll bar and an edit box of a dialog, found by control id (SubclassControl.h).
// Values and positions as in SliderMapping.h; the differences from CNumEdit: the line step of
// a span above 10000 is ceil((span + 1) / 10000), for a trackbar too; clamping is plain
// min..max (no sign); the display has at most three decimals (FormatSliderEditValue); a line
// scroll is rescued only when the value did not move; its own throttle, shared by every
// CSliderEdit. Attaching connects the buddy's scroll notifications to OnScroll (until the
// binding goes or is attached anew); the dialog hears of each through SetOnScroll and reads
// GetValue. A member of its dialog; it owns neither control. GUI thread.
#pragma once
#include "ScrollCodes.h"
#include "SliderMapping.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QAbstractSlider;
class QSlider;

class CSliderEdit {
public:
    // Binds a trackbar and the edit with that id in the dialog. Returns 1.
    int AttachSlider(QWidget* dialog, QSlider* slider, int editId, int min, int max, int initial,
                     bool logarithmic, int divisor);
    // Binds the scroll bar and the edit with those ids. Returns 0 when max - min exceeds 32767
    // or the scroll bar does not exist; else 1.
    int AttachScrollBar(QWidget* dialog, int scrollBarId, int editId, int min, int max, int initial,
                        bool logarithmic, int divisor);

    // The value in the edit box (read as CNumEdit reads it, clamped to min..max); 0 when the
    // dialog or the edit no longer exists.
    int GetValue() const;
    // Clamps, moves the buddy, writes the text into the edit box.
    void SetValue(int value);
    // One scroll notification of the buddy (see ScrollCodes.h).
    void OnScroll(int code, int thumb, QAbstractSlider* control);
    // Called after each scroll notification that set the value.
    void SetOnScroll(std::function<void()> callback) { m_onScroll = std::move(callback); }

    int GetMin() const { return m_mapping.min; }
    int GetMax() const { return m_mapping.max; }
    int GetLineStep() const { return m_nLineStep; }
    int GetPosition() const { return m_nPosition; }

    static CScrollThrottle& Throttle();  // shared by every CSliderEdit

private:
    void Bind(int min, int max, bool logarithmic, int initial);
    QAbstractSlider* Buddy() const;
    QWidget* Edit() const;

    std::unique_ptr<QObject> m_connections;  // context of the buddy's connections
    std::function<void()> m_onScroll;
    QPointer<QWidget> m_pDialog;
    int m_nScrollBarId = 0;       // 0 for a trackbar
    QPointer<QSlider> m_pSlider;  // null for a scroll bar
    int m_nEditId = 0;
    int m_nLineStep = 1;  // positions per line scroll
    int m_nPosition = 0;  // last position given to the buddy, 0..10000
    int m_nDivisor = 1;
    SliderMapping m_mapping;
};

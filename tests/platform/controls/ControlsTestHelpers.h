// tests/platform/controls/ControlsTestHelpers.h — typing, focus and time for control tests.
#pragma once
#include "platform/controls/NumEdit.h"
#include "platform/controls/SliderEdit.h"
#include "platform/ui/MessageTarget.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>
#include <vector>

// A settable millisecond tick for the scroll throttles; installed and reset per test.
class FakeScrollClock {
public:
    FakeScrollClock()
    {
        // The lambda reads m_now through this, so the clock has to outlive every use of the
        // throttles while it is installed.
        CScrollThrottle::SetTickSource([this] { return m_now; });
        // The throttles are shared by all edits of their class, so state left by an earlier test
        // has to go.
        CNumEdit::Throttle().Reset();
        CSliderEdit::Throttle().Reset();
    }
    // Takes the lambda out before the m_now it reads is gone.
    ~FakeScrollClock() { CScrollThrottle::SetTickSource(nullptr); }
    void Advance(qint64 ms) { m_now += ms; }

private:
    qint64 m_now = 1000;
};

// A dialog that records the window messages it receives.
class RecordingDialog : public QWidget, public MessageTarget {
public:
    explicit RecordingDialog(std::vector<unsigned> watched) : MessageTarget(this)
    {
        for (unsigned m : watched)
            OnMessage(m, [this](const WindowMessage& msg) {
                received.push_back(msg);
                return 0;
            });
    }
    std::vector<WindowMessage> received;
};

// The events go straight to the widget and are handled before the call returns, so it needs no
// focus and no running event loop.
inline void PressKey(QWidget* w, int key, const QString& text = QString(),
                     Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

inline void TypeText(QWidget* w, const QString& text)
{
    // Letter key codes are those of the capitals, so 'a' is sent with the code of 'A' while the
    // text keeps its case.
    for (QChar c : text) PressKey(w, c.toUpper().unicode(), QString(c));
}

inline void LoseFocus(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
    // Runs work the widget posted while losing focus, so the caller sees its final state.
    QCoreApplication::sendPostedEvents();
}

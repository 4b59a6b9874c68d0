// platform/controls/NumEdit.cpp — the numeric edit: typing filter, focus loss, buddy binding.
#include "NumEdit.h"

#include "NumText.h"
#include "platform/ui/SubclassControl.h"
#include "platform/ui/WindowMessage.h"
#include "platform/ui/WindowMessageIds.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <algorithm>
#include <cstdlib>

namespace {

// Keys that belong to the dialog or to caret movement, never to the typing filter.
bool IsNavigationKey(const QKeyEvent* event)
{
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete:  // some platforms give it the text "\x7f"
            return true;
        case Qt::Key_Backspace:
            return false;
        default:
            return event->text().isEmpty();  // arrows, Home, End, Delete: no character
    }
}

}  // namespace

CNumEdit::CNumEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

CScrollThrottle& CNumEdit::Throttle()
{
    static CScrollThrottle throttle;
    return throttle;
}

QAbstractSlider* CNumEdit::Buddy() const
{
    if (m_pSlider) return m_pSlider;
    if (m_nScrollBarId == 0) return nullptr;
    return qobject_cast<QAbstractSlider*>(FindControl(parentWidget(), m_nScrollBarId));
}

int CNumEdit::AttachSlider(QSlider* slider, int min, int max, int initial, bool logarithmic,
                           int divisor)
{
    ReleaseBuddy();
    m_nScrollBarId = 0;
    m_pSlider = slider;
    m_nDivisor = divisor;
    slider->setTickInterval(1000);
    if (slider->orientation() == Qt::Vertical) {
        // Position 0 at the top, as on the trackbars the positions were laid out for.
        slider->setInvertedAppearance(true);
        slider->setInvertedControls(true);
    }
    Bind(slider, min, max, logarithmic, initial);
    return 1;
}

int CNumEdit::AttachScrollBar(int scrollBarId, int min, int max, int initial, bool logarithmic,
                              int divisor)
{
    ReleaseBuddy();
    m_nScrollBarId = scrollBarId;
    m_pSlider = nullptr;
    m_nDivisor = divisor;
    m_mapping.logarithmic = logarithmic;
    m_nSign = max >= min ? 1 : -1;
    const long long span = std::llabs(static_cast<long long>(max) - min);
    auto* bar = qobject_cast<QAbstractSlider*>(FindControl(parentWidget(), scrollBarId));
    if (span > kMaxScrollBarSpan || bar == nullptr) return 0;
    m_nLineStep = NumEditLineStep(static_cast<int>(span));
    Bind(bar, min, max, logarithmic, initial);
    return 1;
}

void CNumEdit::Bind(QAbstractSlider* buddy, int min, int max, bool logarithmic, int initial)
{
    buddy->setRange(0, kSliderPositions);
    buddy->setSingleStep(1);
    buddy->setPageStep(ScrollCode::kPageStep);
    m_mapping = BuildSliderMapping(min, max, logarithmic);
    ConnectScrollCodes(buddy, this,
                       [this, buddy](int code, int thumb) { OnBuddyScroll(code, thumb, buddy); });
    MoveBuddy(ValueToPosition(m_mapping, initial));
    SetValue(initial);
    updateGeometry();  // the range sets the width
}

void CNumEdit::ReleaseBuddy()
{
    if (QAbstractSlider* old = Buddy()) disconnect(old, nullptr, this, nullptr);
}

int CNumEdit::GetValue() const
{
    return NumEditTextToValue(text(), m_nDivisor, m_mapping.min, m_mapping.max, m_nSign);
}

void CNumEdit::SetValue(int value)
{
    const int clamped = SetBuddyPosition(value);
    setText(FormatNumEditValue(clamped, m_nDivisor));
}

QSize CNumEdit::minimumSizeHint() const
{
    QSize size = QLineEdit::minimumSizeHint();
    int widest = 0;
    for (int value : {m_mapping.min, m_mapping.max, 0})
        widest = std::max(widest, fontMetrics().horizontalAdvance(
                                      FormatNumEditValue(value, m_nDivisor).trimmed()));
    // The frame and the edit's own space beside its text, as QLineEdit measures them.
    const int frame = hasFrame() ? 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    const QMargins margins = textMargins();
    constexpr int kTextSideSpace = 2 * 2;
    size.setWidth(std::max(size.width(),
                           widest + frame + margins.left() + margins.right() + kTextSideSpace + 1));
    return size;
}

int CNumEdit::SetBuddyPosition(int value)
{
    const int clamped = ClampNumEditValue(value, m_mapping.min, m_mapping.max, m_nSign);
    MoveBuddy(ValueToPosition(m_mapping, clamped));
    return clamped;
}

void CNumEdit::MoveBuddy(int position)
{
    m_nPosition = position;
    if (QAbstractSlider* buddy = Buddy()) buddy->setValue(position);
}

void CNumEdit::OnBuddyScroll(int code, int thumb, QAbstractSlider*)
{
    if (!Throttle().Pass(code)) return;
    const ScrollInput in{code, thumb, m_nPosition, m_nLineStep, GetValue()};
    const std::optional<int> value = ScrollTargetValue(m_mapping, in, LineRescue::WhenNotPast);
    if (!value) return;
    SetValue(*value);
    emit Scrolled();
}

void CNumEdit::HideWithBuddy(bool hide)
{
    if (!m_pSlider) return;
    m_pSlider->setVisible(!hide);
    setVisible(!hide);
}

void CNumEdit::DisableWithBuddy(bool disable)
{
    if (!m_pSlider) return;
    setEnabled(!disable);
    m_pSlider->setEnabled(!disable);
}

void CNumEdit::SetSign(int sign)
{
    m_nSign = sign > 0 ? 1 : -1;
}

void CNumEdit::keyPressEvent(QKeyEvent* event)
{
    if (IsNavigationKey(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (HandleEditShortcut(event)) return;
    // One character at a time, as typed; anything longer (an input method's commit) is
    // filtered character by character.
    TypeFiltered(event->key() == Qt::Key_Backspace ? QStringLiteral("\b") : event->text());
    event->accept();
}

// Select all, copy, cut, undo and redo work as in any edit; a paste is typed in character by
// character, so that it keeps to what typing allows.
bool CNumEdit::HandleEditShortcut(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        TypeFiltered(QGuiApplication::clipboard()->text());
        event->accept();
        return true;
    }
    for (const auto key : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                           QKeySequence::Undo, QKeySequence::Redo}) {
        if (!event->matches(key)) continue;
        QLineEdit::keyPressEvent(event);
        if (key != QKeySequence::SelectAll && key != QKeySequence::Copy)
            SetBuddyPosition(GetValue());
        return true;
    }
    return false;
}

// Each character is judged against the text it will go into: a selection is replaced by it.
void CNumEdit::TypeFiltered(const QString& typed)
{
    for (const QChar ch : typed) {
        QString remaining = text();
        int caret = cursorPosition();
        if (hasSelectedText()) {
            caret = selectionStart();
            remaining.remove(caret, int(selectedText().size()));
        }
        const TypedCharAction action = FilterTypedChar(ch, remaining, caret);
        if (action.insert) {
            if (ch == u'\b')
                backspace();
            else
                insert(QString(ch));
        }
        if (action.moveBuddy) SetBuddyPosition(GetValue());
    }
}

void CNumEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return;  // a menu opened: still in the field
    SetValue(GetValue());
    PostWindowMessage(parentWidget(), Wm::kNumEditLostFocus);
}

// platform/controls/SliderEdit.cpp — the windowless slider/edit binding.
#include "SliderEdit.h"

#include "NumText.h"
#include "platform/ui/SubclassControl.h"

#include <QLineEdit>
#include <QSlider>

CScrollThrottle& CSliderEdit::Throttle()
{
    static CScrollThrottle throttle;
    return throttle;
}

int CSliderEdit::AttachSlider(QWidget* dialog, QSlider* slider, int editId, int min, int max,
                              int initial, bool logarithmic, int divisor)
{
    m_pDialog = dialog;
    m_nScrollBarId = 0;
    m_pSlider = slider;
    m_nEditId = editId;
    m_nDivisor = divisor;
    slider->setTickInterval(1000);
    if (slider->orientation() == Qt::Vertical) {
        slider->setInvertedAppearance(true);
        slider->setInvertedControls(true);
    }
    if (static_cast<long long>(max) - min > kSliderPositions)
        m_nLineStep = SliderEditLineStep(max - min);
    Bind(min, max, logarithmic, initial);
    return 1;
}

int CSliderEdit::AttachScrollBar(QWidget* dialog, int scrollBarId, int editId, int min, int max,
                                 int initial, bool logarithmic, int divisor)
{
    m_pDialog = dialog;
    m_nScrollBarId = scrollBarId;
    m_pSlider = nullptr;
    m_nEditId = editId;
    m_nDivisor = divisor;
    if (static_cast<long long>(max) - min > kMaxScrollBarSpan || Buddy() == nullptr) return 0;
    if (max - min > kSliderPositions) m_nLineStep = SliderEditLineStep(max - min);
    Bind(min, max, logarithmic, initial);
    return 1;
}

void CSliderEdit::Bind(int min, int max, bool logarithmic, int initial)
{
    QAbstractSlider* buddy = Buddy();
    buddy->setRange(0, kSliderPositions);
    buddy->setSingleStep(1);
    buddy->setPageStep(ScrollCode::kPageStep);
    m_mapping = BuildSliderMapping(min, max, logarithmic);
    m_connections = std::make_unique<QObject>();
    ConnectScrollCodes(buddy, m_connections.get(),
                       [this, buddy](int code, int thumb) { OnScroll(code, thumb, buddy); });
    m_nPosition = ValueToPosition(m_mapping, initial);
    buddy->setValue(m_nPosition);
    SetValue(initial);
}

QAbstractSlider* CSliderEdit::Buddy() const
{
    if (m_pSlider) return m_pSlider;
    if (!m_pDialog || m_nScrollBarId == 0) return nullptr;
    return qobject_cast<QAbstractSlider*>(FindControl(m_pDialog, m_nScrollBarId));
}

QWidget* CSliderEdit::Edit() const
{
    return m_pDialog ? FindControl(m_pDialog, m_nEditId) : nullptr;
}

int CSliderEdit::GetValue() const
{
    auto* edit = qobject_cast<QLineEdit*>(Edit());
    if (edit == nullptr) return 0;
    return SliderEditTextToValue(edit->text().left(256), m_nDivisor, m_mapping.min, m_mapping.max);
}

void CSliderEdit::SetValue(int value)
{
    const int clamped = ClampSliderEditValue(value, m_mapping.min, m_mapping.max);
    m_nPosition = ValueToPosition(m_mapping, clamped);
    if (QAbstractSlider* buddy = Buddy()) buddy->setValue(m_nPosition);
    if (auto* edit = qobject_cast<QLineEdit*>(Edit()))
        edit->setText(FormatSliderEditValue(clamped, m_nDivisor));
}

void CSliderEdit::OnScroll(int code, int thumb, QAbstractSlider*)
{
    if (!Throttle().Pass(code)) return;
    const ScrollInput in{code, thumb, m_nPosition, m_nLineStep, GetValue()};
    const std::optional<int> value = ScrollTargetValue(m_mapping, in, LineRescue::WhenEqual);
    if (!value) return;
    SetValue(*value);
    if (m_onScroll) m_onScroll();
}

// platform/ui/Led.cpp — the LED indicator: state, flash timer and painting from the strip.
#include "Led.h"

#include "LedStrip.h"

#include <QPainter>
#include <algorithm>

CLed::CLed(QWidget* parent) : QWidget(parent), m_strip(LedStripImage())
{
    m_flashTimer.setSingleShot(true);
    connect(&m_flashTimer, &QTimer::timeout, this, [this] { OnTimer(kFlashTimerId); });
}

void CLed::SetLed(int color, int state, int shape)
{
    m_nColor = color;
    m_nState = state;
    m_nShape = shape;
    update();
}

void CLed::SetOnOff(bool on)
{
    SetLed(m_nColor, on ? kLit : kDark, m_nShape);
}

void CLed::Ping(int milliseconds)
{
    m_flashTimer.stop();
    m_bPingActive = true;
    SetLed(m_nColor, kLit, m_nShape);
    m_flashTimer.start(std::max(0, milliseconds));
}

void CLed::OnTimer(int timerId)
{
    if (timerId != kFlashTimerId) return;
    SetLed(m_nColor, kDark, m_nShape);
    m_flashTimer.stop();
    m_bPingActive = false;
}

QRect CLed::CellSource() const
{
    const QRect cell(m_nState * m_nSize, m_nColor + m_nShape, m_nSize, m_nSize);
    return m_strip.rect().contains(cell) ? cell : QRect();
}

QPoint CLed::CellOrigin() const
{
    if (width() >= m_nSize && height() >= m_nSize)
        return QPoint((width() - m_nSize) / 2, (height() - m_nSize) / 2);
    return QPoint(0, 0);
}

void CLed::paintEvent(QPaintEvent*)
{
    const QRect source = CellSource();
    if (source.isEmpty()) return;
    QPainter p(this);
    p.drawImage(CellOrigin(), m_strip, source);
}

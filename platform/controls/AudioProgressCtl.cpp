// platform/controls/AudioProgressCtl.cpp — a progress bar that turns clicks into seek requests.
#include "AudioProgressCtl.h"

#include "platform/ui/WindowMessage.h"

#include <QMouseEvent>
#include <algorithm>

// Packs each left click into a window message for the parent and leaves the bar's own value alone;
// PositionAtX is pure arithmetic that turns a column into a value and keeps no state.
CAudioProgressCtl::CAudioProgressCtl(QWidget* parent) : QProgressBar(parent)
{
    setTextVisible(false);
}

int CAudioProgressCtl::PositionAtX(int x, int width, int minimum, int maximum)
{
    if (width <= 1 || maximum <= minimum) return minimum;
    const long long span = static_cast<long long>(maximum) - minimum;
    const long long at = std::clamp(x, 0, width - 1);
    // The last column, not the width, stands for the maximum: with width 101 and range 0 to 1000,
    // x 50 gives 50 * 1000 / 100 = 500 and x 100 gives 1000. The 64-bit types keep the product
    // from overflowing.
    return static_cast<int>(minimum + at * span / (width - 1));
}

void CAudioProgressCtl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QProgressBar::mousePressEvent(event);
        return;
    }
    unsigned flags = kMkLButton;
    if (event->buttons() & Qt::RightButton) flags |= kMkRButton;
    if (event->buttons() & Qt::MiddleButton) flags |= kMkMButton;
    if (event->modifiers() & Qt::ShiftModifier) flags |= kMkShift;
    if (event->modifiers() & Qt::ControlModifier) flags |= kMkControl;
    const QPoint p = event->position().toPoint();
    // The casts to 16 bits stop a negative x from spreading its sign bits into the word that holds
    // y.
    const qintptr point = static_cast<qintptr>(static_cast<quint16>(p.x())) |
                          static_cast<qintptr>(static_cast<quint16>(p.y())) << 16;
    SendWindowMessage(parentWidget(), kWmLButtonDown, flags, point);
    event->accept();
}

// filters/widgets/ProgressPlacement.cpp — see ProgressPlacement.h.
#include "ProgressPlacement.h"

#include "engine/ShellServices.h"
#include "platform/profile/Profile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace {

constexpr int kMissing = INT_MIN;

QRect ParentFrame(const QWidget* window)
{
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    return parent ? parent->frameGeometry() : DesktopOf(window);
}

}  // namespace

QRect DesktopOf(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

QPoint DefaultProgressPos(const QRect& parent, const QSize& window)
{
    const int right = parent.x() + parent.width();
    const int bottom = parent.y() + parent.height();
    return {right + parent.width() / 2 - window.width() / 2, bottom - window.height()};
}

QPoint KeepOnDesktop(QPoint pos, const QSize& window, const QRect& desktop)
{
    const int desktopBottom = desktop.y() + desktop.height();
    const int desktopRight = desktop.x() + desktop.width();
    pos.setY(std::max(pos.y(), desktop.y()));
    pos.setX(std::max(pos.x(), desktop.x()));
    if (pos.y() + window.height() > desktopBottom)
        pos.setY(std::max(desktopBottom - window.height(), desktop.y()));
    if (pos.x() > desktopRight - window.width())
        pos.setX(std::max(desktopRight - window.width(), desktop.x()));
    return pos;
}

void PlaceProgressWindow(QWidget* window, bool centreWhenNegative)
{
    const QSize size = window->frameGeometry().size();
    const QRect parent = ParentFrame(window);
    QPoint pos = DefaultProgressPos(parent, size);
    const int left = GetProfileInt(kSectionWavor, kValueProgressPosLeft, kMissing);
    const int top = GetProfileInt(kSectionWavor, kValueProgressPosTop, kMissing);
    if (left != kMissing) pos.setX(left);
    if (top != kMissing) pos.setY(top);
    if (centreWhenNegative && ((left != kMissing && left < 0) || (top != kMissing && top < 0)))
        pos = parent.center() - QPoint(size.width() / 2, size.height() / 2);
    // The client area's position, as stored: a frame position is honoured only once the window
    // manager has told the frame's size, which a window about to open does not know yet.
    window->setGeometry(QRect(KeepOnDesktop(pos, size, DesktopOf(window)), window->size()));
}

void StoreProgressPos(const QWidget* window)
{
    const QPoint client = window->geometry().topLeft();
    WriteProfileInt(kSectionWavor, kValueProgressPosLeft, client.x());
    WriteProfileInt(kSectionWavor, kValueProgressPosTop, client.y());
}

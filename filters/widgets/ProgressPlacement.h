// filters/widgets/ProgressPlacement.h — where the progress windows open and how they remember
// it: the values "ProgressPosLeft" and "PrograssPosTop" of section "Wavor", shared by both
// windows. Positions are the top-left corner of the window's client area in screen pixels,
// stored and restored alike, so a window opens where the last one was left whatever frame the
// window manager draws around it (a frame position stored and a client position restored would
// move it by the title bar's height on every run).
#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The desktop area of the window's screen (the primary screen's before it has one), without the
// panels the desktop keeps for itself.
QRect DesktopOf(const QWidget* window);
// The default: left = parent's right edge + half the parent's width - half the window's width,
// top = parent's bottom edge - the window's height.
QPoint DefaultProgressPos(const QRect& parent, const QSize& window);
// Moves a position so that the window lies on the desktop: top and left at least the desktop's,
// bottom and right edges at most the desktop's. The size is not changed.
QPoint KeepOnDesktop(QPoint pos, const QSize& window, const QRect& desktop);

// Places a progress window (its size already laid out) near its parent (the desktop when it has
// none): the stored position when present, else the default; with centreWhenNegative a stored
// negative value centres the window over the parent instead. Then keeps it on the desktop.
void PlaceProgressWindow(QWidget* window, bool centreWhenNegative);
// Stores the window's position for the next progress window.
void StoreProgressPos(const QWidget* window);

// platform/ui/TitleBarWidth.h — how wide a top-level window must be for a window manager to show
// its whole title: the title in a bold face (title bars draw it bold), the window's icon or menu
// button and the minimise, maximise and close buttons beside it, and the padding around the text.
// An estimate on the generous side, since the frame is the window manager's. GUI thread only.
#pragma once

class QWidget;

// The width the window's title bar needs; 0 for a window without a title.
int TitleBarWidth(const QWidget& window);
// Raises the window's minimum width to TitleBarWidth (never lowers it), and widens the window
// when it is narrower.
void KeepTitleWhole(QWidget& window);

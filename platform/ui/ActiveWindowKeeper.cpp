// platform/ui/ActiveWindowKeeper.cpp
#include "ActiveWindowKeeper.h"

#include <QApplication>

ActiveWindowKeeper::ActiveWindowKeeper() : m_window(QApplication::activeWindow()) {}

ActiveWindowKeeper::ActiveWindowKeeper(QWidget* window)
    : m_window(window ? window : QApplication::activeWindow())
{
}

ActiveWindowKeeper::~ActiveWindowKeeper()
{
    if (!m_window || !m_window->isVisible() || QApplication::activeWindow() == m_window) return;
    // A modal window still open (the run ended inside another box's loop) keeps the focus.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != m_window) return;
    m_window->activateWindow();
}

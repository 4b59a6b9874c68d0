// tests/support/WindowFit.h — whether a shown window shows all its controls and texts: each
// visible label, button, edit, box, tab bar and toolbar at least as large as it needs, inside
// its parent, a list's value columns as wide as their rows, the window's frame on its screen
// and wide enough for its title, and no group box with two radio buttons checked.
#pragma once
#include <QStringList>

class QWidget;

// One line per fault found ("QLabel "INPUT": 40x16 < 52x16"); empty when everything fits.
QStringList WindowFitProblems(const QWidget& window);

// tests/support/Mnemonics.h — whether Alt and one letter reach every item of a menu and every
// button and labelled field of a window: each text carries a mnemonic ("&Run" is Alt+R) and no
// two items of one menu, or controls of one window, share a letter.
#pragma once
#include <QStringList>

class QMenu;
class QMenuBar;
class QWidget;

// One line per fault ("Edit: \"&Fade In...\" and \"Reverse &File\" share Alt+F", "Tools:
// \"Timer Record...\" has no mnemonic"); empty when every item is reachable.
// The bar's titles, then each of its menus and their submenus, each menu on its own.
QStringList MenuBarMnemonicProblems(const QMenuBar& bar);
QStringList MenuMnemonicProblems(const QMenu& menu);
// The shown buttons, check boxes, radio buttons, checkable group boxes and labels with a buddy
// of the window (not of the windows it holds): each has a mnemonic and no two share one; a plain
// group box's title may carry one (it focuses the group's first field), and shares it with no
// other. A label whose buddy takes no focus (a caption of a read-only value) carries no letter,
// which would reach nothing ("\"&File Size:\" has a letter that reaches nothing"). A
// button without a letter or digit in its text ("...", "<<") needs none, nor does Qt's own OK or
// Cancel of a button box (Enter and Escape reach them), nor an icon-only tool button, nor the
// panels Qt itself builds inside its print and page setup dialogs.
QStringList WindowMnemonicProblems(const QWidget& window);

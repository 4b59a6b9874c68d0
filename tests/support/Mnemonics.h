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
// The shown buttons, check boxes, radio buttons and labels with a buddy of the window (not of
// the windows it holds): no two share a letter, and with Missing::Fault each has one (a button
// without a letter or digit in its text, "..." or "<<", needs none).
enum class Missing { Fault, Allowed };
QStringList WindowMnemonicProblems(const QWidget& window, Missing missing = Missing::Fault);

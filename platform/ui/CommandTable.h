// platform/ui/CommandTable.h — the one home of what a command shows: its menu text (with the
// shortcut after a tab, "&Open Source...\tCtrl+O"), its tooltip and its status-bar prompt,
// keyed by command id. The program registers its rows once at start-up; the main frame dresses
// every command action from them (text, shortcut, tooltip, status tip) and the menu bars are
// built from the same rows, so a text is written in one place only.
//
// Tooltip: the row's own, or else the menu text without '&', the trailing "..." and the
// shortcut. Shortcut texts use the desktop's portable names ("Ctrl+O", "Shift+N", "Space");
// "Num +" and "Num -" name the keypad keys.
// Keys: a row's `keys` are its accelerators. A key is bound to one command only: when a row's
// `keys` claim the key that another row's menu text shows, the key belongs to the accelerator
// row and the menu item only shows it (as the old accelerator tables did: "P&lay File\tSpace"
// is shown, Space runs the play/stop key command). GUI thread only.
#pragma once
#include <QKeySequence>
#include <QList>
#include <QString>

#include <span>

class QAction;

struct CommandText {
    unsigned id;
    const char* menuText;  // may hold "\t" + shortcut; null for a command without a menu item
    const char* prompt;    // status-bar prompt; null for none
    const char* tooltip = nullptr;  // null: derived from the menu text
    const char* keys = nullptr;     // accelerator keys of their own, ';' between several
};

namespace CommandTable {

// Adds rows (the data must outlive the program; a later row for an id replaces an earlier one).
void Register(std::span<const CommandText> rows);
// Forgets every row (tests).
void Clear();
const CommandText* Find(unsigned id);

// The menu text without the shortcut part; empty for an unknown id.
QString MenuText(unsigned id);
// The keys bound to the command (see above), first one first.
QList<QKeySequence> Shortcuts(unsigned id);
// The key the menu item shows (bound or not); empty for none.
QKeySequence ShownShortcut(unsigned id);
QString Tooltip(unsigned id);
QString Prompt(unsigned id);

// Pure text helpers behind the above.
QString StripShortcut(const QString& menuText);
QKeySequence ParseShortcut(const QString& menuText);
// What a menu shows for a key: the desktop's name, the keypad's written "Num +" and "Num -".
QString KeyLabel(const QKeySequence& key);
QString TooltipFromMenuText(const QString& menuText);

// Gives the action the row's text, shortcut, tooltip and status tip (no row: nothing changes).
void Dress(QAction* action, unsigned id);

}  // namespace CommandTable

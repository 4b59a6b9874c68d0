// shell/MenuBars.h — the two menu bars as data: the one shown while no audio window is active
// and the audio window's, each a list of popups whose items are command ids (texts from the
// command table, WavorCommandTexts.h), separators and sub-menus. An item may carry a text of
// its own where that menu words a command differently. BuildMenuBar turns one into QMenus
// whose items are the frame's command actions, so a command has one action however many
// menus and toolbars show it.
#pragma once
#include <QList>
#include <span>
#include <vector>

class QMenu;
class QWidget;
class UiMainFrame;

struct MenuDef;

struct MenuEntry {
    unsigned id = 0;                 // 0 with no popup: a separator
    const char* text = nullptr;      // this menu's own text for the id; null: the table's
    const MenuDef* popup = nullptr;  // a sub-menu
};

struct MenuDef {
    const char* title;
    std::span<const MenuEntry> items;
};

// Menu bar without a document, and the audio document's.
std::span<const MenuDef> NoDocumentMenuBar();
std::span<const MenuDef> AudioDocumentMenuBar();
std::span<const MenuDef> VideoDocumentMenuBar();
// The tune library's (menu 26): its first item is "New Playlist..." (33109).
std::span<const MenuDef> TuneLibraryMenuBar();

// Every command id a menu bar holds, sub-menus included, in menu order.
std::vector<unsigned> MenuCommandIds(std::span<const MenuDef> bar);

// One QMenu per popup (owned by `parent`), items bound to the frame's command actions; the
// menus are bound for updates before they show.
QList<QMenu*> BuildMenuBar(UiMainFrame& frame, std::span<const MenuDef> bar, QWidget* parent);

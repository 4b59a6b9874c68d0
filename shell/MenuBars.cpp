// shell/MenuBars.cpp — the menu bars' layout. The audio window's File, Edit, View, Play,
// Markers, Filter, Effects, Forensics, Tools and Help menus, the video window's File, Edit,
// View, Play and Help menus, and the shorter set shown without a document; "Ti&p of the Day..."
// joins each Help menu when its bar is installed.
#include "MenuBars.h"

#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandTable.h"
#include "platform/ui/UiMainFrame.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr MenuEntry kSep{};

// clang-format off
constexpr MenuEntry kRecentFiles[] = {
    {Cmd::kRecentFileFirst}, {Cmd::kRecentFileFirst + 1}, {Cmd::kRecentFileFirst + 2},
    {Cmd::kRecentFileFirst + 3}};

// --- shared pieces ---------------------------------------------------------------------------
constexpr MenuEntry kToolbarItems[] = {
    {59392}, {32870}, {33127}, {32874}, {32957}, {32964}, {33055}, {59393}};
constexpr MenuDef kToolbarsPopup{"&Toolbars", kToolbarItems};

constexpr MenuEntry kToolWindowItems[] = {
    {32906}, {32902}, {32878}, {32933}, {32958}, kSep, {33134}};

constexpr MenuEntry kRestorationItems[] = {
    {32981}, {32968}, {33063}, kSep,
    {32773}, {32987}, {33060}, {32799}, {32868}, kSep,
    {32775}, {32989}, {32777}, {32817}, {32778}, {32993}, kSep,
    {33077}, {32822}, {32975}, {32985}, {32873}, kSep,
    {32794}, {32850}, {32973}, {32890}};
constexpr MenuEntry kEffectsItems[] = {
    {32869}, {33000}, {32855}, kSep, {32872}, {32907}, {32894}, kSep,
    {32853}, {32938}, {32969}};
constexpr MenuEntry kForensicsItems[] = {
    {33159}, kSep, {32901}, {32900}, {32941}, {32934}, {32962}, {32977}};

constexpr MenuEntry kHelpItems[] = {
    {32823}, {32824}, {32825}, {32930}, kSep, {32970}, {32972}, kSep, {57664}};

// --- the audio document's menu bar -------------------------------------------------------------
constexpr MenuEntry kDocFile[] = {
    {57601}, {57602}, kSep, {32792}, {32793}, {32801}, {32983}, kSep,
    {32960}, {32803}, {57604}, kSep, {32784}, {32821}, {32857}, kSep,
    {57607}, {57609}, {57605}, {57606}, kSep,
    kRecentFiles[0], kRecentFiles[1], kRecentFiles[2], kRecentFiles[3], kSep,
    {32943}, {57665}};
constexpr MenuEntry kPasteItems[] = {
    {32826}, {32979}, {32980}, {32848}, {32849}, {32861}};
constexpr MenuDef kPastePopup{"Paste &Special", kPasteItems};
constexpr MenuEntry kDocEdit[] = {
    {32955}, kSep, {57635}, {57634}, {57637}, {0, nullptr, &kPastePopup}, kSep,
    {32805}, {32883}, {32992}, {32854}, kSep,
    {32806}, {32807}, {32827}, {32885}, {32905}, {32886}, kSep,
    {32860}, {32937}, kSep, {32881}, {32998}, {32965}};
constexpr MenuEntry kDocView[] = {
    {32787}, {32788}, {106}, {32892}, {32895}, {32844}, kSep,
    {32789}, {32942}, {32897}, kSep, {0, nullptr, &kToolbarsPopup}, kSep,
    kToolWindowItems[0], kToolWindowItems[1], kToolWindowItems[2], kToolWindowItems[3],
    kToolWindowItems[4], kSep, kToolWindowItems[6]};
constexpr MenuEntry kPlayRangeItems[] = {{32950}, {32951}, {32952}, {32953}};
constexpr MenuDef kPlayRangePopup{"Play &Range", kPlayRangeItems};
constexpr MenuEntry kDocPlay[] = {
    {32780}, {32782}, {32997}, {32783}, {109}, kSep, {32882}, {0, nullptr, &kPlayRangePopup},
    {33165}, kSep, {108}};
constexpr MenuEntry kDocMarkers[] = {
    {32859}, {32903}, {32936}, kSep, {32908}, {32910}, {32843}, kSep,
    {32842}, {32978}, {33001}, {33156}, kSep, {32858}, {32876}, {32971}};
constexpr MenuEntry kDocTools[] = {
    {32771}, {32949}, kSep, {1404}, {32996}, {32966}, {32967}, kSep,
    {32984}, {33068}, {33175}, kSep, {32856}};

constexpr MenuDef kDocBar[] = {
    {"&File", kDocFile},
    {"&Edit", kDocEdit},
    {"&View", kDocView},
    {"&Play", kDocPlay},
    {"&Markers", kDocMarkers},
    {"F&ilter", kRestorationItems},
    {"Effe&cts", kEffectsItems},
    {"F&orensics", kForensicsItems},
    {"&Tools", kDocTools},
    {"&Help", kHelpItems},
};

// --- the menu bar without a document -----------------------------------------------------------
constexpr MenuEntry kNoDocFile[] = {
    {57601}, kSep, {32784}, {32821}, {32861, "Paste as New File..."}, kSep,
    {108}, kSep, {57606}, kSep,
    kRecentFiles[0], kRecentFiles[1], kRecentFiles[2], kRecentFiles[3], kSep, {57665}};
constexpr MenuEntry kNoDocView[] = {
    {0, nullptr, &kToolbarsPopup}, kSep,
    kToolWindowItems[0], kToolWindowItems[1], kToolWindowItems[2], kToolWindowItems[3],
    kToolWindowItems[4], kSep, kToolWindowItems[6]};
constexpr MenuEntry kNoDocFilter[] = {
    {32981}, {32968, "E&Z-Impulse Noise.."}, {33063}, kSep,
    {32773}, {32987}, {33060}, {32799}, {32868}, kSep,
    {32775}, {32989}, {32777}, {32817}, {32778}, {32993}, kSep,
    {33077, "&Phono Preamp..."}, {32822}, {32975}, {32985}, {32873}, kSep,
    {32794}, {32973}, {32890}};
constexpr MenuEntry kNoDocEffects[] = {
    {32869}, {33000}, {32855}, kSep, {32872}, {32907, "&Punch and Crunch..."}, {32894}, kSep,
    {32853}, {32938}, {32969}};
constexpr MenuEntry kNoDocForensics[] = {
    {33160}, kSep, {32901}, {32900}, {32941}, {32934, "Polynomial Filter..."}, {32962}, {32977}};
constexpr MenuEntry kNoDocTools[] = {
    {32771}, {32949}, kSep, {1404}, {32996}, {32966}, {32967}, kSep,
    {32984}, {33068}, {33175}, kSep, {32856}};

constexpr MenuDef kNoDocBar[] = {
    {"&File", kNoDocFile},
    {"&View", kNoDocView},
    {"F&ilter", kNoDocFilter},
    {"Effe&cts", kNoDocEffects},
    {"F&orensics", kNoDocForensics},
    {"&Tools", kNoDocTools},
    {"&Help", kHelpItems},
};
// --- the video document's menu bar --------------------------------------------------------------
constexpr MenuEntry kVideoFile[] = {
    {57601}, {57602}, kSep,
    kRecentFiles[0], kRecentFiles[1], kRecentFiles[2], kRecentFiles[3], kSep, {57665}};
constexpr MenuEntry kVideoEdit[] = {{32990}};
constexpr MenuEntry kVideoView[] = {{32776}, kSep, {0, nullptr, &kToolbarsPopup}};
constexpr MenuEntry kVideoPlay[] = {{32780}, {32782}, {32997}, {32783}, {109}};

constexpr MenuDef kVideoBar[] = {
    {"&File", kVideoFile},
    {"&Edit", kVideoEdit},
    {"&View", kVideoView},
    {"&Play", kVideoPlay},
    {"&Help", kHelpItems},
};
// --- the tune library's menu bar (menu 26); its first item is New Playlist --------------------
constexpr MenuEntry kLibraryFile[] = {
    {33109, "New Playlist..."}, {33110, "Import Playlist..."}, {33124, "Export Playlist..."}, kSep,
    {33101, "Add File to Library..."}, {33102, "Add Folder to Library..."}, kSep,
    {57602, "Close OV Tune Library"}, kSep, {57665}};
constexpr MenuEntry kLibraryEdit[] = {
    {33107, "Track Properties..."}, {33108, "Edit Track..."}, {33106, "Remove Track"}, kSep,
    {32881}, {33141, "Check Tracks..."}};
constexpr MenuEntry kLibraryPlaylists[] = {
    {33122, "Create New Empty Playlist..."}, {33098, "Create New Playlist from Selection"},
    {33123, "Import Playlist..."}, kSep, {33125, "Burn a CD from this Playlist..."}};
constexpr MenuEntry kLibraryPlay[] = {
    {32780, "P&lay File\tSpace"}, {33105, "Play Tracks"}, {32782, "&Stop File"},
    {32997, "Pa&use File"}, {32783, "Re&wind File"}, {109, "&Fast Forward"}};

constexpr MenuDef kLibraryBar[] = {
    {"&File", kLibraryFile},
    {"&Edit", kLibraryEdit},
    {"P&laylists", kLibraryPlaylists},
    {"&Play", kLibraryPlay},
    {"&Help", kHelpItems},
};
// clang-format on

void CollectIds(std::span<const MenuEntry> items, std::vector<unsigned>& ids)
{
    for (const MenuEntry& entry : items) {
        if (entry.popup)
            CollectIds(entry.popup->items, ids);
        else if (entry.id != 0)
            ids.push_back(entry.id);
    }
}

QMenu* BuildMenu(UiMainFrame& frame, const MenuDef& def, QWidget* parent)
{
    auto* menu = new QMenu(QString::fromUtf8(def.title), parent);
    for (const MenuEntry& entry : def.items) {
        if (entry.popup) {
            menu->addMenu(BuildMenu(frame, *entry.popup, menu));
        } else if (entry.id == 0) {
            menu->addSeparator();
        } else if (entry.text) {
            // A wording of this menu only: an action of its own that runs the same command.
            auto* item = new QAction(QString::fromUtf8(entry.text), menu);
            QAction* shared = frame.CommandAction(entry.id);
            item->setStatusTip(shared->statusTip());
            item->setProperty("commandId", entry.id);
            const unsigned id = entry.id;
            QObject::connect(item, &QAction::triggered, &frame,
                             [&frame, id] { frame.TriggerCommand(id); });
            menu->addAction(item);
        } else {
            menu->addAction(frame.CommandAction(entry.id));
        }
    }
    return menu;
}

}  // namespace

std::span<const MenuDef> NoDocumentMenuBar()
{
    return kNoDocBar;
}

std::span<const MenuDef> AudioDocumentMenuBar()
{
    return kDocBar;
}

std::span<const MenuDef> VideoDocumentMenuBar()
{
    return kVideoBar;
}

std::span<const MenuDef> TuneLibraryMenuBar()
{
    return kLibraryBar;
}

std::vector<unsigned> MenuCommandIds(std::span<const MenuDef> bar)
{
    std::vector<unsigned> ids;
    for (const MenuDef& def : bar) CollectIds(def.items, ids);
    return ids;
}

QList<QMenu*> BuildMenuBar(UiMainFrame& frame, std::span<const MenuDef> bar, QWidget* parent)
{
    QList<QMenu*> menus;
    for (const MenuDef& def : bar) {
        QMenu* menu = BuildMenu(frame, def, parent);
        frame.BindMenu(menu);
        menus << menu;
    }
    return menus;
}

// dialogs/library/LibraryTree.cpp
#include "LibraryTree.h"

#include "LibraryCommandIds.h"
#include "OVPlaylistDoc.h"
#include "TrackList.h"
#include "TuneLibraryServices.h"

#include "engine/SettingKeys.h"
#include "engine/SystemInfo.h"
#include "library/PlaylistNames.h"
#include "library/XmlPlayList.h"
#include "platform/controls/LibraryDragData.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The last file a playlist was exported to; only written.
constexpr StringKey kLastPlexportPath{kSectionWavor, "LastPlexportPath"};

// Playlist names that differ in letter case alone count as one name here, so "Rock" and "rock" are
// the same.
bool LeftViewSame(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The settings are asked on each call, so an operation started after the library folder changes
// works in the new folder.
CXMLPlayList LeftViewPlaylist()
{
    CXMLPlayList playlist;
    playlist.SetLibraryFolder(CurrentTuneDbSettings().rootPath);
    return playlist;
}

}  // namespace

// The tree widget: takes library drags over playlist items and hands the drop to the view.
class CLeftView::DropTree final : public QTreeWidget {
public:
    explicit DropTree(CLeftView& view) : QTreeWidget(&view), m_view(view)
    {
        setHeaderHidden(true);
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        setDropIndicatorShown(true);
        // With this policy the tree emits customContextMenuRequested, which the view's constructor
        // connects to ShowContextMenu.
        setContextMenuPolicy(Qt::CustomContextMenu);
        // Only playlist items are editable (their flags say so); the edit's end goes to the
        // view through the label editor.
        setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    }

protected:
    // The whole tree accepts an entering library drag, whatever item is under it. Refusing here
    // would stop the move events that later find the playlist items.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasFormat(QLatin1String(kLibraryDragMimeType)))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        QTreeWidgetItem* item = itemAt(event->position().toPoint());
        // The two root items have no parent and the entries below Library have another one, so a
        // drop is offered on playlists alone.
        if (item && item->parent() == m_view.PlaylistsRoot())
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dropEvent(QDropEvent* event) override
    {
        // The event is accepted only if the view took the tracks, so the drag's source learns the
        // real outcome.
        if (m_view.DropTracksOn(itemAt(event->position().toPoint())))
            event->acceptProposedAction();
        else
            event->ignore();
    }

private:
    CLeftView& m_view;
};

// The in-place editor of a playlist label. Its end never writes into the tree: the entered text
// goes to the view after the editor has closed, because renaming rebuilds the playlist items
// (the one being edited among them).
class CLeftView::LabelEditor final : public QStyledItemDelegate {
public:
    // The view is the parent because setItemDelegate does not take ownership of the delegate.
    explicit LabelEditor(CLeftView& view) : QStyledItemDelegate(&view), m_view(view) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        // IsEditingLabel reports this flag. It is set when the editor is made and cleared in
        // destroyEditor, so an edit that is cancelled resets it too.
        m_view.m_bEditing = true;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        m_view.m_bEditing = false;
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const auto* line = qobject_cast<const QLineEdit*>(editor);
        if (!line) return;
        QPointer<CLeftView> view(&m_view);
        // Both texts are copied now. The index and its item may be gone when the queued call runs,
        // so the item is named by its text and looked up again.
        const QString itemText = index.data().toString();
        const QString entered = line->text();
        // The base class is not called, so the model keeps the old label. The queued call runs
        // from the event loop, after the editor has finished with its item.
        QMetaObject::invokeMethod(
            &m_view,
            [view, itemText, entered] {
                if (view) view->OnEndLabelEdit(itemText, entered);
            },
            Qt::QueuedConnection);
    }

private:
    CLeftView& m_view;
};

CLeftView::CLeftView(COVPlaylistDoc* document, QWidget* parent)
    : UiView(document, parent), m_tree(new DropTree(*this))
{
    m_tree->setItemDelegate(new LabelEditor(*this));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowContextMenu(pos); });
    // These ids serve commands that arrive by id; the context menu calls the same methods
    // directly.
    OnCommand(LibCmd::kCreatePlaylist, [this] { NewPlaylist(); });
    OnCommand(LibCmd::kRenamePlaylist, [this] { RenamePlaylist(); });
    OnCommand(LibCmd::kDeletePlaylist, [this] { DeletePlaylist(); });
    OnCommand(LibCmd::kExportPlaylist, [this] { ExportPlaylist(); });
    OnCommand(LibCmd::kBatchPlaylist, [this] { BatchPlaylist(); });
    // Batch processing alone gets an enabling rule here. Rename, delete and export return by
    // themselves when no playlist is selected.
    OnUpdateCommand(LibCmd::kBatchPlaylist, [this](CmdUI& ui) { ui.Enable(IsPlaylistSelected()); });
}

COVPlaylistDoc* CLeftView::GetDocument() const
{
    // The cast needs no check because the constructor accepts no other document type.
    return static_cast<COVPlaylistDoc*>(Document());
}

void CLeftView::OnInitialUpdate()
{
    m_tree->clear();
    m_hLibrary = new QTreeWidgetItem(m_tree, {LoadStringId(kStringLibrary)});
    m_hPlaylists = new QTreeWidgetItem(m_tree, {LoadStringId(kStringPlaylists)});
    // All Songs must stay the first child, since SelectAllSongs picks child 0. OnSelectionChanged
    // recognises Recently Added by its text and treats any other child of Library as All Songs.
    new QTreeWidgetItem(m_hLibrary, {LoadStringId(kStringAllSongs)});
    QTreeWidgetItem* recent = new QTreeWidgetItem(m_hLibrary, {LoadStringId(kStringRecentlyAdded)});
    m_hLibrary->setExpanded(true);
    m_hPlaylists->setExpanded(true);
    m_tree->scrollToItem(recent, QAbstractItemView::PositionAtTop);
    RefreshPlaylists();
}

// Rebuilds the playlist items from the library folder and returns whether there are any. The old
// items are deleted, so a pointer to one must not be used after this call.
bool CLeftView::RefreshPlaylists()
{
    if (!m_hPlaylists) return false;
    // Taking away a selected item would report a selection change. With the signals blocked, the
    // track list keeps what it shows while the items are replaced.
    const QSignalBlocker block(m_tree);
    qDeleteAll(m_hPlaylists->takeChildren());
    const QStringList names = PlaylistNamesIn(LeftViewPlaylist());
    for (const QString& name : names) {
        auto* item = new QTreeWidgetItem(m_hPlaylists, {name});
        // Without this flag the tree's edit triggers would not open an editor on the item.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    m_hPlaylists->setExpanded(true);
    return !names.isEmpty();
}

QStringList CLeftView::PlaylistNames() const
{
    QStringList names;
    if (!m_hPlaylists) return names;
    for (int i = 0; i < m_hPlaylists->childCount(); ++i)
        names.append(m_hPlaylists->child(i)->text(0));
    return names;
}

// Returns null when nothing is selected; the callers test for that before they use the item.
QTreeWidgetItem* CLeftView::SelectedItem() const
{
    const QList<QTreeWidgetItem*> items = m_tree->selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

// Compares exactly, unlike SelectPlaylist, because the text it is given was read from the tree
// itself.
QTreeWidgetItem* CLeftView::PlaylistItem(const QString& text) const
{
    if (!m_hPlaylists) return nullptr;
    for (int i = 0; i < m_hPlaylists->childCount(); ++i)
        if (m_hPlaylists->child(i)->text(0) == text) return m_hPlaylists->child(i);
    return nullptr;
}

bool CLeftView::IsPlaylistSelected() const
{
    const QTreeWidgetItem* item = SelectedItem();
    // The two root items have no parent, so they never count as playlists.
    if (!item || !item->parent()) return false;
    return item->parent() == m_hPlaylists ||
           LeftViewSame(item->parent()->text(0), QStringLiteral("Playlists"));
}

void CLeftView::SelectPlaylist(const QString& name)
{
    if (!m_hPlaylists) return;
    for (int i = 0; i < m_hPlaylists->childCount(); ++i) {
        QTreeWidgetItem* item = m_hPlaylists->child(i);
        if (!LeftViewSame(item->text(0), name)) continue;
        m_tree->setCurrentItem(item);
        // Changing the current item normally shows the playlist through OnSelectionChanged. If the
        // item was already selected no signal comes, so this call makes the list load it again, as
        // is needed after a rename.
        GetDocument()->ShowPlaylist(item->text(0));
        return;
    }
}

void CLeftView::SelectAllSongs()
{
    if (m_hLibrary && m_hLibrary->childCount() > 0) m_tree->setCurrentItem(m_hLibrary->child(0));
}

bool CLeftView::PlaylistExists(const QString& name) const
{
    for (const QString& existing : PlaylistNames())
        if (LeftViewSame(existing, name)) return true;
    return false;
}

// Turns the tree's selection into a request to the document, which passes it to the track list. An
// empty selection or a root item leaves the list as it is.
void CLeftView::OnSelectionChanged()
{
    const QTreeWidgetItem* item = SelectedItem();
    if (!item || !item->parent()) return;
    if (item->parent() == m_hPlaylists) {
        GetDocument()->ShowPlaylist(item->text(0));
    } else if (item->parent() == m_hLibrary) {
        if (LeftViewSame(item->text(0), LoadStringId(kStringRecentlyAdded)))
            GetDocument()->ShowRecentlyAdded();
        else
            GetDocument()->ShowAllSongs();
    }
}

void CLeftView::ShowContextMenu(const QPoint& pos)
{
    if (QTreeWidgetItem* item = m_tree->itemAt(pos)) {
        // The item under the pointer becomes current first, because the menu's methods act on the
        // selected item and not on the clicked position.
        m_tree->setCurrentItem(item);
        PumpMessages();  // the list follows the selection first
    }
    const bool playlist = IsPlaylistSelected();
    QMenu menu(this);
    menu.addAction(QStringLiteral("Create New Playlist..."), this, [this] { NewPlaylist(); });
    // A row with a null text stands for a separator. Creating a playlist is kept out of the table
    // because it must stay enabled when no playlist is selected.
    const std::pair<const char*, void (CLeftView::*)()> items[] = {
        {"Rename This Playlist...", &CLeftView::RenamePlaylist},
        {"Delete This Playlist", &CLeftView::DeletePlaylist},
        {"Export This Playlist...", &CLeftView::ExportPlaylist},
        {nullptr, nullptr},
        {"Burn a CD from this Playlist...", &CLeftView::BurnPlaylist},
        {"Run Batch Processing on this Playlist...", &CLeftView::BatchPlaylist},
    };
    for (const auto& [text, method] : items) {
        if (!text) {
            menu.addSeparator();
            continue;
        }
        // The method pointer is copied under a new name because C++17 does not let a lambda
        // capture a structured binding directly.
        QAction* action =
            menu.addAction(QString::fromUtf8(text), this, [this, m = method] { (this->*m)(); });
        action->setEnabled(playlist);
    }
    // The position counts from the viewport, so the viewport has to convert it for the screen.
    menu.exec(m_tree->viewport()->mapToGlobal(pos));
}

void CLeftView::NewPlaylist()
{
    QString name = QStringLiteral("New Playlist");
    // Only a name already taken asks again, and the dialog then starts from the name held in the
    // variable. A cancelled prompt leaves the loop without creating anything.
    while (Prompts().askPlaylistName(name)) {
        if (PlaylistExists(name)) {
            ShowMessageId(kStringPlaylistNameExists);
            continue;
        }
        CXMLPlayList playlist = LeftViewPlaylist();
        playlist.ClearName();
        if (playlist.Save(name))
            RefreshPlaylists();
        else
            ShowMessage(LoadStringId(kStringPlaylistSaveError));
        // A failed save is reported and ends the command too; the name is not asked for again.
        return;
    }
}

bool CLeftView::RenamePlaylistItem(QTreeWidgetItem* item, const QString& newName)
{
    // Another playlist of that name in any letter case counts as taken: the names would look
    // alike in the tree.
    bool taken = false;
    // The item's own name is left out of the test. With "Rock" and "Jazz" in the tree, renaming
    // "Rock" to "rock" passes, while "jazz" is taken.
    for (const QString& existing : PlaylistNames())
        taken = taken || (LeftViewSame(existing, newName) && existing != item->text(0));
    // A taken name stops the test before the file is touched. RenamePlaylistFile reports failure
    // with 0.
    if (taken ||
        RenamePlaylistFile(CurrentTuneDbSettings().rootPath, item->text(0), newName) == 0) {
        ShowMessageId(kStringDuplicatePlaylistName);
        return false;
    }
    // The old name is kept because RefreshPlaylists deletes the item. After a successful rename
    // the caller's item pointer is no longer valid.
    const QString oldName = item->text(0);
    item->setText(0, newName);
    RefreshPlaylists();
    // A list showing the renamed playlist follows it, so that its next save (a reorder, a
    // removal) goes to the new file instead of bringing the old one back.
    const CRightView* list = GetDocument()->GetRightView();
    if (list && list->ShownPlaylist() == oldName) SelectPlaylist(newName);
    return true;
}

void CLeftView::RenamePlaylist()
{
    QTreeWidgetItem* item = SelectedItem();
    if (!item || item->parent() != m_hPlaylists) return;
    const QString old = item->text(0);
    QString name = old;
    while (Prompts().askPlaylistName(name)) {
        // A name that differs from the old one only in letter case ends the command without a
        // rename.
        if (LeftViewSame(name, old)) return;
        if (RenamePlaylistItem(item, name)) return;
        // A failed rename returns before the tree is rebuilt, so the item can be used for another
        // try, which starts from the old name again.
        name = old;
    }
}

void CLeftView::OnEndLabelEdit(const QString& itemText, const QString& entered)
{
    m_bEditing = false;
    QTreeWidgetItem* item = PlaylistItem(itemText);
    // The edit is dropped without a message when the item has gone, the text is empty or only the
    // letter case differs.
    if (!item || entered.isEmpty() || LeftViewSame(entered, itemText)) return;
    // A successful rename has already rebuilt the items, so the refresh is needed here only after
    // a failure.
    if (!RenamePlaylistItem(item, entered)) RefreshPlaylists();
}

void CLeftView::DeletePlaylist()
{
    QTreeWidgetItem* item = SelectedItem();
    if (!item || !IsPlaylistSelected()) return;
    // Any answer other than Yes keeps the playlist.
    if (ShowMessage(LoadStringId(kStringAskDeletePlaylist), Msg::YesNo | Msg::IconQuestion,
                    LoadStringId(kStringDeletePlaylistCaption)) != Msg::IdYes)
        return;
    // Delete reports success with 0, the opposite of RenamePlaylistFile.
    if (LeftViewPlaylist().Delete(item->text(0)) != 0)
        ShowMessageId(kStringPlaylistDeleteFailed);
    else
        RefreshPlaylists();
}

// The name proposed for an export: in the folder of the last export while it is there, else in
// the user's music folder; never the folder the program was started from.
QString CLeftView::ProposedExportPath(const QString& playlist)
{
    const QString name = playlist + QStringLiteral(".cue");
    const QString last = kLastPlexportPath.Read();
    // A last export to "/data/cd/Mix.cue" gives the folder "/data/cd". It is proposed only if it
    // still exists, for instance when its drive is still mounted.
    const QString lastFolder = last.isEmpty() ? QString() : QFileInfo(last).absolutePath();
    const bool useLast = !lastFolder.isEmpty() && QFileInfo(lastFolder).isDir();
    return QDir(useLast ? lastFolder : MyMusicFolder()).filePath(name);
}

void CLeftView::ExportPlaylist()
{
    QTreeWidgetItem* item = SelectedItem();
    if (!item || !IsPlaylistSelected()) return;
    CXMLPlayList playlist = LeftViewPlaylist();
    playlist.LoadByName(item->text(0));
    const QString chosen = Prompts().pickSaveFile(
        QString(), ProposedExportPath(item->text(0)),
        QStringLiteral("CueSheet (*.cue)|*.cue|M3U playlist (*.m3u)|*.m3u|"
                       "M3U8 playlist, Unicode names (*.m3u8)|*.m3u8|Text file (*.txt)|*.txt||"));
    if (chosen.isEmpty()) return;
    const QString path = AbsoluteCleanPath(chosen);
    // The format follows from the chosen path and not from the filter picked in the dialog. Export
    // returns 0 on success, and the path is remembered only then.
    if (playlist.Export(path, CXMLPlayList::ExportFormatOf(path)) != 0)
        ShowMessageId(kStringPlaylistExportFailed);
    else
        kLastPlexportPath.Write(path);
}

void CLeftView::BurnPlaylist()
{
    QTreeWidgetItem* item = SelectedItem();
    if (!item || item->parent() != m_hPlaylists) return;
    // The burn takes its tracks from the track list, so the playlist is shown first and the
    // pending messages are handled before ShownTracks is read.
    GetDocument()->ShowPlaylist(item->text(0));
    PumpMessages();
    const CRightView* list = GetDocument()->GetRightView();
    ITuneLibraryServices* host = TuneLibraryServices();
    if (list && host) host->BurnTracks(list->ShownTracks());
}

void CLeftView::BatchPlaylist()
{
    const QTreeWidgetItem* item = SelectedItem();
    if (!item || !IsPlaylistSelected()) return;
    // The host gets just the name, so the playlist need not be shown in the track list first.
    if (ITuneLibraryServices* host = TuneLibraryServices())
        host->BatchProcessPlaylist(item->text(0));
}

bool CLeftView::DropTracksOn(QTreeWidgetItem* item)
{
    // The drag is over whatever the target, so the flag is cleared before any test can return.
    g_LibraryDrag.active = false;
    // The drag must have a source recorded, because the tracks are taken from the list's own
    // selection and not from the dropped data.
    const bool fromList = g_LibraryDrag.source != nullptr;
    if (!item || item->parent() != m_hPlaylists || !fromList) return false;
    GetDocument()->AddSelectionToPlaylist(item->text(0));
    return true;
}

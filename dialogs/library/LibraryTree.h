// dialogs/library/LibraryTree.h — CLeftView, the library tree: "Library" (All Songs, Recently
// Added) and "PlayLists" with one item per playlist file of "<RootPath>/OVplaylists". Selecting an
// item shows it in the track list; the context menu creates, renames, deletes, exports, burns and
// batch-processes playlists; a playlist's label edited in place (F2, or a click on the selected
// item) renames its file; tracks dragged from the list onto a playlist are appended to it.
#pragma once
#include "platform/ui/UiView.h"

class COVPlaylistDoc;
class QMimeData;
class QTreeWidget;
class QTreeWidgetItem;

class CLeftView final : public UiView {
public:
    explicit CLeftView(COVPlaylistDoc* document, QWidget* parent = nullptr);

    COVPlaylistDoc* GetDocument() const;

    // UiView
    void OnInitialUpdate() override;

    bool RefreshPlaylists();
    void SelectPlaylist(const QString& name);
    void SelectAllSongs();
    bool PlaylistExists(const QString& name) const;
    void NewPlaylist();
    void RenamePlaylist();
    // The rename of a playlist item to `newName` (the dialog's and the in-place edit's common
    // step); true when renamed.
    bool RenamePlaylistItem(QTreeWidgetItem* item, const QString& newName);
    // The end of an in-place label edit of the playlist item reading `itemText`, with the text
    // entered (the tree itself never takes it): a different name renames the playlist file
    // (1508 when that fails); the playlists are read again either way.
    void OnEndLabelEdit(const QString& itemText, const QString& entered);
    // A label is being edited in place.
    bool IsEditingLabel() const { return m_bEditing; }
    void DeletePlaylist();
    void ExportPlaylist();
    // The name proposed for an export, in the folder of the last one.
    static QString ProposedExportPath(const QString& playlist);
    void BurnPlaylist();
    void BatchPlaylist();
    // Tracks dropped on an item: appended to it when it is a playlist; true then.
    bool DropTracksOn(QTreeWidgetItem* item);

    QTreeWidget* Tree() const { return m_tree; }
    QTreeWidgetItem* LibraryRoot() const { return m_hLibrary; }
    QTreeWidgetItem* PlaylistsRoot() const { return m_hPlaylists; }
    // The names the playlists root shows, in order.
    QStringList PlaylistNames() const;
    // The selected item is a playlist (its parent is the playlists root or reads "Playlists").
    bool IsPlaylistSelected() const;

private:
    class DropTree;
    class LabelEditor;
    void OnSelectionChanged();
    void ShowContextMenu(const QPoint& pos);
    QTreeWidgetItem* SelectedItem() const;
    QTreeWidgetItem* PlaylistItem(const QString& text) const;

    QTreeWidget* m_tree;
    QTreeWidgetItem* m_hLibrary = nullptr;
    QTreeWidgetItem* m_hPlaylists = nullptr;
    bool m_bEditing = false;
};

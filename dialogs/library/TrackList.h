// dialogs/library/TrackList.h — CRightView, the track list: a virtual table over the document's
// database (CTrackListModel) with the hideable-column header CHeaderCtrlEx, striped rows, sorting
// by column click, the column layout kept in "OVPlaylistColumns", and the commands of the
// library's menu: add files and folders, continuous play on the transport's cursor timer, remove,
// properties, playlists from the selection, Check Tracks, drags of rows (reordering a playlist,
// onto the tree's playlists, onto the burner) and drops of files.
#pragma once
#include "engine/TransportServices.h"
#include "library/TuneRecord.h"
#include "platform/controls/LibraryDragData.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/UiView.h"

#include <vector>

class CHeaderCtrlEx;
class COVPlaylistDoc;
class CSearchBar;
class CTrackListModel;
class CTrackTable;
class CTuneDb;
class QMimeData;

class CRightView final : public UiView, public MessageTarget, public CTransportOwner {
public:
    static constexpr unsigned kEmptyOfferTimer = 98;
    static constexpr int kEmptyOfferMs = 500;

    explicit CRightView(COVPlaylistDoc* document, QWidget* parent = nullptr);
    ~CRightView() override;

    COVPlaylistDoc* GetDocument() const;
    CTuneDb& Db() const;

    // UiView
    void OnInitialUpdate() override;

    int LoadDatabase(const QString& path);
    bool SaveDatabase(const QString& path);
    QString GetSelectedTrackPath() const;
    CSearchBar* GetSearchBar() const;
    void Search(const QString& text);
    void ShowAllSongs();
    void ShowRecentlyAdded();
    void ShowPlaylist(const QString& name);
    void AddSelectionToPlaylist(const QString& name);
    void Seek(int permille);
    void LoadColumnTitles();
    void SaveColumnLayout();
    bool LoadColumnLayout();
    // The row count from the database; repaints.
    void SetRowCount();
    const QString& ShownPlaylist() const { return m_strPlaylist; }

    // Commands.
    void OnAddFile();
    void OnAddFolder();
    void OnPlay();
    void OnStop();
    void OnNextTrack();
    void OnPrevTrack();
    void OnRemoveTracks();
    void OnProperties();
    void OnEditTrack();
    void OnNewPlaylistFromSelection();
    void OnCheckTracks();
    void OnOpenFolder();
    void OnSelectAll();
    void OnColumnClick(int column);
    void OnTimer(unsigned id);
    // Files dropped on the view: the music files among them are added.
    void DropFiles(const QStringList& paths);
    // A drag of this view's rows released over row `dropRow` (-1: none).
    void DropDraggedRows(int dropRow);
    // The drag data of the selected rows, and the start of a drag (the drag state).
    QMimeData* MakeDragData() const;
    void BeginRowDrag(int row);

    // "Burn a CD from Selected Tracks..." (33129): the burner gets the selected rows.
    void OnBurnSelectedTracks();
    // The tracks of the selected rows, and of every row shown, in row order.
    std::vector<LibraryDragTrack> SelectedTracks() const;
    std::vector<LibraryDragTrack> ShownTracks() const;

    // Selection, in ascending row order.
    std::vector<int> SelectedRows() const;
    void SelectRows(const std::vector<int>& rows);

    CTrackTable* Table() const { return m_table; }
    CHeaderCtrlEx* Header() const { return m_Header; }
    CTrackListModel* Model() const { return m_model; }
    bool IsContinuousPlay() const { return m_bPlaying; }
    int CurrentRow() const { return m_nCurrent; }
    const TUNERECORD& NowPlaying() const { return m_NowPlaying; }

    // CTransportOwner
    void StartCursorTimer(int timerId, int periodMs) override;
    void OnEndOfPlay() override;
    void OnTransportCommand(int commandId) override;

private:
    void CreateColumns();
    // A search looks in the columns the list shows.
    void SearchVisibleColumns();
    void ConnectTable();
    void ShowColumnMenu(const QPoint& pos);
    void ShowRowMenu(const QPoint& pos);
    void SetNowPlaying(const QString& text);
    bool PlayRow(int row);
    void OfferEmptyLibrary();
    void ScanFolderForTracks(const QString& folder);
    void SetCurrentRow(int row);
    bool PlaylistSaved(const class CXMLPlayList& playlist, const QString& name);
    std::vector<LibraryDragTrack> TracksOfRows(const std::vector<int>& rows) const;

    CTrackTable* m_table;
    CHeaderCtrlEx* m_Header;
    CTrackListModel* m_model;
    QString m_strPlaylist;    // the playlist shown; empty: the library
    bool m_bInTimer = false;  // the playback timer's work runs once at a time (it may pump)
    bool m_bPlaying = false;  // continuous play
    int m_nCurrent = -1;
    TUNERECORD m_NowPlaying;
    int m_bSortAscending = 1;
    int m_nSortColumn = 1;
    QString m_strColumnsSection = QStringLiteral("OVPlaylistColumns");
};

// dialogs/library/TrackList.cpp — the track list's construction, columns, views of the database,
// column layout, menus and selection.
#include "TrackList.h"

#include "OVPlaylistDoc.h"
#include "SearchBar.h"
#include "SplitChildFrame.h"
#include "TrackColumns.h"
#include "TrackListModel.h"
#include "TrackTable.h"
#include "TuneLibraryServices.h"
#include "dialogs/library/EditTuneHdrs.h"

#include "engine/WaveIO.h"
#include "library/TuneDb.h"
#include "library/XmlPlayList.h"
#include "platform/controls/HeaderCtrlEx.h"
#include "platform/controls/LibraryDragData.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/UiChildFrame.h"
#include "platform/ui/WaitCursorGuard.h"
#include "platform/ui/WindowMessageIds.h"
#include "platform/ui/WindowTimers.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <numeric>

// The header is created as the table's child, and the model reads from the document's database,
// which therefore has to outlive its use here. The base class gets the same document, which
// GetDocument relies on.
CRightView::CRightView(COVPlaylistDoc* document, QWidget* parent)
    : UiView(document, parent),
      MessageTarget(this),
      m_table(new CTrackTable(this)),
      m_Header(new CHeaderCtrlEx(m_table)),
      m_model(new CTrackListModel(document->TuneDb(), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    // The model is set before the header, so setHorizontalHeader can pass it on to a header that
    // has none yet.
    m_table->setModel(m_model);
    m_table->setHorizontalHeader(m_Header);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(true);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // Without this policy on both widgets, customContextMenuRequested would not be emitted and
    // ConnectTable's menus would never open.
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_Header->setContextMenuPolicy(Qt::CustomContextMenu);
    m_Header->setSectionsMovable(true);
    // A header created by hand is not clickable by default, and sectionClicked, which drives the
    // sorting, needs it to be.
    m_Header->setSectionsClickable(true);
    OnMessage(Wm::kTimer, [this](const WindowMessage& m) {
        OnTimer(unsigned(m.wParam));
        return 0;
    });
    ConnectTable();
}

CRightView::~CRightView()
{
    KillWindowTimer(this, unsigned(kCursorTimerId));
    KillWindowTimer(this, kEmptyOfferTimer);
    // The header is a child widget that Qt deletes only after this body has run, so its layout can
    // still be read here.
    SaveColumnLayout();
    // A track of this view still playing stops with it.
    CWaveIO& transport = CWaveIO::Transport();
    // The transport is shared, so it is stopped only if this view owns the playback; sound started
    // by another owner goes on.
    if (transport.GetOwner() == this) {
        transport.Stop();
        transport.ReleasePlayBuffer();
    }
}

// The cast is unchecked; it holds because the constructor accepts nothing but a COVPlaylistDoc.
COVPlaylistDoc* CRightView::GetDocument() const
{
    return static_cast<COVPlaylistDoc*>(Document());
}

CTuneDb& CRightView::Db() const
{
    return GetDocument()->TuneDb();
}

// Drag and drop comes through function members of the table, the rest through Qt signals. The
// callbacks capture this, which works because table and header are children of the view.
void CRightView::ConnectTable()
{
    m_table->makeDragData = [this] { return MakeDragData(); };
    m_table->dragStarted = [this](int row) { BeginRowDrag(row); };
    m_table->rowsDropped = [this](int row) { DropDraggedRows(row); };
    m_table->filesDropped = [this](const QStringList& paths) { DropFiles(paths); };
    connect(m_Header, &QHeaderView::sectionClicked, this, [this](int c) { OnColumnClick(c); });
    connect(m_Header, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowColumnMenu(pos); });
    connect(m_table, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowRowMenu(pos); });
    connect(m_table, &QAbstractItemView::doubleClicked, this, [this] { OnPlay(); });
}

void CRightView::CreateColumns()
{
    for (int c = 0; c < TrackColumns::kCount; ++c) {
        m_Header->resizeSection(c, TrackColumns::At(c).width);
        HEADERCOLINFO info;
        info.nSavedWidth = TrackColumns::At(c).width;
        // The first column cannot be hidden, so at least one column always remains to click on;
        // ShowColumnMenu greys its entry.
        info.bCanHide = c == 0 ? 0 : 1;
        info.bVisible = 1;
        m_Header->SetColumnInfo(c, info);
    }
}

void CRightView::OnInitialUpdate()
{
    // These are only starting values and nothing is sorted here. OnColumnClick flips the direction
    // before sorting, so the first click sorts with 0.
    m_bSortAscending = 1;
    m_nSortColumn = 1;
    CreateColumns();
    if (CSearchBar* bar = GetSearchBar()) {
        bar->InitSeekBar();
        bar->SetNowPlaying(QString());
    }
    // This must follow CreateColumns, which would otherwise overwrite the restored widths with the
    // defaults. Where the restore stops early, the defaults remain.
    LoadColumnLayout();
    if (GetDocument()->PathName().isEmpty()) ShowMessage(LoadStringId(kStringEnterName));
    GetDocument()->SetTitle(QStringLiteral("OV Tune Library"));
    // The frame keeps its own window text, written as the frame sets it.
    if (UiChildFrame* frame = Frame()) frame->setWindowTitle(QStringLiteral("OV Tune Library"));
    SetRowCount();
    if (Db().GetRowCount() == 0) SetWindowTimer(this, kEmptyOfferTimer, kEmptyOfferMs);
}

int CRightView::LoadDatabase(const QString& path)
{
    {
        WaitCursorGuard wait;
        Db().Load(path);
    }
    SetRowCount();
    return 0;
}

bool CRightView::SaveDatabase(const QString& path)
{
    WaitCursorGuard wait;
    return GetDocument()->SaveDatabase(path);
}

// The model keeps its own row count, so each change to the set of shown tracks must be followed by
// this call; otherwise the table would go on using the old number of rows.
void CRightView::SetRowCount()
{
    m_model->SetRowCount(Db().GetRowCount());
}

QString CRightView::GetSelectedTrackPath() const
{
    const std::vector<int> rows = SelectedRows();
    // The rows come sorted, so with several selected this is the topmost one. Without a selection
    // the path is empty.
    if (rows.empty()) return {};
    return Db().RecordAt(rows.front()).FullPath();
}

// The result is null when there is no frame or it is of another kind, so callers must test it.
CSearchBar* CRightView::GetSearchBar() const
{
    auto* frame = dynamic_cast<CSplitChildFrame*>(Frame());
    return frame ? frame->SearchBar() : nullptr;
}

void CRightView::SearchVisibleColumns()
{
    std::array<int32_t, CTuneDb::kSearchFlags> flags{};
    std::array<int, TrackColumns::kCount> visible{};
    m_Header->GetVisibleFlags(visible.data(), TrackColumns::kCount);
    // Flag and column share the same index, so kSearchFlags must not exceed the column count, or
    // this would read past the visible array.
    for (int c = 0; c < CTuneDb::kSearchFlags; ++c) flags[size_t(c)] = visible[size_t(c)] ? 1 : 0;
    Db().SetSearchFlags(flags);
}

void CRightView::Search(const QString& text)
{
    // The flags are passed on before each search, because columns may have been shown or hidden
    // since the last one.
    SearchVisibleColumns();
    {
        WaitCursorGuard wait;
        Db().Search(text);
    }
    SetRowCount();
}

void CRightView::ShowAllSongs()
{
    Db().ShowAll();
    m_strPlaylist.clear();
    SetRowCount();
}

void CRightView::ShowRecentlyAdded()
{
    SearchVisibleColumns();
    {
        WaitCursorGuard wait;
        Db().ShowRecentlyAdded(50);
    }
    m_strPlaylist.clear();
    SetRowCount();
}

void CRightView::ShowPlaylist(const QString& name)
{
    CXMLPlayList playlist;
    // The folder is set before loading, as AddSelectionToPlaylist does too.
    playlist.SetLibraryFolder(CurrentTuneDbSettings().rootPath);
    playlist.LoadByName(name);  // a missing file gives no entries
    m_strPlaylist = name;
    Db().ShowPlaylist(playlist);
    SetRowCount();
}

// Works on a copy, so the caller's playlist is not changed by saving. A failure is reported to the
// user here; callers need no message of their own.
bool CRightView::PlaylistSaved(const CXMLPlayList& playlist, const QString& name)
{
    CXMLPlayList copy;
    copy.SetLibraryFolder(playlist.LibraryFolder());
    copy.Entries() = playlist.Entries();
    if (copy.Save(name)) return true;
    ShowMessage(LoadStringId(kStringPlaylistSaveError));
    return false;
}

void CRightView::AddSelectionToPlaylist(const QString& name)
{
    // Without a selection it returns before loading, so no playlist is written. Otherwise the
    // tracks are added in row order to the entries already loaded.
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    CXMLPlayList playlist;
    playlist.SetLibraryFolder(CurrentTuneDbSettings().rootPath);
    playlist.LoadByName(name);
    for (int row : rows) playlist.AddTune(Db().RecordAt(row));
    PlaylistSaved(playlist, name);
}

void CRightView::LoadColumnTitles()
{
    // These are the columns that have a renaming setting in the column table; a column made
    // renamable there must be added here to pick up a new title.
    for (int c : {0, 1, 2, 3, 6}) m_model->SetColumnTitle(c, TrackColumns::Title(c));
}

void CRightView::SaveColumnLayout()
{
    TrackColumns::SaveLayout(*m_Header, m_strColumnsSection);
}

bool CRightView::LoadColumnLayout()
{
    // Only 4 means that count, order, widths and visibility were all restored. On false some of
    // them may still have been applied.
    return TrackColumns::LoadLayout(*m_Header, m_strColumnsSection) == 4;
}

void CRightView::OnColumnClick(int column)
{
    WaitCursorGuard wait;
    m_nSortColumn = column;
    // The direction flips on every click, even on a different column: starting from 1, a click on
    // Artist sorts with 0 and a following click on Title with 1.
    m_bSortAscending = m_bSortAscending ? 0 : 1;
    Db().SortByColumn(column, m_bSortAscending);
    m_model->Repaint();
}

std::vector<int> CRightView::SelectedRows() const
{
    std::vector<int> rows;
    if (!m_table->selectionModel()) return rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Qt does not promise any order for selectedRows, and GetSelectedTrackPath and the playlist
    // and drag lists depend on ascending rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CRightView::SelectRows(const std::vector<int>& rows)
{
    QItemSelectionModel* selection = m_table->selectionModel();
    selection->clearSelection();
    // Selecting column 0 with the Rows flag extends the selection to the whole row.
    for (int row : rows)
        selection->select(m_model->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void CRightView::OnSelectAll()
{
    m_table->selectAll();
}

void CRightView::ShowColumnMenu(const QPoint& pos)
{
    QMenu menu(this);
    for (int c = 0; c < TrackColumns::kCount; ++c) {
        QString title = m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (title.size() >= 63) title = title.left(63) + QStringLiteral("...");
        QAction* item = menu.addAction(title);
        item->setCheckable(true);
        item->setChecked(m_Header->IsColumnVisible(c));
        item->setEnabled(m_Header->CanHideColumn(c));
        // The column number travels with the entry, so the choice does not depend on the title
        // text, which may be shortened or repeated.
        item->setData(c);
    }
    menu.addSeparator();
    QAction* edit = menu.addAction(QStringLiteral("Edit Column Titles"));
    QAction* chosen = menu.exec(m_Header->mapToGlobal(pos));
    if (!chosen) return;
    // This has to be tested before the number is read: the edit entry carries no data, which toInt
    // would turn into 0, the first column.
    if (chosen == edit) {
        CEditTuneHdrs dialog(this);
        if (Prompts().runModal(dialog) == QDialog::Accepted) LoadColumnTitles();
        return;
    }
    const int column = chosen->data().toInt();
    m_Header->ShowColumn(column, !m_Header->IsColumnVisible(column));
}

void CRightView::ShowRowMenu(const QPoint& pos)
{
    // A click below the last row opens no menu.
    if (!m_table->indexAt(pos).isValid()) return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("Properties..."), this, [this] { OnProperties(); });
    menu.addAction(QStringLiteral("Play This Track\tdbl click"), this, [this] { OnPlay(); });
    menu.addAction(QStringLiteral("Remove Tracks"), this, [this] { OnRemoveTracks(); });
    menu.addAction(QStringLiteral("Open Folder... "), this, [this] { OnOpenFolder(); });
    menu.addAction(QStringLiteral("Edit This Track"), this, [this] { OnEditTrack(); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("Burn a CD from Selected Tracks..."), this,
                   [this] { OnBurnSelectedTracks(); });
    menu.addAction(QStringLiteral("Create Playlist from Selectied Tracks..."), this, [this] {
        OnNewPlaylistFromSelection();
        GetDocument()->RefreshLibraryTree();
    });
    // The position is relative to the viewport rather than to the table, whose header would shift
    // the menu.
    menu.exec(m_table->viewport()->mapToGlobal(pos));
}

std::vector<LibraryDragTrack> CRightView::TracksOfRows(const std::vector<int>& rows) const
{
    std::vector<LibraryDragTrack> tracks;
    tracks.reserve(rows.size());
    for (int row : rows) {
        const TUNERECORD& r = Db().RecordAt(row);
        tracks.push_back({r.FullPath(), r.Title, r.Artist, r.Album});
    }
    return tracks;
}

std::vector<LibraryDragTrack> CRightView::SelectedTracks() const
{
    return TracksOfRows(SelectedRows());
}

std::vector<LibraryDragTrack> CRightView::ShownTracks() const
{
    // A negative count is raised to 0 first, since converted to size_t it would ask for a huge
    // vector. With 3 rows, iota fills in 0, 1, 2.
    std::vector<int> rows(size_t(std::max(0, Db().GetRowCount())));
    std::iota(rows.begin(), rows.end(), 0);
    return TracksOfRows(rows);
}

void CRightView::OnBurnSelectedTracks()
{
    // Without registered services the command does nothing.
    if (ITuneLibraryServices* host = TuneLibraryServices()) host->BurnTracks(SelectedTracks());
}

QMimeData* CRightView::MakeDragData() const
{
    // The object has no parent, so whoever receives it must take ownership, as QDrag does.
    auto* data = new QMimeData;
    data->setData(QLatin1String(kLibraryDragMimeType), EncodeLibraryDrag(SelectedTracks()));
    return data;
}

void CRightView::BeginRowDrag(int row)
{
    g_LibraryDrag.active = true;
    g_LibraryDrag.source = this;
    g_LibraryDrag.draggedIndex = row;
    // The drop index and target are reset so that nothing from an earlier drag carries over into
    // this one.
    g_LibraryDrag.dropIndex = -1;
    g_LibraryDrag.target = nullptr;
}

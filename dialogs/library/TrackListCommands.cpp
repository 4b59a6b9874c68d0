// dialogs/library/TrackListCommands.cpp — the track list's commands on the database: adding files
// and folders, removing rows, track properties, playlists from the selection, Check Tracks, the
// folder of a track, drops of files and of the list's own rows, and the empty-library offer.
#include "TrackList.h"

#include "LibraryTree.h"
#include "OVPlaylistDoc.h"
#include "TrackListModel.h"
#include "TrackTable.h"
#include "TuneLibraryServices.h"
#include "dialogs/library/TkPropsDlg.h"

#include "dialogs/library/Progress3Dlg.h"
#include "engine/RunGlobals.h"
#include "engine/SettingKeys.h"
#include "library/TuneDb.h"
#include "library/XmlPlayList.h"
#include "platform/controls/LibraryDragData.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/messages/SystemErrorText.h"
#include "platform/riff/RegularFile.h"
#include "platform/ui/WaitCursorGuard.h"
#include "platform/ui/WindowTimers.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

// Runs the menu commands and drops that change or inspect the shown track database, and keeps the
// table in step with it. Row numbers from SelectedRows() index the database directly, so code that
// adds or erases records calls SetRowCount() afterwards. m_strPlaylist decides what follows a
// change: with a playlist shown, removals and reordering are saved to it, while an empty name
// means the library. A folder scan runs between the document's BeginScan() and EndScan(). The
// pickers, the playlist name and the properties window go through Prompts(), so they can be
// replaced.
const char* const kMusicFilter =
    "Music files (*.wav;*.mp3;*.wma)|*.wav;*.mp3;*.wma|All Files (*.*)|*.*||";

// The folder music files were last added from; by default the user's music folder.
constexpr StringKey kLastSongPath{kSectionWavor, "LastSongPath"};

QString RightViewLastSongPath()
{
    return kLastSongPath.ReadOr(MyMusicFolder());
}

void RightViewSetLastSongPath(const QString& folder)
{
    kLastSongPath.Write(folder);
}

// Goes by the extension alone, in either case: "Song.MP3" passes, while a dropped folder named
// "Music" has no suffix and is refused.
bool RightViewIsMusicFile(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    return ext == QLatin1String("mp3") || ext == QLatin1String("wma") ||
           ext == QLatin1String("wav");
}

}  // namespace

void CRightView::OnAddFile()
{
    const QStringList files =
        Prompts().pickOpenFiles(LoadStringId(kStringChooseMusicFiles), RightViewLastSongPath(),
                                QLatin1String(kMusicFilter));
    if (files.isEmpty()) return;
    // Read once before the loop, so one setting governs the whole batch.
    const bool dupes = CurrentTuneDbSettings().checkForDupes;
    for (const QString& file : files) {
        Db().AddFile(AbsoluteCleanPath(file), dupes);
        SetRowCount();
    }
    // The folder of the last file picked becomes the next start folder; files.last() relies on the
    // empty check above.
    RightViewSetLastSongPath(QFileInfo(AbsoluteCleanPath(files.last())).absolutePath());
}

// Begins the document's scan but does not end it: the caller must call EndScan() on every path
// once it has finished with the result.
void CRightView::ScanFolderForTracks(const QString& folder)
{
    COVPlaylistDoc* document = GetDocument();
    // An empty database is scanned without the duplicate check, whatever the setting says.
    const bool dupes = Db().GetRowCount() > 0 && CurrentTuneDbSettings().checkForDupes;
    document->BeginScan();
    Db().SetProgressFactory(Progress3WindowFactory(LibraryMainWindow()));
    Db().ScanFolder(folder, true, dupes);
    SetRowCount();
}

void CRightView::OnAddFolder()
{
    const QString chosen =
        Prompts().pickFolder(LoadStringId(kStringChooseMusicFolder), RightViewLastSongPath());
    if (chosen.isEmpty()) return;
    const QString folder = AbsoluteCleanPath(chosen);
    RightViewSetLastSongPath(folder);
    COVPlaylistDoc* document = GetDocument();
    // The whole library is shown before the rows are counted, so the scan and both counts refer to
    // it and not to a playlist that was on display.
    document->SelectAllSongs();
    ShowAllSongs();
    // The number reported is the growth in rows: 120 before and 135 after gives 15.
    const int before = Db().GetRowCount();
    ScanFolderForTracks(folder);
    // Tested before saving, because a close requested during the scan ends the command without the
    // save or the closing message.
    if (document->CloseRequested()) {
        document->EndScan();  // the library closes from the event loop; nothing more here
        return;
    }
    LibraryStatusText(kStringSavingLibrary);
    if (int error = 0; !document->SaveDatabase(document->PathName(), &error))
        ShowMessage(LoadStringId(kStringTuneDbSaveFailed) + QLatin1Char('\n') +
                    FileAndCause(document->PathName(), error));
    LibraryStatusText(kStringReady);
    const int added = Db().GetRowCount() - before;
    document->EndScan();
    ShowMessage(LoadStringId(kStringFilesAddedToDb).arg(added));
}

// Takes a mixed drop: paths without a music extension are passed over silently and the rest are
// added one by one. Unlike OnAddFile(), it leaves the remembered folder alone.
void CRightView::DropFiles(const QStringList& paths)
{
    const bool dupes = CurrentTuneDbSettings().checkForDupes;
    for (const QString& path : paths) {
        if (!RightViewIsMusicFile(path)) continue;
        Db().AddFile(AbsoluteCleanPath(path), dupes);
        SetRowCount();
    }
}

void CRightView::OnRemoveTracks()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    // Up to three rows go without a question; four or more need a Yes.
    if (rows.size() > 3 &&
        ShowMessage(LoadStringId(kStringAskRemoveTracks), Msg::YesNo | Msg::IconQuestion,
                    LoadStringId(kStringTuneLibraryCaption)) != Msg::IdYes)
        return;
    // Cleared while the row numbers still match the table; the rows to erase are already held in
    // the local list.
    m_table->selectionModel()->clearSelection();
    // Each erasure moves the later records up by one, so the k-th row is found k places higher.
    // Rows 2, 5 and 7 are erased at 2, 4 and 5. This depends on the ascending order of
    // SelectedRows().
    for (size_t k = 0; k < rows.size(); ++k) Db().EraseAt(rows[k] - int(k));
    SetRowCount();
    if (!m_strPlaylist.isEmpty()) Db().SavePlaylist(m_strPlaylist);
}

// Edits one or several records in one window. The records are only read until the user accepts, so
// Cancel changes nothing; then the window's single result is applied to a copy of each record and
// written back row by row.
void CRightView::OnProperties()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    CTkPropsDlg dialog(this);
    for (int row : rows) dialog.AddRecord(Db().RecordAt(row));
    if (Prompts().runModal(dialog) != QDialog::Accepted) return;
    TUNERECORD merged;
    dialog.GetResult(merged);
    // Only a single selection can be pointed at another file; with several rows each record keeps
    // its own path through this step.
    const bool single = rows.size() == 1;
    for (int row : rows) {
        TUNERECORD copy = Db().RecordAt(row);
        // A track pointed at another file reads that file for its length and type; every field
        // the window shows (Title and Track too) then goes over what the file's tags said, so
        // the record and the tags written hold what the user saw.
        if (single && (merged.FileName.compare(copy.FileName, Qt::CaseInsensitive) != 0 ||
                       merged.Path.compare(copy.Path, Qt::CaseInsensitive) != 0)) {
            copy.Path = merged.Path;
            copy.FileName = merged.FileName;
            Db().ReadFileInfo(copy);
        }
        // The value returned by ApplyResult() belongs to this record's update and is handed
        // straight to UpdateAt().
        const unsigned keepTags = dialog.ApplyResult(merged, copy, single);
        Db().UpdateAt(row, copy, keepTags);
    }
    // The list is loaded again from its source, the library or the shown playlist, once all rows
    // are updated.
    if (m_strPlaylist.isEmpty())
        ShowAllSongs();
    else
        ShowPlaylist(m_strPlaylist);
}

void CRightView::OnEditTrack()
{
    const QString path = GetSelectedTrackPath();
    if (path.isEmpty()) return;
    if (ITuneLibraryServices* host = TuneLibraryServices()) host->OpenConverted(path);
}

void CRightView::OnNewPlaylistFromSelection()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    // The first selected track's title is only the proposed name; the prompt replaces it with what
    // the user entered.
    QString name = Db().RecordAt(rows.front()).Title;
    if (!Prompts().askPlaylistName(name)) return;
    CXMLPlayList playlist;
    playlist.SetLibraryFolder(CurrentTuneDbSettings().rootPath);
    for (int row : rows) playlist.AddTune(Db().RecordAt(row));
    if (playlist.Save(name))
        GetDocument()->RefreshLibraryTree();
    else
        ShowMessage(LoadStringId(kStringPlaylistSaveError));
}

// Tries to open the file of each row shown and leaves the rows that failed selected, so the user
// can act on them next, for instance with Remove.
void CRightView::OnCheckTracks()
{
    std::vector<int> missing;
    {
        // The inner block ends the wait cursor before a message box opens.
        WaitCursorGuard wait;
        for (int row = 0; row < m_model->rowCount(); ++row) {
            QFile file;  // a pipe or device in the list counts as missing, never waited on
            if (!riff::OpenRegularFile(file, Db().RecordAt(row).FullPath())) missing.push_back(row);
        }
        // Also runs with an empty list, which replaces the former selection when nothing is
        // missing.
        SelectRows(missing);
    }
    if (missing.empty()) {
        ShowMessage(LoadStringId(kStringAllTracksFound), Msg::Ok | Msg::IconInformation,
                    LoadStringId(kStringNoMissingFilesCaption));
        return;
    }
    m_table->scrollTo(m_model->index(missing.front(), 0));
    ShowMessage(LoadStringId(kStringTracksMissing)
                    .replace(QLatin1String("%d"), QString::number(missing.size())),
                Msg::Ok | Msg::IconError, LoadStringId(kStringMissingFilesCaption));
}

void CRightView::OnOpenFolder()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(Db().RecordAt(rows.front()).Path));
}

// Moves the first selected row to the drop position by inserting a copy and then erasing the
// original. A drop outside the rows (-1) or onto the row itself changes nothing.
void CRightView::DropDraggedRows(int dropRow)
{
    g_LibraryDrag.active = false;
    g_LibraryDrag.dropIndex = dropRow;
    if (!Db().IsPlaylistShown() || m_strPlaylist.isEmpty()) {
        QApplication::beep();  // the library's own order is the sort order
        return;
    }
    const std::vector<int> rows = SelectedRows();
    if (dropRow < 0 || rows.empty()) return;
    const int moved = rows.front();
    if (moved == dropRow) return;
    const TUNERECORD record = Db().RecordAt(moved);
    Db().InsertAt(record, dropRow);
    // Inserting above the original pushes it down by one. Moving row 4 to 1 erases row 5; moving
    // row 1 to 4 erases row 1, and the copy ends at row 3.
    Db().EraseAt(dropRow < moved ? moved + 1 : moved);
    SetRowCount();
    Db().SavePlaylist(m_strPlaylist);
}

void CRightView::OfferEmptyLibrary()
{
    // The timer is stopped before the question opens, since a further tick during the message box
    // would ask again.
    KillWindowTimer(this, kEmptyOfferTimer);
    const int answer =
        ShowMessage(LoadStringId(kStringLibraryWelcome), Msg::YesNo | Msg::IconInformation,
                    LoadStringId(kStringSearchForTunes));
    if (answer == Msg::IdYes) OnAddFolder();
}

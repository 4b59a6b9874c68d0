// dialogs/library/OVPlaylistDoc.cpp — the tune library document: open, save on close, the views'
// services and the command table of menu 26.
#include "OVPlaylistDoc.h"

#include "LibraryCommandIds.h"
#include "LibraryTree.h"
#include "TrackList.h"
#include "TuneLibraryServices.h"

#include "document/DocumentCommandIds.h"
#include "engine/RunGlobals.h"
#include "engine/WaveIO.h"
#include "library/XmlPlayList.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/messages/SystemErrorText.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/UiChildFrame.h"
#include "platform/ui/WaitCursorGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>

namespace {

// Two names of one file (or folder); names of files that do not exist compare as clean paths.
bool SameFile(const QString& a, const QString& b)
{
    // canonicalFilePath follows links but is empty for a missing file, so without the exists tests
    // two different missing files would compare as equal.
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return AbsoluteCleanPath(a) == AbsoluteCleanPath(b);
}

// Library documents now in existence: the program's flag stays set while any one is.
int g_nLibraryDocuments = 0;

}  // namespace

QString MyMusicFolder()
{
    // A music folder that is not known or not there gives way to the home folder, so the result is
    // never empty.
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (!music.isEmpty() && QFileInfo(music).isDir()) return music;
    return QDir::homePath();
}

COVPlaylistDoc::COVPlaylistDoc()
{
    ++g_nLibraryDocuments;
    // The host may be absent, so it is tested here and at its other uses.
    if (ITuneLibraryServices* host = TuneLibraryServices()) host->SetTuneLibraryOpen(true);
    RegisterCommands();
    RegisterPlaybackCommands();
}

COVPlaylistDoc::~COVPlaylistDoc()
{
    // The count drops before the host is told. With two documents, closing one reports 1 > 0,
    // still open; closing the other reports 0 > 0, closed.
    --g_nLibraryDocuments;
    if (ITuneLibraryServices* host = TuneLibraryServices())
        host->SetTuneLibraryOpen(g_nLibraryDocuments > 0);
}

// Built from the current settings on each call, so it follows a changed library folder.
// SaveModified relies on this after the preferences.
QString COVPlaylistDoc::DefaultPathName()
{
    return CTuneDb::DatabasePathIn(CurrentTuneDbSettings().rootPath);
}

void COVPlaylistDoc::SetDefaultPathName()
{
    SetPathName(DefaultPathName(), false);
}

bool COVPlaylistDoc::OnNewDocument()
{
    if (!UiDocument::OnNewDocument()) return false;
    // A new document gets the database path at once, because SaveModified writes to PathName()
    // without asking for a name.
    SetDefaultPathName();
    return true;
}

bool COVPlaylistDoc::OnOpenDocument(const QString& path)
{
    // The framework's open reads nothing; it only needs the file to be there.
    const QString file = AbsoluteCleanPath(path);
    if (!QFileInfo::exists(file)) return false;
    LibraryStatusText(kStringLoadingTuneDb);
    {
        // The guard's block ends before the result is looked at, so the wait cursor is gone when a
        // message box opens.
        WaitCursorGuard wait;
        m_TuneDb.Load(file);
    }
    if (m_TuneDb.LoadRefusedFile()) {
        if (QFileInfo(file).fileName() != QLatin1String(CTuneDb::kFileName)) {
            // Some other ".xml" opened from outside (File > Open, a drop, the command line):
            // this document never takes it, so nothing ever writes over it.
            LibraryStatusText(kStringReady);
            OpenForeignFile(file);
            return false;
        }
        // The library's own file was refused, yet the document still opens. The path is remembered
        // so that SaveDatabase moves the file aside before it writes a new one there.
        m_strRefusedFile = file;
    }
    SetTitle(LoadStringId(kStringTrackType));
    LibraryStatusText(kStringReady);
    SetModifiedFlag(true);
    return true;
}

// Handles a file that is not the library's database: a playlist of the library is shown there, and
// anything else gets a message.
void COVPlaylistDoc::OpenForeignFile(const QString& file)
{
    CXMLPlayList playlist;
    playlist.SetLibraryFolder(CurrentTuneDbSettings().rootPath);
    const bool isPlaylist = playlist.LoadFile(file);
    const QString name = QFileInfo(file).completeBaseName();
    // The base name alone is not enough. For "Mix.xml" the path the library would use for "Mix"
    // must be this very file; a copy in another folder gets the message instead.
    if (isPlaylist && SameFile(playlist.PlaylistPath(name), file)) {
        ShowInLibrary(name);
        return;
    }
    const QString text = isPlaylist ? QStringLiteral(
                                          "%1 is a playlist kept outside the OV Tune Library. "
                                          "To add it to the library, use Import Playlist... in "
                                          "the library.")
                                    : QStringLiteral(
                                          "ERROR: %1 is not an OV Tune Library database, so it "
                                          "cannot be opened as the tune library. The file has "
                                          "not been changed.");
    ShowMessage(text.arg(file), Msg::Ok | (isPlaylist ? Msg::IconInformation : Msg::IconError));
}

void COVPlaylistDoc::ShowInLibrary(const QString& playlist)
{
    COVPlaylistDoc* library = nullptr;
    DocTemplate* libraryTemplate = Template();
    if (!libraryTemplate) return;
    // This document is skipped because its own open is about to fail; the playlist belongs in
    // another library document.
    for (UiDocument* document : libraryTemplate->Documents())
        if (document != this) library = dynamic_cast<COVPlaylistDoc*>(document);
    if (library) {
        if (const QList<UiChildFrame*> frames = library->Frames(); !frames.isEmpty())
            frames.first()->ActivateFrame();
    } else {
        const QString database = DefaultPathName();
        // OnOpenDocument fails for a missing file, so an empty path is passed when there is no
        // database yet.
        library = dynamic_cast<COVPlaylistDoc*>(libraryTemplate->OpenDocumentFile(
            QFileInfo::exists(database) ? database : QString(), false));
    }
    // The opening can fail and leave null; the playlist is then not selected.
    if (library) library->SelectPlaylist(playlist);
}

// Renames the refused file to a free name in its own folder, so that the save that follows cannot
// overwrite it. Returns false if the rename fails or no name is free.
bool COVPlaylistDoc::SetRefusedFileAside()
{
    const QFileInfo info(m_strRefusedFile);
    // If the file has gone there is nothing to keep, and the save may go ahead.
    if (!info.exists()) return true;
    const QDir folder = info.absoluteDir();
    // For "Tunes.xml" the first name tried is "Tunes.damaged.xml", then "Tunes.damaged-2.xml", and
    // so on up to 9999.
    for (int n = 1; n < 10000; ++n) {
        const QString name =
            n == 1 ? QStringLiteral("%1.damaged.xml").arg(info.completeBaseName())
                   : QStringLiteral("%1.damaged-%2.xml").arg(info.completeBaseName()).arg(n);
        const QString target = folder.filePath(name);
        if (QFileInfo::exists(target)) continue;
        // QFile::rename never replaces an existing file.
        if (!QFile::rename(m_strRefusedFile, target)) return false;
        m_strSetAside = target;
        return true;
    }
    return false;
}

bool COVPlaylistDoc::SaveDatabase(const QString& path, int* error)
{
    const QString file = AbsoluteCleanPath(path);
    // Both sides have been through AbsoluteCleanPath, so comparing the strings is enough. Saving
    // to another path leaves the refused file where it is.
    if (!m_strRefusedFile.isEmpty() && file == m_strRefusedFile) {
        // Cleared first so that an older error is not reported as the cause. If the rename fails
        // without setting errno, EIO stands in for it.
        errno = 0;
        if (!SetRefusedFileAside()) {
            if (error) *error = errno != 0 ? errno : EIO;
            return false;
        }
        // From here on the file at this path is the document's own. A second save, even after a
        // failed one, does not move it aside again.
        m_strRefusedFile.clear();
    }
    return m_TuneDb.Save(file, error);
}

// The return value decides whether the document may close: true lets it go, false keeps it open.
bool COVPlaylistDoc::SaveModified()
{
    if (IsScanRunning()) {
        // Nothing may go while the scan's loop still runs: stop it, close afterwards.
        g_bAbort = 1;
        // EndScan reads this flag and closes the window once the scan has wound down.
        m_bCloseAfterScan = true;
        return false;
    }
    LibraryStatusText(kStringSavingTuneDb);
    bool saved = false;
    int error = 0;
    {
        WaitCursorGuard wait;
        saved = SaveDatabase(PathName(), &error);
    }
    LibraryStatusText(kStringReady);
    if (saved) return true;
    const QString text =
        FormatString1(LoadStringId(kStringTuneDbSaveFailedRetry), FileAndCause(PathName(), error));
    const int answer = ShowMessage(text, Msg::RetryCancel | Msg::IconError,
                                   LoadStringId(kStringTuneDbSaveCaption));
    if (answer != Msg::IdRetry) return true;  // Cancel: close without saving
    // Retry does not save at once. It opens the preferences, takes the path from the settings
    // again and keeps the document open, so the next close makes the new attempt.
    if (ITuneLibraryServices* host = TuneLibraryServices()) host->ShowPreferences(kPreferencesPage);
    SetDefaultPathName();
    return false;
}

void COVPlaylistDoc::EndScan()
{
    // Scans can be nested, and only the end of the outermost one may close. With depth 2 the first
    // call leaves 1 and returns; the second reaches 0 and goes on.
    if (m_nScanDepth > 0) --m_nScanDepth;
    if (m_nScanDepth > 0 || !m_bCloseAfterScan) return;
    m_bCloseAfterScan = false;
    // Closed from the event loop, once the scan's callers have returned.
    QPointer<COVPlaylistDoc> self(this);
    // The guarded pointer and the frame lookup inside the call cover a document or window that has
    // gone by the time the timer fires.
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        const QList<UiChildFrame*> frames = self->Frames();
        if (!frames.isEmpty()) frames.first()->close();
    });
}

// Finds the track list among the document's views by type. The result is null while no such view
// exists, so callers test it.
CRightView* COVPlaylistDoc::GetRightView() const
{
    for (UiView* view : Views())
        if (auto* right = dynamic_cast<CRightView*>(view)) return right;
    return nullptr;
}

CLeftView* COVPlaylistDoc::GetLeftView() const
{
    for (UiView* view : Views())
        if (auto* left = dynamic_cast<CLeftView*>(view)) return left;
    return nullptr;
}

QString COVPlaylistDoc::GetSelectedTrackPath() const
{
    const CRightView* right = GetRightView();
    return right ? right->GetSelectedTrackPath() : QString();
}

// Goes to the tree and not straight to the list, so that the tree's selection and the tracks shown
// agree; the tree then calls ShowPlaylist.
void COVPlaylistDoc::SelectPlaylist(const QString& name)
{
    if (CLeftView* left = GetLeftView()) left->SelectPlaylist(name);
}

// This and the next two calls carry the tree's selection to the track list; without a list view
// they do nothing.
void COVPlaylistDoc::ShowPlaylist(const QString& name)
{
    if (CRightView* right = GetRightView()) right->ShowPlaylist(name);
}

void COVPlaylistDoc::ShowAllSongs()
{
    if (CRightView* right = GetRightView()) right->ShowAllSongs();
}

void COVPlaylistDoc::ShowRecentlyAdded()
{
    if (CRightView* right = GetRightView()) right->ShowRecentlyAdded();
}

void COVPlaylistDoc::SelectAllSongs()
{
    if (CLeftView* left = GetLeftView()) left->SelectAllSongs();
}

void COVPlaylistDoc::AddSelectionToPlaylist(const QString& name)
{
    if (CRightView* right = GetRightView()) right->AddSelectionToPlaylist(name);
}

void COVPlaylistDoc::RefreshLibraryTree()
{
    CLeftView* left = GetLeftView();
    if (!left) return;
    left->RefreshPlaylists();
    left->raise();
    left->update();
}

void COVPlaylistDoc::RegisterCommands()
{
    using namespace LibCmd;
    // Wraps a method of the track list as a command. The view is looked up when the command runs,
    // because this table is filled in the constructor, before the document has any views.
    auto right = [this](void (CRightView::*method)()) {
        return [this, method] {
            if (CRightView* view = GetRightView()) (view->*method)();
        };
    };
    OnCommand(kAddFile, right(&CRightView::OnAddFile));
    OnCommand(kAddFolder, right(&CRightView::OnAddFolder));
    OnCommand(DocCmd::kPlayFile, right(&CRightView::OnPlay));
    OnCommand(kPlayTracks, right(&CRightView::OnPlay));
    OnCommand(DocCmd::kStopFile, right(&CRightView::OnStop));
    // In the library the rewind and go-to-end commands move to the previous and the next track.
    OnCommand(DocCmd::kRewindFile, right(&CRightView::OnPrevTrack));
    OnCommand(DocCmd::kGotoEnd, right(&CRightView::OnNextTrack));
    OnCommand(kRemove, right(&CRightView::OnRemoveTracks));
    OnCommand(kProperties, right(&CRightView::OnProperties));
    OnCommand(kEditTrack, right(&CRightView::OnEditTrack));
    OnCommand(kPlaylistFromSelection, right(&CRightView::OnNewPlaylistFromSelection));
    OnCommand(DocCmd::kSelectAll, right(&CRightView::OnSelectAll));
    OnCommand(kBurnSelected, right(&CRightView::OnBurnSelectedTracks));
    auto newPlaylist = [this] {
        if (CLeftView* left = GetLeftView()) left->NewPlaylist();
    };
    OnCommand(kNewPlaylist, newPlaylist);
    OnCommand(kNewEmptyPlaylist, newPlaylist);
    OnCommand(kImport, [this] { OnImportPlaylist(); });
    OnCommand(kImport2, [this] { OnImportPlaylist(); });
    // Export Playlist... exports the playlist selected in the tree, as the tree's own command.
    OnCommand(kExport, [this] {
        if (CLeftView* left = GetLeftView()) left->ExportPlaylist();
    });
    // Needs a tree with a playlist selected, the same test that ExportPlaylist makes before it
    // acts.
    OnUpdateCommand(kExport, [this](CmdUI& ui) {
        const CLeftView* left = GetLeftView();
        ui.Enable(left && left->IsPlaylistSelected());
    });
    OnCommand(kBurnPlaylist, [this] {
        if (CLeftView* left = GetLeftView()) left->BurnPlaylist();
    });
    OnUpdateCommand(kBurnPlaylist, [this](CmdUI& ui) { ui.Enable(m_TuneDb.IsPlaylistShown()); });
    OnCommand(kCheckTracks, [this] {
        LibraryStatusText(kStringCheckingTracks);
        if (CRightView* view = GetRightView()) {
            view->OnCheckTracks();
            view->setFocus();
        }
        // The ready text is put back even if there was no track list to check.
        LibraryStatusText(kStringReady);
    });
    OnCommand(DocCmd::kCloseSource, [this] {
        // Closing starts at the document's first window; with no window the command does nothing.
        const QList<UiChildFrame*> frames = Frames();
        if (!frames.isEmpty()) frames.first()->close();
    });
}

// These commands act on the transport that CWaveIO hands out and not on a view, so they work
// without a track list and follow playback started elsewhere.
void COVPlaylistDoc::RegisterPlaybackCommands()
{
    using namespace DocCmd;
    OnUpdateCommand(kPlayFile, [](CmdUI& ui) {
        ui.SetCheck(CWaveIO::Transport().IsPlayingOrRecording() ? 1 : 0);
    });
    OnCommand(kSkipBack, [] {
        // Skipping needs the Playing state, so it is ignored in any other state, such as while
        // stopped.
        if (CWaveIO::Transport().GetState() == CWaveIO::State::Playing)
            CWaveIO::Transport().SkipBack();
    });
    OnCommand(kFastForward, [] {
        if (CWaveIO::Transport().GetState() == CWaveIO::State::Playing)
            CWaveIO::Transport().SkipForward();
    });
    // Pause has no state test here; the transport gets the call in whatever state it is.
    OnCommand(kPauseFile, [] { CWaveIO::Transport().TogglePause(); });
}

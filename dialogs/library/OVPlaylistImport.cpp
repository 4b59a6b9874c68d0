// dialogs/library/OVPlaylistImport.cpp — playlist import: chosen files, or every playlist in a
// folder tree. Each file gets a playlist object of its own, so an imported playlist never holds
// the entries of files imported before it.
#include "OVPlaylistDoc.h"

#include "TuneLibraryServices.h"

#include "dialogs/library/Progress3Dlg.h"
#include "engine/RunGlobals.h"
#include "engine/SettingKeys.h"
#include "engine/SystemInfo.h"
#include "library/PlaylistNames.h"
#include "library/XmlPlayList.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/WaitCursorGuard.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The folder of the last playlist imported.
constexpr StringKey kLastPlImportPath{kSectionWavor, "LastPlImportPath"};
const char* const kPlaylistFilter =
    "Playlist files (*.m3u;*.m3u8;*.wls;*.cue)|*.cue;*.wls;*.m3u;*.m3u8|All Files (*.*)|*.*||";

// Imports one file as a playlist named after it; true when the file was a playlist. A name that
// a playlist of the library already has is never taken over: the import gets the next free one.
bool ImportOnePlaylist(const QString& path, bool& saved)
{
    CXMLPlayList playlist;
    playlist.SetLibraryFolder(CurrentTuneDbSettings().rootPath);
    playlist.ClearName();
    if (playlist.Import(path) == 0) return false;
    const QString title = QFileInfo(path).completeBaseName();
    const QFileInfo own(playlist.PlaylistPath(title));
    if (own.exists() && own.canonicalFilePath() == QFileInfo(path).canonicalFilePath())
        return true;  // one of the library's own playlists (a folder search passing its folder)
    const QString name = FreePlaylistName(playlist, title);
    saved = !name.isEmpty() && playlist.Save(name);
    return true;
}

}  // namespace

void COVPlaylistDoc::OnImportPlaylist()
{
    const int answer =
        ShowMessage(LoadStringId(kStringAskSearchPlaylists), Msg::YesNo | Msg::IconQuestion,
                    LoadStringId(kStringSearchPlaylistCaption));
    if (answer == Msg::IdYes) {
        const QString folder =
            Prompts().pickFolder(LoadStringId(kStringChoosePlaylistSearchFolder), MyMusicFolder());
        if (folder.isEmpty()) return;
        LibraryStatusText(kStringSearchingPlaylists);
        {
            WaitCursorGuard wait;
            g_bAbort = 0;
            BeginScan();
            m_pImportProgress = new CProgress3Dlg(LibraryMainWindow());
            ImportFolder(AbsoluteCleanPath(folder), true);
            if (m_pImportProgress) m_pImportProgress->close();
            m_pImportProgress = nullptr;
        }
        RefreshLibraryTree();
        EndScan();
        return;
    }
    const QString start = kLastPlImportPath.Read();
    const QStringList files = Prompts().pickOpenFiles(LoadStringId(kStringChoosePlaylistsToImport),
                                                      start, QLatin1String(kPlaylistFilter));
    if (files.isEmpty()) return;
    ImportFiles(files);
}

void COVPlaylistDoc::ImportFiles(const QStringList& files)
{
    QString last;
    for (const QString& chosen : files) {
        last = AbsoluteCleanPath(chosen);
        bool saved = false;
        ImportOnePlaylist(last, saved);  // a failed save is not reported here
    }
    kLastPlImportPath.Write(QFileInfo(last).absolutePath());
    RefreshLibraryTree();
}

void COVPlaylistDoc::ImportFolder(const QString& folder, bool recurse)
{
    QString base = folder;
    while (base.size() > 1 && base.endsWith(QLatin1Char('/'))) base.chop(1);
    if (m_pImportProgress) m_pImportProgress->SetFolder(base + QStringLiteral("/*.*"));
    const QFileInfoList entries = QDir(base).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (recurse && !entry.isSymLink()) ImportFolder(entry.absoluteFilePath(), true);
        } else {
            bool saved = true;
            if (ImportOnePlaylist(entry.absoluteFilePath(), saved) && !saved)
                ShowMessage(
                    LoadStringId(kStringPlaylistSaveErrorNamed).arg(entry.absoluteFilePath()));
        }
        PumpMessages();
        if (g_bAbort) break;
    }
}

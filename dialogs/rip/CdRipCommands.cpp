// dialogs/rip/CdRipCommands.cpp — the CD Ripper's commands: Rip Tracks with its folders, one-file
// mode, finish sound and playlist; Play Tracks; CDDB Lookup.
#include "CdRipDialog.h"

#include "CdRipServices.h"

#include "discs/CdRipNames.h"
#include "engine/PeakFile.h"
#include "engine/TempNames.h"
#include "engine/TextHelpers.h"
#include "engine/WaveIO.h"
#include "library/XmlPlayList.h"
#include "platform/controls/ColoredListCtrl.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

const char* const kRipCaption = "OV CD Ripper";

// A path that is missing or names a file fails the first test, so callers get one answer for "not
// there" and "no access".
bool RipFolderWritable(const QString& folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

// Makes every missing level of the folder; false when one cannot be made.
bool RipMakeFolder(const QString& folder)
{
    return QDir().mkpath(folder) && RipFolderWritable(folder);
}

// Restores the cursor on each way out of its scope, early returns included, so the override
// cursors stay balanced.
class RipWaitCursor {
public:
    RipWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~RipWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Turns a place in the drive list into that drive's source; an index outside the list gives an
// empty source. Track numbers count from 1.
QString CCDRip::RipTrack(const QString& path, int drive, int track)
{
    const QString source =
        drive >= 0 && drive < int(m_drives.size()) ? m_drives[size_t(drive)].source : QString();
    return m_ripper.RipTrack(path, source, track);
}

// Works out where this rip goes and hands it back in folder. A folder named after the artist and
// title may be created once the user agrees, while the plain base folder must already exist and be
// writable. False means that the user has been told why and the rip must not start.
bool CCDRip::PrepareFolder(QString& folder)
{
    const QString artist = m_artist->text().trimmed();
    const QString title = m_diskTitle->text().trimmed();
    if (m_useDiskNames->isChecked()) {
        folder = RipDestinationFolder(m_strBasePath, artist, title, true);
        if (!RipFolderWritable(folder) &&
            ShowMessage(FormatString1(LoadStringId(kStringAskCreateFolder), folder),
                        Msg::YesNo | Msg::IconQuestion) == Msg::IdYes &&
            !RipMakeFolder(folder)) {
            ShowMessageId(kStringCannotCreateFolder);
            return false;
        }
    } else {
        folder = QDir::cleanPath(m_strBasePath);
        if (!RipFolderWritable(folder)) {
            ShowMessage(FormatString1(LoadStringId(kStringRipDestinationNoAccess), folder),
                        Msg::Ok | Msg::IconError, QString::fromLatin1(kRipCaption));
            return false;
        }
    }
    // Shows the folder of this run only; OnRip puts the base path back when the run is over.
    m_destination->setText(folder);
    return true;
}

// One button starts and stops. While a command runs, a click only requests a cancel and returns;
// the call that started the command is still on the stack and does the finishing itself.
void CCDRip::OnRip()
{
    if (DriveSource().isEmpty()) return;
    if (m_run->Running()) {
        m_ripper.RequestCancel();
        m_ripButton->setText(QStringLiteral("Rip Tracks"));
        return;
    }
    std::vector<int> rows;
    if (m_ripAll->isChecked())
        for (int row = 0; row < m_names->RowCount(); ++row) rows.push_back(row);
    else
        rows = m_names->SelectedRows();
    if (rows.empty() && !m_ripAll->isChecked()) {
        ShowMessageId(kStringNoRipTracks);
        return;
    }
    // The fields are cleaned before PrepareFolder and RipRows read them, so the folder, the file
    // names and the text on screen agree. Blank fields are left blank.
    for (QLineEdit* edit : {m_artist, m_diskTitle})
        if (!edit->text().trimmed().isEmpty()) edit->setText(SanitizeRipName(edit->text()));
    QString folder;
    // Checked before EnterLoop, so a refused folder leaves no run state to undo.
    if (!PrepareFolder(folder)) return;
    m_run->EnterLoop();
    // Drops a cancel request left by an earlier command; RipRows would otherwise stop after its
    // first track.
    m_ripper.ClearCancel();
    m_run->ShowStarted();
    m_ripper.m_markers.clear();
    m_rippedFiles.clear();
    RipRows(rows, folder);
    // A pending close counts as a cancel, so neither the finish sound nor a playlist follows when
    // the window is about to go.
    FinishRip(m_ripper.CancelRequested() || m_run->ClosePending());
    m_destination->setText(m_strBasePath);
    // Carries out a close that OnClose put off. It comes last because FinishClose ends the
    // window's use.
    if (m_run->LeaveLoop()) FinishClose();
}

// Rips the rows in order and collects the written files in m_rippedFiles. The settings are read
// once at the start, so a change made during the rip does not affect the tracks still to come.
void CCDRip::RipRows(const std::vector<int>& rows, const QString& folder)
{
    const CdRipServices& services = CurrentCdRipServices();
    const CdRipAppSettings settings = services.settings ? services.settings() : CdRipAppSettings{};
    // One-file mode applies to wave files only; with MP3 chosen each track gets its own file.
    const bool oneFile = m_oneFile->isChecked() && !m_bRipToMp3;
    m_ripper.m_options = settings.rip;
    m_ripper.m_bRipToMp3 = m_bRipToMp3;
    m_ripper.m_bToOneFile = oneFile;
    m_ripper.m_strArtist = m_artist->text();
    m_ripper.m_strAlbum = m_diskTitle->text();
    m_ripper.m_strGenre = m_strGenre;
    const QString extension = m_bRipToMp3 ? QStringLiteral(".mp3") : QStringLiteral(".wav");
    const QString diskTitle = m_diskTitle->text().trimmed();
    QString oneFileName;
    for (int row : rows) {
        const QString title = SanitizeRipName(m_names->RowName(row));
        QString fileName =
            RipFileName(oneFile && !diskTitle.isEmpty() ? diskTitle : title, extension);
        // The first row's name is kept for the whole run. With no disk title and the rows "Intro"
        // and "Song", both tracks go to the file named after "Intro".
        if (oneFile) {
            if (oneFileName.isEmpty()) oneFileName = fileName;
            fileName = oneFileName;
        }
        m_ripper.m_strTitle = title;
        // Rows count from 0 and tracks from 1, so row 0 is track 1.
        const QString written =
            RipTrack(folder + QLatin1Char('/') + fileName, m_drive->currentIndex(), row + 1);
        // Tested before the path is stored, so a track that was cut short is neither listed nor
        // opened.
        if (m_ripper.CancelRequested()) break;
        // A track that yields no file is passed over and the rip goes on with the next one.
        if (written.isEmpty()) continue;
        // In one-file mode several tracks can return the same path, which must stand in the list
        // once.
        if (!m_rippedFiles.contains(written)) m_rippedFiles.append(written);
        // Separate wave files open as they are finished; a shared file is still growing here and
        // is opened after the loop.
        if (settings.openFiles && !m_bRipToMp3 && !oneFile && services.openDocument)
            services.openDocument(written);
    }
    // A cancelled one-file rip comes here too: if at least one track was finished, the file still
    // gets its peak file with the markers gathered so far.
    if (!oneFile || m_rippedFiles.isEmpty()) return;
    const int count = int(m_ripper.m_markers.size());
    CPeakFile().BuildFromWave(m_rippedFiles.first(), 0, 0, m_ripper.m_markers.data(), &count);
    if (settings.openFiles && services.openDocument) services.openDocument(m_rippedFiles.first());
}

// Ends the display of the run in both cases; the sound and the playlist are for a rip that ran to
// its end.
void CCDRip::FinishRip(bool cancelled)
{
    SetStatus(cancelled ? QStringLiteral("Canceled") : QStringLiteral("Done"));
    m_run->ShowEnded();
    update();
    if (cancelled) return;
    const CdRipServices& services = CurrentCdRipServices();
    const CdRipAppSettings settings = services.settings ? services.settings() : CdRipAppSettings{};
    if (settings.useSounds && services.playSound) services.playSound(settings.chimePath);
    if (settings.createPlaylist && !m_rippedFiles.isEmpty()) WritePlaylist();
}

// The playlist is named after the disk title, else the artist, else "CDRip". With a blank title
// and the artist "Trio" it is saved as "Trio".
void CCDRip::WritePlaylist()
{
    const CdRipServices& services = CurrentCdRipServices();
    const CdRipAppSettings settings = services.settings ? services.settings() : CdRipAppSettings{};
    QString name = m_diskTitle->text().trimmed();
    if (name.isEmpty()) name = m_artist->text().trimmed();
    name = name.isEmpty() ? QStringLiteral("CDRip") : SanitizeRipName(name);
    CXMLPlayList playlist;
    playlist.SetLibraryFolder(settings.tuneLibraryRoot);
    playlist.Entries() = m_rippedFiles;
    // When the plain name cannot be saved, one more try is made under a unique name, reduced to
    // its base name because Save takes a name and not a path. If that fails too, m_lastPlaylist
    // keeps its old value.
    if (!playlist.Save(name)) {
        const QString unique = MakeUniqueFileName(playlist.PlaylistPath(name), 1);
        name = QFileInfo(unique).completeBaseName();
        if (unique.isEmpty() || !playlist.Save(name)) return;
    }
    m_lastPlaylist = playlist.PlaylistPath(name);
    if (services.showPlaylist) services.showPlaylist(name);
}

// Like OnRip, a toggle: if the transport is busy or a command runs, the call only stops things.
// Otherwise it plays the selected rows one after the other, and a track that fails to play ends
// the series.
void CCDRip::OnPlay()
{
    if (CWaveIO::Transport().IsPlayingOrRecording() || m_run->Running()) {
        m_ripper.RequestCancel();
        m_run->ShowEnded();
        m_playButton->setText(LoadStringId(kStringPlayTracks));
        return;
    }
    if (DriveSource().isEmpty()) return;
    const std::vector<int> rows = m_names->SelectedRows();
    if (rows.empty()) {
        ShowMessageId(kStringNoTrackSelected);
        return;
    }
    m_run->EnterLoop();
    m_ripper.ClearCancel();
    m_run->ShowStarted();
    m_playButton->setText(LoadStringId(kStringStop));
    for (int row : rows) {
        SetStatus(QStringLiteral("Playing track %1: %2").arg(row + 1).arg(m_names->RowName(row)));
        if (!m_ripper.PlayTrack(DriveSource(), row + 1)) break;
        if (m_ripper.CancelRequested()) break;
    }
    SetStatus(m_ripper.CancelRequested() ? QStringLiteral("Canceled") : QStringLiteral("Done"));
    m_run->ShowEnded();
    m_playButton->setText(LoadStringId(kStringPlayTracks));
    update();
    if (m_run->LeaveLoop()) FinishClose();
}

// Returns true only when the disc's data has been put into the window; a cancel, a failure or no
// match gives false and leaves the names as they were.
bool CCDRip::CddbLookup()
{
    if (m_cddb.Running()) {  // a lookup runs: its button is its Cancel
        m_cddb.Cancel();
        return false;
    }
    if (m_run->Running()) return false;
    const QString source = DriveSource();
    if (source.isEmpty()) return false;
    CdToc toc;
    {
        RipWaitCursor wait;
        // Keeps PollDisc from opening the drive a second time while this handle is in use.
        m_bHandleOpen = true;
        std::unique_ptr<CCdHandle> handle = CCdHandle::Open(source);
        const bool read = handle && handle->ReadToc(toc);
        // The drive is released before the query, which needs only the table of contents and may
        // take a while.
        handle.reset();
        m_bHandleOpen = false;
        if (!read) {
            SetStatus(LoadStringId(kStringCannotOpenCdDrive));
            return false;
        }
    }
    CddbDisc disc;
    QString error;
    bool cancelled = false;
    // Marks the window as busy for the length of the query: ReadDisc and PollDisc stay away and
    // OnClose defers the close, although events are still handled.
    m_run->EnterLoop();
    const QString statusBefore = m_status->text();
    SetStatus(QStringLiteral("Looking the disc up in CDDB..."));
    m_lookupButton->setText(QStringLiteral("Cancel"));
    const CddbResult result = m_cddb.Run(toc, disc, error, cancelled);
    m_lookupButton->setText(QStringLiteral("CDDB Lookup"));
    const bool closeNow = m_run->LeaveLoop();
    // A close requested during the query counts as a cancel, so after FinishClose the function
    // returns without showing a message or filling in names.
    cancelled = cancelled || m_run->ClosePending();
    SetStatus(cancelled ? QStringLiteral("Canceled") : statusBefore);
    if (closeNow) FinishClose();
    if (cancelled) return false;
    if (result == CddbResult::Failed) {
        ShowMessage(error);
        return false;
    }
    if (result == CddbResult::NoMatch) {
        ShowMessageId(kStringCddbLookupFailed);
        return false;
    }
    m_artist->setText(disc.artist.trimmed().isEmpty() ? QString() : SanitizeRipName(disc.artist));
    m_diskTitle->setText(disc.title.trimmed().isEmpty() ? QString() : SanitizeRipName(disc.title));
    m_strGenre = disc.category;
    // When the disc's record was not read there are no track titles to apply, and those of an
    // earlier lookup must not remain.
    if (disc.recordRead)
        m_names->ApplyCddbTitles(disc.trackTitles);
    else
        m_names->ForgetCddbTitles();
    return true;
}

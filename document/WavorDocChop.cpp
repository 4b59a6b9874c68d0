// document/WavorDocChop.cpp — "Chop file into pieces": the active pane's recording copied into
// one new wave per stretch between its markers (and one after the last marker). Pieces are only
// ever created: an existing name or a failed copy stops the command, and the pieces written so
// far stay. In fast edit the pieces are cut from the edited stream, queued edits included.
// With "Create Play List" on the pieces become a playlist of the tune library named after the
// recording; with "Preserve Original File" off the recording is closed and deleted.
#include "ChopOutputNames.h"
#include "DocumentCommandIds.h"
#include "EditDialogServices.h"
#include "EditTarget.h"
#include "WavorDoc.h"
#include "WavorView.h"
#include "engine/PathHelpers.h"
#include "engine/RunGlobals.h"
#include "engine/SettingKeys.h"
#include "engine/ShellStatus.h"
#include "engine/TempNames.h"
#include "engine/WaveIO.h"
#include "engine/WaveUtils.h"
#include "library/TuneDbSettings.h"
#include "library/XmlPlayList.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/riff/AbsolutePath.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/WaitCursorGuard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// What the chop dialog was last left with.
constexpr const char* kSection = "ChopFile";
constexpr StringKey kBaseName{kSection, "BaseName"};
constexpr BoolKey kPreserveOrig{kSection, "PreserveOrig", true};
constexpr BoolKey kCreatePlayList{kSection, "CreatePlayList", true};
constexpr IntKey kSuffixType{kSection, "SuffixType", 0};
constexpr BoolKey kOpenChopped{kSection, "OpenChopped", true};

using ChopChoice = EditDialogServices::ChopChoice;

ChopChoice ReadChopSettings(const QString& file, const QString& documentPath)
{
    ChopChoice choice;
    choice.sourceName = documentPath;
    choice.folder = ParentFolderOf(file);
    choice.baseName = QFileInfo(file).completeBaseName();
    choice.firstName = choice.baseName + QStringLiteral("1");
    choice.preserveOriginal = kPreserveOrig.Read();
    choice.createPlayList = kCreatePlayList.Read();
    choice.suffixType = kSuffixType.Read();
    choice.openAfter = kOpenChopped.Read();
    return choice;
}

void StoreChopSettings(const ChopChoice& choice)
{
    kBaseName.Write(choice.baseName);
    kCreatePlayList.Write(choice.createPlayList);
    kSuffixType.Write(choice.suffixType);
    kPreserveOrig.Write(choice.preserveOriginal);
    kOpenChopped.Write(choice.openAfter);
}

// The folder made absolute (relative to the recording's folder) and clean; false when the user
// wanted it created and that failed.
bool PrepareFolder(QString& folder, const QString& recordingFolder)
{
    folder = AbsoluteCleanPathIn(recordingFolder,
                                 folder.trimmed().isEmpty() ? recordingFolder : folder.trimmed());
    const QFileInfo info(folder);
    if (info.isDir() && info.isWritable()) return true;
    if (ShowMessageId(kStringAskCreateFolder, Msg::YesNo, folder) != Msg::IdYes) return true;
    if (QDir().mkpath(folder)) return true;
    ShowMessageId(kStringCannotCreateFolder, Msg::Ok);
    return false;
}

// The pieces, one tune each (numbered from 0), as a playlist of the tune library named after the
// recording; an existing playlist of that name is replaced. When that save fails, the next free
// numbered name is tried. Failures are silent: the pieces are written either way.
void SavePiecesPlaylist(const QString& recording, const QStringList& pieces)
{
    CXMLPlayList playlist;
    playlist.SetLibraryFolder(CurrentTuneDbSettings().rootPath);
    for (int k = 0; k < pieces.size(); ++k) {
        TUNERECORD tune;
        tune.Path = ParentFolderOf(pieces[k]);
        tune.FileName = FileNameOf(pieces[k]);
        tune.TrackNum = k;
        playlist.AddTune(tune);
    }
    const QString name = FileTitleOf(recording);
    if (playlist.Save(name)) return;
    const QString path = playlist.PlaylistPath(name);
    const QString numbered = path.isEmpty() ? QString() : MakeUniqueFileName(path, 1);
    if (!numbered.isEmpty()) playlist.Save(FileTitleOf(numbered));
}

}  // namespace

void CWavorDoc::OnChopFile()
{
    CWavorView* view = GetView();
    if (!view) return;
    CWaveDisp& pane = view->ActivePane();
    if (pane.Markers().GetMarkerCount() <= 0) {
        ShowMessageId(kStringNoMarkers, Msg::Ok);
        return;
    }
    const auto& dialog = GetEditDialogServices().chop;
    if (!dialog) return TellNotAvailableYet(QStringLiteral("The chop window"));
    const QString file = view->IsSourcePaneActive() ? PathName() : GetDestFileName();
    if (file.isEmpty()) return;
    ChopChoice choice = ReadChopSettings(file, PathName());
    if (!dialog(choice)) return;
    StoreChopSettings(choice);
    QString folder = choice.folder;
    if (!PrepareFolder(folder, ParentFolderOf(file))) return;

    WaitCursorGuard wait;
    pane.RefreshLength();
    const uint32_t total = pane.GetLength();
    const int markers = pane.Markers().GetMarkerCount();
    uint32_t previous = 0;
    QStringList pieces;
    for (int i = 0; i <= markers; ++i) {
        const uint32_t position = i == markers ? 0 : pane.Markers().GetMarkerPosition(i);
        if (position > total) continue;
        const uint32_t end = i == markers ? total : position;
        if (previous >= end) continue;
        const QString label = i == 0 ? choice.firstName : pane.Markers().GetMarkerLabel(i - 1);
        const QString name =
            folder + u'/' +
            ChopNames::PieceFileName(choice.suffixType, choice.baseName, i, markers, label);
        if (QFileInfo::exists(name)) {
            ShowMessageId(kStringChopPieceExists, Msg::Ok, name);
            return;
        }
        ShellSetStatusText(LoadStringId(kStringChoppingFile).arg(name));
        m_source.Close();
        Dest().Close();
        if (!Edits().CopyChopPiece(file, name, previous, end)) {
            ShowMessageId(kStringChopPieceFailed, Msg::Ok);
            return;
        }
        pieces.append(name);
        previous = end;
        if (choice.openAfter) {
            ShellSetStatusText(LoadStringId(kStringOpeningFile).arg(name));
            if (UiApp* app = UiApp::Instance()) app->OpenDocumentFile(name);
            QCoreApplication::processEvents();
        }
    }
    ShellSetStatusTextId(kStringDone);
    if (choice.createPlayList) SavePiecesPlaylist(file, pieces);
    ShellSetStatusTextId(kStringReady);
    if (!choice.preserveOriginal) DropChoppedRecording(file);
}

void CWavorDoc::DropChoppedRecording(const QString& file)
{
    // Never delete a recording another window still reads.
    if (RefuseIfOpenElsewhere(file)) return;
    OnCloseDocument();
    if (!IsClosing()) return;  // the close waits for a filter run: the file is still read
    // The pieces hold the edited state: the session goes with the recording, and with it the
    // temp waves only it names (outside fast edit there is none).
    m_source.Edits().ResetCutList(false);
    QFile::remove(file);
    QFile::remove(CWaveUtils::PeakFileNameOf(file));
    QFile::remove(CWaveUtils::SessionFileNameFor(file));
}

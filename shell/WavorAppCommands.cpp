// shell/WavorAppCommands.cpp — the application's commands: Open (with conversions and the
// remembered file type), Delete Files, Preferences, Close All, About, help and the web pages;
// and the one open route that the command line, a second start, a drop and File > Open share.
#include "WavorApp.h"

#include "AboutBox.h"
#include "HelpTopics.h"
#include "HelpWindow.h"
#include "MainFrame.h"
#include "PageSetup.h"
#include "PreferencesSheet.h"
#include "TipDlg.h"
#include "WavorCommandIds.h"

#include "dialogs/edit/MkWavesDlg.h"
#include "dialogs/edit/WaveFileDialogs.h"
#include "dialogs/presets/ManagePresets.h"
#include "document/DocumentServices.h"
#include "document/WavorDoc.h"
#include "document/WaveViewPrint.h"
#include "document/WavorView.h"
#include "engine/SettingKeys.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveUtils.h"
#include "engine/codecs/CompressedWave.h"
#include "engine/codecs/WaveBufferCodecs.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/UiDocument.h"
#include "platform/ui/WaitCursorGuard.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QUrl>

namespace {

// The Open dialog's file type chosen last, and the home page the web command opens.
constexpr IntKey kLastOpenType{kSectionWavor, "LastOpenType", CWavorApp::kOpenAllTypes};
// A stored "WebURL" replaces this default, whereas the forum address below is fixed.
constexpr StringKey kWebUrl{kSectionWavor, "WebURL", "https://wavor.example.org/"};
constexpr const char* kDiscussionUrl = "https://wavor.example.org/forum/";

// The Open dialog's single file types, in the order of the numbers "LastOpenType" stores.
const QStringList kSingleOpenTypes{
    QStringLiteral("Wave File (*.wav)"),
    QStringLiteral("MP3 audio (*.mp3)"),
    QStringLiteral("wma files (*.wma)"),
    QStringLiteral("AIFF Files (*.aif *.aiff)"),
    QStringLiteral("Video Files (*.avi *.asf *.mpg *.mpeg)"),
    QStringLiteral("All files (*)"),
};

// A stored file type's place in the dialog's list, and back; a number that names no type is
// the first, every type the program opens.
int OpenTypePosition(int stored)
{
    // Place 0 in the dialog's list is the "all types" entry, so the single types are shifted by
    // one: stored 0 gives 1 (wave files), stored 5 gives 6 (all files), and -1 or 6 gives 0.
    return stored >= 0 && stored < kSingleOpenTypes.size() ? stored + 1 : 0;
}
int StoredOpenType(int position)
{
    // Undoes the shift: place 3 gives 2. Place 0 and the -1 of a failed search both give
    // kOpenAllTypes.
    return position > 0 ? position - 1 : CWavorApp::kOpenAllTypes;
}

// A path as the files in use are compared: canonical where it exists.
QString InUseKey(const QString& path)
{
    // The canonical path resolves links, so two names of one file compare equal. It is empty for a
    // file that does not exist, and without the other branch all missing files would share one
    // key.
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : AbsoluteCleanPath(path);
}

}  // namespace

const QStringList& CWavorApp::OpenFileTypes()
{
    // Built on the first call and kept, so the returned reference stays valid. The combined entry
    // must stay first and the single types in their order, since OpenTypePosition() and
    // StoredOpenType() count on these places.
    static const QStringList types = [] {
        QStringList patterns;
        for (const QString& ext : OpenedFileExtensions()) patterns << QStringLiteral("*.") + ext;
        return QStringList{
                   QStringLiteral("All audio and video files (%1)").arg(patterns.join(u' '))} +
               kSingleOpenTypes;
    }();
    return types;
}

void CWavorApp::RegisterAppCommands()
{
    // The handlers capture this object, so it must live as long as the commands can be run.
    OnCommand(AppCmd::kFileOpen, [this] { OnFileOpen(); });
    OnCommand(AppCmd::kDeleteFiles, [this] { OnDeleteFiles(); });
    OnCommand(AppCmd::kMakeWaves, [this] { OnMakeWaves(); });
    OnCommand(AppCmd::kRecordFile, [this] { OnRecordFile(); });
    OnCommand(AppCmd::kPreferences, [this] { ShowPreferences(-1); });
    OnCommand(AppCmd::kPageSetup, [this] {
        CPageSetup dialog(*this, MainFrame());
        dialog.exec();
    });
    OnCommand(AppCmd::kPrintSetup, [this] {
        QPageSetupDialog dialog(&SharedPrinter(), MainFrame());
        dialog.exec();
    });
    OnCommand(AppCmd::kCloseAll, [this] {
        // When SaveAllModified() returns false, no document is closed here.
        if (SaveAllModified()) CloseAllDocuments();
    });
    OnCommand(AppCmd::kManagePresets, [this] {
        CManagePresets dialog(GetPresetFolder(), MainFrame());
        dialog.exec();
    });
    OnCommand(AppCmd::kAbout, [this] {
        CAboutBox about(MainFrame());
        about.exec();
    });
    for (unsigned tip : {AppCmd::kTipOfTheDay, AppCmd::kTipOfTheDay2})
        OnCommand(tip, [this] {
            CTipDlg dialog(MainFrame());
            dialog.exec();
        });
    OnCommand(AppCmd::kHelpContents,
              [this] { CHelpWindow::Show(CHelpWindow::ContentsUrl(), MainFrame()); });
    OnCommand(AppCmd::kContextHelp,
              [this] { CHelpWindow::Show(CHelpWindow::ContentsUrl(), MainFrame()); });
    OnCommand(AppCmd::kDefaultHelp,
              [this] { CHelpWindow::Show(CHelpWindow::ContentsUrl(), MainFrame()); });
    OnCommand(AppCmd::kHelpSearch,
              [this] { CHelpWindow::Show(CHelpWindow::IndexUrl(), MainFrame()); });
    OnCommand(AppCmd::kHelpIndex,
              [this] { CHelpWindow::Show(CHelpWindow::IndexUrl(), MainFrame()); });
    OnCommand(AppCmd::kHelpRestoring, [this] { HtmlHelp(kHelpRestoringTopic); });
    OnCommand(AppCmd::kHelpDemo, [this] { HtmlHelp(kHelpDemoTopic); });
    OnCommand(AppCmd::kHelp, [this] { HtmlHelp(kHelpDefaultTopic); });
    // The address is read when the command runs, not when it is registered, so a changed setting
    // takes effect at once.
    OnCommand(AppCmd::kWebHomepage, [] { OpenInBrowser(QUrl(kWebUrl.Read())); });
    OnCommand(AppCmd::kDiscussionGroup, [] { OpenInBrowser(QUrl(QLatin1String(kDiscussionUrl))); });
}

// A desktop without a web browser (or without a handler for the address) says nothing of its
// own: the user is told and given the address to open elsewhere.
bool CWavorApp::OpenInBrowser(const QUrl& url)
{
    if (QDesktopServices::openUrl(url)) return true;
    ShowMessage(LoadStringId(kStringNoBrowser).arg(url.toString()), Msg::Ok | Msg::IconInformation);
    return false;
}

void CWavorApp::HtmlHelp(int topic)
{
    CHelpWindow::Show(CHelpWindow::TopicUrl(topic), MainFrame());
}

void CWavorApp::HelpForContext(unsigned context)
{
    HtmlHelp(HelpTopicForContext(context));
}

// Opening ---------------------------------------------------------------------------------------

bool CWavorApp::ChooseFilesToOpen(QStringList& paths, int& filterIndex)
{
    // A chooser set in m_chooseFilesToOpen answers in place of the dialog, with the same contract:
    // filterIndex comes in and goes out as a stored number, not as a place in the list.
    if (m_chooseFilesToOpen) return m_chooseFilesToOpen(paths, filterIndex);
    COpenWaveDialog dialog(MainFrame(), QStringLiteral("Open"), LastUsedFolder());
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(OpenFileTypes());
    dialog.selectNameFilter(OpenFileTypes().value(OpenTypePosition(filterIndex)));
    if (dialog.exec() != QDialog::Accepted) return false;
    paths = dialog.selectedFiles();
    // The chosen filter is found again by its text and turned back into a stored number. A
    // cancelled dialog has returned before this, leaving both arguments as they were.
    filterIndex = StoredOpenType(int(OpenFileTypes().indexOf(dialog.selectedNameFilter())));
    return !paths.isEmpty();
}

void CWavorApp::OnFileOpen()
{
    int filterIndex = kLastOpenType.Read();
    // A stored number that names no single type, such as 9, becomes kOpenAllTypes, so the chooser
    // gets either a number from 0 to 5 or that one value.
    if (OpenTypePosition(filterIndex) == 0) filterIndex = kOpenAllTypes;
    QStringList paths;
    if (!ChooseFilesToOpen(paths, filterIndex)) return;
    // Stored before any file is opened, so the choice is remembered even if the opening fails; a
    // cancelled dialog leaves the setting alone.
    kLastOpenType.Write(filterIndex);
    // The first file that does not open ends the run, so the user is not led through a row of
    // messages. OnHandedOverFiles() goes on instead.
    for (const QString& path : paths)
        if (OpenConverted(path) != 0) break;
}

// Returns 0 when the document is open and 1 otherwise, including when the user declines a
// conversion. openPath starts as the given file and is replaced by the wave a conversion wrote, so
// the rest of the method handles both cases alike.
int CWavorApp::OpenConverted(const QString& given)
{
    const QString path = AbsoluteCleanPath(given);
    if (path.isEmpty()) return 1;
    QString openPath = path;
    CMainFrame* frame = GetMainFrame();
    // The two conversions exclude each other: a file the frame converts is never checked for
    // compressed wave data. Without a main frame only the second check is made.
    if (frame && frame->NeedsConversion(path)) {
        if (!frame->ConvertToWave(path, openPath)) return 1;  // reported
    } else if (!OfferCompressedConversion(path, openPath)) {
        return 1;
    }
    if (!OpenDocumentFile(openPath)) return 1;
    // Only a successful open is remembered, and after a conversion it is the path of the new wave
    // rather than of the file asked for.
    StoreLastPath(AbsoluteCleanPath(openPath));
    return 0;
}

bool CWavorApp::OfferCompressedConversion(const QString& path, QString& openPath)
{
    // Not a wave, or one we edit: the open itself reads or reports it.
    if (!QFileInfo(path).isFile() || !IsCompressedWave(path)) return true;
    // True from this method means "go on and open openPath", false means "stop". A No therefore
    // makes OpenConverted() return 1, which also ends the loop in OnFileOpen().
    if (ShowMessageId(kStringAskConvertCompressed, Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
        return false;
    QString wave = CompressedWavePcmName(path);
    int result = 0;
    {
        // The inner block ends the wait cursor before an error message can appear, and the buffer
        // is closed before OpenConverted() opens the wave it wrote.
        WaitCursorGuard wait;
        CWaveBuffer buffer(4096, 4096);
        result = codecs::ConvertCompressedToWave(buffer, path, wave);
        buffer.Close();
    }
    if (result != 0) {
        ShowMessage(
            LoadStringId(kStringCompressedWaveNotConverted).arg(QDir::toNativeSeparators(path)),
            Msg::Ok | Msg::IconError);
        openPath.clear();
        return false;
    }
    openPath = wave;
    return true;
}

void CWavorApp::OnHandedOverFiles(const QStringList& paths)
{
    if (UiMainFrame* frame = MainFrame()) {
        // A minimized window is restored first, because raising and activating alone would leave
        // it minimized. With no main frame the files are still opened.
        if (frame->isMinimized()) frame->showNormal();
        frame->raise();
        frame->activateWindow();
    }
    // Each file is the user's own request: one that does not open (reported) leaves the
    // others to open.
    for (const QString& path : paths) OpenConverted(path);
}

// Deleting --------------------------------------------------------------------------------------

bool CWavorApp::ChooseFilesToDelete(QStringList& paths)
{
    // A chooser set here in place of the dialog must return true only with at least one path,
    // because OnDeleteFiles() reads the last one.
    if (m_chooseFilesToDelete) return m_chooseFilesToDelete(paths);
    QFileDialog dialog(MainFrame(), LoadStringId(kStringDeleteFile), LastUsedFolder());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters({QStringLiteral("Wave File (*.wav)"), QStringLiteral("All files (*)")});
    dialog.setLabelText(QFileDialog::Accept, LoadStringId(kStringDelete));
    if (dialog.exec() != QDialog::Accepted) return false;
    paths = dialog.selectedFiles();
    return !paths.isEmpty();
}

QStringList CWavorApp::FilesInUse() const
{
    QStringList files;
    // Documents of other kinds add only their own path; a wave document also adds its destination
    // file and its undo copies. An edit that starts using another file must have it listed here,
    // or Delete Files could remove it.
    for (UiDocument* document : Documents()) {
        files << document->PathName();
        const auto* wave = dynamic_cast<const CWavorDoc*>(document);
        if (!wave) continue;
        files << wave->GetDestFileName();
        // An undo step's copy holds the only old audio of an edit made in place.
        for (int i = 0; i < wave->Undo().GetCount(); ++i) files << wave->Undo().Step(i)->copy;
    }
    files << g_strClipboardFile;
    // QString() equals any empty string, so blank names drop out here and are not taken for paths
    // by InUseKey().
    files.removeAll(QString());
    return files;
}

bool CWavorApp::IsFileInUse(const QString& path) const
{
    // Both sides go through InUseKey(), so a link to an open file counts as in use too. The list
    // is built anew on each call, so the answer follows the documents now open.
    const QString key = InUseKey(path);
    for (const QString& file : FilesInUse())
        if (InUseKey(file) == key) return true;
    return false;
}

void CWavorApp::OnDeleteFiles()
{
    QStringList paths;
    if (!ChooseFilesToDelete(paths)) return;
    QStringList shown;
    for (const QString& path : paths) shown << QDir::toNativeSeparators(path);
    // The files may be the only copy of their audio: Enter keeps them.
    const int question = paths.size() == 1 ? kStringAskDeleteFile : kStringAskDeleteFiles;
    if (ShowMessage(LoadStringId(question) + shown.join(QStringLiteral(", ")),
                    Msg::YesNo | Msg::IconQuestion | Msg::DefButton2,
                    LoadStringId(kStringDeleteFile)) != Msg::IdYes)
        return;
    const QStringList refused = DeleteFilesNotInUse(paths);
    if (!refused.isEmpty())
        ShowMessage(LoadStringId(kStringFilesInUse).arg(refused.join(QLatin1Char('\n'))),
                    Msg::Ok | Msg::IconWarning, LoadStringId(kStringDeleteFile));
    // The folder is remembered even if the last file was refused; cancelling or answering No
    // returns earlier and leaves it unchanged.
    StoreLastPath(AbsoluteCleanPath(paths.constLast()));
}

void CWavorApp::OnMakeWaves()
{
    CMkWaves dialog(MainFrame());
    // The finished wave is opened directly, without the conversion checks of OpenConverted() and
    // without storing the last path.
    if (dialog.exec() == QDialog::Accepted) OpenDocumentFile(dialog.GetWaveFileName());
}

QStringList CWavorApp::DeleteFilesNotInUse(const QStringList& paths)
{
    WaitCursorGuard wait;
    QStringList inUse;
    // The keys are worked out once for the whole run, not once per file as repeated calls of
    // IsFileInUse() would do.
    for (const QString& file : FilesInUse()) inUse << InUseKey(file);
    QStringList refused;
    for (const QString& given : paths) {
        const QString path = AbsoluteCleanPath(given);
        if (inUse.contains(InUseKey(path))) {
            // Refused files are returned in the platform's path notation, ready for the message,
            // and the loop goes on: with a.wav open and b.wav not, a.wav is listed and b.wav is
            // removed.
            refused << QDir::toNativeSeparators(path);
            continue;
        }
        QFile::remove(path);
        // The peak and session files are named after the wave, so left behind they could be
        // matched with a later file of the same name. Where one does not exist, the call merely
        // returns false.
        QFile::remove(CWaveUtils::PeakFileNameOf(path));
        QFile::remove(CWaveUtils::SessionFileNameFor(path));
    }
    return refused;
}

// Preferences -----------------------------------------------------------------------------------

int CWavorApp::ShowPreferences(int startPage)
{
    // The sheet is built in either case, so a function set in m_runPreferencesSheet works on the
    // real sheet and replaces only the modal loop.
    CPreferencesSheet sheet(*this, startPage, MainFrame());
    if (m_runPreferencesSheet) return m_runPreferencesSheet(sheet);
    return sheet.exec();
}

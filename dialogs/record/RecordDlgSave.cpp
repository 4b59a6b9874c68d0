// dialogs/record/RecordDlgSave.cpp — the take's name: a timed start's file, saving the take
// under the user's name, discarding it on Close, the end of a timed recording and the window's
// final clean-up (see RecordDlg.h).
//
// Save first checks every name it will write (the chosen file, or each "_partN" name of a
// split take): an existing one is replaced only after the user agrees, and one open as a
// document is refused (string 1442) before anything is touched. Each take file is then renamed
// over its target; the replaced file's peak and session files go only once that worked, so a
// failed rename keeps both the old file and the take.
#include "RecordDlg.h"

#include "engine/PathHelpers.h"
#include "engine/RunGlobals.h"
#include "engine/SettingKeys.h"
#include "engine/WaveFileHeader.h"
#include "engine/ShellServices.h"
#include "engine/WaveIO.h"
#include "engine/WaveUtils.h"
#include "filters/framework/FilterFactory.h"
#include "filters/widgets/ProgressPlacement.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiDocument.h"
#include "platform/ui/UiMainFrame.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

namespace {

bool IsOpenAsDocument(const QString& path)
{
    UiApp* app = UiApp::Instance();
    return app && app->IsDocumentOpen(path);
}

void OpenAsDocument(const QString& path)
{
    if (UiApp* app = UiApp::Instance()) app->OpenDocumentFile(path);
}

}  // namespace

// A timed start records into its file unless the window already holds a take of another name
// or the file is open as a document: either would lose the user's audio.
void CRecordDlg::RecordToFile(const QString& path)
{
    if (!path.isEmpty() && path != m_strTakeName) {
        if (m_bTakeStarted) {
            ShowMessage(LoadStringId(kStringTakeInRecordWindow).arg(path),
                        Msg::Ok | Msg::IconWarning);
            return;
        }
        if (IsOpenAsDocument(path)) {
            ShowMessageId(kStringOpenElsewhere, Msg::Ok | Msg::IconInformation);
            return;
        }
        m_strTakeName = path;
    }
    OnRecord();
}

// The files of the take: its part files when it was split, else the take file.
QStringList CRecordDlg::TakeFiles() const
{
    CWaveIO& transport = Transport();
    const int parts = transport.Takes().GetRecordedPartCount();
    if (parts == 0) return m_strTakeName.isEmpty() ? QStringList{} : QStringList{m_strTakeName};
    QStringList files;
    for (int i = 0; i < parts; ++i) files << transport.Takes().GetRecordedPartName(i);
    return files;
}

// Where each take file goes: the chosen path, or "<chosen without extension>_part<i>.wav".
QStringList CRecordDlg::TargetNames(const QString& chosen, int parts) const
{
    if (parts == 0) return {chosen};
    QStringList names;
    for (int i = 1; i <= parts; ++i)
        names << QString::asprintf("%s_part%d.wav", qUtf8Printable(StripExtension(chosen)), i);
    return names;
}

bool CRecordDlg::ConfirmTargets(const QStringList& targets)
{
    const QStringList sources = TakeFiles();
    for (const QString& target : targets) {
        if (sources.contains(target) || !QFileInfo::exists(target)) continue;
        if (ShowMessage(
                LoadStringId(kStringTheFile) + target + LoadStringId(kStringAlreadyExistsOverwrite),
                Msg::YesNo | Msg::IconQuestion,
                LoadStringId(kStringFileReplaceCaption)) != Msg::IdYes)
            return false;
        if (IsOpenAsDocument(target)) {
            ShowMessage(LoadStringId(kStringOpenElsewhere), Msg::Ok | Msg::IconInformation,
                        LoadStringId(kStringCloseFileCaption));
            return false;
        }
    }
    return true;
}

// Renames each take file over its target. A single take that cannot be renamed ends the save
// (false, the take kept); a part that cannot be renamed is reported and the next one tried.
bool CRecordDlg::MoveTakeTo(const QStringList& targets, QString& result)
{
    const QStringList sources = TakeFiles();
    const bool split = Transport().Takes().GetRecordedPartCount() > 0;
    CWaveUtils utils;
    for (int i = 0; i < sources.size() && i < targets.size(); ++i) {
        const QString& target = targets[i];
        if (i == 0) result = target;
        if (sources[i] == target) continue;
        const bool replacing = QFileInfo::exists(target);
        if (utils.RenameFile(sources[i], target) != 0) {
            ShowMessage(LoadStringId(kStringTakeNotMoved), Msg::Ok,
                        LoadStringId(kStringErrorCaption));
            if (!split) return false;
            continue;
        }
        if (replacing) {
            QFile::remove(CWaveUtils::PeakFileNameOf(target));
            QFile::remove(CWaveUtils::SessionFileNameFor(target));
        }
    }
    return true;
}

// The folder part of a stored path, with a trailing separator so that a save dialog opens in it
// with an empty name; a stored folder stays as it is.
QString CRecordDlg::FolderOf(const QString& lastPath)
{
    if (lastPath.isEmpty()) return {};
    const QFileInfo info(lastPath);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool CRecordDlg::ChooseSaveFile(QString& path)
{
    if (m_chooseSaveFile) return m_chooseSaveFile(path);
    const QString chosen = QFileDialog::getSaveFileName(
        this, QString(), path, QStringLiteral("Wave File (*.wav);;All files (*)"), nullptr,
        QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty()) return false;
    path = chosen;
    return true;
}

void CRecordDlg::OnSave()
{
    m_timers->KillTimers();
    CWaveIO& transport = Transport();
    // A capture still running is stopped as with Stop, so what it recorded counts.
    if (m_bFeedThru || !transport.IsStopped()) StopRecording();
    const int parts = transport.Takes().GetRecordedPartCount();
    if (parts > 0) ShowMessageId(kStringRecordingSplit, Msg::Ok, QString::number(parts));

    // The dialog starts in the last folder used; the name of a file saved there before is no
    // proposal for a new take. A "No" to replacing a file goes back to the dialog.
    QString chosen = FolderOf(settings::kLastPath.Read());
    QStringList targets;
    for (;;) {
        if (!ChooseSaveFile(chosen)) return;
        chosen = AbsoluteCleanPath(chosen);
        if (chosen == m_strTakeName) break;
        targets = TargetNames(chosen, parts);
        if (ConfirmTargets(targets)) break;
    }

    QString result = m_strTakeName;
    if (chosen != m_strTakeName && !MoveTakeTo(targets, result)) return;
    m_strTakeName = result;
    settings::kLastPath.Write(result);
    transport.Takes().ClearRecordedParts();
    OpenAsDocument(result);
    SaveSettingsAndDestroy();
}

// Whether the take has recorded sound: this window counted some, or its files hold data (a
// rewound take keeps its data until the next Record writes over it). A take whose device failed
// before a byte came holds none. Read while the transport is stopped.
bool CRecordDlg::TakeHoldsAudio() const
{
    if (!m_bTakeStarted) return false;
    if (m_nRecordedBytes > 0) return true;
    for (const QString& file : TakeFiles()) {
        uint32_t dataBytes = 0;
        int channels = 0, rate = 0;
        if (wavefile::GetFileInfo(file, dataBytes, channels, rate, nullptr, nullptr, true, nullptr,
                                  nullptr) == 0 &&
            dataBytes > 0)
            return true;
    }
    return false;
}

void CRecordDlg::DeleteTake()
{
    for (const QString& file : TakeFiles()) QFile::remove(file);
    Transport().Takes().ClearRecordedParts();
}

void CRecordDlg::reject()
{
    m_rewButton->setEnabled(true);
    StopRecording();
    EnableFormatControls(true);
    m_recordButton->setText(QStringLiteral("Re-Record"));
    Repaint();
    if (TakeHoldsAudio()) {
        if (ShowMessageId(kStringAskDiscardRecording, Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
            return;
        DeleteTake();
    } else if (m_bTakeStarted) {
        DeleteTake();  // the empty take file this window made; nothing to ask about
    }
    SaveSettingsAndDestroy();
}

void CRecordDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (m_bDestroying) {
        event->accept();
        return;
    }
    if (g_bRunActive) {
        StopProcessing();
        return;
    }
    reject();
}

void CRecordDlg::OnTimerRecordStop(bool open)
{
    StopRecording();
    m_timers->KillTimers();
    UiMainFrame* frame = UiApp::Instance() ? UiApp::Instance()->MainFrame() : nullptr;
    if (open && !m_bFeedThru && !(frame && frame->isMinimized())) OpenAsDocument(m_strTakeName);
    SaveSettingsAndDestroy();
}

void CRecordDlg::SaveSettingsAndDestroy()
{
    m_timers->KillTimers();
    WriteProfile();
    if (g_pRecordDlg == this) g_pRecordDlg = nullptr;
    m_bDestroying = true;
    hide();
    deleteLater();
}

void CRecordDlg::SetFeedThruMode(bool on, QWidget* dockBeside)
{
    m_bFeedThru = on;
    ToControls();
    adjustSize();
    if (dockBeside) {
        // Left of the window it serves, else right of it where the left has no room, and
        // always on the desktop.
        const QRect other = dockBeside->frameGeometry();
        const QRect desktop = DesktopOf(dockBeside);
        const QSize size = frameGeometry().size();
        const int left = other.left() - size.width();
        const QPoint pos(left >= desktop.left() ? left : other.right() + 1, other.top());
        move(KeepOnDesktop(pos, size, desktop));
    }
}

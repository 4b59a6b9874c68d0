// dialogs/record/RecordTake.cpp — the take's name, its files, saving and discarding it (see
// RecordTake.h).
#include "RecordTake.h"

#include "RecordMeters.h"
#include "engine/PathHelpers.h"
#include "engine/SettingKeys.h"
#include "engine/TempNames.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveIO.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiDocument.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {

constexpr uint32_t kTakeFallbackByteRate = 44100;

bool IsOpenAsDocument(const QString& path)
{
    UiApp* app = UiApp::Instance();
    return app && app->IsDocumentOpen(path);
}

// The data length of a wave file; false when it cannot be read.
bool TakeDataBytesOf(const QString& file, uint32_t& dataBytes)
{
    int channels = 0, rate = 0;
    return wavefile::GetFileInfo(file, dataBytes, channels, rate, true) == 0;
}

CTakeFiles& RecordTakeFiles()
{
    return CWaveIO::Transport().Takes();
}

}  // namespace

CRecordTake::CRecordTake(QWidget* dialogParent) : m_dialogParent(dialogParent) {}

bool CRecordTake::UseTimedFile(const QString& path)
{
    if (path.isEmpty() || path == m_strTakeName) return true;
    if (m_bTakeStarted) {
        ShowMessage(LoadStringId(kStringTakeInRecordWindow).arg(path), Msg::Ok | Msg::IconWarning);
        return false;
    }
    if (IsOpenAsDocument(path)) {
        ShowMessageId(kStringOpenElsewhere, Msg::Ok | Msg::IconInformation);
        return false;
    }
    m_strTakeName = path;
    return true;
}

void CRecordTake::EnsureName(bool feedThru)
{
    if (m_strTakeName.isEmpty() && !feedThru)
        m_strTakeName = MakeTempWaveName({TempFileKind::Take, {}});
}

bool CRecordTake::ForwardToEnd()
{
    uint32_t dataBytes = 0;
    if (!TakeDataBytesOf(m_strTakeName, dataBytes)) return false;
    m_nRecordedBytes = dataBytes;
    return true;
}

QString CRecordTake::TimeOf(uint32_t bytes) const
{
    return RecordMeters::TimeText(bytes, m_nTakeByteRate ? m_nTakeByteRate : kTakeFallbackByteRate);
}

// The files of the take: its part files when it was split, else the take file.
QStringList CRecordTake::Files() const
{
    const int parts = RecordTakeFiles().GetRecordedPartCount();
    if (parts == 0) return m_strTakeName.isEmpty() ? QStringList{} : QStringList{m_strTakeName};
    QStringList files;
    for (int i = 0; i < parts; ++i) files << RecordTakeFiles().GetRecordedPartName(i);
    return files;
}

// Where each take file goes: the chosen path, or "<chosen without extension>_part<i>.wav".
QStringList CRecordTake::TargetNames(const QString& chosen, int parts)
{
    if (parts == 0) return {chosen};
    QStringList names;
    for (int i = 1; i <= parts; ++i)
        names << QString::asprintf("%s_part%d.wav", qUtf8Printable(StripExtension(chosen)), i);
    return names;
}

bool CRecordTake::ConfirmTargets(const QStringList& targets) const
{
    const QStringList sources = Files();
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
bool CRecordTake::MoveTo(const QStringList& targets, QString& result) const
{
    const QStringList sources = Files();
    const bool split = RecordTakeFiles().GetRecordedPartCount() > 0;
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
QString CRecordTake::FolderOf(const QString& lastPath)
{
    if (lastPath.isEmpty()) return {};
    const QFileInfo info(lastPath);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

void CRecordTake::SetChooseSaveFile(std::function<bool(QString& path)> choose)
{
    m_chooseSaveFile = std::move(choose);
}

bool CRecordTake::ChooseSaveFile(QString& path) const
{
    if (m_chooseSaveFile) return m_chooseSaveFile(path);
    const QString chosen = QFileDialog::getSaveFileName(
        m_dialogParent, QString(), path, QStringLiteral("Wave File (*.wav);;All files (*)"),
        nullptr, QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty()) return false;
    path = chosen;
    return true;
}

bool CRecordTake::Save()
{
    const int parts = RecordTakeFiles().GetRecordedPartCount();
    if (parts > 0) ShowMessageId(kStringRecordingSplit, Msg::Ok, QString::number(parts));

    // The dialog starts in the last folder used; the name of a file saved there before is no
    // proposal for a new take. A "No" to replacing a file goes back to the dialog.
    QString chosen = FolderOf(settings::kLastPath.Read());
    QStringList targets;
    for (;;) {
        if (!ChooseSaveFile(chosen)) return false;
        chosen = AbsoluteCleanPath(chosen);
        if (chosen == m_strTakeName) break;
        targets = TargetNames(chosen, parts);
        if (ConfirmTargets(targets)) break;
    }

    QString result = m_strTakeName;
    if (chosen != m_strTakeName && !MoveTo(targets, result)) return false;
    m_strTakeName = result;
    settings::kLastPath.Write(result);
    RecordTakeFiles().ClearRecordedParts();
    return true;
}

// A take whose device failed before a byte came holds none.
bool CRecordTake::HoldsAudio() const
{
    if (!m_bTakeStarted) return false;
    if (m_nRecordedBytes > 0) return true;
    for (const QString& file : Files()) {
        uint32_t dataBytes = 0;
        if (TakeDataBytesOf(file, dataBytes) && dataBytes > 0) return true;
    }
    return false;
}

bool CRecordTake::Discard()
{
    if (HoldsAudio()) {
        if (ShowMessageId(kStringAskDiscardRecording, Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
            return false;
        Delete();
    } else if (m_bTakeStarted) {
        Delete();  // the empty take file the window made; nothing to ask about
    }
    return true;
}

void CRecordTake::Delete()
{
    for (const QString& file : Files()) QFile::remove(file);
    RecordTakeFiles().ClearRecordedParts();
}

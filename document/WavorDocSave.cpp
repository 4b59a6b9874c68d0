// document/WavorDocSave.cpp — "Save Source As": the source (in fast edit its edited state)
// written under a name and in a format the user picks. A WAV in the source's format is a copy;
// another bit depth or format tag is converted into a file beside the target that replaces it
// only when the conversion finished, so a failure leaves the target, the document's state and
// its modified flag as they were. MP3, WMA and the compressed formats are not written yet: they
// are refused as an unknown file type.
#include "DocumentShell.h"
#include "EditDialogHooks.h"
#include "WavorDoc.h"

#include "engine/ShellStatus.h"
#include "engine/TempNames.h"
#include "engine/WaveErrors.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/ui/UiApp.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// clang-format off
enum SaveEntry { kWav = 1, kMp3 = 2, kWma = 3, kAiff = 4, kCompressed = 5, kText = 6 };
constexpr int kSameAsSourceId   = 1410;
constexpr int kSameAsDestId     = 232;
constexpr int kOpenElsewhereId  = 1442;
constexpr int kCannotReplaceId  = 33002;
constexpr int kSavingSourceId   = 1490;
// clang-format on

int EntryOfExtension(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("mp3")) return kMp3;
    if (ext == QLatin1String("wma")) return kWma;
    if (ext == QLatin1String("aif") || ext == QLatin1String("aiff")) return kAiff;
    if (ext == QLatin1String("txt")) return kText;
    return kWav;
}

bool AskSaveChoice(EditDialogHooks::SaveChoice& choice)
{
    if (const auto& dialog = GetEditDialogHooks().saveWave) return dialog(choice);
    if (!DocumentShell().ChooseSaveFile(choice.path, QStringLiteral("wav"), WaveFileDialogFilter()))
        return false;
    choice.entry = EntryOfExtension(choice.path);
    return true;
}

// Converts `source` into a new file beside `target`, then renames it over the target. False
// (target untouched, the new file removed) when either step fails.
bool ConvertReplacing(const QString& source, const QString& target,
                      const EditDialogHooks::SaveChoice& choice)
{
    const QString part = MakeUniqueFileName(target + QStringLiteral(".part.wav"), 1);
    if (part.isEmpty()) return false;
    const int floatChoice = choice.formatTag == 3 ? 3 : 0;
    const int result = CWaveUtils().ChangeResolutionOfFile(source, part, choice.bits,
                                                           choice.dither, floatChoice);
    if (result != CWaveUtils::kConvertDone) {
        QFile::remove(part);
        QFile::remove(CWaveUtils::PeakFileNameOf(part));
        ShowMessage(QStringLiteral("ERROR: The file could not be converted to the chosen format. "
                                   "%1 was not changed.")
                        .arg(target),
                    Msg::Ok | Msg::IconError);
        return false;
    }
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) !=
        0) {
        QFile::remove(part);
        QFile::remove(CWaveUtils::PeakFileNameOf(part));
        ShowMessageId(kCannotReplaceId, Msg::Ok, target);
        return false;
    }
    QFile::remove(CWaveUtils::PeakFileNameOf(target));  // the old peaks describe the old file
    QFile::rename(CWaveUtils::PeakFileNameOf(part), CWaveUtils::PeakFileNameOf(target));
    return true;
}

}  // namespace

bool CWavorDoc::SaveSourceAs(bool openAfterSave)
{
    EditDialogHooks::SaveChoice choice;
    choice.path = PathName();
    choice.bits = m_source.GetWaveFormat().wBitsPerSample;
    choice.formatTag = m_source.GetWaveFormat().wFormatTag;
    const int sourceBits = choice.bits, sourceTag = choice.formatTag;
    if (!AskSaveChoice(choice)) return false;
    const QString target = choice.path;
    if (!m_bFastEdit) {
        if (IsOwnPath(target)) {
            ShowMessageId(kSameAsSourceId, Msg::Ok);
            return false;
        }
        if (!m_strDestFile.isEmpty() && QFileInfo(target) == QFileInfo(m_strDestFile)) {
            ShowMessageId(kSameAsDestId, Msg::Ok);
            return false;
        }
    }
    switch (choice.entry) {
    case kMp3:
    case kWma:
    case kCompressed:
        CWaveUtils().ReportError(kWaveErrFileType, target);
        return false;
    case kText:
        ShowMessage(QStringLiteral("Exporting the samples as text is not available yet."),
                    Msg::Ok | Msg::IconInformation);
        return false;
    case kAiff: {
        if (RefuseIfOpenElsewhere(target)) return false;
        const int result = m_source.ConvertToAiff(target, 0);
        m_source.Close();
        return result == 0;
    }
    default: break;
    }
    if (!IsOwnPath(target) && RefuseIfOpenElsewhere(target)) return false;
    ShellSetStatusTextId(kSavingSourceId);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool sameFormat = choice.bits == sourceBits && choice.formatTag == sourceTag;
    bool saved = false;
    if (sameFormat)
        saved = RenderSourceTo(target);
    else if (m_source.GetCutList())
        saved = false;  // the edited state must be rendered first; the cut list is not here yet
    else
        saved = ConvertReplacing(PathName(), target, choice);
    QApplication::restoreOverrideCursor();
    ShellSetStatusTextId(203);
    if (!saved) {
        if (sameFormat) ShowMessageId(32961, Msg::Ok);
        return false;
    }
    if (m_bFastEdit && IsOwnPath(target)) SetModifiedFlag(false);
    StoreLastPath(target);
    if (openAfterSave && !IsOwnPath(target))
        if (UiApp* app = UiApp::Instance()) app->OpenDocumentFile(target);
    return true;
}

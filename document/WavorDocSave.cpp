// document/WavorDocSave.cpp — "Save Source As": the source (in fast edit its edited state)
// written under a name and in a format the user picks: WAV (a copy, or a conversion to another
// bit depth or format tag), MP3, WMA, AIFF, a codec-compressed wave, or the samples as text.
// Every writer works on a new file beside the target that replaces it only once the writer
// reported success, so a failure leaves the target, the document's state and its modified flag
// as they were.
#include "DocumentServices.h"
#include "EditDialogServices.h"
#include "EditTarget.h"
#include "WavorDoc.h"
#include "WavorView.h"

#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/ShellStatus.h"
#include "engine/TempNames.h"
#include "engine/WaveErrors.h"
#include "engine/WaveUtils.h"
#include "engine/WorkFiles.h"
#include "engine/codecs/FfmpegEncoder.h"
#include "engine/codecs/Mp3EncoderProgram.h"
#include "engine/codecs/TextExport.h"
#include "engine/codecs/WaveBufferCodecs.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/WaitCursorGuard.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <functional>

namespace {

// clang-format off
enum SaveEntry { kWav = 1, kMp3 = 2, kWma = 3, kAiff = 4, kCompressed = 5, kText = 6 };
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

bool AskSaveChoice(EditDialogServices::SaveChoice& choice)
{
    if (const auto& dialog = GetEditDialogServices().saveWave) return dialog(choice);
    if (!DocumentServices().ChooseSaveFile(choice.path, QStringLiteral("wav"),
                                           WaveFileDialogFilter()))
        return false;
    choice.entry = EntryOfExtension(choice.path);
    return true;
}

// Converts `source` into a new work file beside `target`, then renames it over the target.
// False (target untouched, the work file removed) when either step fails; the conversion's own
// messages name the target, so the user sees one message naming the file and the cause.
bool ConvertReplacing(const QString& source, const QString& target,
                      const EditDialogServices::SaveChoice& choice)
{
    const int bits = choice.bits;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {  // no depth the converter writes
        ShowMessage(LoadStringId(kStringConversionFailed).arg(target), Msg::Ok | Msg::IconError);
        return false;
    }
    CWaveBuffer reader(4096, 0);
    if (const int opened = reader.OpenForRead(source, true)) {
        CWaveUtils().ReportError(unsigned(opened), source);
        return false;
    }
    WorkFile work;
    if (!work.Create(target)) {
        reader.Close();
        ShowCannotReplace(target, work.Error());
        return false;
    }
    const int floatChoice = choice.formatTag == 3 ? 3 : 0;
    const int result = CWaveUtils().ChangeResolution(reader, work.Path(), choice.bits,
                                                     choice.dither, floatChoice, target);
    reader.Close();
    const QString workPeaks = CWaveUtils::PeakFileNameOf(work.Path());
    if (result != CWaveUtils::kConvertDone || !work.ReplaceTarget()) {
        if (result == CWaveUtils::kConvertDone) ShowCannotReplace(target, work.Error());
        QFile::remove(workPeaks);
        return false;
    }
    QFile::remove(CWaveUtils::PeakFileNameOf(target));  // the old peaks describe the old file
    QFile::rename(workPeaks, CWaveUtils::PeakFileNameOf(target));
    return true;
}

// Runs `write` into a new work file beside target (it returns true on success and may name
// another file it produced in `produced`), then renames that file over the target. On any
// failure the new file is removed and the target stays as it was; the writer tells its own
// failures, a failed rename shows message 33002 with its cause.
bool WriteReplacing(const QString& target, const std::function<bool(QString& produced)>& write)
{
    WorkFile work;
    if (!work.Create(target)) {
        ShowCannotReplace(target, work.Error());
        return false;
    }
    QString produced = work.Path();
    bool written = write(produced);
    // An encoder that chose its own name: its file takes the work file's place.
    if (written && produced != work.Path() &&
        std::rename(QFile::encodeName(produced).constData(),
                    QFile::encodeName(work.Path()).constData()) != 0) {
        ShowCannotReplace(target, errno);
        QFile::remove(produced);
        return false;
    }
    if (written && work.ReplaceTarget()) {
        QFile::remove(CWaveUtils::PeakFileNameOf(target));  // the old peaks describe the old file
        return true;
    }
    if (written) ShowCannotReplace(target, work.Error());
    return false;
}

// The MP3 options: the installed dialog, else 128 kbit/s without tags.
bool AskMp3Options(EditDialogServices::Mp3Options& options)
{
    if (const auto& dialog = GetEditDialogServices().mp3Options) return dialog(options);
    return true;
}

// The library route is taken only for the lame encoder type with "MP3UseDll" set.
bool UsesEncoderLibrary()
{
    return EncoderTypeSetting() == 1 && settings::kMp3UseDll.Read();
}

// The outside encoder's command for `target`: the one the user left in the MP3 Encode dialog
// when there is one, else one built from the settings and the options.
EncoderCommand EncoderCommandFor(const QString& source, const QString& target,
                                 const EditDialogServices::Mp3Options& options)
{
    if (!options.command.program.isEmpty()) return options.command;
    return BuildEncoderCommandLine(source, target, options.bitRate, options.mono ? 1 : 0,
                                   options.vbr);
}

// The command writing `part` instead of the file it names as its destination. False when no
// argument names that file (the user edited it away).
bool RedirectCommand(EncoderCommand& command, const QString& part)
{
    if (!command.arguments.contains(command.destination)) return false;
    for (QString& argument : command.arguments)
        if (argument == command.destination) argument = part;
    command.destination = part;
    return true;
}

// Encodes the wave file `source` into `destination` by the configured route: the encoder
// library when "MP3EncoderType" is 1 and "MP3UseDll" is set, else the outside encoder program
// with the command of the options. True only when the encoder finished (a stopped run is no
// saved file). The library's messages name `target`, the file the user chose.
bool EncodeMp3(const QString& source, QString& destination, const QString& target,
               const EditDialogServices::Mp3Options& options)
{
    if (UsesEncoderLibrary()) {
        CWaveBuffer encoder(4096, 4096);
        const int result =
            codecs::EncodeMp3WithDll(encoder, source, destination, options.bitRate, options.mono,
                                     options.vbr, options.vbrQuality, target);
        encoder.Close();
        return result == 0;
    }
    EncoderCommand command = EncoderCommandFor(source, options.output, options);
    if (!RedirectCommand(command, destination)) return false;
    if (RunMp3EncoderProgram(command) != 0) return false;
    destination = command.destination;
    return QFileInfo(destination).size() > 0;
}

// The name of the file the configured encoder writes for `target` (the encoder library writes
// the target itself; an outside program's command names its own, ".ogg" for oggenc).
QString EncodedNameOf(const QString& source, const QString& target,
                      const EditDialogServices::Mp3Options& options)
{
    if (UsesEncoderLibrary()) return target;
    return EncoderCommandFor(source, target, options).destination;
}

// An edited command that no longer names the file it was built for writes where it says:
// it runs as it stands, with no file put in place afterwards.
bool RunsAsWritten(const EditDialogServices::Mp3Options& options)
{
    const EncoderCommand& command = options.command;
    return !UsesEncoderLibrary() && !command.program.isEmpty() &&
           !command.arguments.contains(command.destination);
}

}  // namespace

bool CWavorDoc::SaveDestinationAs()
{
    if (m_fastEdit.IsOn()) return SaveSourceAs(false);
    if (m_destination.IsEmpty()) return false;
    EditDialogServices::SaveChoice choice;
    choice.waveOnly = true;
    choice.path = MakeUniqueFileName(PathName(), 1);
    choice.bits = Dest().GetWaveFormat().wBitsPerSample;
    choice.formatTag = Dest().GetWaveFormat().wFormatTag;
    const int destBits = choice.bits, destTag = choice.formatTag;
    if (!AskSaveChoice(choice)) return false;
    QString target = choice.path;
    if (IsOwnPath(target)) {  // never over the recording the destination was made from
        ShowMessageId(kStringDestinationSameAsSource, Msg::Ok);
        return false;
    }
    if (target != GetDestFileName() && RefuseIfOpenElsewhere(target)) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Dest().Close();
    const bool sameFormat = choice.bits == destBits && choice.formatTag == destTag;
    const bool saved =
        sameFormat ? SaveWaveCopy(target) : ConvertReplacing(GetDestFileName(), target, choice);
    QApplication::restoreOverrideCursor();
    if (!saved) return false;
    // The saved file is the destination from now on; a temp destination converted to another
    // format stays in the temp folder.
    SetDestination(target, false);
    StoreLastPath(target);
    SetModifiedFlag(false);
    UpdateAllViews(nullptr);
    return true;
}

bool CWavorDoc::SaveWaveCopy(QString& target)
{
    const bool same = QFileInfo(GetDestFileName()) == QFileInfo(target);
    if (!m_destination.SaveCopy(target)) return false;
    if (same) SetModifiedFlag(false);
    return true;
}

bool CWavorDoc::SaveSource()
{
    if (!m_fastEdit.IsOn()) return false;
    WaitCursorGuard wait;
    ShellBeginStatusProgress(0, 1000);
    const bool saved = RenderSourceTo(PathName());
    ShellEndStatusProgress();
    if (!saved) return false;  // the render told why, naming the file
    SetModifiedFlag(false);
    return true;
}

bool CWavorDoc::RefuseUnsavedFastEdits() const
{
    if (!(m_fastEdit.IsOn() && IsModified())) return false;
    ShowMessageId(kStringSaveSourceFirst, Msg::Ok);
    return true;
}

bool CWavorDoc::ExportSourceAs(const EditDialogServices::SaveChoice& choice)
{
    const QString target = choice.path;
    if (RefuseIfOpenElsewhere(target)) return false;
    switch (choice.entry) {
        case kMp3: {
            EditDialogServices::Mp3Options options;
            options.output = target;
            options.source = PathName();
            options.mono = m_source.GetChannels() == 1;
            if (!AskMp3Options(options)) return false;
            if (RefuseUnsavedFastEdits()) return false;
            if (RunsAsWritten(options)) {
                ShellBeginStatusProgress(0, 1000);
                const bool ran = RunMp3EncoderProgram(options.command) == 0;
                ShellEndStatusProgress();
                return ran;
            }
            // The Ogg Vorbis encoder writes "name.ogg" for "name.mp3": the result keeps that name.
            const QString encoded = EncodedNameOf(PathName(), target, options);
            if (encoded != target && RefuseIfOpenElsewhere(encoded)) return false;
            ShellBeginStatusProgress(0, 1000);
            const bool saved = WriteReplacing(encoded, [&](QString& part) {
                return EncodeMp3(PathName(), part, encoded, options);
            });
            ShellEndStatusProgress();
            if (saved && options.writeTags && encoded == target)
                if (const auto& tags = GetEditDialogServices().writeMp3Tags) tags(target, options);
            return saved;
        }
        case kWma: {
            if (RefuseUnsavedFastEdits()) return false;
            g_bAbort = 0;
            ShellBeginStatusProgress(0, 1000);
            const bool saved = WriteReplacing(target, [this](QString& part) {
                const int result = codecs::WriteWmaFile(m_source, QString(), part, true, 0);
                m_source.Close();
                return result == 0;
            });
            ShellEndStatusProgress();
            return saved;
        }
        case kAiff: {
            ShellBeginStatusProgress(0, 1000);
            const bool saved = WriteReplacing(target, [this, &target](QString& part) {
                const int result = codecs::ConvertToAiff(m_source, part, 0, target);
                m_source.Close();
                return result == 0;
            });
            ShellEndStatusProgress();
            return saved;
        }
        case kCompressed: {
            if (RefuseUnsavedFastEdits()) return false;
            ShellBeginStatusProgress(0, 1000);
            const bool saved = WriteReplacing(target, [&](QString& part) {
                return CDSEncoder().Encode(PathName(), part, choice.codec, choice.format) == 0;
            });
            ShellEndStatusProgress();
            return saved;
        }
        case kText:
            return WriteReplacing(
                target, [this](QString& part) { return ExportWaveText(m_source, part) == 0; });
        default:
            return false;
    }
}

bool CWavorDoc::SaveSourceAs(bool openAfterSave)
{
    EditDialogServices::SaveChoice choice;
    choice.path = PathName();
    choice.bits = m_source.GetWaveFormat().wBitsPerSample;
    choice.formatTag = m_source.GetWaveFormat().wFormatTag;
    const int sourceBits = choice.bits, sourceTag = choice.formatTag;
    if (!AskSaveChoice(choice)) return false;
    const QString target = choice.path;
    if (!m_fastEdit.IsOn()) {
        if (IsOwnPath(target)) {
            ShowMessageId(kStringSameAsSource, Msg::Ok);
            return false;
        }
        if (!m_destination.IsEmpty() && QFileInfo(target) == QFileInfo(GetDestFileName())) {
            ShowMessageId(kStringDestinationSameAsSource, Msg::Ok);
            return false;
        }
    }
    const bool sameFormat = choice.bits == sourceBits && choice.formatTag == sourceTag;
    const bool exporting = choice.entry >= kMp3 && choice.entry <= kText;
    // The recording is only ever replaced by the same-format render of its own edits.
    if (m_fastEdit.IsOn() && IsOwnPath(target) && (exporting || !sameFormat)) {
        ShowMessageId(kStringSameAsSource, Msg::Ok);
        return false;
    }
    if (!IsOwnPath(target) && RefuseReadOnlyFile(target)) return false;
    if (exporting) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool saved = ExportSourceAs(choice);
        QApplication::restoreOverrideCursor();
        ShellSetStatusTextId(kStringReady);
        return saved;
    }
    if (!IsOwnPath(target) && RefuseIfOpenElsewhere(target)) return false;
    ShellSetStatusTextId(kStringSavingSource);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool saved = false;
    if (sameFormat) {
        saved = RenderSourceTo(target);
    } else if (m_fastEdit.IsOn()) {
        // The edited state rendered into a temp wave, converted from there.
        const QString rendered = MakeTempWaveName({TempFileKind::Copy, {}});
        if (rendered.isEmpty()) ShowMessageId(kStringSaveSourceFailed, Msg::Ok);
        saved = !rendered.isEmpty() && RenderSourceTo(rendered) &&
                ConvertReplacing(rendered, target, choice);
        RemoveWaveFiles(rendered);
    } else {
        saved = ConvertReplacing(PathName(), target, choice);
    }
    QApplication::restoreOverrideCursor();
    ShellSetStatusTextId(kStringReady);
    // Every failure was told once, with the file's name and its cause where the system gave one.
    if (!saved) return false;
    if (m_fastEdit.IsOn() && IsOwnPath(target)) SetModifiedFlag(false);
    StoreLastPath(target);
    if (openAfterSave && !IsOwnPath(target))
        if (UiApp* app = UiApp::Instance()) app->OpenDocumentFile(target);
    return true;
}

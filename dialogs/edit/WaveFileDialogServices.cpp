// dialogs/edit/WaveFileDialogServices.cpp — see WaveFileDialogServices.h.
#include "WaveFileDialogServices.h"

#include "EncListDlg.h"
#include "FileInfoDlg.h"
#include "Mp3EncodeDlg.h"
#include "SampleRateDlg.h"
#include "SplitCombineDlg.h"
#include "WaveFileDialogs.h"

#include "platform/riff/AbsolutePath.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace {

// Asked anew for each dialog, so it opens over the window the user is working in. With no active
// window this is null and the dialog has no parent.
QWidget* DialogParent()
{
    return QApplication::activeWindow();
}

bool Exec(QDialog& dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

// The choice carries values both ways: path, format tag and bits preset the dialog, and the
// results are written back only after acceptance with a file selected. A cancelled dialog
// therefore leaves the caller's values untouched.
bool RunSaveWaveDialog(EditDialogServices::SaveChoice& choice,
                       const std::function<bool(CSaveWaveDialog&)>& run)
{
    CSaveWaveDialog dialog(DialogParent(), choice.path, !choice.waveOnly);
    WAVEFORMATEX format{};
    format.wFormatTag = uint16_t(choice.formatTag);
    format.wBitsPerSample = uint16_t(choice.bits);
    // Must come before the dialog runs: these bits become the source resolution against which the
    // dialog decides whether dither is offered.
    dialog.SetWaveFormat(format);
    if (!run(dialog) || dialog.selectedFiles().isEmpty()) return false;
    choice.path = AbsoluteCleanPath(dialog.selectedFiles().first());
    choice.entry = dialog.TypeIndex();
    choice.bits = dialog.GetWaveFormat().wBitsPerSample;
    choice.formatTag = dialog.GetWaveFormat().wFormatTag;
    choice.dither = dialog.Dither();
    choice.codec = dialog.CodecIndex();
    choice.format = dialog.FormatIndex();
    return true;
}

// The source rate and bits are only read, to set up the dialog. The new values and the absolute
// destination path reach the choice on acceptance alone, so false means nothing was changed.
bool RunSampleRateDialog(EditDialogServices::SampleRateChoice& choice,
                         const std::function<bool(CSampleRateDlg&)>& run)
{
    CSampleRateDlg dialog(choice.sourceRate, choice.sourceBits, choice.destination, DialogParent());
    if (!run(dialog)) return false;
    choice.newRate = dialog.NewRate();
    choice.newBits = dialog.NewBits();
    choice.quality = dialog.Quality();
    choice.dither = dialog.Dither();
    choice.openAfter = dialog.OpenAfter();
    choice.destination = AbsoluteCleanPath(dialog.Destination());
    return true;
}

void RunSplitCombineDialog(QWidget* parent, const QString& stereoPath)
{
    CSplitCombineDlg dialog(parent);
    dialog.SetStereoPath(stereoPath);
    dialog.exec();
}

void InstallWaveFileDialogServices()
{
    // Works on the set now installed and stores it back whole at the end; starting from an empty
    // set would clear every hook not assigned below.
    EditDialogServices hooks = GetEditDialogServices();
    hooks.saveWave = [](EditDialogServices::SaveChoice& choice) {
        return RunSaveWaveDialog(choice, [](CSaveWaveDialog& d) { return Exec(d); });
    };
    hooks.sampleRate = [](EditDialogServices::SampleRateChoice& choice) {
        return RunSampleRateDialog(choice, [](CSampleRateDlg& d) { return Exec(d); });
    };
    hooks.fileInfo = [](const QString& path) {
        CFileInfo dialog(path, DialogParent());
        dialog.exec();
    };
    hooks.mp3Options = [](EditDialogServices::Mp3Options& options) {
        return AskMp3ExportOptions(options, DialogParent());
    };
    hooks.writeMp3Tags = WriteMp3ExportTags;
    SetEditDialogServices(hooks);
    InstallWmaChooser();  // Save As WMA asks for its codec and quality
}

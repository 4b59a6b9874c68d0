// document/WavorDocFormat.cpp — the commands that look at or convert the document's file as a
// whole: "Change Sample Rate/Resolution..." and "File Info...". The conversion writes a new
// wave into a work file beside the chosen name and renames it over that name only when it
// finished; the file at that name is never deleted first, so a failed rename leaves it as it
// was. The document's own file, files open in other windows and read-only files are refused as
// the output.
#include "DocumentCommandIds.h"
#include "EditDialogServices.h"
#include "EditTarget.h"
#include "WavorDoc.h"
#include "WavorView.h"

#include "engine/TempNames.h"
#include "engine/WaveUtils.h"
#include "engine/WorkFiles.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/ui/UiApp.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

namespace {

// The engine writes 8, 16, 24 and 32 bits; a 20-bit resolution is held in 24-bit samples.
int StoredBits(int bits)
{
    return bits == 20 ? 24 : bits;
}

}  // namespace

void CWavorDoc::RegisterFormatCommands()
{
    OnCommand(DocCmd::kChangeSampleRate, [this] { OnChangeSampleRate(); });
    OnCommand(DocCmd::kFileInfo, [this] { OnFileInfo(); });
}

void CWavorDoc::OnChangeSampleRate()
{
    CWavorView* view = GetView();
    if (!view) return;
    const auto& dialog = GetEditDialogServices().sampleRate;
    if (!dialog) {
        TellNotAvailableYet(QStringLiteral("Changing the sample rate"));
        return;
    }
    const CWaveBuffer& pane = view->IsSourcePaneActive() ? m_source : Dest();
    EditDialogServices::SampleRateChoice choice;
    choice.sourceRate = pane.GetSampleRate();
    choice.sourceBits = pane.GetBitsPerSample();
    choice.destination = MakeUniqueFileName(PathName(), 0);
    if (!dialog(choice)) return;
    const QString output = QFileInfo(choice.destination).absoluteFilePath();
    if (ConvertFileSampleRate(choice.newRate, choice.newBits, choice.quality, choice.dither,
                              output) &&
        choice.openAfter)
        if (UiApp* app = UiApp::Instance()) app->OpenDocumentFile(output);
}

bool CWavorDoc::ConvertFileSampleRate(int newRate, int newBits, int quality, int dither,
                                      const QString& output)
{
    // The document reads its file while it is open: converting it in place would leave the
    // panes describing a file that is gone. The result goes under another name instead.
    if (IsOwnPath(output)) {
        ShowMessageId(kStringSameAsSource, Msg::Ok);
        return false;
    }
    if (RefuseIfOpenElsewhere(output) || RefuseReadOnlyFile(output)) return false;
    WorkFile work;
    if (!work.Create(output)) {
        ShowCannotReplace(output, work.Error());
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString workPeaks = CWaveUtils::PeakFileNameOf(work.Path());
    bool done =
        CWaveUtils().ConvertSampleRate(PathName(), work.Path(), newRate, StoredBits(newBits),
                                       quality, dither, output) == CWaveUtils::kConvertDone;
    if (done && !work.ReplaceTarget()) {
        ShowCannotReplace(output, work.Error());
        done = false;
    }
    if (done) {
        const QString peaks = CWaveUtils::PeakFileNameOf(output);
        QFile::remove(peaks);  // the old peaks describe the file that was there
        if (QFile::exists(workPeaks)) QFile::rename(workPeaks, peaks);
    }
    QFile::remove(workPeaks);  // left only when something failed
    QApplication::restoreOverrideCursor();
    return done;
}

void CWavorDoc::ResampleFile(int newRate, int newBits, int quality, int dither, const QString& path)
{
    if (GetView()) ConvertFileSampleRate(newRate, newBits, quality, dither, path);
}

void CWavorDoc::OnFileInfo()
{
    CWavorView* view = GetView();
    if (!view) return;
    const auto& dialog = GetEditDialogServices().fileInfo;
    if (!dialog) {
        TellNotAvailableYet(QStringLiteral("File information"));
        return;
    }
    dialog(view->IsSourcePaneActive() || m_destination.IsEmpty() ? PathName() : GetDestFileName());
}

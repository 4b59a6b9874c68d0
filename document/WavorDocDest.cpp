// document/WavorDocDest.cpp — CWavorDoc's destination commands: open, close, make it the
// source, clone the source into it, the spectrogram switch (the source shown as destination),
// the sync switch, and saving the source under a new name.
#include "DocumentServices.h"
#include "WavorDoc.h"
#include "WavorView.h"

#include "engine/GlobalHelpers.h"
#include "engine/ShellServices.h"
#include "engine/ShellStatus.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/WaitCursorGuard.h"

#include <QApplication>
#include <QFile>

namespace {

// Opens a file as a new document of the application (null without an application).
UiDocument* OpenThroughApp(const QString& path)
{
    UiApp* app = UiApp::Instance();
    return app ? app->OpenDocumentFile(path) : nullptr;
}

}  // namespace

void CWavorDoc::OnOpenDestination()
{
    QString chosen;
    if (!DocumentServices().ChooseOpenFile(chosen, QStringLiteral("wav"), WaveFileDialogFilter()))
        return;
    StoreLastPath(chosen);
    if (const int result = m_destination.Open(chosen); result != 0) {
        CWaveUtils().ReportError(unsigned(result), chosen);
        return;
    }
    AdoptDestination(chosen);
}

void CWavorDoc::SetDestination(const QString& path, bool temp)
{
    m_destination.Set(path, temp);
    if (CWavorView* view = GetView()) view->RefreshNames();
}

void CWavorDoc::AdoptDestination(const QString& path)
{
    SetDestination(path, false);
    UpdateAllViews(nullptr);
}

bool CWavorDoc::AskAboutTempDest()
{
    return !(IsModified() && IsDestTemp()) || SaveModified();
}

void CWavorDoc::OnCloseDestination()
{
    if (!AskAboutTempDest()) return;
    DropDestination();
}

void CWavorDoc::DropDestination()
{
    MakeSourcePaneActive();
    m_destination.Drop();
    UpdateAllViews(nullptr);
    InvalidateView();
}

void CWavorDoc::OnMakeDestSource()
{
    if (IsDestTemp()) {
        MakeTempDestSource();
        return;
    }
    {
        WaitCursorGuard wait;
        OpenThroughApp(GetDestFileName());
    }
    DropDestination();
}

void CWavorDoc::MakeTempDestSource()
{
    QString chosen = MakeUniqueFileName(PathName(), 1);
    bool deleteOriginal = false;
    if (!DocumentServices().ChooseMakeDestFile(chosen, deleteOriginal)) return;
    if (RefuseIfOpenElsewhere(chosen)) return;
    ShellSetStatusTextId(kStringCopyingDestToSource);
    WaitCursorGuard wait;
    if (!CWaveUtils().MoveWaveFile(GetDestFileName(), chosen, false)) return;
    StoreLastPath(chosen);
    SetModifiedFlag(false);
    if (IsOwnPath(chosen)) {  // the recording itself was replaced: show it in a new window
        OnCloseDestination();
        OnCloseDocument();
        OpenThroughApp(chosen);
        return;
    }
    OpenThroughApp(chosen);
    if (deleteOriginal) {
        const QString original = PathName();
        QFile::remove(original);
        QFile::remove(CWaveUtils::PeakFileNameOf(original));
        OnCloseDocument();
        return;
    }
    DropDestination();
}

void CWavorDoc::OnCloneSource()
{
    if (!m_destination.IsEmpty()) {
        ShowMessageId(kStringDestinationAlreadyOpen, Msg::Ok);
        return;
    }
    const QString name = MakeUniqueFileName(PathName(), 0);
    if (name.isEmpty() || RefuseIfOpenElsewhere(name)) return;
    ShellSetStatusTextId(kStringCopyingFile);
    if (m_fastEdit.IsOn()) {
        if (RenderSourceTo(name)) OpenThroughApp(name);  // a failed render told why
        return;
    }
    if (!CWaveUtils().CopyWaveFileQuiet(PathName(), name)) return;  // the copy reported why
    StoreLastPath(name);
    m_destination.Open(name);
    AdoptDestination(name);
    SetModifiedFlag(false);
}

void CWavorDoc::OnViewSpectrogram()
{
    CWavorView* view = GetView();
    if (!view) return;
    if (!m_fastEdit.IsOn()) {
        if (!AskAboutTempDest()) return;
        const bool on = !view->IsSpectrogramMode();
        // The recording itself: never offered for deletion as a temp wave.
        m_destination.Set(on ? PathName() : QString(), false);
    }
    view->SetSpectrogramMode(!view->IsSpectrogramMode());
    UpdateAllViews(nullptr);
}

void CWavorDoc::OnSyncFiles()
{
    m_bSyncMode = !m_bSyncMode;
    settings::kSyncMode.Write(m_bSyncMode ? 1 : 0);
}

bool CWavorDoc::RenderSourceTo(const QString& path)
{
    // In fast edit the cut list renders the queued edits (onto the recording itself too) and
    // tells a failure itself, naming the file and the cause; the source pane then reads the
    // stream again.
    if (m_fastEdit.IsOn()) {
        m_source.Close();
        if (!m_source.Edits().UsesCutList()) {
            ShowMessageId(kStringSaveSourceFailed, Msg::Ok);
            return false;
        }
        if (!ConfirmEmptyRenderOver(path)) return false;
        const bool rendered = m_source.Edits().RenderCutList(path);
        m_fastEdit.RefreshSourcePane();
        return rendered;
    }
    if (IsOwnPath(path)) return true;
    return CWaveUtils().CopyWaveFileQuiet(PathName(), path) != 0;
}

// Everything cut (a cut with nothing selected takes the whole file) leaves an edited stream with
// no audio: it replaces a recording that holds audio only when the user says so, No the
// default.
bool CWavorDoc::ConfirmEmptyRenderOver(const QString& path)
{
    const ICutListSource* cutList = m_source.Edits().GetCutList();
    if (!IsOwnPath(path) || !cutList || cutList->GetLength() > 0) return true;
    if (wavefile::DataLength(PathName()) == 0) return true;
    return ShowMessage(LoadStringId(kStringAskSaveEmptyOverAudio).arg(PathName()),
                       Msg::YesNo | Msg::IconWarning | Msg::DefButton2) == Msg::IdYes;
}

void CWavorDoc::MakeSourcePaneActive()
{
    if (CWavorView* view = GetView()) view->SetSourcePaneActive(true);
}

void CWavorDoc::InvalidateView()
{
    if (CWavorView* view = GetView()) view->update();
}

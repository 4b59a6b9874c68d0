// document/WavorDoc.cpp — CWavorDoc's life: construction from the settings, opening the source,
// asking to save before a close, closing (put off while a filter run unwinds).
#include "WavorDoc.h"

#include "DocumentServices.h"
#include "WavorView.h"

#include "engine/GlobalHelpers.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/TempNames.h"
#include "engine/WaveIO.h"
#include "engine/WaveUtils.h"
#include "filters/framework/FilterFactory.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiChildFrame.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

// How often a close put off by a filter run looks again whether the run has unwound, ms.
constexpr int kCloseRetryMs = 10;

// A Yes/No/Cancel question with caption "Save File" about one file.
int AskSaveFile(int stringId, const QString& fileName)
{
    return ShowMessage(FormatString1(LoadStringId(stringId), fileName), Msg::YesNoCancel,
                       LoadStringId(kStringSaveFileCaption));
}

// The same question about a recording the program made that was never saved.
int AskSaveTempSource(const QString& fileName)
{
    return ShowMessage(LoadStringId(kStringAskSaveMadeFile).arg(fileName), Msg::YesNoCancel,
                       LoadStringId(kStringSaveFileCaption));
}

}  // namespace

CWavorDoc::CWavorDoc()
{
    m_nUndoDepth = UndoDepthSetting();
    m_undo.SetOwner(this);
    m_undo.SetDepth(m_nUndoDepth);
    m_source.Edits().SetCutList(&m_fastEdit.CutList());
    m_bSyncMode = settings::kSyncMode.Read() != 0;
    RegisterCommands();
    RegisterUpdateRules();
}

CWavorDoc::~CWavorDoc()
{
    m_undo.Clear();
    m_source.Close();
    Dest().Close();
}

int CWavorDoc::UndoDepthSetting()
{
    return settings::kMaxUndoLevs.Read();
}

CWavorView* CWavorDoc::GetView() const
{
    for (UiView* view : Views())
        if (auto* waveView = dynamic_cast<CWavorView*>(view)) return waveView;
    return nullptr;
}

bool CWavorDoc::OnOpenDocument(const QString& path)
{
    SetModifiedFlag(false);
    m_fastEdit.SetOn(DocumentServices().IsSingleFileMode());
    m_edits = m_fastEdit.IsOn() ? static_cast<DocEdits*>(&m_fastEdit) : &m_inPlaceEdits;
    m_source.Edits().SetFastEdit(m_fastEdit.IsOn());
    // Read only: a read-only recording opens to be played, filtered or saved elsewhere; the
    // edits that would change it refuse it with their own message. In fast edit the recording
    // is only read either way, but a read-only open would keep the cut list from recording
    // its session and rendering: only a recording that cannot be written opens so.
    const bool readOnly = !m_fastEdit.IsOn() || !QFileInfo(path).isWritable();
    const int result = m_source.OpenForRead(path, readOnly);
    m_source.Close();
    if (result != 0) {
        CWaveUtils().ReportError(unsigned(result), path);
        return false;
    }
    return true;
}

// Asking to save ---------------------------------------------------------------------------------

bool CWavorDoc::SaveModified()
{
    if (DocumentServices().IsStatusProgressActive()) {
        ShowMessageId(kStringOperationInProgress, Msg::Ok);
        return false;
    }
    if (g_bRunActive) {  // leaving the program during a run only stops the run
        StopProcessing();
        return false;
    }
    if (m_fastEdit.IsOn()) return SaveModifiedSingleFile();
    return SaveModifiedTempDest() && SaveModifiedTempSource();
}

bool CWavorDoc::SaveModifiedSingleFile()
{
    const bool askSession = DocumentServices().IsAskSaveCutList();
    bool keepSession = askSession;
    if (IsModified() || IsTempSource()) {
        const int answer = IsModified() ? AskSaveFile(kStringAskSaveModified, PathName())
                                        : AskSaveTempSource(PathName());
        if (answer == Msg::IdCancel) return false;
        // A save that was cancelled or failed keeps the window: the queued edits would be lost.
        if (answer == Msg::IdYes && !SaveSourceAs(false)) return false;
        keepSession = askSession && ShowMessageId(kStringAskSaveSession, Msg::YesNo) == Msg::IdYes;
    }
    if (ICutListSource* cutList = m_source.Edits().GetCutList()) cutList->Reset(keepSession);
    return true;
}

bool CWavorDoc::SaveModifiedTempDest()
{
    if (!IsModified() || !IsDestTemp() || m_destination.IsEmpty()) return true;
    // The temp wave's own name says nothing to the user: the question names the file whose
    // destination it is.
    switch (AskSaveFile(kStringAskSaveTempDestination, QFileInfo(PathName()).fileName())) {
        case Msg::IdCancel:
            return false;
        case Msg::IdYes:
            return SaveTempDestination();
        default:
            DeleteDestinationFiles();
            SetModifiedFlag(false);
            return true;
    }
}

bool CWavorDoc::SaveModifiedTempSource()
{
    if (!IsTempSource()) return true;
    switch (AskSaveTempSource(PathName())) {
        case Msg::IdCancel:
            return false;
        case Msg::IdYes:
            // A save that was cancelled or failed keeps the window: the wave would be lost.
            return SaveSourceAs(false);
        default:
            return true;  // the temp wave goes with the next clearing of the temp folder
    }
}

bool CWavorDoc::IsTempSource() const
{
    return IsTempWaveName(PathName());
}

bool CWavorDoc::SaveTempDestination()
{
    QString chosen = GetDestFileName();
    if (!DocumentServices().ChooseSaveFile(chosen, QStringLiteral("wav"), WaveFileDialogFilter()))
        return true;  // no name: the temp wave stays where it is and the close goes ahead
    if (RefuseIfOpenElsewhere(chosen)) return false;
    if (!m_destination.MoveTo(chosen)) return false;
    SetModifiedFlag(false);
    StoreLastPath(chosen);
    UpdateAllViews(nullptr);
    return true;
}

void CWavorDoc::DeleteDestinationFiles()
{
    if (m_destination.IsEmpty() || IsOwnPath(GetDestFileName())) return;  // never the recording
    m_destination.DeleteFiles();
    UpdateAllViews(nullptr);
}

// Closing -----------------------------------------------------------------------------------

bool CWavorDoc::CanCloseFrame(UiChildFrame* frame)
{
    if (PutOffCloseWhileRunning(PendingClose::ThroughFrame)) return false;
    return UiDocument::CanCloseFrame(frame);
}

void CWavorDoc::CloseAfterAsking()
{
    if (IsClosing() || PutOffCloseWhileRunning(PendingClose::ThroughFrame)) return;
    if (SaveModified()) OnCloseDocument();
}

void CWavorDoc::OnCloseDocument()
{
    if (IsClosing()) return;
    if (CWaveIO::Transport().IsPlayingOrRecording()) {
        m_bLoopPlay = false;
        if (CWavorView* view = GetView()) view->StopPlayback();
        if (g_bRunActive) StopProcessing();
    }
    if (PutOffCloseWhileRunning(PendingClose::Direct)) return;
    // The history window lists nothing of a closed document.
    m_source.Edits().ShowEditHistory(false);
    m_source.Close();
    Dest().Close();
    UiDocument::OnCloseDocument();
}

bool CWavorDoc::PutOffCloseWhileRunning(PendingClose how)
{
    if (!g_bRunActive) return false;
    StopProcessing();
    const bool retryScheduled = m_pendingClose != PendingClose::None;
    if (how == PendingClose::Direct || !retryScheduled) m_pendingClose = how;
    if (!retryScheduled) QTimer::singleShot(kCloseRetryMs, this, [this] { RetryPendingClose(); });
    return true;
}

void CWavorDoc::RetryPendingClose()
{
    if (g_bRunActive) {
        QTimer::singleShot(kCloseRetryMs, this, [this] { RetryPendingClose(); });
        return;
    }
    const PendingClose how = m_pendingClose;
    m_pendingClose = PendingClose::None;
    if (how == PendingClose::Direct) {
        OnCloseDocument();
        return;
    }
    const QList<UiChildFrame*> frames = Frames();
    if (!frames.isEmpty())
        frames.constFirst()->close();  // asks again, as the user's close would have
    else if (SaveModified())
        OnCloseDocument();
}

// Helpers ------------------------------------------------------------------------------------

bool CWavorDoc::IsOwnPath(const QString& path) const
{
    if (path.isEmpty() || PathName().isEmpty()) return false;
    const QFileInfo a(path), b(PathName());
    if (a.exists() && b.exists()) return a.canonicalFilePath() == b.canonicalFilePath();
    return a.absoluteFilePath() == b.absoluteFilePath();
}

bool CWavorDoc::RefuseIfOpenElsewhere(const QString& path) const
{
    const UiApp* app = UiApp::Instance();
    if (!app || IsOwnPath(path) || !app->IsDocumentOpen(path)) return false;
    ShowMessageId(kStringOpenElsewhere, Msg::Ok);
    return true;
}

void StoreLastPath(const QString& path)
{
    settings::kLastPath.Write(path);
}

CWavorDoc* GetActiveWaveDoc()
{
    const UiApp* app = UiApp::Instance();
    const UiMainFrame* mainFrame = app ? app->MainFrame() : nullptr;
    const UiChildFrame* child = mainFrame ? mainFrame->ActiveChildFrame() : nullptr;
    return child ? dynamic_cast<CWavorDoc*>(child->ActiveDocument()) : nullptr;
}

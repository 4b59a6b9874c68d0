// dialogs/edit/EditDialogInstall.cpp — the edit windows behind the document's hooks.
#include "EditDialogInstall.h"

#include "ChopFileDlg.h"
#include "CrossfadeDlg.h"
#include "FadeDlg.h"
#include "InsertSilenceDlg.h"
#include "LabelMarkerDlg.h"
#include "NormalizeDlg.h"
#include "PasteMixDlg.h"
#include "document/EditDialogServices.h"
#include "document/WavorDoc.h"
#include "document/WavorView.h"

#include <QApplication>

namespace {

// The window the edit dialogs belong to: the document's own window, else the active one.
QWidget* OwnerOf(CWavorDoc* doc)
{
    if (doc)
        if (CWavorView* view = doc->GetView()) return view->window();
    return QApplication::activeWindow();
}

bool AskPasteMix(int& clipboardGain, int& fileGain)
{
    CPasteMix dialog(OwnerOf(GetActiveWaveDoc()));
    if (dialog.exec() != QDialog::Accepted) return false;
    clipboardGain = dialog.m_nClipboardPercent;
    fileGain = dialog.m_nFilePercent;
    return true;
}

bool AskSilence(double& seconds, int& place)
{
    CInsertSilence dialog(OwnerOf(GetActiveWaveDoc()));
    dialog.m_dSeconds = seconds;
    dialog.m_nPlace = place;
    dialog.ShowMembers();
    if (dialog.exec() != QDialog::Accepted) return false;
    seconds = dialog.m_dSeconds;
    place = dialog.m_nPlace;
    return true;
}

bool AskNormalize(double& peakDb)
{
    CNormalize dialog(OwnerOf(GetActiveWaveDoc()));
    if (dialog.exec() != QDialog::Accepted) return false;
    peakDb = dialog.m_dTargetDb;
    return true;
}

bool AskMarkerLabel(CWaveDisp& pane, int& number, QString& label)
{
    CLabelMarker dialog(OwnerOf(GetActiveWaveDoc()));
    dialog.m_pPane = &pane;
    dialog.m_nMarker = number;
    dialog.m_strLabel = label;
    dialog.ShowMembers();
    if (dialog.exec() != QDialog::Accepted) return false;
    number = dialog.m_nMarker;
    label = dialog.m_strLabel;
    return true;
}

bool AskChop(EditDialogServices::ChopChoice& choice)
{
    CChopFileDlg dialog(OwnerOf(GetActiveWaveDoc()));
    dialog.SetChoice(choice);
    if (dialog.exec() != QDialog::Accepted) return false;
    choice = dialog.GetChoice();
    return true;
}

}  // namespace

void InstallEditDialogs()
{
    EditDialogServices hooks = GetEditDialogServices();  // keeps hooks installed by others
    hooks.pasteMix = &AskPasteMix;
    hooks.insertSilence = &AskSilence;
    hooks.normalize = &AskNormalize;
    hooks.labelMarker = &AskMarkerLabel;
    hooks.chop = &AskChop;
    hooks.fade = [](CWavorDoc& doc, int mode) {
        CFade dialog(&doc, mode, OwnerOf(&doc));
        dialog.exec();
    };
    hooks.crossfade = [](CWavorDoc& doc, bool sourceDest) {
        CCrossfade::Show(doc, sourceDest, OwnerOf(&doc));
    };
    SetEditDialogServices(hooks);
}

void UninstallEditDialogs()
{
    EditDialogServices hooks = GetEditDialogServices();
    hooks.pasteMix = nullptr;
    hooks.insertSilence = nullptr;
    hooks.normalize = nullptr;
    hooks.labelMarker = nullptr;
    hooks.chop = nullptr;
    hooks.fade = nullptr;
    hooks.crossfade = nullptr;
    SetEditDialogServices(hooks);
    CCrossfade* window = CCrossfade::Current();
    if (window && !CCrossfade::IsRunning()) delete window;
}

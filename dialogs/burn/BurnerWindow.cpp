// dialogs/burn/BurnerWindow.cpp — the part both burner windows share: targets, Burn button,
// the end of a burn and closing while one runs.
#include "BurnerWindow.h"

#include "BurnTargets.h"
#include "BurnWindowLink.h"
#include "discs/burn/BurnerServices.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/QtMessageBoxHandler.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <utility>

CBurnerWindow::CBurnerWindow(QWidget* parent, TargetKind kind)
    : CFancyDialog(parent), m_kind(std::move(kind))
{
    if (parent) {
        m_closeWatched = parent->window();
        m_closeWatched->installEventFilter(this);
    }
}

CBurnerWindow::~CBurnerWindow() = default;

void CBurnerWindow::StartDriveScan(IDiscRecorderLayer& layer, int interfaceType)
{
    m_driveList = std::make_unique<CDiscDriveList>(layer);
    m_driveList->StartScan(
        [this](intptr_t, std::vector<CDDVDINFO>* drives) {
            QMetaObject::invokeMethod(
                this, [this, drives] { OnDriveListReady(drives); }, Qt::QueuedConnection);
        },
        0, interfaceType, true);
}

void CBurnerWindow::StopScanAndBurn()
{
    m_driveList->Stop();
    m_driveList.reset();  // waits for a running scan
    StopBurnAndWait();
}

void CBurnerWindow::TakeDriveList(std::vector<CDDVDINFO>* drives, int selected)
{
    m_drives = drives;
    if (drives->empty()) {
        // The scan ends while the window may not be active yet: the box and then the keys
        // belong to this window all the same.
        const MessageBoxOwner owner(this);
        ShowMessageId(kStringNoCdRecorders, Msg::Ok | Msg::IconError);
    }
    FillTargetCombo(*m_driveCombo, *drives, selected);
    m_targetIndex = m_driveCombo->currentIndex();
}

QString CBurnerWindow::AskImageFile(const QString& proposed)
{
    if (m_chooseImageFile) return m_chooseImageFile(proposed);
    QFileDialog dialog(this, ImageFileRowText(), proposed, m_kind.imageFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The name typed may still get the extension: the question is asked about the file written.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

int CBurnerWindow::ChooseImageFileTarget(const QString& lastPath)
{
    QString proposed = ProposedImageFilePath(lastPath, m_kind.imageExtension);
    QString path;
    for (;;) {
        const QString chosen = AskImageFile(proposed);
        if (chosen.isEmpty()) {
            m_driveCombo->setCurrentIndex(m_targetIndex);
            return -1;
        }
        path = ImageFilePath(chosen, m_kind.imageExtension);
        if (!QFileInfo(path).isFile()) break;  // new, or refused below as no regular file
        const QString ask = LoadStringId(kStringAskReplaceFile).arg(QFileInfo(path).fileName());
        if (ShowMessage(ask, Msg::YesNo | Msg::IconWarning) == Msg::IdYes) break;
        proposed = path;  // No: the choice again, from the name refused
    }
    const int index =
        AddImageFileTarget(*m_driveList, *m_driveCombo, path, m_targetIndex, m_kind.addressPrefix);
    if (index < 0)
        ShowMessage(QStringLiteral("The image file %1 cannot be written.").arg(path),
                    Msg::Ok | Msg::IconError);
    return index;
}

bool CBurnerWindow::HasTarget() const
{
    const int index = m_driveCombo->currentIndex();
    return m_drives && index >= 0 && index < int(m_drives->size());
}

void CBurnerWindow::UpdateBurnButton()
{
    // Without a recorder or image file Burn cannot work: it is off, and the window says why.
    const bool cancels = BurnCancels();
    const bool target = HasTarget();
    m_burnButton->setEnabled(cancels || target);
    if (target || cancels) return;
    const QString choose = ImageFileRowText();
    m_discText->setText(
        m_drives && m_drives->empty()
            ? QStringLiteral("No %1 recorder was found: choose \"%2\" to burn a %1 image.")
                  .arg(m_kind.discWord, choose)
            : QStringLiteral("Choose a %1 recorder or \"%2\".").arg(m_kind.discWord, choose));
}

QString CBurnerWindow::DiscText() const
{
    return m_discText->text();
}

void CBurnerWindow::AnnounceBurnEnd(bool done, int doneStringId)
{
    BurnerServices().PlayChime();
    BurnerServices().SetProgressDlgPos(100);
    // Over this window, not over the progress window that is about to close.
    const MessageBoxOwner owner(this);
    if (done) ShowMessage(BurnSuccessText(doneStringId, m_drive), Msg::Ok | Msg::IconInformation);
}

void CBurnerWindow::closeEvent(QCloseEvent* event)
{
    if (CloseRefused() || !ConfirmCloseDuringBurn()) {
        event->ignore();
        return;
    }
    PrepareClose();
    QCoreApplication::processEvents();
    event->accept();
}

bool CBurnerWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The program's main window closing closes this window with it: a running burn is stopped
    // first, or the program stays open.
    if (event->type() == QEvent::Close && watched == m_closeWatched && !ConfirmCloseDuringBurn()) {
        event->ignore();
        return true;
    }
    return CFancyDialog::eventFilter(watched, event);
}

bool CBurnerWindow::ConfirmCloseDuringBurn()
{
    if (!BurnBusy()) return true;
    if (!AskStopBurnToClose()) return false;
    StopBurnAndWait();
    return true;
}

// dialogs/burn/BurnerWindow.cpp — the part both burner windows share: targets, Burn button,
// the end of a burn and closing while one runs.
#include "BurnerWindow.h"

#include "BurnTargets.h"
#include "BurnWindowLink.h"
#include "discs/burn/BurnerServices.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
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
    if (drives->empty()) ShowMessageId(kStringNoCdRecorders, Msg::Ok | Msg::IconError);
    FillTargetCombo(*m_driveCombo, *drives, selected);
    m_targetIndex = m_driveCombo->currentIndex();
}

int CBurnerWindow::ChooseImageFileTarget(const QString& folder)
{
    const QString chosen =
        m_chooseImageFile
            ? m_chooseImageFile()
            : QFileDialog::getSaveFileName(this, ImageFileRowText(), folder, m_kind.imageFilter);
    if (chosen.isEmpty()) {
        m_driveCombo->setCurrentIndex(m_targetIndex);
        return -1;
    }
    const QString path = ImageFilePath(chosen, m_kind.imageExtension);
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

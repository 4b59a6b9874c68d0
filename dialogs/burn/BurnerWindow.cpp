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

QComboBox* CBurnerWindow::MakeDriveCombo()
{
    m_driveCombo = new QComboBox(this);
    m_driveCombo->setObjectName(QStringLiteral("id1053"));
    return m_driveCombo;
}

QLabel* CBurnerWindow::MakeDiscText()
{
    m_discText = new QLabel(this);
    return m_discText;
}

QPushButton* CBurnerWindow::MakeBurnButton(const QString& text)
{
    m_burnButton = new QPushButton(text, this);
    return m_burnButton;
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

QStringList CBurnerWindow::TargetAddresses() const
{
    QStringList addresses;
    if (m_drives)
        for (const CDDVDINFO& d : *m_drives) addresses << d.address.name;
    return addresses;
}

bool CBurnerWindow::ChooseTarget(int row, const QString& lastPath)
{
    if (IsImageFileTargetRow(row)) {
        row = ChooseImageFileTarget(lastPath);
        if (row < 0) return false;
    }
    m_targetIndex = row;
    return true;
}

bool CBurnerWindow::IsImageFileTargetRow(int row) const
{
    return IsImageFileRow(*m_driveCombo, row);
}

const CDDVDINFO& CBurnerWindow::ChosenDriveRecord() const
{
    return (*m_drives)[size_t(m_driveCombo->currentIndex())];
}

bool CBurnerWindow::QueryChosenDrive()
{
    if (!HasTarget() || !m_driveList->QueryDrive(size_t(m_driveCombo->currentIndex())))
        return false;
    TakeChosenDriveRecord();
    return true;
}

const CDDVDINFO& CBurnerWindow::TakeChosenDriveRecord()
{
    m_drive = ChosenDriveRecord();
    return m_drive;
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
        ShowMessage(LoadStringId(kStringImageFileNotWritable).arg(path), Msg::Ok | Msg::IconError);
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
    const int text = m_drives && m_drives->empty() ? m_kind.noRecorderText : m_kind.chooseText;
    m_discText->setText(LoadStringId(text).arg(ImageFileRowText()));
}

QString CBurnerWindow::DiscText() const
{
    return m_discText->text();
}

void CBurnerWindow::SetDiscText(const QString& text)
{
    m_discText->setText(text);
}

void CBurnerWindow::EndBurn()
{
    m_burning = false;
    // Queued: the window's own end of the burn finishes before the window goes.
    if (m_closeAfterBurn)
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
}

void CBurnerWindow::AnnounceBurnEnd(bool done, int doneStringId)
{
    if (m_closeAfterBurn) return;
    BurnerServices().PlayChime();
    BurnerServices().SetProgressDlgPos(100);
    // Over this window, not over the progress window that is about to close.
    const MessageBoxOwner owner(this);
    if (done) ShowMessage(BurnSuccessText(doneStringId, m_drive), Msg::Ok | Msg::IconInformation);
}

void CBurnerWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    // A close while the stopped burn's end is on its way changes nothing.
    if (CloseRefused() || (m_closeAfterBurn && m_burning)) return;
    if (BurnBusy() && !AskStopBurnToClose()) return;
    // The burn may have ended while the question was open. If not, it is cancelled and the
    // window closes when its end arrives (EndBurn): the burning thread still reports to it.
    if (m_burning) {
        m_closeAfterBurn = true;
        CancelBurn();
        return;
    }
    if (BurnBusy()) StopBurnAndWait();  // a thread not joined yet has ended already
    m_closeAfterBurn = false;
    PrepareClose();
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
    // The user has said yes already when this window was closed.
    if (!m_closeAfterBurn && !AskStopBurnToClose()) return false;
    StopBurnAndWait();
    return true;
}

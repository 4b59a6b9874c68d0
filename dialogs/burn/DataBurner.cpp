// dialogs/burn/DataBurner.cpp — the data disc burner window: controls, settings, the drive list
// and the disc checks. The layout edits are in DataBurnerLayout.cpp, the burn in
// DataBurnerBurn.cpp.
#include "DataBurner.h"

#include "BurnTargets.h"
#include "BurnWindowLink.h"
#include "DataBurnOptions.h"
#include "NewTreeCtrl.h"
#include "discs/burn/BurnerServices.h"
#include "discs/burn/DriveWatcher.h"
#include "discs/burn/LibburnRecorder.h"
#include "engine/RunGlobals.h"
#include "engine/SettingKeys.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

CDataBurner* g_pDataDiscBurner = nullptr;

namespace {

// What the window was last left with; the interface type is a program setting.
constexpr StringKey kLastBrowseFolder{kSectionDataBurner, "LastBrowseFolder"};
constexpr IntKey kWritingMode{kSectionDataBurner, "Mode", 0};  // 0 track-at-once, 1 disc-at-once
constexpr BoolKey kMultisession{kSectionDataBurner, "Multisession", true};
constexpr BoolKey kSortTree{kSectionDataBurner, "SortTree", false};
constexpr BoolKey kSendOPC{kSectionDataBurner, "SendOPC", false};
constexpr BoolKey kJolietFileSystem{kSectionDataBurner, "FileSys", true};  // Joliet names
constexpr IntKey kLastBurnerSel{kSectionDataBurner, "LastBurnerSel", 0};
constexpr int kChangeRetryMs = 500;  // a disc change seen while a question is open waits

}  // namespace

CDataBurner::CDataBurner(QWidget* parent)
    : CBurnerWindow(parent, {kStringNoDiscRecorderChooseImage, kStringChooseDiscTarget,
                             QStringLiteral("Disc image (*.iso);;All files (*)"),
                             QStringLiteral(".iso"), kImageFileAddressPrefix}),
      m_layer(std::make_unique<LibburnRecorderLayer>())
{
    setWindowTitle(LoadStringId(kStringDataDiscBurnerTitle));
    BuildControls();
    UseSkinSet(1, true);
    InitSkin();
    LoadSettings();
    EnableLayoutButtons(false);
    g_pDataBurner = this;
    g_pDataDiscBurner = this;
    m_watcher = new CDriveWatcher(this);
    connect(m_watcher, &CDriveWatcher::changed, this, [this] { OnDeviceChange(); });
    StartDriveScan(*m_layer, m_interfaceType);
}

CDataBurner::~CDataBurner()
{
    StopScanAndBurn();
    CloseImportGrabber();
    if (g_pDataBurner == this) g_pDataBurner = nullptr;
    if (g_pDataDiscBurner == this) g_pDataDiscBurner = nullptr;
}

void CDataBurner::BuildControls()
{
    QComboBox* driveCombo = MakeDriveCombo();
    QLabel* discText = MakeDiscText();
    m_label = new QLineEdit(this);
    m_label->setMaxLength(32);
    m_tree = new CNewTreeCtrl(this);
    m_sizeBar = new QProgressBar(this);
    m_sizeBar->setTextVisible(false);
    m_files = new QLabel(this);
    m_folders = new QLabel(this);
    m_size = new QLabel(this);
    QPushButton* burn = MakeBurnButton(QStringLiteral("Burn Disc"));
    m_closeButton = new QPushButton(QStringLiteral("Close"), this);
    auto* addFiles = MakeButton(QStringLiteral("Add Files"));
    auto* addFolder = MakeButton(QStringLiteral("Add Folder"));
    auto* newFolder = MakeButton(QStringLiteral("New Folder"));
    auto* remove = MakeButton(QStringLiteral("Remove"));
    auto* removeAll = MakeButton(QStringLiteral("Remove All"));
    auto* options = MakeButton(QStringLiteral("Options"));
    m_layoutButtons = {addFiles, addFolder, newFolder, remove};

    auto* form = new QFormLayout;
    form->addRow(LoadStringId(kStringDiscBurnersLabel), driveCombo);
    form->addRow(QString(), discText);
    form->addRow(LoadStringId(kStringDiscLabelLabel), m_label);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {addFiles, addFolder, newFolder, remove, removeAll, options})
        buttons->addWidget(b);
    auto* counts = new QHBoxLayout;
    counts->addWidget(new QLabel(LoadStringId(kStringLayoutFilesLabel), this));
    counts->addWidget(m_files);
    counts->addWidget(new QLabel(LoadStringId(kStringLayoutFoldersLabel), this));
    counts->addWidget(m_folders);
    counts->addWidget(m_sizeBar, 1);
    counts->addWidget(m_size);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(burn);
    bottom->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    layout->addLayout(counts);
    layout->addLayout(bottom);
    resize(560, 480);

    connect(burn, &QPushButton::clicked, this, [this] { OnBurn(); });
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(addFiles, &QPushButton::clicked, this, [this] {
        const QString start = kLastBrowseFolder.Read();
        const QStringList files =
            m_chooseFiles ? m_chooseFiles()
                          : QFileDialog::getOpenFileNames(this, QString(), start,
                                                          QStringLiteral("All Files (*)"));
        if (files.isEmpty()) return;
        kLastBrowseFolder.Write(QFileInfo(files.first()).absolutePath());
        AddFiles(files);
    });
    connect(addFolder, &QPushButton::clicked, this, [this] {
        const QString start = kLastBrowseFolder.Read();
        const QString folder =
            m_chooseFolder ? m_chooseFolder() : QFileDialog::getExistingDirectory(this, {}, start);
        if (folder.isEmpty()) return;
        kLastBrowseFolder.Write(folder);
        g_bAbort = 0;
        BurnerServices().OpenProgressDlg(0, 100, LoadStringId(kStringAddingLayoutFiles), true);
        AddPath(folder);
        BurnerServices().CloseProgressDlg();
    });
    connect(newFolder, &QPushButton::clicked, this, [this] {
        QString name;
        if (m_chooseFolderName) {
            name = m_chooseFolderName();
        } else {
            CNewFolderDlg dialog(this);
            if (dialog.exec() == QDialog::Accepted) name = dialog.Name();
        }
        if (!name.isEmpty()) AddNewFolder(name);
    });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(removeAll, &QPushButton::clicked, this, [this] { OnRemoveAll(); });
    connect(options, &QPushButton::clicked, this, [this] { OnOptions(); });
    connect(driveCombo, &QComboBox::activated, this, [this](int row) { OnTargetChosen(row); });
    m_tree->SetDropSink(&m_dropSink);
}

void CDataBurner::LoadSettings()
{
    m_burnMode = kWritingMode.Read() ? 2 : 0;
    m_keepOpen = kMultisession.Read();
    m_sort = kSortTree.Read();
    m_opc = kSendOPC.Read();
    m_joliet = kJolietFileSystem.Read();
    m_interfaceType = settings::kDataBurnerInterface.Read();
}

void CDataBurner::EnableLayoutButtons(bool enable)
{
    for (QPushButton* b : m_layoutButtons) b->setEnabled(enable);
}

void CDataBurner::OnDriveListReady(std::vector<CDDVDINFO>* drives)
{
    const int last = kLastBurnerSel.Read();
    TakeDriveList(drives, last >= 0 && last < int(drives->size()) ? last : 0);
    WatchTargets();
    RefreshDevice();
    UpdateBurnButton();
}

void CDataBurner::WatchTargets()
{
    m_watcher->Watch(TargetAddresses());
}

void CDataBurner::OnDeviceChange()
{
    // The burn's own writes (watched anew after it), or the import question is open.
    if (BurnBusy() || m_askingImport) return;
    // A question open over the window keeps its clicks: the disc is looked at once it is
    // answered.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this) {
        if (!std::exchange(m_changeWaiting, true))
            QTimer::singleShot(kChangeRetryMs, this, [this] {
                m_changeWaiting = false;
                OnDeviceChange();
            });
        return;
    }
    CloseImportGrabber();  // it held the disc that was there before
    m_needsCheck = true;
    RefreshDevice();
}

void CDataBurner::OnTargetChosen(int row)
{
    const int previous = TargetIndex();
    if (!IsImageFileTargetRow(row)) kLastBurnerSel.Write(row);
    if (!ChooseTarget(row, QString())) return;
    WatchTargets();
    // Another target: its disc is checked (and a session on it offered for import) again.
    if (TargetIndex() != previous) m_needsCheck = true;
    RefreshDevice();
    UpdateBurnButton();
}

void CDataBurner::RefreshDevice()
{
    if (BurnBusy()) return;
    if (!QueryChosenDrive()) {
        CreatePendingLayout();
        return;
    }
    const CDDVDINFO& drive = Drive();
    EnableLayoutButtons(true);
    g_bAbort = 0;
    if (drive.mediaCode == 14) {
        SetDiscText(LoadStringId(kStringNoDisc));
        m_sizeBar->setValue(0);
        m_needsCheck = true;
        CreatePendingLayout();
        return;
    }
    SetDiscText(drive.volumeLabel.isEmpty()
                    ? LoadStringId(kStringDiscSpaceAvailable)
                          .arg(drive.mediaName, drive.capacityText)
                          .arg(drive.freeSpace / 1048576)
                    : QStringLiteral("%1, %2, %3")
                          .arg(drive.mediaName, drive.capacityText, drive.volumeLabel));
    m_sizeBar->setRange(0, int((drive.usedSpace + drive.freeSpace) / 1048576));
    if (!m_needsCheck) return;
    if (CheckMedia() == 1 && OpenImportGrabber()) {
        CImportSession dialog(drive, ReadSessionTracks(m_importGrabber->Drive(), drive), this);
        m_askingImport = true;  // a device change meanwhile asks no second time
        const int row = m_runImportDialog
                            ? m_runImportDialog(dialog)
                            : (dialog.exec() == QDialog::Accepted ? dialog.Result() : -1);
        m_askingImport = false;
        if (row > 0) {
            m_importTrack = dialog.TrackOfRow(row);
            m_createPending = true;
        } else if (row == 0) {
            m_importTrack = 0;
            m_createPending = true;
        }
    }
    if (!CreatePendingLayout()) UpdateInfo(false);
    m_needsCheck = false;
}

bool CDataBurner::CreatePendingLayout()
{
    if (!m_createPending) return false;
    CreateLayout();
    m_createPending = false;
    return true;
}

int CDataBurner::CheckMedia()
{
    if (DriveCombo()->currentIndex() < 0) return 0;
    const CDDVDINFO& drive = Drive();
    // clang-format off
    struct Need { int code; int byte; };
    const Need needs[] = {{2, 6}, {11, 6}, {3, 8}, {12, 8}, {5, 11}, {6, 19}, {7, 15}, {8, 15},
                          {9, 21}, {13, 25}, {15, 27}, {16, 13}, {18, 30}, {19, 34}};
    // clang-format on
    int byte = -1;
    for (const Need& n : needs)
        if (n.code == drive.mediaCode) byte = n.byte;
    if (byte < 0) return 0;
    if (size_t(byte) >= drive.mediaFormats.size() || !drive.mediaFormats[size_t(byte)]) {
        ShowMessageId(kStringBurningNotSupported, Msg::Ok | Msg::IconError);
        return -1;
    }
    if (!drive.nwaValid) {
        ShowMessageId(drive.mediaCode == 19 ? 1971 : 1972, Msg::Ok | Msg::IconError);
        return -1;
    }
    // An image file of other data holds no session to take in: the burn replaces it.
    if (drive.isImageFile && drive.nwa == 0) return 0;
    return drive.usedSpace > 0 && !drive.blank ? 1 : 0;
}

bool CDataBurner::OpenImportGrabber()
{
    if (m_importGrabber) return true;
    RecorderStatus status;
    m_importGrabber = m_layer->OpenLibburn(Drive().address, false, status);
    if (m_importGrabber) m_importGrabber->SetSpeeds(0xFFFF, 0xFFFF);
    return m_importGrabber != nullptr;
}

void CDataBurner::CloseImportGrabber()
{
    m_importGrabber.reset();
}

void CDataBurner::UpdateInfo(bool recount)
{
    if (recount) CountLayout(nullptr);
    m_files->setText(QString::number(m_fileCount));
    m_folders->setText(QString::number(m_folderCount));
    const int mb = int(m_layoutSize / 1048576);
    if (mb > m_sizeBar->maximum()) m_sizeBar->setMaximum(mb);
    m_sizeBar->setValue(mb);
    m_size->setText(SizeText());
}

QString CDataBurner::SizeText() const
{
    return QString::asprintf("%.2f MB", double(m_layoutSize) / 1048576.0);
}

void CDataBurner::OnOptions()
{
    CDataBurnOptions options(this);
    options.m_fileSystem = m_joliet ? 1 : 0;
    options.m_writingMode = m_burnMode != 0 ? 1 : 0;
    options.m_keepOpen = m_keepOpen;
    options.m_sort = m_sort;
    options.m_calibration = m_opc;
    options.m_sptd = m_interfaceType == 3;
    if (options.exec() != QDialog::Accepted) return;
    m_keepOpen = options.m_keepOpen;
    m_burnMode = options.m_writingMode == 1 ? 2 : 0;
    m_opc = options.m_calibration;
    m_joliet = options.m_fileSystem == 1;
    m_sort = options.m_sort;
    kWritingMode.Write(options.m_writingMode);
    kMultisession.Write(m_keepOpen);
    kJolietFileSystem.Write(m_joliet);
    kSortTree.Write(m_sort);
    kSendOPC.Write(m_opc);
    const int type = options.m_sptd ? 3 : 2;
    if (type != m_interfaceType) ShowMessageId(kStringBurnerInterfaceChanged);
    m_interfaceType = type;
    settings::kDataBurnerInterface.Write(type);
}

void CDataBurner::PrepareClose()
{
    // The burning thread read this window's drive record and layout until it ended.
    CloseImportGrabber();
    BurnerServices().CloseProgressDlg();
}

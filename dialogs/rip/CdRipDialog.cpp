// dialogs/rip/CdRipDialog.cpp — the CD Ripper window: controls, settings, the disc's tracks, names,
// polling and closing. The Rip, Play and CDDB commands are in CdRipCommands.cpp.
#include "CdRipDialog.h"

#include "CdRipServices.h"

#include "discs/CdRipNames.h"
#include "engine/SettingKeys.h"
#include "engine/TextHelpers.h"
#include "platform/controls/ColoredListCtrl.h"
#include "platform/controls/DirDialog.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

// FinishClose and the destructor clear it, but only if it still points to the window that is
// going, so another window's entry survives.
CCDRip* g_pCdRip = nullptr;

namespace {

// The window's settings. The base folder defaults to the process's folder; the drive's place in
// the list and the first column's width are checked against what the window has; the second
// column's width is only written.
constexpr StringKey kPath{kSectionCDRip, "Path"};
constexpr BoolKey kRipToMp3{kSectionCDRip, "RipToMP3", false};
constexpr BoolKey kUseDiskNames{kSectionCDRip, "UseDiskNames", false};
constexpr BoolKey kRipToOneFile{kSectionCDRip, "RipToOneFile", false};
constexpr BoolKey kRipAllTracks{kSectionCDRip, "RipAllTracks", false};
// A position in the drive list, not an identity: it can point to another drive when the list
// changes.
constexpr IntKey kDrvIdx{kSectionCDRip, "DrvIdx", 0};
// Zero stands for "no width stored"; FillDrives then fits the column to its contents.
constexpr IntKey kCol0Width{kSectionCDRip, "Col0Width", 0};
constexpr IntKey kCol1Width{kSectionCDRip, "Col1Width", 0};
constexpr int kSkinSet = 1;

// Repeats until no pair is left, since one pass is not enough for longer runs: "a///b" becomes
// "a//b" and then "a/b".
QString RipDoubledSlashesCollapsed(const QString& path)
{
    QString out = path;
    while (out.contains(QLatin1String("//"))) out.replace(QLatin1String("//"), QLatin1String("/"));
    return out;
}

// The new name the overwrite question's "No" asks for.
QString RipSaveChooser(const QString& start, const QString& suffix, const QString& filter)
{
    QFileDialog dialog(nullptr, QString(), start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(start);
    // An empty result tells the caller that the user cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return QDir::cleanPath(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath());
}

}  // namespace

// The order matters: the controls must exist before LoadSettings fills them, and CdAccessInit
// comes before FillDrives asks for the drives. The ripper's callbacks are in place before anything
// can start a rip.
CCDRip::CCDRip(QWidget* parent) : CFancyDialog(parent)
{
    setWindowTitle(QStringLiteral("CD Ripper"));
    UseSkinSet(kSkinSet);
    BuildControls();
    InitSkin();
    LoadSettings();
    CdAccessInit();
    m_ripper.m_chooseSaveName = RipSaveChooser;
    // SetStatus writes to the label directly, so this callback must be called on the GUI thread.
    m_ripper.m_onStatus = [this](const QString& text) { SetStatus(text); };
    // Queued, so the bar is set on the GUI thread even when the report comes from a worker. With
    // this window as context, reports still waiting are dropped when it is destroyed.
    m_ripper.m_onProgress = [this](int percent) {
        QMetaObject::invokeMethod(
            this, [this, percent] { m_progress->setValue(percent); }, Qt::QueuedConnection);
    };
    ConnectControls();
    FillDrives();
}

// Also covers a window destroyed without FinishClose, for instance by its parent. The worker has
// to end before the members go, since the ripper's callbacks hold a pointer to this window.
CCDRip::~CCDRip()
{
    m_ripper.RequestCancel();
    m_ripper.WaitForWorker();
    if (g_pCdRip == this) g_pCdRip = nullptr;
}

// Creates and arranges the controls without connecting them; ConnectControls does that once the
// settings are loaded.
void CCDRip::BuildControls()
{
    m_drive = new QComboBox(this);
    m_artist = new QLineEdit(this);
    m_diskTitle = new QLineEdit(this);
    m_tracks = new CColoredListCtrl(this);
    m_tracks->setColumnCount(2);
    m_tracks->setHeaderLabels({QStringLiteral(" Track Name    "), QStringLiteral("Time")});
    m_tracks->setRootIsDecorated(false);
    m_tracks->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tracks->setEditTriggers(QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::SelectedClicked);
    // The callback goes through TrackName, which reads the artist and title fields, so both are
    // created before this point.
    m_names = std::make_unique<CdRipTrackNames>(
        m_tracks, [this](int track, const QString& title) { return TrackName(track, title); });
    m_toWave = new QRadioButton(QStringLiteral("Rip Tracks to Wave files"), this);
    m_toMp3 = new QRadioButton(QStringLiteral("Rip Tracks to MP3 files"), this);
    m_format = new QButtonGroup(this);
    // The ids carry meaning: ConnectControls takes id 1 as MP3 and any other as wave.
    m_format->addButton(m_toWave, 0);
    m_format->addButton(m_toMp3, 1);
    m_useDiskNames =
        new QCheckBox(QStringLiteral("Use Artist/Disk Title for Directory name"), this);
    m_autoLookup = new QCheckBox(QStringLiteral("Auto Lookup"), this);
    m_oneFile = new QCheckBox(QStringLiteral("Rip Tracks To One File"), this);
    m_ripAll = new QCheckBox(QStringLiteral("Rip All Tracks"), this);
    m_status = new QLabel(this);
    m_totalTime = new QLabel(this);
    m_destination = new QLabel(this);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->hide();
    m_lookupButton = MakeButton(QStringLiteral("CDDB Lookup"));
    m_playButton = MakeButton(LoadStringId(kStringPlayTracks));
    m_mp3Button = MakeButton(QStringLiteral("MP3 setup"));
    m_browseButton = MakeButton(QStringLiteral("Browse..."));
    m_optionsButton = MakeButton(QStringLiteral("Rip Options"));
    m_resetButton = MakeButton(QStringLiteral("Reset Names"));
    m_ripButton = MakeButton(QStringLiteral("Rip Tracks"));
    m_closeButton = MakeButton(QStringLiteral("Close"));
    // Takes the progress bar and the Rip button, so both must have been created by now.
    m_run = std::make_unique<CdRipRunState>(m_progress, m_ripButton);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("CD Drive"), this), 0, 0);
    grid->addWidget(m_drive, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Artist"), this), 1, 0);
    grid->addWidget(m_artist, 1, 1);
    grid->addWidget(m_lookupButton, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Disk Title"), this), 2, 0);
    grid->addWidget(m_diskTitle, 2, 1);
    grid->addWidget(m_autoLookup, 2, 2);
    auto* options = new QVBoxLayout;
    // The list's type is spelled out because the pointers are of different widget classes and no
    // common type would be deduced.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_toWave, m_toMp3, m_oneFile, m_ripAll, m_useDiskNames,
                                         m_mp3Button, m_optionsButton, m_resetButton})
        options->addWidget(w);
    options->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_tracks, 1);
    middle->addLayout(options);
    auto* destination = new QHBoxLayout;
    destination->addWidget(m_destination, 1);
    destination->addWidget(m_browseButton);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_playButton);
    buttons->addStretch();
    buttons->addWidget(m_ripButton);
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(middle, 1);
    layout->addWidget(m_totalTime);
    layout->addLayout(destination);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    m_firstTimer = new QTimer(this);
    // Single shot: it triggers the first read of the disc, after which m_pollTimer takes over.
    m_firstTimer->setSingleShot(true);
    m_pollTimer = new QTimer(this);
}

void CCDRip::ConnectControls()
{
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // FillDrives can preselect a drive without reading its disc.
    connect(m_drive, &QComboBox::activated, this, [this] { ReadDisc(); });
    // Polling begins only after the first read has returned, so the two do not compete for the
    // drive.
    connect(m_firstTimer, &QTimer::timeout, this, [this] {
        ReadDisc();
        m_pollTimer->start(kPollTimerMs);
    });
    connect(m_pollTimer, &QTimer::timeout, this, [this] { PollDisc(); });
    connect(m_lookupButton, &QPushButton::clicked, this, [this] { CddbLookup(); });
    connect(m_autoLookup, &QCheckBox::clicked, this, [this](bool on) { OnAutoLookup(on); });
    connect(m_format, &QButtonGroup::idClicked, this, [this](int id) { OnFormatChosen(id == 1); });
    // Qt emits itemChanged for changes made by code as well as by the user, so OnLabelEdited must
    // cope with both.
    connect(m_tracks, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int column) { m_names->OnLabelEdited(item, column); });
    // Does the same as the Play button, so a double click during a command stops it.
    connect(m_tracks, &QTreeWidget::itemDoubleClicked, this, [this] { OnPlay(); });
    connect(m_playButton, &QPushButton::clicked, this, [this] { OnPlay(); });
    connect(m_resetButton, &QPushButton::clicked, this, [this] { OnResetNames(); });
    connect(m_browseButton, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_mp3Button, &QPushButton::clicked, this, [] {
        if (const auto& show = CurrentCdRipServices().showPreferences) show(kMp3SetupPage);
    });
    connect(m_optionsButton, &QPushButton::clicked, this, [] {
        if (const auto& show = CurrentCdRipServices().showPreferences) show(kRipOptionsPage);
    });
    connect(m_ripButton, &QPushButton::clicked, this, [this] { OnRip(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { OnClose(); });
}

// Rips go to the user's music folder until a folder is chosen (the home folder where the
// desktop names no music folder); never the folder the program was started from.
QString CCDRip::DefaultBasePath()
{
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return music.isEmpty() ? QDir::homePath() : music;
}

// Puts the stored settings into the controls. Artist and title are not stored: each new window
// starts with the default texts.
void CCDRip::LoadSettings()
{
    SetBasePath(kPath.ReadOr(DefaultBasePath()));
    m_bRipToMp3 = kRipToMp3.Read();
    (m_bRipToMp3 ? m_toMp3 : m_toWave)->setChecked(true);
    m_useDiskNames->setChecked(kUseDiskNames.Read());
    // One file goes with wave only, so a stored "on" is ignored and the box disabled when MP3 is
    // the format.
    m_oneFile->setChecked(!m_bRipToMp3 && kRipToOneFile.Read());
    m_oneFile->setEnabled(!m_bRipToMp3);
    m_ripAll->setChecked(kRipAllTracks.Read());
    // This is real text in the fields, not a hint: TrackName and PrepareFolder use it until the
    // user or a lookup replaces it.
    m_artist->setText(QStringLiteral("Artist"));
    m_diskTitle->setText(QStringLiteral("Disk Title"));
    const CdRipServices& services = CurrentCdRipServices();
    // Auto lookup belongs to the program's settings; when no settings service is set, it is on.
    m_autoLookup->setChecked(services.settings ? services.settings().autoLookup : true);
}

// Keeps the stored path and the label in step. The path comes out absolute and tidy:
// "/music//cd/../rips" becomes "/music/rips".
void CCDRip::SetBasePath(const QString& path)
{
    m_strBasePath = QDir::cleanPath(QDir(RipDoubledSlashesCollapsed(path)).absolutePath());
    m_destination->setText(m_strBasePath);
}

// Fills the list and, when there is a drive, starts the timer chain. Without one the timers are
// never started, so no disc is read or polled.
void CCDRip::FillDrives()
{
    m_drives = ListCdDrives();
    if (m_drives.empty()) {
        ShowMessageId(kStringNoCdDrives);
        // Without a drive there is nothing to play, look up or rip: the window says so.
        for (QWidget* w :
             std::initializer_list<QWidget*>{m_drive, m_playButton, m_lookupButton, m_ripButton})
            w->setEnabled(false);
        SetStatus(
            QStringLiteral("No CD drive was found: there is no disc to play, look up or rip."));
        return;
    }
    for (const CdDriveInfo& d : m_drives) m_drive->addItem(d.vendor + QLatin1Char(' ') + d.product);
    // The stored place may no longer exist: with 3 stored and two drives present, the last one,
    // index 1, is chosen.
    const int index = kDrvIdx.Read();
    m_drive->setCurrentIndex(index >= 0 && index < int(m_drives.size()) ? index
                                                                        : int(m_drives.size()) - 1);
    const int col0 = kCol0Width.Read();
    if (col0 > 0)
        m_tracks->setColumnWidth(0, col0);
    else
        m_tracks->resizeColumnToContents(0);
    m_tracks->resizeColumnToContents(1);
    SetStatus(LoadStringId(kStringReady));
    // The first read waits for the event loop, so the constructor returns before the disc is
    // opened.
    m_firstTimer->start(kFirstTimerMs);
}

// Relies on the combo box having the same order as m_drives. An empty list has the current index
// -1 and gives an empty string, which the commands take as "no drive" and return.
QString CCDRip::DriveSource() const
{
    const int index = m_drive->currentIndex();
    return index >= 0 && index < int(m_drives.size()) ? m_drives[size_t(index)].source : QString();
}

// Repaints at once, because callers often go on with work that keeps the event loop from painting
// the new text.
void CCDRip::SetStatus(const QString& text)
{
    m_status->setText(text);
    m_status->repaint();
}

// Reads artist and title from the fields at the moment of the call, so names formed earlier do not
// follow a later edit by themselves.
QString CCDRip::TrackName(int track, const QString& title) const
{
    const CdRipServices& services = CurrentCdRipServices();
    TrackNaming naming;
    naming.nameTemplate =
        services.settings ? services.settings().nameTemplate : QStringLiteral("<Track> <Title>");
    naming.trackNumber = track;
    naming.title = title;
    naming.artist = m_artist->text();
    naming.album = m_diskTitle->text();
    return ExpandTrackNameTemplate(naming);
}

// Rebuilds the track list from the disc. The old rows go first, so a drive that will not open or a
// disc without contents leaves the list empty. Each outcome records m_bDiscPresent, from which
// PollDisc tells whether a disc has since come or gone.
void CCDRip::ReadDisc()
{
    // Never while a command runs: its loop reads the rows this would rebuild.
    if (m_run->Running() || m_ripper.IsRipping()) return;
    const QString source = DriveSource();
    if (source.isEmpty()) return;
    m_names->Clear();
    m_bHandleOpen = true;
    std::unique_ptr<CCdHandle> handle = CCdHandle::Open(source);
    CdToc toc;
    if (!handle) {
        m_bHandleOpen = false;
        SetStatus(LoadStringId(kStringCannotOpenCdDrive));
        m_bDiscPresent = false;
        return;
    }
    const bool read = handle->ReadToc(toc);
    // Released before the end because CddbLookup, called below, opens the drive itself.
    handle.reset();
    m_bHandleOpen = false;
    if (!read) {
        SetStatus(LoadStringId(kStringNoToc));
        m_totalTime->clear();
        m_bDiscPresent = false;
        return;
    }
    m_bDiscPresent = true;
    m_toc = toc;
    m_ripper.m_nTrackCount = toc.lastTrack;
    m_names->Fill(toc);
    // Whole seconds, with the remainder of the division dropped. They are shown as minutes and
    // seconds without hours: 3725 seconds reads 62:05.
    const int total = (toc.LeadOut() + kCddbLsnOffset) / kCdFramesPerSecond;
    m_totalTime->setText(QString::asprintf("%s %d:%02d", qPrintable(LoadStringId(kStringTotalTime)),
                                           total / 60, total % 60));
    SetStatus(LoadStringId(kStringReady));
    // Comes last, since the lookup puts its titles on the rows that Fill has just made.
    if (m_autoLookup->isChecked()) CddbLookup();
}

// Acts only on a change: a disc that appears is read, one that disappears is reported once, and an
// unchanged state does nothing visible. It keeps off the drive while a command runs or a handle is
// open.
void CCDRip::PollDisc()
{
    if (m_run->Running() || m_ripper.IsRipping() || m_bHandleOpen) return;
    const QString source = DriveSource();
    if (source.isEmpty()) return;
    CdToc toc;
    bool present = false;
    // The handle lives only as long as this if statement, so the drive is closed again before
    // ReadDisc opens it below.
    if (std::unique_ptr<CCdHandle> handle = CCdHandle::Open(source))
        present = handle->ReadToc(toc) && toc.lastTrack > 0;
    m_ripper.m_nTrackCount = present ? toc.lastTrack : 0;
    if (!m_bDiscPresent && present) {
        ReadDisc();  // looks the disc up itself when auto lookup is on
    } else if (m_bDiscPresent && !present) {
        m_bDiscPresent = false;
        SetStatus(LoadStringId(kStringCannotOpenCdDrive));
    }
}

void CCDRip::OnResetNames()
{
    m_names->ResetNames();
}

// Either choice clears the one-file box, even a click on the format already set; it can be ticked
// again only for wave files.
void CCDRip::OnFormatChosen(bool mp3)
{
    m_bRipToMp3 = mp3;
    m_oneFile->setChecked(false);
    m_oneFile->setEnabled(!mp3);
}

// Stores the choice at once, then looks up the present disc without waiting for the next one.
void CCDRip::OnAutoLookup(bool on)
{
    if (const auto& store = CurrentCdRipServices().setAutoLookup) store(on);
    if (on) CddbLookup();
}

// The chosen folder is written straight away and not only on closing. Cancelling the dialog
// changes nothing.
void CCDRip::OnBrowse()
{
    CDirDialog dialog(m_strBasePath, QString(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    SetBasePath(dialog.GetPath());
    kPath.Write(m_strBasePath);
    update();
}

// The event is refused so that Qt does not close the window itself; OnClose decides whether it can
// go now or must wait for a running command.
void CCDRip::closeEvent(QCloseEvent* event)
{
    event->ignore();
    OnClose();
}

// Qt's dialogs call this for the Escape key, which thus takes the same route as the Close button.
void CCDRip::reject()
{
    OnClose();
}

void CCDRip::OnClose()
{
    // The window lives on for a moment after FinishClose, so a second request can still arrive and
    // must do nothing.
    if (m_bClosed) return;
    if (m_run->Running()) {
        // The running command's loop ends the close once it has returned.
        m_run->SetClosePending();
        // Both are asked because either a rip or play or a lookup may be running;
        // CdRipCddbQuery::Cancel does nothing when no query runs.
        m_ripper.RequestCancel();
        m_cddb.Cancel();
        return;
    }
    FinishClose();
}

// Runs directly from OnClose when idle, otherwise from the command that was running, after it has
// left its loop. The worker is waited for and the timers are stopped before the settings are
// written, so nothing reads the disc or reports to a closing window.
void CCDRip::FinishClose()
{
    m_bClosed = true;
    m_ripper.RequestCancel();
    m_ripper.WaitForWorker();
    m_firstTimer->stop();
    m_pollTimer->stop();
    kDrvIdx.Write(m_drive->currentIndex());
    kPath.Write(m_strBasePath);
    kRipToMp3.Write(m_bRipToMp3);
    kCol0Width.Write(m_tracks->columnWidth(0));
    kCol1Width.Write(m_tracks->columnWidth(1));
    kUseDiskNames.Write(m_useDiskNames->isChecked());
    kRipAllTracks.Write(m_ripAll->isChecked());
    kRipToOneFile.Write(m_oneFile->isChecked());
    if (const auto& store = CurrentCdRipServices().setAutoLookup) store(m_autoLookup->isChecked());
    m_names->ForgetCddbTitles();
    hide();
    if (g_pCdRip == this) g_pCdRip = nullptr;
    // The deletion waits for the event loop, so the command that called this can still use the
    // members while it returns.
    deleteLater();
}

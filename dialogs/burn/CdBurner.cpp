// dialogs/burn/CdBurner.cpp — the audio CD burner window: controls, the drive list, the track
// rows and their totals, playlists, preview and closing.
#include "CdBurner.h"

#include "BurnTargets.h"
#include "BurnWindowLink.h"
#include "CDBurnPref.h"
#include "discs/burn/BurnerServices.h"
#include "discs/burn/CueBinImage.h"
#include "discs/burn/EzProject.h"
#include "discs/burn/LibburnRecorder.h"
#include "engine/PathHelpers.h"
#include "engine/RunGlobals.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveIO.h"
#include "library/TrackNames.h"
#include "library/XmlPlayList.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

CCdBurner* g_pCdBurner = nullptr;

CEzProject& TheBurnProject()
{
    static CEzProject project;
    return project;
}

namespace {
constexpr int kFramesRole = Qt::UserRole + 1;  // a row's length in CD frames
constexpr int kRefreshMs = 1500;               // timer 94

QString CdBurnerSecondsText(double seconds)
{
    const int total = int(seconds);
    return QString::asprintf("%d:%02d", total / 60, total % 60);
}
}  // namespace

CCdBurner::CCdBurner(QWidget* parent, IDiscRecorderLayer* layer)
    : CBurnerWindow(parent, {kStringNoCdRecorderChooseImage, kStringChooseCdTarget,
                             QStringLiteral("CD image (*.bin);;All files (*)"),
                             QStringLiteral(".bin"), kCueBinAddressPrefix}),
      m_ownLayer(layer ? nullptr : std::make_unique<LibburnRecorderLayer>()),
      m_imageLayer(std::make_unique<CueBinImageLayer>(layer ? *layer : *m_ownLayer)),
      m_layer(*m_imageLayer)
{
    setWindowTitle(LoadStringId(kStringCdBurnerTitle));
    BuildControls();
    UseSkinSet(1, true);
    InitSkin();
    StartDriveScan(m_layer, BurnerServices().Settings().interfaceType);
}

CCdBurner::~CCdBurner()
{
    StopScanAndBurn();
    if (g_pCdBurner == this) g_pCdBurner = nullptr;
}

void CCdBurner::BuildControls()
{
    m_list = new CDrgListCtrl(this);
    m_list->SetDropSink(&m_dropSink);
    m_list->setObjectName(QStringLiteral("id1014"));
    m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Length"),
                             QStringLiteral("Date"), QStringLiteral("Full Path"),
                             QStringLiteral("Artist")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setColumnHidden(kArtist, true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    QComboBox* driveCombo = MakeDriveCombo();
    m_spaceBar = new QProgressBar(this);
    m_spaceBar->setRange(0, 1000);
    m_spaceBar->setTextVisible(false);
    m_totalText = new QLabel(this);
    QLabel* discText = MakeDiscText();
    QPushButton* burn = MakeBurnButton(QStringLiteral("Burn CD"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    m_playButton = MakeButton(LoadStringId(kStringPreview));
    auto* remove = MakeButton(QStringLiteral("Remove Track"));
    auto* add = MakeButton(QStringLiteral("Add Tracks"));
    auto* playlist = MakeButton(QStringLiteral("Open Playlist"));
    auto* options = MakeButton(QStringLiteral("Burn Options"));
    burn->setObjectName(QStringLiteral("id1"));
    close->setObjectName(QStringLiteral("id2"));

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, playlist, remove, m_playButton, options}) buttons->addWidget(b);
    auto* drive = new QHBoxLayout;
    drive->addWidget(new QLabel(LoadStringId(kStringCdWritersLabel), this));
    drive->addWidget(driveCombo, 1);
    auto* space = new QHBoxLayout;
    space->addWidget(new QLabel(LoadStringId(kStringSpaceUsedLabel), this));
    space->addWidget(m_spaceBar, 1);
    space->addWidget(m_totalText);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(discText, 1);
    bottom->addWidget(burn);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    layout->addLayout(drive);
    layout->addLayout(space);
    layout->addLayout(bottom);
    resize(640, 420);

    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(kRefreshMs);

    connect(burn, &QPushButton::clicked, this, [this] { OnBurn(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_playButton, &QPushButton::clicked, this, [this] { OnPlayTrack(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(add, &QPushButton::clicked, this, [this] { OnAddTracks(); });
    connect(playlist, &QPushButton::clicked, this, [this] { OnOpenPlaylist(); });
    connect(options, &QPushButton::clicked, this, [this] { OnBurnOptions(); });
    connect(driveCombo, &QComboBox::activated, this, [this](int row) { OnTargetChosen(row); });
    connect(m_refreshTimer, &QTimer::timeout, this, [this] { OnTimer(); });
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this, [this] { RebuildProject(); });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Preview Track"), this, [this] { OnPlayTrack(); });
        menu.addAction(QStringLiteral("Remove Selected Tracks"), this, [this] { OnRemove(); });
        menu.addSeparator();
        menu.addAction(QStringLiteral("Select All Tracks"), this, [this] { OnSelectAll(); });
        menu.exec(m_list->viewport()->mapToGlobal(at));
    });
}

void CCdBurner::OnDriveListReady(std::vector<CDDVDINFO>* drives)
{
    TakeDriveList(drives, 0);
    RefreshDiscInfo();
    UpdateBurnButton();
    m_refreshTimer->start();
}

void CCdBurner::OnTargetChosen(int row)
{
    if (!ChooseTarget(row, BurnerServices().Settings().lastPath)) return;
    RefreshDiscInfo();
    UpdateBurnButton();
}

void CCdBurner::RefreshDiscInfo()
{
    if (QueryChosenDrive()) {
        const CDDVDINFO& drive = Drive();
        if (drive.isImageFile) {  // no disc: the window says where the image goes
            m_capacityFrames = (drive.usedSpace + drive.freeSpace) / 2352;
            SetDiscText(
                LoadStringId(kStringCdImageTarget).arg(ImageFilePathOf(drive.address.name)));
        } else if (drive.mediaCode == 14) {
            SetDiscText(LoadStringId(kStringNoDisc));
            m_capacityFrames = 0;
        } else {
            m_capacityFrames = (drive.usedSpace + drive.freeSpace) / 2352;
            SetDiscText(drive.volumeLabel.isEmpty()
                            ? QStringLiteral("%1, %2").arg(drive.mediaName, drive.capacityText)
                            : QStringLiteral("%1, %2, %3")
                                  .arg(drive.mediaName, drive.capacityText, drive.volumeLabel));
        }
    }
    UpdateTotals();
}

void CCdBurner::UpdateTotals()
{
    m_spaceBar->setValue(SpaceBarPosition());
    m_totalText->setText(TotalTimeText());
}

int CCdBurner::SpaceBarPosition() const
{
    if (m_capacityFrames <= 0) return 0;
    return int(std::min<int64_t>(m_totalFrames * 1000 / m_capacityFrames, 1000));
}

QString CCdBurner::TotalTimeText() const
{
    const double ms = double(uint32_t(m_totalFrames * 2352)) / 176.4;
    const int minutes = int(ms / 60000.0);
    return QString::asprintf("%02d:%06.3f", minutes, std::fmod(ms, 60000.0) / 1000.0);
}

void CCdBurner::OnTimer()
{
    if (CWaveIO::Transport().IsPlayingOrRecording()) return;
    m_playButton->setText(LoadStringId(kStringPreview));
    if (!IsBurning() && !m_converting) RefreshDiscInfo();
}

int64_t CCdBurner::FramesOfSeconds(double seconds)
{
    const int64_t bytes = int64_t(seconds * 176400.0);
    return (bytes + 2351) / 2352;
}

bool CCdBurner::AddTrackFile(const QString& path, const QString& title, const QString& artist)
{
    if (RowCount() >= kMaxTracks) return false;
    const QString clean = AbsoluteFilePath(path);
    if (!QFileInfo(clean).isFile()) return false;
    return InsertTrackRow(clean, RowCount(), title, artist);
}

bool CCdBurner::InsertTrackRow(const QString& path, int row, const QString& title,
                               const QString& artist)
{
    uint32_t bytes = 0;
    int channels = 0, rate = 0;
    double seconds = 0;
    if (wavefile::GetFileInfo(path, bytes, channels, rate, nullptr, nullptr, true, &seconds,
                              nullptr) != 0)
        return false;
    const int64_t frames = FramesOfSeconds(seconds);
    m_totalFrames += frames;
    auto* item = new QTreeWidgetItem;
    item->setText(kName, title.trimmed().isEmpty() ? TrackNamesOf(path).title : title.trimmed());
    item->setText(kLength, CdBurnerSecondsText(seconds));
    item->setText(kDate, QFileInfo(path).lastModified().toString(Qt::TextDate));
    item->setText(kPath, path);
    item->setText(kArtist, artist);
    item->setData(kName, kFramesRole, qlonglong(frames));
    item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
    for (int c = kLength; c <= kArtist; ++c) item->setTextAlignment(c, Qt::AlignRight);
    m_list->insertTopLevelItem(row, item);
    for (int c = kLength; c <= kDate; ++c) m_list->resizeColumnToContents(c);  // shown whole
    UpdateTotals();
    return true;
}

void CCdBurner::AddLibraryTracks(const std::vector<LibraryTrack>& tracks)
{
    int processed = 0;
    for (const LibraryTrack& t : tracks) {
        if (++processed > kMaxTracks) break;
        AddTrackFile(t.path, t.title, t.artist);
        SetCdText(t.artist, t.album);
    }
}

void CCdBurner::SetCdText(const QString& performer, const QString& title)
{
    m_cdTextPerformer = performer;
    m_cdTextTitle = title;
}

int CCdBurner::RowCount() const
{
    return m_list->topLevelItemCount();
}

QString CCdBurner::RowText(int row, int column) const
{
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    return item ? item->text(column) : QString();
}

void CCdBurner::OnRemove()
{
    // Frames are kept per row: a row whose file has gone is removed all the same.
    for (QTreeWidgetItem* item : m_list->selectedItems()) {
        m_totalFrames -= item->data(kName, kFramesRole).toLongLong();
        delete item;
    }
    UpdateTotals();
    RebuildProject();
}

void CCdBurner::OnSelectAll()
{
    m_list->selectAll();
}

void CCdBurner::MoveRow(int from, int to)
{
    if (from < 0 || from >= RowCount() || to < 0 || to > RowCount() || from == to) return;
    QTreeWidgetItem* item = m_list->takeTopLevelItem(from);
    m_list->insertTopLevelItem(from < to ? to - 1 : to, item);
    RebuildProject();
}

void CCdBurner::RebuildProject()
{
    CEzProject& project = TheBurnProject();
    project.Clear();
    for (int row = 0; row < RowCount(); ++row) project.AddFile(RowText(row, kPath));
    project.Save(m_projectPath);
}

void CCdBurner::OnPlayTrack()
{
    CWaveIO& transport = CWaveIO::Transport();
    if (transport.IsPlayingOrRecording()) {
        m_playButton->setText(LoadStringId(kStringPreview));
        transport.Stop();
        return;
    }
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) return;
    m_playButton->setText(LoadStringId(kStringStop));
    transport.ReleasePlayBuffer();
    if (transport.PlayFile(selected.first()->text(kPath), 0, 0, this, false, 0) !=
        TransportResult::Done)
        m_playButton->setText(LoadStringId(kStringPreview));
}

void CCdBurner::OnBurnOptions()
{
    if (!HasTarget()) return;
    CCDBurnPref pref(ChosenDriveRecord(), this);
    pref.exec();
}

void CCdBurner::OnAddTracks()
{
    BurnSettings settings = BurnerServices().Settings();
    const QStringList files = QFileDialog::getOpenFileNames(
        this, QString(), settings.lastPath,
        QStringLiteral("Wave File (*.wav);;MP3 audio (*.mp3);;AIFF Files (*.aif *.aiff);;All "
                       "files (*)"));
    if (files.isEmpty()) return;
    settings.lastPath = AbsoluteFilePath(files.first());
    BurnerServices().StoreSettings(settings);
    for (const QString& f : files) AddTrackFile(f, QString(), QString());
}

void CCdBurner::OnOpenPlaylist()
{
    const QString start = JoinPath(BurnerServices().LibraryRoot(), QStringLiteral("OVPlayLists"));
    const QString path = QFileDialog::getOpenFileName(
        this, LoadStringId(kStringImportPlaylistTitle), start,
        QStringLiteral("ZA7 Playlist (*.xml);;DU6 Playlist (*.wls);;MP3 Playlist (*.m3u)"));
    if (!path.isEmpty()) OpenPlaylistFile(AbsoluteFilePath(path));
}

bool CCdBurner::OpenPlaylistFile(const QString& path)
{
    const QString ext = FileExtensionOf(path).toLower();
    if (ext == QLatin1String("xml")) return LoadXmlPlaylist(path);
    if (ext == QLatin1String("wls") || ext == QLatin1String("m3u") || ext == QLatin1String("m3u8"))
        return LoadListFile(path);
    return false;
}

// Wave lists and M3U lists go through the library's readers, as everywhere else: a relative
// entry is taken from the list's folder; what they cannot read they say.
bool CCdBurner::LoadListFile(const QString& path)
{
    CXMLPlayList list;
    if (list.Import(path) == 0) return false;
    if (list.Entries().isEmpty() && !QFileInfo::exists(path)) return true;
    SetCdText(FileTitleOf(path), FileTitleOf(path));
    for (const QString& entry : list.Entries()) AddTrackFile(entry, QString(), m_cdTextPerformer);
    return true;
}

bool CCdBurner::LoadXmlPlaylist(const QString& path)
{
    CXMLPlayList playlist;
    playlist.SetLibraryFolder(BurnerServices().LibraryRoot());
    QString name = path;
    if (FileExtensionOf(name).toLower() == QLatin1String("xml")) name = StripExtension(name);
    if (!playlist.LoadFile(path) && !playlist.LoadByName(FileTitleOf(name))) return false;
    SetCdText(FileTitleOf(name), FileTitleOf(name));
    for (const QString& entry : playlist.Entries())
        AddTrackFile(entry, QString(), m_cdTextPerformer);
    return true;
}

void CCdBurner::PrepareClose()
{
    g_bAbort = 1;
    if (CWaveIO::Transport().IsPlayingOrRecording()) CWaveIO::Transport().Stop();
    BurnerServices().CloseProgressDlg();
    m_refreshTimer->stop();
}

// dialogs/batch/BatchEdit.cpp — the batch editor window.
#include "BatchEdit.h"

#include "BatchOperations.h"
#include "dialogs/chain/FilterGraph.h"
#include "dialogs/filter/FilterDialog.h"
#include "dialogs/filter/FilterDialogFactory.h"
#include "engine/RunGlobals.h"
#include "engine/SettingKeys.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveIO.h"
#include "filters/framework/FilterFactory.h"
#include "filters/framework/MemoryPresetList.h"
#include "filters/framework/OvFilter.h"
#include "library/TuneDbSettings.h"
#include "library/XmlPlayList.h"
#include "platform/controls/DecimalSpinBox.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/riff/AbsolutePath.h"
#include "platform/riff/RegularFile.h"
#include "platform/ui/TitleBarWidth.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

// Lets the user choose an operation, a preset, a time range and a list of files, and runs the
// operation over them. The window's controls hold the set-up: Settings and Destination take a
// snapshot of it, ShowSettings puts a loaded one back, and OnRunBatch passes the snapshot to
// RunOperation, which picks the matching CBatchRun call. At most one operation filter is held in
// m_filter, and it is released before another is opened. Because events are handled during a run,
// m_running turns a second Run or a Close into a request to stop.
CBatchEdit* g_pBatchEdit = nullptr;

namespace {

// Each operation item carries its filter type under this role, because the row number says nothing
// about the type.
constexpr int kEditTypeRole = Qt::UserRole + 1;
// What the window was last left with; the destination folder's default is the home folder.
constexpr const char* kEditSection = "BatchEdit";
constexpr BoolKey kUseDestDir{kEditSection, "UseDestDir", false};
constexpr StringKey kDestDir{kEditSection, "DestDir"};
constexpr BoolKey kOverwrite{kEditSection, "Overwrite", false};
// The largest batch file or wave list read (a set-up is a few kilobytes; a list of many thousand
// paths stays far below it).
constexpr qint64 kMaxBatchFileBytes = qint64(64) << 20;

QDoubleSpinBox* EditSeconds(QWidget* parent, double value)
{
    auto* box = new CDecimalSpinBox(parent);
    // The box itself enforces the limits, so code reading its value needs no check of its own.
    box->setRange(0.0, 32000.0);  // the range every seconds value must lie in
    box->setDecimals(3);
    box->setValue(value);
    return box;
}

// Replaces the combo's entries with the presets of the given store and selects the first. With no
// presets the index is -1, which also leaves the edit text empty.
void EditFillPresets(QComboBox* combo, CSaveParms& store)
{
    MemoryPresetList presets;
    store.FillPresetCombo(presets);
    combo->clear();
    combo->addItems(presets.Names());
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

}  // namespace

CBatchEdit::CBatchEdit(QWidget* parent) : CFancyDialog(parent)
{
    setWindowTitle(QStringLiteral("Batch Editor"));
}

CBatchEdit::~CBatchEdit()
{
    // The audition is stopped while the window's members still exist.
    StopAudition();
    // The pointer is cleared only if it still names this window, so that a newer one that has
    // registered itself stays reachable.
    if (g_pBatchEdit == this) g_pBatchEdit = nullptr;
}

// The controls must exist before the stored values are put into them, and the global pointer is
// set last, so that whoever finds the window through it finds it filled in.
bool CBatchEdit::InitDialog()
{
    UseSkinSet(1);
    BuildControls();
    InitSkin();
    m_useFolder->setChecked(kUseDestDir.Read());
    m_folder->setText(kDestDir.ReadOr(QDir::homePath()));
    m_overwrite->setChecked(kOverwrite.Read());
    // Needed although the check box is connected to the edit: setChecked(false) on a box that is
    // already unchecked emits no toggled signal, and the edit would stay enabled.
    m_folder->setEnabled(m_useFolder->isChecked());
    // Checking a radio button from code does not emit idClicked, so the seconds boxes have to be
    // brought in line by hand.
    OnRangeChanged();
    g_pBatchEdit = this;
    return true;
}

void CBatchEdit::BuildControls()
{
    // Made in the order the keyboard's focus goes through them.
    BuildLists();
    QGridLayout* range = BuildRangeControls();
    BuildDestinationControls();
    const Buttons buttons = BuildButtons();
    m_position = new QLineEdit(this);
    m_position->setReadOnly(true);
    m_position->setAlignment(Qt::AlignCenter);
    m_auditionTimer = new QTimer(this);

    auto* layout = new QHBoxLayout(this);
    // The columns share the width one to two, the file list taking the larger part.
    layout->addLayout(OperationColumn(range), 1);
    layout->addLayout(FileColumn(buttons), 2);
    // The connections come last because they need every control, including the audition button and
    // timer, to exist.
    ConnectLists();
    ConnectBatchButtons(buttons);
    ConnectFileButtons(buttons);
}

void CBatchEdit::BuildLists()
{
    m_operations = new QListWidget(this);
    for (const FILTERTYPEINFO& row : BatchOperationTypes()) {
        auto* item = new QListWidgetItem(QString::fromLatin1(row.name), m_operations);
        item->setData(kEditTypeRole, row.type);
    }
    m_files = new QListWidget(this);
    m_preset = new QComboBox(this);
    // Editable, so that preset text from a batch file can be shown even if the list has no such
    // entry.
    m_preset->setEditable(true);
}

QGridLayout* CBatchEdit::BuildRangeControls()
{
    m_range = new QButtonGroup(this);
    auto* rangeBox = new QGridLayout;
    const char* const labels[] = {"&Entire File", "Las&t ", "&First", "Ra&nge"};
    // The button ids are the range modes: 0 entire file, 1 last, 2 first, 3 from-to.
    // OnRangeChanged and BatchSettings use the same numbers, so the labels cannot be reordered on
    // their own.
    for (int mode = 0; mode < 4; ++mode) {
        auto* button = new QRadioButton(QString::fromUtf8(labels[mode]), this);
        m_range->addButton(button, mode);
        rangeBox->addWidget(button, mode, 0);
    }
    m_range->button(0)->setChecked(true);
    m_last = EditSeconds(this, 3.0);
    m_first = EditSeconds(this, 3.0);
    m_from = EditSeconds(this, 0.0);
    m_to = EditSeconds(this, 999.0);
    rangeBox->addWidget(m_last, 1, 1);
    rangeBox->addWidget(m_first, 2, 1);
    // The from-to mode needs two boxes, hence the third grid column in its row.
    rangeBox->addWidget(m_from, 3, 1);
    rangeBox->addWidget(m_to, 3, 2);
    return rangeBox;
}

void CBatchEdit::BuildDestinationControls()
{
    m_useFolder = new QCheckBox(QStringLiteral("&Use Destination Directory:"), this);
    m_folder = new QLineEdit(this);
    m_overwrite = new QCheckBox(QStringLiteral("&Overwrite existing files"), this);
}

CBatchEdit::Buttons CBatchEdit::BuildButtons()
{
    // These buttons are needed only while the window is being laid out and connected, so they
    // travel in a struct; the audition button is kept as a member.
    Buttons b;
    b.run = MakeButton(QStringLiteral("&Run Batch"));
    b.save = MakeButton(QStringLiteral("&Save Batch"));
    b.load = MakeButton(QStringLiteral("&Load Batch"));
    b.add = MakeButton(QStringLiteral("&Add Files"));
    b.remove = MakeButton(QStringLiteral("&Delete File"));
    b.removeAll = MakeButton(QStringLiteral("Re&move All"));
    b.browse = MakeButton(QStringLiteral("&Browse"));
    b.up = MakeButton(QStringLiteral("U&p"));
    b.down = MakeButton(QStringLiteral("Do&wn"));
    b.close = MakeButton(QStringLiteral("&Close"));
    m_auditionButton = MakeButton(LoadStringId(kStringAudition));  // "Audition"
    return b;
}

QVBoxLayout* CBatchEdit::OperationColumn(QGridLayout* range)
{
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Choose Filter you want to run"), this));
    left->addWidget(m_operations, 1);
    left->addWidget(new QLabel(QStringLiteral("Select Filter Preset"), this));
    left->addWidget(m_preset);
    left->addWidget(new QLabel(QStringLiteral("Select File Range"), this));
    left->addLayout(range);
    return left;
}

QVBoxLayout* CBatchEdit::FileColumn(const Buttons& b)
{
    auto* fileButtons = new QHBoxLayout;
    for (QPushButton* button : {b.add, b.remove, b.removeAll, b.up, b.down})
        fileButtons->addWidget(button);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_useFolder);
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(b.browse);
    auto* runRow = new QHBoxLayout;
    for (QPushButton* button : {b.run, b.save, b.load, b.close}) runRow->addWidget(button);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Files to run this filter on:"), this));
    right->addWidget(m_files, 1);
    right->addLayout(fileButtons);
    auto* auditionRow = new QHBoxLayout;
    auditionRow->addWidget(m_auditionButton);
    auditionRow->addWidget(m_position, 1);
    right->addLayout(auditionRow);
    right->addLayout(folderRow);
    right->addWidget(m_overwrite);
    right->addLayout(runRow);
    return right;
}

void CBatchEdit::ConnectLists()
{
    // Only a click refills the preset combo. ShowSettings selects an item from code, which emits
    // no itemClicked, and so the preset text it loads is not overwritten.
    connect(m_operations, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { SelectOperation(item->data(kEditTypeRole).toInt()); });
    connect(m_operations, &QListWidget::itemDoubleClicked, this, [this] { OnOperationSettings(); });
    connect(m_range, &QButtonGroup::idClicked, this, [this] { OnRangeChanged(); });
    // toggled also reports changes made by code, so the edit follows the box in both cases.
    connect(m_useFolder, &QCheckBox::toggled, m_folder, &QWidget::setEnabled);
    connect(m_auditionButton, &QPushButton::clicked, this, [this] { OnAudition(); });
    connect(m_auditionTimer, &QTimer::timeout, this, [this] { OnAuditionTick(); });
}

void CBatchEdit::ConnectBatchButtons(const Buttons& b)
{
    connect(b.run, &QPushButton::clicked, this, [this] { OnRunBatch(); });
    connect(b.save, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getSaveFileName(this, QStringLiteral("Save Batch"), "untitled.fbt",
                                         QStringLiteral("Filter Batch (*.fbt)"));
        // The path is empty when the dialog was cancelled.
        if (!path.isEmpty()) SaveBatchTo(QFileInfo(path).absoluteFilePath());
    });
    connect(b.load, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, QStringLiteral("Load Batch"), QString(),
            QStringLiteral("Filter Batch (*.fbt);;Wave Playlist (*.wls);;XML Playlist (*.xml);;All "
                           "files (*)"));
        if (!path.isEmpty()) LoadBatchFrom(QFileInfo(path).absoluteFilePath());
    });
    connect(b.close, &QPushButton::clicked, this, [this] { close(); });
}

void CBatchEdit::ConnectFileButtons(const Buttons& b)
{
    connect(b.add, &QPushButton::clicked, this, [this] {
        AddFiles(QFileDialog::getOpenFileNames(
            this, QStringLiteral("Add Files"), QString(),
            QStringLiteral(
                "Wave File (*.wav);;MP3 audio (*.mp3);;AIFF Files (*.aif *.aiff);;All files (*)")));
    });
    connect(b.remove, &QPushButton::clicked, this, [this] { DeleteSelectedFile(); });
    connect(b.removeAll, &QPushButton::clicked, this, [this] { RemoveAllFiles(); });
    connect(b.up, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(b.down, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(b.browse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(
            this, QStringLiteral("Choose a Destination directory"), m_folder->text());
        if (!folder.isEmpty()) m_folder->setText(AbsoluteCleanPath(folder));
    });
}

void CBatchEdit::OnRangeChanged()
{
    // Mode 0, and -1 when no button is checked, match none of the comparisons, so all four boxes
    // are then disabled.
    const int mode = m_range->checkedId();
    m_last->setEnabled(mode == 1);
    m_first->setEnabled(mode == 2);
    m_from->setEnabled(mode == 3);
    m_to->setEnabled(mode == 3);
}

BatchSettings CBatchEdit::Settings() const
{
    BatchSettings s;
    QListWidgetItem* item = m_operations->currentItem();
    // Type -1 stands for no chosen operation; OnRunBatch refuses to start with it.
    s.type = item ? item->data(kEditTypeRole).toInt() : -1;
    // checkedId is -1 with no button checked; that is taken as mode 0, the entire file.
    s.rangeMode = std::max(m_range->checkedId(), 0);
    s.firstSeconds = m_first->value();
    s.lastSeconds = m_last->value();
    s.fromSeconds = m_from->value();
    s.toSeconds = m_to->value();
    s.preset = m_preset->currentText();
    for (int i = 0; i < m_files->count(); ++i) s.files << m_files->item(i)->text();
    return s;
}

void CBatchEdit::ShowSettings(const BatchSettings& s)
{
    // Clearing the selection first means that a type missing from the list leaves no operation
    // chosen, rather than the previous one.
    m_operations->setCurrentItem(nullptr);
    for (int i = 0; i < m_operations->count(); ++i) {
        if (m_operations->item(i)->data(kEditTypeRole).toInt() != s.type) continue;
        m_operations->setCurrentRow(i);
        m_operations->scrollToItem(m_operations->item(i));
        break;
    }
    // button() returns null for a mode without a button; the current choice then stays.
    if (QAbstractButton* button = m_range->button(s.rangeMode)) button->setChecked(true);
    m_first->setValue(s.firstSeconds);
    m_last->setValue(s.lastSeconds);
    m_from->setValue(s.fromSeconds);
    m_to->setValue(s.toSeconds);
    m_preset->setEditText(s.preset);  // the combo is not refilled
    m_files->clear();
    m_files->addItems(s.files);
    // The radio button was checked from code, so the seconds boxes are enabled for the new mode
    // here.
    OnRangeChanged();
}

BatchDestination CBatchEdit::Destination() const
{
    return {m_useFolder->isChecked(), m_folder->text(), m_overwrite->isChecked()};
}

void CBatchEdit::SelectOperation(int type)
{
    for (int i = 0; i < m_operations->count(); ++i)
        if (m_operations->item(i)->data(kEditTypeRole).toInt() == type)
            m_operations->setCurrentRow(i);
    // A second click on the same operation must not refill the combo, or it would discard the
    // preset the user has chosen or typed. The comparison is with the last type handled here, not
    // with the item currently selected.
    if (type == m_lastClickedType) return;
    m_lastClickedType = type;
    switch (type) {
        case FilterType::kMultiFilter: {
            // The multi-filter's presets are listed through a bare CSaveParms under its name, so
            // no filter has to be built for it.
            CSaveParms lister;
            lister.SetParmsName(QStringLiteral("Multifilter"));
            EditFillPresets(m_preset, lister);
            return;
        }
        case FilterType::kConvertMp3ToWave:
        case FilterType::kConvertAiffToWave:
        case FilterType::kConvertWaveToAiff:
            return;  // the combo keeps what it held
        case FilterType::kConvertWaveToMp3:
            m_preset->clear();
            m_preset->addItems(BatchBitRateEntries());
            // The entry's position matters as well as its text, since RunOperation looks up the
            // bit rate by the combo's index.
            m_preset->setCurrentIndex(kBatchDefaultBitRateEntry);
            return;
        case FilterType::kConcatenate:
            m_preset->clear();
            return;
        case FilterType::kChangeFormat:
            m_preset->clear();
            m_preset->addItems(BatchFormatEntries());
            m_preset->setCurrentIndex(kBatchDefaultFormatEntry);
            return;
        case FilterType::kAutoLevel:
            m_preset->clear();
            m_preset->addItem(QStringLiteral("No Presets Available"));
            // With index -1 the notice is only in the drop-down list and the edit text is empty,
            // so it is not taken as a preset name.
            m_preset->setCurrentIndex(-1);
            return;
        case FilterType::kEzForensics:
            m_preset->clear();
            m_preset->addItem(QStringLiteral("Double Click EzForensics Filter to select preset"));
            m_preset->setCurrentIndex(0);
            return;
        default:
            break;
    }
    COvFilter* made = nullptr;
    const FilterEntry* entry = FindFilterEntry(type);
    // The order of the tests matters: CreateFilter is called only for a type whose table entry
    // says kBuild, and its result counts only if it returned 1 and gave a pointer.
    if (entry && entry->outcome == FilterOutcome::kBuild && CreateFilter(type, &made) == 1 &&
        made) {
        // This filter serves only to list its presets and is deleted at the end of the block;
        // m_filter is not touched.
        const std::unique_ptr<COvFilter> temporary(made);
        EditFillPresets(m_preset, *temporary);
    } else {
        m_preset->clear();
    }
}

// Opens the window of the chosen operation and brings it to the preset named in the combo.
// OpenFilterDialog loads "Default" first, so that preset remains when the combo is empty or its
// text matches nothing.
void CBatchEdit::OnOperationSettings()
{
    QListWidgetItem* item = m_operations->currentItem();
    if (!item) return;
    const int type = item->data(kEditTypeRole).toInt();
    // Tested before OpenFilterDialog, so the message leaves a filter window that is already open
    // untouched.
    if (BatchHasNoSettings(type)) {
        ShowMessageId(kStringNoFilterSettings, Msg::Ok);
        return;
    }
    OpenFilterDialog(type, item->text());
    if (type == FilterType::kMultiFilter) {
        // OpenFilterDialog has already shown the multi-filter window; this call returns the same
        // one, or null if it could not be set up.
        if (CFilterGraph* graph = MultiFilterWindow()) graph->SelectPreset(m_preset->currentText());
    } else if (m_filter && type != FilterType::kEzForensics && !m_preset->currentText().isEmpty()) {
        MemoryPresetList presets;
        m_filter->FillPresetCombo(presets);
        // The first preset whose name begins with the combo's text is loaded, ignoring case: "hum"
        // would match "Hum 50". The loop ends there, so the order of the list decides between
        // several matches.
        for (const QString& name : presets.Names())
            if (name.startsWith(m_preset->currentText(), Qt::CaseInsensitive)) {
                m_filter->LoadPreset(name);
                // Loading changes only the filter's values; a window that is already open has to
                // be told to show them.
                if (auto* window = dynamic_cast<CFilterDialog*>(m_filter->GetDialog()))
                    window->FilterToControls();
                break;
            }
    }
}

CFilterGraph* CBatchEdit::MultiFilterWindow()
{
    // An existing window is reused, so the chain set up in it is kept. For a new one InitDialog
    // must have set g_pFilterGraph, since the lines below use that pointer and not the local one.
    if (!g_pFilterGraph) {
        auto* graph = new CFilterGraph(parentWidget());
        graph->setAttribute(Qt::WA_DeleteOnClose);
        if (!graph->InitDialog()) {
            delete graph;
            return nullptr;
        }
    }
    g_pFilterGraph->show();
    g_pFilterGraph->raise();
    return g_pFilterGraph;
}

void CBatchEdit::OpenFilterDialog(int type, const QString& caption)
{
    // Comes first for each type, so that a filter of the previous operation and its window never
    // stay beside the new one.
    ReleaseFilter();
    if (type == FilterType::kMultiFilter) {
        MultiFilterWindow();
        return;
    }
    COvFilter* made = nullptr;
    const FilterEntry* entry = FindFilterEntry(type);
    if (!entry || entry->outcome != FilterOutcome::kBuild || CreateFilter(type, &made) != 1 ||
        !made)
        return;
    // m_filter owns the filter; the window receives only a plain pointer to it and must not
    // outlive it while still using it.
    m_filter.reset(made);
    m_filter->SetChainOwned(true);
    // Loaded before the window is made, so the window opens on a filter that already has its
    // preset.
    m_filter->LoadPreset(QStringLiteral("Default"));
    CreatePrivateFilterDialog(type, m_filter.get(), caption);
}

// The operation's filter goes, and an open window of it with it. A window the user has closed
// may still wait for its deferred deletion (a run pumps messages, so it can be closed between
// two files): it lets go of the filter first, so that it never reaches a deleted one.
void CBatchEdit::ReleaseFilter()
{
    if (!m_filter) return;
    auto* window = dynamic_cast<CFilterDialog*>(m_filter->GetDialog());
    if (window && !window->IsWindowOpen()) {
        window->UseFilter(nullptr);
        m_filter->SetDialog(nullptr);
    }
    m_filter.reset();
}

QWidget* CBatchEdit::BatchFilterWindow() const
{
    return m_filter ? dynamic_cast<QWidget*>(m_filter->GetDialog()) : nullptr;
}

// Empty paths are skipped and the rest stored in absolute, cleaned form. A path that is already
// listed is added again, and would then be processed twice.
void CBatchEdit::AddFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        if (!path.isEmpty()) m_files->addItem(AbsoluteCleanPath(path));
}

void CBatchEdit::DeleteSelectedFile()
{
    // Deleting an item also takes it out of its list widget, and deleting null, when nothing is
    // selected, does nothing.
    delete m_files->currentItem();
}

void CBatchEdit::RemoveAllFiles()
{
    m_files->clear();
}

void CBatchEdit::MoveSelected(int step)
{
    const int row = m_files->currentRow();
    const int to = row + step;
    // Stops moves past either end: row 0 with step -1 gives -1, and row 2 of 3 files with step 1
    // gives 3, which equals the count. Row -1 means that nothing is selected.
    if (row < 0 || to < 0 || to >= m_files->count()) return;
    // takeItem hands the item to the caller, so it must be inserted again or it would leak.
    QListWidgetItem* item = m_files->takeItem(row);
    m_files->insertItem(to, item);
    // The selection follows the file, so repeated clicks keep moving the same one.
    m_files->setCurrentRow(to);
}

bool CBatchEdit::SaveBatchTo(const QString& path)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // save leaves an earlier batch file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(WriteBatchFile(Settings())) < 0 ||
        !file.commit()) {
        ShowMessageId(kStringCannotOpenInUse, Msg::Ok | Msg::IconWarning);
        return false;
    }
    return true;
}

bool CBatchEdit::LoadBatchFrom(const QString& path)
{
    if (!QFileInfo::exists(path)) return false;
    QFile file;
    // Opened before the suffix is looked at, so an XML playlist has to pass this test too,
    // although LoadFile then reads it by path.
    if (!riff::OpenRegularFile(file, path, kMaxBatchFileBytes)) {
        ShowMessageId(kStringCannotOpenInUse, Msg::Ok | Msg::IconWarning);
        return false;
    }
    if (QFileInfo(path).suffix() == QLatin1String("xml")) {  // exactly "xml", as written
        CXMLPlayList playlist;
        playlist.SetLibraryFolder(CurrentTuneDbSettings().rootPath);
        if (!playlist.LoadFile(path)) return false;  // left as it was, without a message
        // A playlist supplies files only; the operation, preset and range in the window stay as
        // they are.
        ReplaceFiles(playlist.Entries());
        return true;
    }
    const QByteArray bytes = riff::ReadAtMost(file, kMaxBatchFileBytes);
    if (QFileInfo(path).suffix() == QLatin1String("wls")) {  // exactly "wls", as written
        QStringList paths;
        // The folder of the list file is passed along with its contents. On failure the window's
        // file list is left alone.
        if (!ReadWaveListFile(bytes, QFileInfo(path).absolutePath(), paths)) {
            ShowMessageId(kStringCannotOpenInUse, Msg::Ok | Msg::IconWarning);
            return false;
        }
        ReplaceFiles(paths);
        return true;
    }
    // The batch is read into a local first, so a damaged file or one with another header changes
    // nothing in the window.
    BatchSettings settings;
    switch (ReadBatchFile(bytes, settings)) {
        case BatchRead::kLoaded:
            ShowSettings(settings);
            return true;
        case BatchRead::kOtherHeader:
            return false;  // not ours: ignored silently
        case BatchRead::kDamaged:
            break;
    }
    ShowMessageId(kStringCannotOpenInUse, Msg::Ok | Msg::IconWarning);
    return false;
}

// Chooses the CBatchRun call by the kind of operation. The job arrives by value, so what each case
// adds to it stays within this run. Cases that need a filter or chain prepare it first, and the
// job then holds a plain pointer to it, which must remain valid until the call returns.
BatchResult CBatchEdit::RunOperation(int type, BatchJob job)
{
    switch (BatchKindOf(type)) {
        case BatchKind::kConcatenate:
            return CBatchRun(job).ConcatenateFiles();
        case BatchKind::kAutoLevel:
            return CBatchRun(job).AutoLevelFiles();
        case BatchKind::kConversion: {
            if (type == FilterType::kConvertWaveToMp3) {
                const int entry = m_preset->currentIndex() < 0 ? kBatchDefaultBitRateEntry
                                                               : m_preset->currentIndex();
                const auto rates = BatchMp3BitRates();
                // The clamp keeps the index within the rate table even if the combo has more
                // entries than the table has rates.
                job.mp3BitRate = rates[size_t(std::clamp(entry, 0, int(rates.size()) - 1))];
                // A rate of 0 in the table is the entry that may use VBR, and only when the
                // setting allows it; with any other rate VBR stays off.
                job.mp3Vbr = job.mp3BitRate == 0 && settings::kMp3UseVBR.Read();
                job.mp3VbrQuality = settings::kMp3VBRQuality.Read();
            }
            return CBatchRun(job).ConvertFiles(type);
        }
        case BatchKind::kMultiFilter: {
            CFilterGraph* graph = MultiFilterWindow();
            if (!graph) return BatchResult::kFailed;
            // The chain belongs to the multi-filter window, so the run uses it as it is set up
            // there.
            job.chain = &graph->Chain();
            return CBatchRun(job).RunFilterFiles();
        }
        case BatchKind::kFilter: {
            QListWidgetItem* item = m_operations->currentItem();
            // A filter is opened afresh for the run unless the user's own EZ Forensics set-up is
            // to be used.
            if (!UsesSetUpWindow(type)) OpenFilterDialog(type, item ? item->text() : QString());
            // OpenFilterDialog reports failure only by leaving m_filter empty.
            if (!m_filter) {
                ShowMessageId(kStringBatchError, Msg::Ok | Msg::IconWarning);
                return BatchResult::kFailed;
            }
            job.filter = m_filter.get();
            // Looks up the filter and its window at each call instead of keeping pointers, because
            // the user can close the window between two files.
            job.showPreset = [this] {
                if (auto* window =
                        m_filter ? dynamic_cast<CFilterDialog*>(m_filter->GetDialog()) : nullptr)
                    window->FilterToControls();
            };
            return CBatchRun(job).RunFilterFiles();
        }
        case BatchKind::kNormalise:
            return CBatchRun(job).NormaliseFiles();
        case BatchKind::kResample: {
            const int row = m_preset->currentIndex();
            // A row outside the format table, such as -1 when no entry is selected, falls back to
            // the default entry.
            job.formatRow =
                row >= 0 && row < int(BatchOutputFormats().size()) ? row : kBatchDefaultFormatEntry;
            return CBatchRun(job).ResampleFiles();
        }
    }
    // Reached only by a kind that none of the cases handles, and reported as a failure.
    return BatchResult::kFailed;
}

// EZ Forensics takes its preset in its own window: a window of it that the user opened (and
// set up) runs as it stands, its controls taken first; none open, a new one with "Default".
bool CBatchEdit::UsesSetUpWindow(int type)
{
    if (type != FilterType::kEzForensics || !m_filter || m_filter->GetType() != type) return false;
    if (auto* window = dynamic_cast<CFilterDialog*>(m_filter->GetDialog());
        window && window->IsWindowOpen())
        window->ControlsToFilter();
    return true;
}

// The progress over the files, with Cancel (which stops the run after its current block).
void CBatchEdit::ShowRunFile(int index, int count, const QString& path)
{
    // Made on the first file and reused for the following ones, so a run that fails before any
    // file shows no progress window.
    if (!m_progress) {
        m_progress = new QProgressDialog(this);
        m_progress->setWindowTitle(QStringLiteral("Batch Processing"));
        KeepTitleWhole(*m_progress);
        m_progress->setCancelButtonText(QStringLiteral("Cancel"));
        // Both are switched off so that the window's lifetime is governed by EndRunProgress, not
        // by the bar reaching its end.
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        // Shows the window at once instead of after Qt's usual delay.
        m_progress->setMinimumDuration(0);
        connect(m_progress, &QProgressDialog::canceled, this, [] { g_bAbort = 1; });
    }
    m_progress->setRange(0, count);
    // The value counts finished files: with three files the bar stands at 0, 1 and 2 while they
    // are processed, and the label says 1, 2 and 3.
    m_progress->setValue(index);
    // The file name is filled in last, so a "%1" within it cannot be mistaken for a placeholder.
    m_progress->setLabelText(QStringLiteral("Processing file %1 of %2:\n%3")
                                 .arg(index + 1)
                                 .arg(count)
                                 .arg(QFileInfo(path).fileName()));
    m_progress->show();
}

void CBatchEdit::EndRunProgress()
{
    delete m_progress;
    // Cleared so that the next run makes a new window and stopRequested does not ask a deleted
    // one.
    m_progress = nullptr;
}

// The closing sound of a run that went through: the chime beside the program, when "UseSounds"
// asks for it.
void CBatchEdit::PlayClosingSound()
{
    if (!settings::kUseSounds.Read()) return;
    const QString chime = QCoreApplication::applicationDirPath() + QStringLiteral("/Chime.wav");
    if (QFileInfo(chime).isFile()) CWaveIO::Transport().PlayNotificationSound(chime);
}

void CBatchEdit::OnRunBatch()
{
    if (m_running) {  // a second Run Batch only asks the running one to stop
        g_bAbort = 1;
        return;
    }
    BatchJob job;
    // The settings are copied here, so changes to the file list or range during the run do not
    // affect it.
    job.settings = Settings();
    job.destination = Destination();
    if (job.settings.type < 0) {
        ShowMessageId(kStringBatchNoOperation, Msg::Ok);
        return;
    }
    if (job.settings.files.isEmpty()) {
        ShowMessageId(kStringBatchListEmpty, Msg::Ok);
        return;
    }
    if (job.destination.useFolder && !QFileInfo(job.destination.folder).isDir()) {
        if (ShowMessageId(kStringAskCreateFolder, Msg::YesNo | Msg::IconQuestion,
                          job.destination.folder) == Msg::IdYes &&
            !QDir().mkpath(job.destination.folder)) {
            ShowMessageId(kStringCannotCreateFolder, Msg::Ok | Msg::IconWarning);
            return;
        }
    }
    // Asked only when no destination folder is used and overwriting is on; with any answer but
    // Yes, nothing starts.
    if (!job.destination.useFolder && job.destination.overwrite &&
        ShowMessageId(kStringBatchOverwriteWarning, Msg::YesNo | Msg::IconWarning) != Msg::IdYes)
        return;
    kDestDir.Write(job.destination.folder);
    if (job.settings.type == FilterType::kNormalise &&
        ShowMessageId(kStringBatchNormaliseWarning, Msg::OkCancel | Msg::IconInformation) !=
            Msg::IdOk)
        return;
    // Set after the last question, so none of the early returns above has to reset it.
    m_running = true;
    job.showFile = [this](int index, int count, const QString& path) {
        ShowRunFile(index, count, path);
    };
    // Checks for null because no progress window exists until the first file is shown.
    job.stopRequested = [this] { return m_progress && m_progress->wasCanceled(); };
    const BatchResult result = RunOperation(job.settings.type, job);
    EndRunProgress();
    m_running = false;
    // The job held a plain pointer to this filter, so it can go only after RunOperation has
    // returned.
    ReleaseFilter();
    // A failed run has said what failed, on which file and how far it got.
    if (result != BatchResult::kFailed) {
        // The chime is kept for a run that finished; a result that is neither kDone nor kFailed
        // gets the message alone.
        if (result == BatchResult::kDone) PlayClosingSound();
        ShowMessageId(kStringBatchComplete, Msg::Ok);
    }
    // Cancel, a second Run or a Close may have set the flag; left set, it would carry that request
    // into later processing.
    g_bAbort = 0;
    // The flag is cleared before close() is called, and m_running is already false, so closeEvent
    // now takes its normal path.
    if (std::exchange(m_closeAfterRun, false)) close();
}

void CBatchEdit::closeEvent(QCloseEvent* event)
{
    if (m_running) {  // Close during a run only stops it; the window closes afterwards
        g_bAbort = 1;
        // OnRunBatch reads this once the run has ended and then closes the window itself. Letting
        // it close here would release the filter while the run still uses it.
        m_closeAfterRun = true;
        event->ignore();
        return;
    }
    if (CWaveIO::Transport().IsPlayingOrRecording()) CWaveIO::Transport().Stop();
    StopAudition();
    // The window's state is stored only on a close that goes through; InitDialog reads the same
    // three keys back.
    kUseDestDir.Write(m_useFolder->isChecked());
    kDestDir.Write(m_folder->text());
    kOverwrite.Write(m_overwrite->isChecked());
    // The operation's filter and its window belong to this editor and go before the base class
    // completes the close.
    ReleaseFilter();
    CFancyDialog::closeEvent(event);
}

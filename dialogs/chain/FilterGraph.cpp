// dialogs/chain/FilterGraph.cpp — the multi-filter window.
#include "FilterGraph.h"

#include "FilterGraphView.h"
#include "FilterPalette.h"
#include "LiveLogs.h"
#include "PluginNodes.h"
#include "devices/widgets/AudioControls.h"
#include "dialogs/filter/FilterDialogFactory.h"
#include "dialogs/record/RecordDlg.h"
#include "document/WavorDoc.h"
#include "document/WavorView.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveIO.h"
#include "engine/WaveUtils.h"
#include "filters/chain/Flashback.h"
#include "filters/framework/FilterFactory.h"
#include "filters/framework/FilterTypeTables.h"
#include "filters/widgets/PresetCombo.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/ToolWindow.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiDocument.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <utility>

CFilterGraph* g_pFilterGraph = nullptr;

namespace {

// What the window was last left with.
constexpr StringKey kChainLastPreset{"Multifilter", "LastPreset", "Default"};
constexpr BoolKey kUseFlashback{"FilterGraph", "UseFlashback", false};
constexpr StringKey kLogPath{"FilterGraph", "LogPath"};

constexpr int kContinuousNoiseType = 8;
constexpr char kGraphLogHasSession[] =
    "ERROR: The log file has an associated session file (.ses). You must either delete the "
    "session file, or change the Live log file name.\nThis occurs when a FastEdit session has "
    "been saved to disk. You cannot append to the log file while editing. ";
constexpr char kGraphLogSameName[] =
    "ERROR: Logfile Input and Output file names cannot be the same. Please choose a different "
    "name for this logfile.";

CFilterDialog* NodeWindow(const CFilterGraphObject& node)
{
    return node.filter ? dynamic_cast<CFilterDialog*>(node.filter->GetDialog()) : nullptr;
}

CFlashback* TransportFlashback()
{
    return dynamic_cast<CFlashback*>(CWaveIO::Transport().GetFlashback());
}

// The record window in feed-through beside the multi-filter window, made when none is open.
CRecordDlg* OpenFeedThroughRecorder(QWidget* beside)
{
    if (!g_pRecordDlg) (new CRecordDlg(beside->parentWidget()))->show();
    if (!g_pRecordDlg) return nullptr;
    g_pRecordDlg->show();
    g_pRecordDlg->SetFeedThruMode(true, beside);
    return g_pRecordDlg;
}

// The output volume window beside the multi-filter window: raised when open, else made with its
// left edge at that window's right edge and its top level with that window's top.
void OpenVolumeControlBeside(QWidget* beside)
{
    OpenToolWindow(g_pVolumeControl, [beside] {
        auto* window = new AudioControls(beside->parentWidget());
        const QRect frame = beside->frameGeometry();
        window->move(frame.right() + 1, frame.top());
        return window;
    });
}

// The record window closed with its settings saved; a take it is still capturing stops first.
void CloseFeedThroughRecorder()
{
    if (!g_pRecordDlg) return;
    if (!CWaveIO::Transport().IsStopped()) g_pRecordDlg->StopRecording();
    g_pRecordDlg->SaveSettingsAndDestroy();
}

// A log with a saved fast-edit session cannot be appended to while that session may be edited.
bool LogHasSession(const QString& log)
{
    return QFileInfo::exists(CWaveUtils::SessionFileNameFor(log));
}

// A log open in a fast-edit document cannot be appended to: the document edits a cut list over
// the bytes the run would add to.
bool LogOpenInFastEdit(const QString& log)
{
    const UiApp* app = UiApp::Instance();
    const auto* doc = app ? dynamic_cast<const CWavorDoc*>(app->FindOpenDocument(log)) : nullptr;
    return doc && doc->IsSingleFileMode();
}

// A log the run has just appended to takes its new length in every pane that shows it, the
// source or the destination pane of any window, each keeping its visible range.
void RefreshLogDocument(const QString& log)
{
    const UiApp* app = UiApp::Instance();
    if (!app) return;
    for (const UiDocument* doc : app->Documents())
        for (UiView* view : doc->Views())
            if (auto* wave = dynamic_cast<CWavorView*>(view)) wave->ReloadPanesShowing(log);
}

// Why a live run cannot write to its logs (string 471 or the session text), or nothing.
QString LiveLogConflict(const QString& inputLog, const QString& outputLog)
{
    for (const QString& log : {inputLog, outputLog})
        if (LogOpenInFastEdit(log)) return LoadStringId(kStringGraphLogInFastEdit).arg(log);
    if (LogHasSession(inputLog) || LogHasSession(outputLog))
        return QString::fromLatin1(kGraphLogHasSession);
    return QString();
}

}  // namespace

CFilterGraph::CFilterGraph(QWidget* parent) : CFilterDialog(-1, parent)
{
    setWindowTitle(QStringLiteral("Multi-Filter"));
    m_chain.SetNodeFilterMaker(CFilterChain::kPluginNodeType,
                               [](int) { return PluginNodes::MakeFilter(); });
}

CFilterGraph::~CFilterGraph()
{
    if (ActiveFilterChain() == &m_chain) SetActiveFilterChain(nullptr);
    if (g_pFilterGraph == this) g_pFilterGraph = nullptr;
}

bool CFilterGraph::InitDialog()
{
    UseSkinSet(4);
    BuildControls();
    if (!CFilterDialog::InitDialog()) return false;
    RestorePlace(QStringLiteral("Multifilter"));
    m_palette->SetPluginEntries(PluginNodes::PaletteEntries());
    m_chain.Store().FillPresetCombo(*m_chainPresets);
    const QString wanted =
        settings::kRecallLastPreset.Read() ? kChainLastPreset.Read() : QStringLiteral("Default");
    if (const int index = m_chainPresets->FindName(wanted); index >= 0) {
        m_chainPresets->SetCurrentIndex(index);
        OnSelectChainPreset();
    }
    LoadLogBase();
    m_flashback->setChecked(kUseFlashback.Read());
    ShowFlashbackState();
    SetActiveFilterChain(&m_chain);
    g_pFilterGraph = this;
    return true;
}

void CFilterGraph::BuildControls()
{
    CFilterGraphView::Actions actions;
    actions.insertItem = [this](int item, int before) { InsertPaletteItem(item, before); };
    actions.moveNode = [this](int from, int before) { MoveNode(from, before); };
    actions.deleteNode = [this](int index) { DeleteNode(index); };
    actions.openNode = [this](int index) { OpenNodeWindow(index); };
    actions.running = [] { return g_bRunActive != 0; };
    m_view = new CFilterGraphView(m_chain, std::move(actions), this);
    m_palette = new CFilterPalette(this);
    m_combo = new QComboBox(this);
    m_combo->setEditable(true);
    m_chainPresets = std::make_unique<CPresetCombo>(m_combo);
    m_bypass = new QCheckBox(QStringLiteral("B&ypass"), this);
    m_flashback = new QCheckBox(QStringLiteral("&Enable FlashBack"), this);
    m_skipBack = MakeButton(QStringLiteral("<< Skip &back"));
    m_skipForward = MakeButton(QStringLiteral("Skip &fwd >>"));
    m_memory = new QProgressBar(this);
    m_memory->setRange(0, kFlashbackSeconds);
    m_memory->setValue(kFlashbackSeconds);
    m_delay = new QLineEdit(this);
    m_delay->setReadOnly(true);
    auto* save = MakeButton(QStringLiteral("&Save"));
    auto* remove = MakeButton(QStringLiteral("&Delete"));
    m_run = MakeButton(QStringLiteral("&Run Filter"));
    auto* preview = MakeButton(QStringLiteral("&Preview"));
    m_livePreview = MakeButton(QStringLiteral("&Live Preview"));
    auto* closeButton = MakeButton(QStringLiteral("&Close"));

    auto* presets = new QHBoxLayout;
    presets->addWidget(m_combo, 1);
    presets->addWidget(save);
    presets->addWidget(remove);
    presets->addWidget(m_bypass);
    auto* flash = new QGridLayout;
    flash->addWidget(m_flashback, 0, 0, 1, 2);
    flash->addWidget(m_skipBack, 1, 0);
    flash->addWidget(m_skipForward, 1, 1);
    flash->addWidget(new QLabel(QStringLiteral("Memory Available"), this), 2, 0);
    flash->addWidget(m_memory, 2, 1);
    flash->addWidget(new QLabel(QStringLiteral("Delay"), this), 3, 0);
    flash->addWidget(m_delay, 3, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_run, preview, m_livePreview, closeButton}) buttons->addWidget(b);
    auto* right = new QVBoxLayout;
    right->addWidget(m_view, 1);
    right->addLayout(presets);
    right->addLayout(BuildLogControls());
    right->addLayout(flash);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_palette);
    layout->addLayout(right, 1);

    connect(m_palette, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { InsertPaletteItem(m_palette->row(item)); });
    connect(m_combo, &QComboBox::activated, this, [this] { OnSelectChainPreset(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSaveChainPreset(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnDeleteChainPreset(); });
    connect(m_bypass, &QCheckBox::toggled, this, [this](bool on) { SetBypass(on); });
    connect(m_flashback, &QCheckBox::toggled, this, [this] { ShowFlashbackState(); });
    connect(m_skipBack, &QPushButton::clicked, this, [this] { SkipFlashback(-kSkipSeconds); });
    connect(m_skipForward, &QPushButton::clicked, this, [this] { SkipFlashback(kSkipSeconds); });
    connect(m_run, &QPushButton::clicked, this, [this] { Run(); });
    connect(preview, &QPushButton::clicked, this, [this] { Preview(); });
    connect(m_livePreview, &QPushButton::clicked, this, [this] { LivePreview(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
}

void CFilterGraph::ChainChanged()
{
    // Laid out over at least the view's minimum size, also before it has been shown.
    m_chain.LayoutNodes(QRect(QPoint(0, 0), m_view->size().expandedTo(m_view->minimumSize())));
    m_view->update();
    CaptionPluginWindows();
}

// A plug-in node's window is named after the node it holds: "%s %d" of title and number.
void CFilterGraph::CaptionPluginWindows()
{
    for (int k = 1; k < m_chain.OutputIndex(); ++k) {
        const CFilterGraphObject& node = m_chain.Node(k);
        if (node.type != CFilterChain::kPluginNodeType) continue;
        if (CFilterDialog* window = NodeWindow(node))
            window->setWindowTitle(QStringLiteral("%1 %2")
                                       .arg(node.filter->GetTitle())
                                       .arg(CFilterChain::NodeNumber(k)));
    }
}

// The plug-ins run in a plug-in node's window: a node that lost its window gets a new one.
void CFilterGraph::EnsurePluginWindows()
{
    for (int k = 1; k < m_chain.OutputIndex(); ++k)
        if (m_chain.Node(k).type == CFilterChain::kPluginNodeType)
            PluginNodes::EnsureWindow(*m_chain.Node(k).filter);
    CaptionPluginWindows();
}

int CFilterGraph::InsertRow(int row, int before)
{
    const auto rows = MultiFilterTypes();
    if (g_bRunActive || row < 0 || row >= int(rows.size()) || rows[size_t(row)].type < 0) return -1;
    if (m_chain.FilterNodeCount() >= CFilterChain::kMaxFilterNodes) {
        ShowMessage(LoadStringId(kStringChainFull).arg(CFilterChain::kMaxFilterNodes),
                    Msg::Ok | Msg::IconWarning);
        return -1;
    }
    const int at = m_chain.InsertType(rows[size_t(row)].type, before);
    if (at > 0) m_chain.Node(at).filter->SetBypass(m_chain.GetBypass());
    ChainChanged();
    return at;
}

int CFilterGraph::InsertPaletteItem(int item, int before)
{
    const std::optional<PluginPaletteEntry> entry = m_palette->PluginEntryAt(item);
    if (!entry) {
        if (item < 0 || item >= m_palette->CatalogueItemCount()) return -1;
        return InsertRow(m_palette->RowOf(m_palette->item(item)), before);
    }
    const int at = InsertRow(CatalogueRowOfType(CFilterChain::kPluginNodeType), before);
    if (at > 0) PluginNodes::Apply(*m_chain.Node(at).filter, *entry);
    return at;
}

void CFilterGraph::MoveNode(int from, int before)
{
    if (g_bRunActive) return;
    m_chain.MoveNode(from, before);
    ChainChanged();
}

void CFilterGraph::DeleteNode(int index)
{
    if (g_bRunActive) return;
    m_chain.RemoveNode(index);  // the chain-owned filter closes its window
    ChainChanged();
}

// The node's filter in a window of its own, captioned with its title and number.
void CFilterGraph::OpenNodeWindow(int index)
{
    if (index == 0) {  // Input: the recorder, whose input a live run takes
        OpenFeedThroughRecorder(this);
        return;
    }
    if (index == m_chain.OutputIndex()) {  // Output: what the run sounds through
        OpenVolumeControlBeside(this);
        return;
    }
    if (index < 0 || index >= m_chain.OutputIndex()) return;
    CFilterGraphObject& node = m_chain.Node(index);
    m_chain.MakeRunningOfItsRow(index);
    if (node.type == CFilterChain::kPluginNodeType) EnsurePluginWindows();
    if (CFilterDialog* open = NodeWindow(node)) {
        open->FilterToControls();
        open->show();
        open->raise();
        return;
    }
    const QString caption =
        QStringLiteral("%1 %2").arg(node.filter->GetTitle()).arg(CFilterChain::NodeNumber(index));
    CreatePrivateFilterDialog(node.type, node.filter.get(), caption);
}

void CFilterGraph::SetBypass(bool bypass)
{
    if (m_bypass->isChecked() != bypass) m_bypass->setChecked(bypass);
    m_chain.SetBypass(bypass);
    for (const CFilterGraphObject& node : m_chain.Nodes()) {
        CFilterDialog* window = NodeWindow(node);
        if (!window) continue;
        if (node.type == kContinuousNoiseType)
            window->RefreshFromFilter();
        else
            window->FilterToControls();
    }
}

void CFilterGraph::OnSelectChainPreset()
{
    std::array<int, CFilterChain::kMaxLoadedIds> ids{};
    int count = int(ids.size());
    if (m_chain.Store().LoadSelectedPresetArray(*m_chainPresets, ids.data(), count) != 0) return;
    m_chain.BuildFromIds(ids.data(), count, m_chainPresets->CurrentText());
    ChainChanged();
}

void CFilterGraph::OnSaveChainPreset()
{
    const std::vector<int> types = m_chain.StoredTypes();
    if (!m_chain.Store().SavePresetArrayAs(*m_chainPresets, types.data(), int(types.size())))
        return;
    const QString name = m_chainPresets->CurrentText();
    m_chain.SetCurrentName(name);
    m_chain.SaveNodePresets(name);
}

void CFilterGraph::OnDeleteChainPreset()
{
    if (m_chainPresets->CurrentText().isEmpty()) return;
    if (m_chain.Store().DeletePreset(*m_chainPresets)) OnSelectChainPreset();
}

int CFilterGraph::SelectPreset(const QString& text)
{
    for (int i = 0; i < m_chainPresets->Count(); ++i) {
        if (!m_chainPresets->TextAt(i).startsWith(text, Qt::CaseInsensitive)) continue;
        m_chainPresets->SetCurrentIndex(i);
        OnSelectChainPreset();
        return 1;
    }
    return 0;
}

void CFilterGraph::SetRunning(bool running)
{
    m_combo->setEnabled(!running);
    m_flashback->setEnabled(!running);
    m_palette->setEnabled(!running);
    for (const CFilterGraphObject& node : m_chain.Nodes())
        if (CFilterDialog* window = NodeWindow(node)) window->EnableRunControls(!running);
}

void CFilterGraph::Run()
{
    if (StopInsteadOfRun()) return;
    m_combo->setEnabled(false);
    m_flashback->setEnabled(false);
    m_inputWasLogged = m_logInput->isChecked();
    m_outputWasLogged = m_logOutput->isChecked();
    CWaveIO& transport = CWaveIO::Transport();
    const bool live = transport.GetState() == CWaveIO::State::PlayingWhileRecording;
    const QString conflict = live ? LiveLogConflict(LiveLogs::InputLogPath(m_logBase),
                                                    LiveLogs::OutputLogPath(m_logBase))
                                  : QString();
    if (!conflict.isEmpty()) {
        ShowMessage(conflict, Msg::Ok | Msg::IconWarning);
        CloseFeedThroughRecorder();
        if (CFlashback* flashback = TransportFlashback()) flashback->Free();
        m_combo->setEnabled(true);
        m_flashback->setEnabled(true);
        return;
    }
    const bool vox = m_vox->isChecked();
    transport.Takes().EnableOutputRecording(m_outputWasLogged);
    transport.Takes().EnableInputRecording(m_inputWasLogged);
    // Live Preview switches the markers on before the input starts, so that a trigger at the
    // input's first block is kept; switched here, the table would lose it.
    if (!std::exchange(m_markersArmed, false)) transport.Trigger().EnableTriggerMarkers(vox);
    // Each log's new markers count from where that log stood when the run began.
    const uint32_t inputStart = wavefile::DataLength(LiveLogs::InputLogPath(m_logBase));
    const uint32_t outputStart = wavefile::DataLength(LiveLogs::OutputLogPath(m_logBase));
    EnsurePluginWindows();
    SetRunning(true);
    StartRun(FilterType::kMultiFilter, nullptr);
    SetRunning(false);
    transport.Takes().EnableOutputRecording(false);
    transport.Takes().EnableInputRecording(false);
    if (m_flashback->isChecked())
        if (CFlashback* flashback = TransportFlashback()) flashback->Free();
    FinishLogs(live, vox, inputStart, outputStart);
}

void CFilterGraph::FinishLogs(bool live, bool vox, uint32_t inputStart, uint32_t outputStart)
{
    const QString inputLog = LiveLogs::InputLogPath(m_logBase);
    const QString outputLog = LiveLogs::OutputLogPath(m_logBase);
    if (live && vox && (m_inputWasLogged || m_outputWasLogged)) {
        std::array<WAVEMARKER, kMaxWaveMarkers> markers{};
        int count = 0;
        CWaveIO::Transport().Trigger().GetTriggerMarkers(markers.data(), count);
        if (m_inputWasLogged) LiveLogs::AppendMarkers(inputLog, inputStart, markers.data(), count);
        if (m_outputWasLogged)
            LiveLogs::AppendMarkers(outputLog, outputStart, markers.data(), count);
    }
    if (!m_inputWasLogged) LiveLogs::RemoveIfHeaderOnly(inputLog);
    if (!m_outputWasLogged) LiveLogs::RemoveIfHeaderOnly(outputLog);
    if (m_inputWasLogged) RefreshLogDocument(inputLog);
    if (m_outputWasLogged) RefreshLogDocument(outputLog);
}

void CFilterGraph::LivePreview()
{
    if (StopInsteadOfRun()) return;
    CRecordDlg* recorder = OpenFeedThroughRecorder(this);
    if (!recorder) return;
    CWaveIO& transport = CWaveIO::Transport();
    transport.Takes().SetInputFileName(LiveLogs::InputLogPath(m_logBase));
    transport.Takes().SetOutputFileName(LiveLogs::OutputLogPath(m_logBase));
    transport.Trigger().EnableTriggerMarkers(m_vox->isChecked());
    m_markersArmed = true;
    recorder->RecordToFile(QString());
    if (m_flashback->isChecked() && StartFlashback()) m_memory->setEnabled(true);
    Run();
    m_memory->setEnabled(false);
}

// The transport's ring, made on first use, sized anew for the live format of this run.
bool CFilterGraph::StartFlashback()
{
    CWaveIO& transport = CWaveIO::Transport();
    const CWaveBuffer* live = transport.Takes().GetRecordBuffer();
    if (!live || live->GetBytesPerSample() == 0) return false;
    if (!TransportFlashback())
        transport.Links().SetFlashback(std::make_unique<CFlashback>(&transport));
    CFlashback* flashback = TransportFlashback();
    if (!flashback || !flashback->Init(*live, kFlashbackSeconds)) return false;
    ShowFlashbackState();
    return true;
}

QLayout* CFilterGraph::BuildLogControls()
{
    m_logInput = new QCheckBox(QStringLiteral("Log &Input"), this);
    m_logOutput = new QCheckBox(QStringLiteral("Log &Output"), this);
    m_inputName = new QLineEdit(this);
    m_outputName = new QLineEdit(this);
    m_inputName->setReadOnly(true);
    m_outputName->setReadOnly(true);
    auto* browse = MakeButton(QStringLiteral("Bro&wse..."));
    m_vox = new QCheckBox(QStringLiteral("&Automatic VOX Time/Date Stamp"), this);
    auto* grid = new QGridLayout;
    grid->addWidget(m_logInput, 0, 0);
    grid->addWidget(m_inputName, 0, 1);
    grid->addWidget(m_logOutput, 1, 0);
    grid->addWidget(m_outputName, 1, 1);
    grid->addWidget(browse, 0, 2);
    grid->addWidget(m_vox, 1, 2);
    connect(m_logInput, &QCheckBox::toggled, this, [this] { OnLogInput(); });
    connect(m_logOutput, &QCheckBox::toggled, this, [this] { OnLogOutput(); });
    connect(m_vox, &QCheckBox::toggled, this, [this] { OnVoxMarkers(); });
    connect(browse, &QPushButton::clicked, this, [this] { BrowseLogBase(); });
    return grid;
}

// "LogPath" (the temp folder's "LiveLog.wav" by default), moved on to a numbered base while a
// log of it already exists, so a new session never appends to an old one's logs.
void CFilterGraph::LoadLogBase()
{
    const QString fallback = QDir(TempFolderForFiles()).filePath(QStringLiteral("LiveLog.wav"));
    const QString stored = kLogPath.ReadOr(fallback);
    m_logBase = LiveLogs::FreeBase(AbsoluteCleanPath(stored));
    kLogPath.Write(m_logBase);
    ShowLogNames();
}

void CFilterGraph::ShowLogNames()
{
    m_inputName->setText(LiveLogs::DisplayName(LiveLogs::InputLogPath(m_logBase)));
    m_outputName->setText(LiveLogs::DisplayName(LiveLogs::OutputLogPath(m_logBase)));
}

void CFilterGraph::BrowseLogBase()
{
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Log File"), m_logBase,
                                     QStringLiteral("Wave File (*.wav);;All files (*.*)"), nullptr,
                                     QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty()) SetLogBase(path);
}

void CFilterGraph::SetLogBase(const QString& path)
{
    const QString clean = AbsoluteCleanPath(path);
    if (clean.compare(m_logBase, Qt::CaseInsensitive) == 0) {
        ShowMessage(QString::fromLatin1(kGraphLogSameName), Msg::Ok | Msg::IconWarning);
        return;
    }
    m_logBase = clean;
    kLogPath.Write(m_logBase);
    ShowLogNames();
}

void CFilterGraph::OnLogInput()
{
    CWaveIO& transport = CWaveIO::Transport();
    if (m_logInput->isChecked()) {
        transport.Takes().SetInputFileName(LiveLogs::InputLogPath(m_logBase));
        m_inputWasLogged = true;
    }
    transport.Takes().EnableInputRecording(m_logInput->isChecked());
}

void CFilterGraph::OnLogOutput()
{
    CWaveIO::Transport().Takes().EnableOutputRecording(m_logOutput->isChecked());
    if (m_logOutput->isChecked()) m_outputWasLogged = true;
}

void CFilterGraph::OnVoxMarkers()
{
    CWaveIO::Transport().Trigger().EnableTriggerMarkers(m_vox->isChecked());
}

void CFilterGraph::Preview()
{
    m_bPreview = true;
    Run();
    m_bPreview = false;
}

void CFilterGraph::SkipFlashback(int seconds)
{
    if (CFlashback* flashback = TransportFlashback()) flashback->SkipSeconds(seconds);
    ShowFlashbackState();
}

void CFilterGraph::ShowFlashbackState()
{
    const bool on = m_flashback->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_skipBack, m_skipForward, m_memory, m_delay})
        w->setEnabled(on);
    const CFlashback* flashback = TransportFlashback();
    if (!flashback) return;
    m_memory->setValue(int(flashback->GetFreeSeconds()));
    m_delay->setText(QString::asprintf("%6.3f", flashback->GetDelaySeconds()));
}

void CFilterGraph::closeEvent(QCloseEvent* event)
{
    if (g_bRunActive) {  // a close request during a run only stops it
        StopProcessing();
        event->ignore();
        return;
    }
    if (settings::kAutoSaveDefault.Read() != 0) {
        const std::vector<int> types = m_chain.StoredTypes();
        if (m_chain.Store().SaveDefaultPresetArray(*m_chainPresets, types.data(),
                                                   int(types.size())))
            m_chain.SaveNodePresets(QStringLiteral("Default"));
    }
    if (settings::kRecallLastPreset.Read()) kChainLastPreset.Write(m_chain.CurrentName());
    kUseFlashback.Write(m_flashback->isChecked());
    m_chain.RemoveFilters();
    CloseFeedThroughRecorder();
    SetActiveFilterChain(nullptr);
    CFilterDialog::closeEvent(event);
}

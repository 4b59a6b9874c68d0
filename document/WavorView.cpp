// document/WavorView.cpp — the audio window's view: two waveform panes, their names and format
// texts, range synchronisation, the play cursor and the view's commands.
#include "WavorView.h"

#include "ActiveViewNotifier.h"
#include "DocumentCommandIds.h"
#include "RunLockedCommands.h"
#include "WaveViewLayout.h"
#include "WaveViewMouse.h"
#include "WaveViewPrint.h"
#include "WavorDoc.h"

#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/ShellStatus.h"
#include "engine/SystemInfo.h"
#include "engine/WaveIO.h"
#include "filters/framework/FilterFactory.h"
#include "platform/controls/SkinImages.h"
#include "platform/messages/StringIds.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiChildFrame.h"
#include "platform/ui/UiMainFrame.h"
#include "platform/ui/WindowMessageIds.h"
#include "platform/ui/WindowTimers.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QScrollBar>
#include <QSlider>

#include <algorithm>
#include <initializer_list>

namespace {

// clang-format off
constexpr int kPlayRangeMs[]    = {250, 500, 1000, 2000};
// clang-format on

// Whether each pane shows its peak file, this view's own settings.
constexpr BoolKey kShowSourcePeak{kSectionWavor, "ShowSourcePeak", true};
constexpr BoolKey kShowDestPeak{kSectionWavor, "ShowDestPeak", true};

// The wave view's skin gives every pane slider this thumb and channel colour, and fills the
// view's background (around the panes and behind the sliders) with this tile unless the user
// chose the default colours.
const QColor kSliderColor(0x60, 0x4B, 0x1B);
constexpr int kBackgroundTileId = 653;

bool StateIsOneOf(CWaveIO::State state, std::initializer_list<CWaveIO::State> states)
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

// The transport has stopped playing (and recording), or five seconds have passed.
void PumpUntilStopped()
{
    const QDeadlineTimer deadline(5000);
    while (StateIsOneOf(CWaveIO::Transport().GetState(),
                        {CWaveIO::State::Playing, CWaveIO::State::Paused,
                         CWaveIO::State::PlayingWhileRecording}) &&
           !deadline.hasExpired())
        PumpMessages();
}

}  // namespace

CWavorView::CWavorView(CWavorDoc* document, QWidget* parent)
    : UiView(document, parent), MessageTarget(this)
{
    // The name labels come first: they are the view's first two labels.
    m_layout = std::make_unique<CWaveViewLayout>(*this);
    m_sourcePane = std::make_unique<CWavePane>(m_source, this, kSourceIds);
    m_destPane = std::make_unique<CWavePane>(m_dest, this, kDestIds);
    m_mouse = std::make_unique<CWaveViewMouse>(*this);
    m_print = std::make_unique<CWaveViewPrint>(*this);
    m_sourcePane->Display()->installEventFilter(this);
    m_destPane->Display()->installEventFilter(this);
    m_sourcePane->Display()->setMouseTracking(true);  // hover cursors
    m_destPane->Display()->setMouseTracking(true);
    m_sourcePane->onScrolled = [this] { SyncOtherPane(true, false); };
    m_destPane->onScrolled = [this] { SyncOtherPane(false, false); };

    m_bShowSourcePeak = kShowSourcePeak.Read();
    m_bShowDestPeak = kShowDestPeak.Read();
    setMinimumSize(200, 150);

    OnMessage(Wm::kTimer, [this](const WindowMessage& m) {
        OnTimer(unsigned(m.wParam));
        return 0;
    });
    RegisterCommands();
    WatchSettings();
}

CWavorView::~CWavorView()
{
    // No change of a setting reaches the view while it is torn down.
    m_displayWatch.reset();
    m_spectrogramWatch.reset();
    // The display areas paint from the pane models, which are members: they go first. The
    // other widgets of the panes are children of this view and go with it.
    ReleaseTransportBuffer();
    for (CWavePane* pane : {m_sourcePane.get(), m_destPane.get()}) delete pane->Display();
    m_sourcePane.reset();
    m_destPane.reset();
    // Closing the window leaves the program-wide clipboard wave and the desktop clipboard as
    // they are: other windows may still paste them.
}

CWavorDoc* CWavorView::GetDocument() const
{
    return dynamic_cast<CWavorDoc*>(Document());
}

void CWavorView::RegisterCommands()
{
    using namespace DocCmd;
    OnCommand(kZoomOutFull, [this] { ZoomOut(-1); });
    OnCommand(kRebuildPeakFile, [this] { OnRebuildPeakFile(); });
    OnCommand(kLockMarkers, [this] { OnLockMarkers(); });
    OnCommand(kPencilEditing, [this] {
        // Pencil edits need single samples on screen (a key can reach a disabled item).
        if (m_bPencilMode || !ActivePane().Values().AreValuesReduced())
            m_bPencilMode = !m_bPencilMode;
    });
    OnCommand(kPlayFromHere, [this] { PlayFromHere(m_nLastRightClick); });
    OnCommand(kFilePrint, [this] { m_print->OnFilePrint(); });
    OnCommand(kFilePrintPreview, [this] { m_print->OnFilePrintPreview(); });
    OnCommandRange(kPlayRangeFirst, kPlayRangeLast,
                   [this](unsigned id) { PlayRange(kPlayRangeMs[id - kPlayRangeFirst]); });
    OnUpdateCommand(kPencilEditing, [this](CmdUI& ui) {
        // Pencil edits need single samples on screen.
        if (ActivePane().Values().AreValuesReduced()) {
            m_bPencilMode = false;
            ui.Enable(false);
        } else {
            ui.Enable(true);
        }
        ui.SetCheck(m_bPencilMode ? 1 : 0);
    });
    OnUpdateCommand(kLockMarkers, [this](CmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(AreMarkersLocked() ? 1 : 0);
    });
}

// State the document reads ---------------------------------------------------------------------

CWavorView::PaneState CWavorView::ActivePaneState() const
{
    const CWaveDisp& pane = ActivePane();
    if (pane.GetFileName().isEmpty()) return {};
    return {pane.GetSelStart(), pane.GetSelEnd(), pane.GetLength(),
            pane.Markers().GetMarkerCount()};
}

void CWavorView::SetSourcePaneActive(bool source)
{
    m_bSourceActive = source;
    m_sourcePane->SetActive(source);
    m_destPane->SetActive(!source);
}

QString CWavorView::DestFileName() const
{
    const CWavorDoc* document = GetDocument();
    return document ? document->GetDestFileName() : QString();
}

void CWavorView::SetMinMousePixels(int pixels)
{
    m_nMinMousePixels = pixels >= 2 && pixels <= 50 ? pixels : 5;
}

void CWavorView::RefreshNames()
{
    const CWavorDoc* document = GetDocument();
    m_layout->SetNames(document ? CWaveViewLayout::DescribeFile(document->PathName()) : QString(),
                       CWaveViewLayout::DescribeFile(DestFileName()));
}

// Initial update and update -----------------------------------------------------------------------

void CWavorView::ApplyDisplaySettings(CWaveDisp& pane)
{
    using namespace settings;
    pane.Painter().SetColors(kFgColor.Read(), kBkColor.Read(), kWfmColor.Read());
    pane.Text().SetTimeFormat(kTimeFormat.Read() == 0 ? 1 : 0);
    pane.Painter().SetShowTimeAxis(kDispTimeAxis.Read() != 0);
    pane.Painter().SetFontSize(kDispFontSize.Read());
    pane.Painter().SetAmplitudeLabels(kDispAmpLabels.Read(), kDispAmpFormat.Read());
}

void CWavorView::ReadMouseSettings()
{
    SetMinMousePixels(settings::kMinMousePixels.Read());
}

void CWavorView::ApplySpectrogramSettings(CWaveDisp& pane)
{
    using namespace settings;
    pane.Spectrogram().SetSpectrogramOptions(kSpectroScale.Read() != 0, kSpectroLinear.Read() != 0,
                                             kSpectroPalette.Read(), kSpectroFFTSize.Read(),
                                             kSpectroFMin.Read(), kSpectroFMax.Read(),
                                             kSpectroFDef.Read(), kSpectroLogAmp.Read() != 0);
}

void CWavorView::WatchSettings()
{
    using namespace settings;
    // What ApplyDisplaySettings and ReadMouseSettings read.
    m_displayWatch = std::make_unique<SettingWatch>([this] { OnDisplaySettingsChanged(); });
    m_displayWatch->Watch(kFgColor, kBkColor, kWfmColor, kTimeFormat, kDispTimeAxis, kDispFontSize,
                          kDispAmpLabels, kDispAmpFormat, kMinMousePixels);
    // What ApplySpectrogramSettings reads, and what the spectrogram reads at each computation.
    m_spectrogramWatch = std::make_unique<SettingWatch>([this] { OnSpectrogramSettingsChanged(); });
    m_spectrogramWatch->Watch(kSpectroScale, kSpectroLinear, kSpectroPalette, kSpectroFFTSize,
                              kSpectroFMin, kSpectroFMax, kSpectroFDef, kSpectroLogAmp,
                              kSpectroWindow, kSpectroDecimation);
}

void CWavorView::OnDisplaySettingsChanged()
{
    ReadMouseSettings();
    for (CWaveDisp* pane : {&m_source, &m_dest}) ApplyDisplaySettings(*pane);
    m_sourcePane->InvalidatePane();
    m_destPane->InvalidatePane();
    update();
}

void CWavorView::OnSpectrogramSettingsChanged()
{
    for (CWaveDisp* pane : {&m_source, &m_dest}) ApplySpectrogramSettings(*pane);
    m_sourcePane->InvalidatePane();
    m_destPane->InvalidatePane();
}

void CWavorView::ApplySkinBackground(bool defaultColors)
{
    QPalette colours = QApplication::palette(this);
    if (!defaultColors) colours.setBrush(QPalette::Window, QBrush(SkinBitmap(kBackgroundTileId)));
    setPalette(colours);
    setAutoFillBackground(!defaultColors);
}

bool CWavorView::OnCmdMsg(unsigned id, CmdMsg kind, CmdUI* ui)
{
    return AnswerLockedDuringRun(id, kind, ui) || UiView::OnCmdMsg(id, kind, ui);
}

void CWavorView::OnInitialUpdate()
{
    ShellSetStatusTextId(kStringBuildingPeaks);
    CWavorDoc* document = GetDocument();
    m_bSingleFile = document && document->IsSingleFileMode();
    ReadMouseSettings();
    ApplyDisplaySettings(m_source);
    ApplyDisplaySettings(m_dest);
    m_sourcePane->SetSliderColor(kSliderColor);
    m_destPane->SetSliderColor(kSliderColor);
    ApplySkinBackground(settings::kDefaultColors.Read());
    if (document) m_source.AttachBuffer(&document->Source(), m_bShowSourcePeak);
    ApplySpectrogramSettings(SpectrogramPane());
    using Kind = CWaveViewLayout::Kind;
    m_layout->Start(m_bSingleFile                 ? Kind::SingleFile
                    : settings::kCleanDisp.Read() ? Kind::CleanDisplay
                                                  : Kind::Normal);
    SetSourcePaneActive(true);
    m_layout->LayOut();
    UiView::OnInitialUpdate();
    ShellSetStatusTextId(kStringReady);
}

void CWavorView::AttachDestination()
{
    CWavorDoc* document = GetDocument();
    const QString destination = DestFileName();
    if (!document || destination.isEmpty()) {
        m_dest.Clear();
        return;
    }
    if (m_bSpectrogram) {
        m_dest.AttachBuffer(&document->Source(), m_bShowDestPeak);
        return;
    }
    // The destination may have been rewritten (a run, an edit): take its format and length anew.
    // A buffer the transport is playing is left alone: its device thread reads it.
    CWaveBuffer& buffer = document->Dest();
    const CWaveIO& transport = CWaveIO::Transport();
    if (transport.GetBuffer() != &buffer || transport.IsStopped()) {
        if (buffer.Reopen(true) != 0) {
            m_dest.Clear();
            return;
        }
        buffer.Close();
    }
    m_dest.AttachBuffer(&buffer, m_bShowDestPeak);
}

void CWavorView::OnActivateView(bool activate, UiView* activated, UiView* deactivated)
{
    if (!activate) {
        // The history window follows the active document only: a listing left on would fill
        // it with this document's edits while its clicks act on the newly active one.
        if (deactivated == this)
            if (CWavorDoc* document = GetDocument())
                document->Source().Edits().ShowEditHistory(false);
        return;
    }
    if (activated != this) return;
    CActiveViewNotifier::Instance().Notify(this);
    // The history window follows the active fast-edit document.
    if (CWavorDoc* document = GetDocument()) document->Source().Edits().ShowEditHistory(true);
    if (g_bLeftOnly || g_bRightOnly) ShowChannelSwitches();
}

void CWavorView::ShowChannelSwitches()
{
    m_sourcePane->InvalidatePane();
    m_destPane->InvalidatePane();
}

void CWavorView::OnUpdate(UiView*, qintptr)
{
    CWavorDoc* document = GetDocument();
    // The watches tell every change made through the settings; a settings file rewritten by
    // another program is read without one, and an update takes it as well.
    ReadMouseSettings();
    RefreshNames();
    ApplyDisplaySettings(m_source);
    ApplyDisplaySettings(m_dest);
    AttachDestination();
    // Binding a wave resets the frequency range: the chosen one is applied after it.
    ApplySpectrogramSettings(SpectrogramPane());
    if (document && document->IsSyncMode() && !DestFileName().isEmpty()) {
        uint32_t start = 0, end = 0;
        ScaleRange(m_source.GetVisibleStart(), m_source.GetVisibleEnd(),
                   m_source.Format().GetChannels(), m_dest.Format().GetChannels(), start, end);
        m_dest.SetVisibleRange(start, end);
    }
    m_sourcePane->InvalidatePane();
    m_destPane->InvalidatePane();
    m_layout->LayOut();
    ShellSetStatusTextId(kStringReady);
}

// Layout ----------------------------------------------------------------------------------------

void CWavorView::resizeEvent(QResizeEvent* event)
{
    UiView::resizeEvent(event);
    m_layout->LayOut();
}

// Scrolling and zooming --------------------------------------------------------------------------

bool CWavorView::OtherPaneFollows(const SyncInputs& in, bool sourceMoved, bool zoom)
{
    const bool paired = in.syncMode && in.hasDest;
    if (sourceMoved)
        return zoom ? paired || (in.syncHScroll && in.spectrogram)
                    : (in.syncHScroll && paired) || (in.syncHScroll && in.spectrogram);
    return zoom ? paired : in.syncHScroll && paired;
}

void CWavorView::ScaleRange(uint32_t start, uint32_t end, int movedChannels, int otherChannels,
                            uint32_t& outStart, uint32_t& outEnd)
{
    const uint64_t moved = uint64_t(std::max(movedChannels, 1));
    const uint64_t other = uint64_t(std::max(otherChannels, 1));
    outStart = uint32_t(std::min<uint64_t>(start * other / moved, UINT32_MAX));
    outEnd = uint32_t(std::min<uint64_t>(end * other / moved, UINT32_MAX));
}

CWavorView::SyncInputs CWavorView::CurrentSyncInputs() const
{
    const CWavorDoc* document = GetDocument();
    SyncInputs in;
    in.syncHScroll = settings::kSyncHScroll.Read();
    in.syncMode = document && document->IsSyncMode();
    in.hasDest = !DestFileName().isEmpty();
    in.spectrogram = m_bSpectrogram;
    return in;
}

void CWavorView::SyncOtherPane(bool sourceMoved, bool zoom)
{
    if (!OtherPaneFollows(CurrentSyncInputs(), sourceMoved, zoom)) return;
    CWaveDisp& moved = sourceMoved ? m_source : m_dest;
    CWaveDisp& other = sourceMoved ? m_dest : m_source;
    uint32_t start = 0, end = 0;
    ScaleRange(moved.GetVisibleStart(), moved.GetVisibleEnd(), moved.Format().GetChannels(),
               other.Format().GetChannels(), start, end);
    if (zoom) other.Spectrogram().MarkSpectrogramStale();
    other.SetVisibleRange(start, end);
    other.Invalidate();
}

void CWavorView::ZoomIn(int factor)
{
    m_bPencilMode = false;
    CWaveDisp& pane = ActivePane();
    if (m_bSourceActive && pane.GetVisibleEnd() - pane.GetVisibleStart() < 100) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pane.ZoomIn(factor);
    SyncOtherPane(m_bSourceActive, true);
    QApplication::restoreOverrideCursor();
}

void CWavorView::ZoomOut(int mode)
{
    m_bPencilMode = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (mode == 0)
        ActivePane().ZoomOut(false, 4);
    else
        ActivePane().ZoomOut(true, mode);
    SyncOtherPane(m_bSourceActive, true);
    QApplication::restoreOverrideCursor();
}

void CWavorView::RewindView()
{
    const CWaveIO::State state = CWaveIO::Transport().GetState();
    if (StateIsOneOf(state, {CWaveIO::State::Paused, CWaveIO::State::PlayingWhileRecording}))
        StopPlayback();
    CWaveDisp& pane = ActivePane();
    pane.SetVisibleRange(0, pane.GetVisibleEnd() - pane.GetVisibleStart());
    pane.Invalidate();
}

void CWavorView::FastForwardView()
{
    StopIfPlaying();
    CWaveDisp& pane = ActivePane();
    const uint32_t width = pane.GetVisibleEnd() - pane.GetVisibleStart();
    pane.SetVisibleRange(pane.GetLength() - std::min(width, pane.GetLength()), pane.GetLength());
    pane.Invalidate();
}

// A pane takes its file's new length, keeping the range it shows.
static void ReloadPane(CWaveDisp& pane)
{
    const uint32_t start = pane.GetVisibleStart(), end = pane.GetVisibleEnd();
    pane.RefreshLength();
    pane.SetVisibleRange(start, end);
    pane.Invalidate();
}

void CWavorView::ReloadActivePane()
{
    ReloadPane(ActivePane());
}

// Whether a pane shows the file, by its name or, through links and dots, by the file itself.
static bool PaneShowsFile(const CWaveDisp& pane, const QString& path)
{
    const QString name = pane.GetFileName();
    if (name.isEmpty() || path.isEmpty()) return false;
    if (name == path) return true;
    const QString canonical = QFileInfo(name).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(path).canonicalFilePath();
}

bool CWavorView::ReloadPanesShowing(const QString& path)
{
    bool reloaded = false;
    for (CWaveDisp* pane : {&m_source, &m_dest})
        if (PaneShowsFile(*pane, path)) {
            ReloadPane(*pane);
            reloaded = true;
        }
    return reloaded;
}

void CWavorView::SnapToZeroCrossing()
{
    ActivePane().SnapSelectionToZeroCrossings();
}

void CWavorView::ShowSpectrogram(bool on)
{
    m_bSpectrogram = on;
    CWavorDoc* document = GetDocument();
    CWaveDisp& pane = SpectrogramPane();
    pane.SetSpectrogramMode(on);
    pane.Spectrogram().SetSpectrogramDim(
        true);  // columns outside the selection show darker from now on
    if (m_bSingleFile) {
        m_sourcePane->InvalidatePane();
        return;
    }
    if (on) {
        m_dest.SetFileName(m_source.GetFileName());
        if (document) m_dest.AttachBuffer(&document->Source(), false);
        ApplySpectrogramSettings(m_dest);  // after the binding, which resets the range
    } else {
        m_dest.SetFileName(QString());
    }
    m_destPane->InvalidatePane();
}

// Commands -------------------------------------------------------------------------------------

void CWavorView::OnRebuildPeakFile()
{
    ShellSetStatusTextId(kStringBuildingPeaks);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CWaveDisp& pane = m_bSingleFile ? m_source : ActivePane();
    // In fast edit every file the session reads gets its own peak file rebuilt; the edited
    // stream's peaks come from those.
    CWavorDoc* document = GetDocument();
    if (document && document->Source().Edits().IsFastEdit())
        document->Source().Edits().RebuildEditPeaks();
    else
        pane.UpdatePeakFile(0, 0);
    pane.SetVisibleRange(pane.GetVisibleStart(), pane.GetVisibleEnd());
    pane.Invalidate();
    QApplication::restoreOverrideCursor();
    ShellSetStatusTextId(kStringReady);
}

void CWavorView::OnLockMarkers()
{
    SetMarkersLocked(!AreMarkersLocked());
}

// Playback -------------------------------------------------------------------------------------

void CWavorView::StopPlayback()
{
    // A preview is a filter run playing its output: stopping playback ends the run too.
    if (g_bRunActive) StopProcessing();
    // Only this view's own playback: closing one window leaves another's playing.
    CWaveIO& transport = CWaveIO::Transport();
    if (transport.GetOwner() == this) transport.Stop();
    KillWindowTimer(this, unsigned(kCursorTimerId));
}

void CWavorView::ReleaseTransportBuffer()
{
    // The transport keeps the buffer it last played; the document's buffers die with the
    // window, so the transport must not hold on to them.
    CWaveIO& transport = CWaveIO::Transport();
    CWaveBuffer* playing = transport.GetBuffer();
    const CWavorDoc* document = GetDocument();
    const bool ours =
        transport.GetOwner() == this ||
        (document && (playing == &document->Source() || playing == &document->Dest()));
    if (!playing || !ours) return;
    if (!transport.IsStopped()) transport.Stop();
    transport.ReleasePlayBuffer();
}

bool CWavorView::StopIfPlaying()
{
    if (!StateIsOneOf(CWaveIO::Transport().GetState(),
                      {CWaveIO::State::Playing, CWaveIO::State::Paused,
                       CWaveIO::State::PlayingWhileRecording}))
        return false;
    CWaveIO::Transport().Stop();
    KillWindowTimer(this, unsigned(kCursorTimerId));
    return true;
}

void CWavorView::PlayRange(int milliseconds)
{
    CWavorDoc* document = GetDocument();
    if (!document) return;
    if (StopIfPlaying()) PumpUntilStopped();
    if (CWaveIO::Transport().GetState() != CWaveIO::State::Stopped) return;
    const CWaveDisp& pane = ActivePane();
    const uint32_t d = pane.Format().MsToBytes(milliseconds);
    const uint32_t start = pane.GetSelStart() < d ? 0 : pane.GetSelStart() - d;
    const uint32_t end =
        uint32_t(std::min<uint64_t>(uint64_t(pane.GetSelEnd()) + d, pane.GetLength()));
    CWaveIO::Transport().PlayBuffer(&document->Source(), start, end, this);
}

void CWavorView::PlayFromHere(uint32_t position)
{
    static bool s_running = false;  // pumping messages below may bring the command back
    CWavorDoc* document = GetDocument();
    if (s_running || !document) return;
    s_running = true;
    if (StopIfPlaying()) {
        PumpUntilStopped();
    } else if (CWaveIO::Transport().GetState() == CWaveIO::State::Stopped) {
        CWaveBuffer* buffer = m_bSourceActive ? &document->Source() : &document->Dest();
        CWaveIO::Transport().PlayBuffer(buffer, position, ActivePane().GetLength(), this);
    }
    s_running = false;
}

void CWavorView::StartCursorTimer(int timerId, int periodMs)
{
    SetWindowTimer(this, unsigned(timerId), periodMs);
}

void CWavorView::OnEndOfPlay()
{
    // The cursor timer notices the stopped transport at its next tick and stops itself.
}

void CWavorView::OnTransportCommand(int commandId)
{
    OnCmdMsg(unsigned(commandId), CmdMsg::Command, nullptr);
}

void CWavorView::OnTimer(unsigned id)
{
    const CWaveIO& transport = CWaveIO::Transport();
    // Playing while recording counts as playing: the cursor keeps moving.
    const bool playing =
        StateIsOneOf(transport.GetState(), {CWaveIO::State::Playing, CWaveIO::State::Recording,
                                            CWaveIO::State::PlayingWhileRecording});
    if (!playing) {
        KillWindowTimer(this, unsigned(kCursorTimerId));
        ActivePane().Cursor().DrawPlayCursor(transport.GetPosition());
        return;
    }
    if (id != unsigned(kCursorTimerId)) return;
    const uint32_t pos = transport.GetPosition();
    if (settings::kTrackPlayback.Read()) ActivePane().ScrollToPosition(pos);
    ActivePane().Cursor().DrawPlayCursor(pos);
}

CWavorView* GetActiveWaveView()
{
    const UiApp* app = UiApp::Instance();
    const UiMainFrame* mainFrame = app ? app->MainFrame() : nullptr;
    const UiChildFrame* child = mainFrame ? mainFrame->ActiveChildFrame() : nullptr;
    return child ? dynamic_cast<CWavorView*>(child->ActiveView()) : nullptr;
}

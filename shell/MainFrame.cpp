// shell/MainFrame.cpp — creation, messages, timers, closing, placement and document lookups.
// Bars: MainFrameToolbars.cpp; the status bar: FrameStatus.cpp; dropped files and the help
// menu's tip item: MainFrameDrop.cpp.
#include "MainFrame.h"

#include "FrameRunDriver.h"
#include "FrameStatus.h"
#include "FrameToolWindows.h"
#include "MainFrameBars.h"
#include "MdiClient.h"
#include "StatusBarWithProgress.h"
#include "OvGlobals.h"
#include "WavorCommandTexts.h"

#include "document/DocumentCommandIds.h"
#include "engine/RunGlobals.h"
#include "engine/SettingKeys.h"
#include "engine/SoundIO.h"
#include "engine/WaveIO.h"
#include "engine/WindowPlacement.h"
#include "platform/profile/ProfileWriteBatch.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/UiChildFrame.h"
#include "platform/ui/UiDocument.h"
#include "platform/ui/WindowMessageIds.h"
#include "platform/ui/WindowTimers.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>

namespace {

constexpr const char* kBarStateProfile = "ToolbarPosition";
constexpr const char* kTuneLibraryFileName = "OvTuneDb.xml";
// Show states of a stored placement.
constexpr unsigned kShowNormal = 1;
constexpr unsigned kShowMaximized = 3;

// The text after the last path separator (either kind).
QString FileNameOf(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

}  // namespace

CMainFrame::CMainFrame(const COvGlobals& globals, QWidget* parent)
    : UiMainFrame(parent),
      m_globals(globals),
      m_toolWindows(std::make_unique<CFrameToolWindows>(*this))
{
    // The MDI area behind the documents: a tiled bitmap by the colour setting.
    m_backgroundBitmapId =
        settings::kDefaultColors.Read() ? kBackgroundDefaultColors : kBackgroundSkin;
    m_wndMdiClient = std::make_unique<CMdiClient>(MdiArea());
    m_wndMdiClient->SetBitmap(m_backgroundBitmapId);

    WindowPlacement placement;
    const bool placed = LoadWindowPlacement(placement);
    if (placed) ApplyWindowPlacement(placement);

    RegisterWavorCommandTexts();
    SetAppTitle(QStringLiteral("Wavor"));
    CreateToolbars();
    m_status = std::make_unique<CFrameStatus>(*this);
    m_runs = std::make_unique<CFrameRunDriver>(*this);
    setStatusBar(m_status->Bar());
    DockToolbars();
    CreateMeterBarHost();
    if (CanLoadBarState(kBarStateProfile)) LoadBarState(kBarStateProfile);
    if (!placed) OpenAtFirstSize();

    RegisterMessages();
    RegisterStatusPanes();
    RegisterFrameCommands();
    CreateMenuBars();
    WatchCheckedSettings();
    setAcceptDrops(true);

    SetShellStatus(m_status.get());
}

CMainFrame::~CMainFrame()
{
    m_checkedSettings.reset();  // no change of a setting reaches the frame while it is torn down
}

void CMainFrame::WatchCheckedSettings()
{
    m_checkedSettings =
        std::make_unique<SettingWatch>([this] { UpdateCommand(DocCmd::kLockMarkers); });
    m_checkedSettings->Watch(settings::kLockMarkers);
}

CStatusBarWithProgress* CMainFrame::StatusBar() const
{
    return m_status->Bar();
}

void CMainFrame::RegisterMessages()
{
    OnMessage(Wm::kTimer, [this](const WindowMessage& m) {
        OnTimer(static_cast<unsigned>(m.wParam));
        return qintptr(0);
    });
    // Multimedia wave device callbacks reach the device only while that device kind is used.
    auto toDevice = [this](bool input) {
        return [this, input](const WindowMessage& m) {
            CSoundIO* device = CWaveIO::Transport().Links().GetSoundDevice();
            if (settings::kDriverTechnology.Read() != 0 || !device) return qintptr(0);
            if (input)
                device->OnInputDone(m.wParam, m.lParam);
            else
                device->OnOutputDone(m.wParam, m.lParam);
            return qintptr(0);
        };
    };
    OnMessage(Wm::kWaveInData, toDevice(true));
    OnMessage(Wm::kWaveOutDone, toDevice(false));
    OnMessage(Wm::kTimerRecordStart, [this](const WindowMessage& m) {
        if (m_hooks.timerRecordStart) m_hooks.timerRecordStart(m.data.toString());
        return qintptr(0);
    });
    OnMessage(Wm::kTimerRecordStop, [this](const WindowMessage& m) {
        if (m_hooks.timerRecordStop) m_hooks.timerRecordStop(m.wParam != 0);
        return qintptr(0);
    });
}

void CMainFrame::RegisterStatusPanes()
{
    using namespace MainFrameBars;
    for (unsigned id : kIndicatorPanes) AddStatusPane(id, StatusBar()->PaneById(id));
    OnUpdateCommand(kPaneChannels, [this](CmdUI& ui) { m_status->UpdateChannels(ui); });
    OnUpdateCommand(kPaneSampleRate, [this](CmdUI& ui) { m_status->UpdateSampleRate(ui); });
    OnUpdateCommand(kPaneBits, [this](CmdUI& ui) { m_status->UpdateBits(ui); });
    OnUpdateCommand(kPaneTime, [this](CmdUI& ui) { m_status->UpdateTime(ui); });
    OnUpdateCommand(kPaneDiskFree, [this](CmdUI& ui) { m_status->UpdateDiskFree(ui); });
}

ActiveViewStatus CMainFrame::ActiveStatus() const
{
    UiChildFrame* child = ActiveChildFrame();
    if (m_hooks.viewStatus) return m_hooks.viewStatus(child);
    ActiveViewStatus status;
    status.kind = child ? ActiveViewStatus::Kind::Other : ActiveViewStatus::Kind::NoChild;
    return status;
}

void CMainFrame::OnTimer(unsigned timerId)
{
    if (timerId == kProgressTimerId) {
        m_status->OnProgressTimer();
        return;
    }
    if (ActiveStatus().kind != ActiveViewStatus::Kind::Wave) return;
    CWaveIO& transport = CWaveIO::Transport();
    if (transport.IsStopped()) {
        KillWindowTimer(this, kPlayCursorTimerId);
        return;
    }
    if (timerId == kPlayCursorTimerId && m_hooks.drawPlayCursor) {
        if (UiChildFrame* child = ActiveChildFrame())
            m_hooks.drawPlayCursor(child->ActiveView(), transport.GetPosition());
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (g_bRunActive) {  // a filter run: only ask it to stop
        g_bAbort = 1;
        event->ignore();
        return;
    }
    // The bars, the placement, what closing the windows stores and what the exit keeps: one
    // write of the settings.
    const ProfileWriteBatch batch;
    SaveBarState(kBarStateProfile);
    if (!isMinimized()) SaveWindowPlacement(GetWindowPlacement());
    UiMainFrame::closeEvent(event);
    if (event->isAccepted() && m_hooks.storeExitSettings) m_hooks.storeExitSettings();
}

WindowPlacement CMainFrame::GetWindowPlacement() const
{
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    WindowPlacement placement;
    placement.showState = isMaximized() ? kShowMaximized : kShowNormal;
    placement.minX = placement.minY = placement.maxX = placement.maxY = -1;
    placement.normalLeft = normal.left();
    placement.normalTop = normal.top();
    placement.normalRight = normal.left() + normal.width();
    placement.normalBottom = normal.top() + normal.height();
    return placement;
}

void CMainFrame::ApplyWindowPlacement(const WindowPlacement& placement)
{
    const int width = placement.normalRight - placement.normalLeft;
    const int height = placement.normalBottom - placement.normalTop;
    if (width > 0 && height > 0)
        setGeometry(placement.normalLeft, placement.normalTop, width, height);
    // A stored minimised state opens normally: the program never starts hidden.
    setWindowState(placement.showState == kShowMaximized ? Qt::WindowMaximized : Qt::WindowNoState);
}

// The first opening, with nothing stored: wide enough for every toolbar row to show whole and
// three quarters of the screen high, within the screen's free area and centred in it. Closing
// stores it as any placement.
void CMainFrame::OpenAtFirstSize()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    constexpr int kFrameAllowance = 40;  // the window manager's frame and title bar
    const int width = std::max(layout()->sizeHint().width(), free.width() * 2 / 3);
    const QSize size = QSize(width, free.height() * 3 / 4)
                           .boundedTo(free.size() - QSize(kFrameAllowance, kFrameAllowance));
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, free));
}

UiChildFrame* CMainFrame::GetNextMdiChild()
{
    const QList<QMdiSubWindow*> windows = MdiArea()->subWindowList();
    qsizetype next = 0;
    if (m_pNextChild) {
        next = windows.indexOf(m_pNextChild.data());
        next = next < 0 ? windows.size() : next + 1;
    }
    for (; next < windows.size(); ++next) {
        if (auto* child = dynamic_cast<UiChildFrame*>(windows[next])) {
            m_pNextChild = child;
            return child;
        }
    }
    m_pNextChild = nullptr;
    return nullptr;
}

UiChildFrame* CMainFrame::FindChildByPath(const QString& path)
{
    ResetMdiChildCursor();
    while (UiChildFrame* child = GetNextMdiChild()) {
        const UiDocument* doc = child->ActiveDocument();
        if (doc && doc->PathName() == path) return child;  // names differing in case: two files
    }
    return nullptr;
}

bool CMainFrame::FindDocumentByPath(const QString& path, bool bringToTop)
{
    UiChildFrame* child = FindChildByPath(path);
    if (child && bringToTop) MdiArea()->setActiveSubWindow(child);
    return child != nullptr;
}

UiDocument* CMainFrame::FindTuneLibraryDoc()
{
    ResetMdiChildCursor();
    while (UiChildFrame* child = GetNextMdiChild()) {
        UiDocument* doc = child->ActiveDocument();
        if (doc && FileNameOf(doc->PathName())
                           .compare(QLatin1String(kTuneLibraryFileName), Qt::CaseInsensitive) == 0)
            return doc;
    }
    return nullptr;
}

// Every window, not only the one whose document is the file: a file may show as another
// document's destination, and each pane that shows it reloads it.
void CMainFrame::RefreshDocumentView(const QString& path)
{
    if (!m_hooks.reloadPanesShowing) return;
    ResetMdiChildCursor();
    while (UiChildFrame* child = GetNextMdiChild())
        if (UiView* view = child->ActiveView()) m_hooks.reloadPanesShowing(view, path);
}

bool CMainFrame::IsDocumentSingleFileMode(const QString& path)
{
    UiChildFrame* child = FindChildByPath(path);
    return child && m_hooks.isSingleFileMode && m_hooks.isSingleFileMode(child->ActiveView());
}

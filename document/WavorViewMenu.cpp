// document/WavorViewMenu.cpp — the right mouse button over a waveform pane: the release opens
// the context menu (its commands are the document's and the view's, routed from the main
// frame), a double click plays from the clicked position or stops the playback, and the press
// itself does nothing.
#include "WavorView.h"

#include "ClipboardWave.h"
#include "DocumentCommandIds.h"
#include "WaveViewMouse.h"
#include "WavorDoc.h"

#include "engine/WaveIO.h"
#include "platform/ui/ActionCmdUI.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiMainFrame.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace {

// Turns mouse events on the two wave panes into actions. The event filter hands left-button and
// move events to the mouse editing part. A right release records the clicked point and data
// position, refreshes the item states and opens the context menu, while a right double click
// starts or stops the transport. Chosen items carry no position: they are routed as plain command
// ids, so the recorded click has to be in the view's members before the menu shows.
struct MenuItem {
    unsigned id;  // 0: a separator
    const char* text;
};

// clang-format off
constexpr MenuItem kContextMenu[] = {
    {DocCmd::kPlayFromHere, "Play from here"},
    {DocCmd::kPreviewFromHere, "Preview from here"},
    {0, nullptr},
    {DocCmd::kZoomInMenu, "Zoom In"},
    {DocCmd::kZoomOutMenu, "Zoom Out"},
    {DocCmd::kZoomOutFull, "Zoom Out Full"},
    {0, nullptr},
    {DocCmd::kCopyMenu, "Copy"},
    {DocCmd::kCut, "Cut"},
    {DocCmd::kPasteOverMenu, "Paste Over"},
    {DocCmd::kPasteInsert, "Paste Insert"},
    {DocCmd::kMute, "Mute"},
    {0, nullptr},
    {DocCmd::kAddMarkerAtClick, "Add a Marker"},
    {DocCmd::kLabelMarker, "Label Marker..."},
    {DocCmd::kDeleteMarkerAtClick, "Delete Marker"},
    {DocCmd::kClearMarkersInRange, "Clear All Markers in &Selected Area"},
    {0, nullptr},
    {DocCmd::kUndoLastEdit, "Undo Last Edit"},
    {DocCmd::kSnapToZero, "Snap Selection to Zero Crossing\tQ"},
    {DocCmd::kSelectAll, "Select All\tCtrl+A"},
};
// clang-format on

CommandTarget& RouteRoot(CWavorView& view)
{
    // Without an application object or main frame the view itself is the root, so menu commands
    // still have a target to start from. The state refresh and the triggered items both ask here,
    // so they take the same route.
    UiApp* app = UiApp::Instance();
    UiMainFrame* frame = app ? app->MainFrame() : nullptr;
    return frame ? static_cast<CommandTarget&>(*frame) : static_cast<CommandTarget&>(view);
}

}  // namespace

QMenu* CWavorView::ContextMenu()
{
    // Built once and then reused. The view is its parent, so Qt deletes it together with the view.
    if (m_contextMenu) return m_contextMenu;
    m_contextMenu = new QMenu(this);
    for (const MenuItem& item : kContextMenu) {
        if (item.id == 0) {
            m_contextMenu->addSeparator();
            continue;
        }
        QString text = QString::fromUtf8(item.text);
        text = text.section(QLatin1Char('\t'), 0, 0);  // the key is the main menu's to show
        QAction* action = m_contextMenu->addAction(text);
        // UpdateContextMenu reads the id back from here to know which command the action stands
        // for.
        action->setData(item.id);
        // The id is captured by value because the loop item is gone when the action fires. The
        // root is looked up at that moment, not when the menu is built.
        QObject::connect(action, &QAction::triggered, this,
                         [this, id = item.id] { RouteCommand(RouteRoot(*this), id); });
    }
    return m_contextMenu;
}

void CWavorView::UpdateContextMenu()
{
    CommandTarget& root = RouteRoot(*this);
    for (QAction* action : ContextMenu()->actions()) {
        if (action->isSeparator()) continue;
        const unsigned id = action->data().toUInt();
        ActionCmdUI ui(id, action);
        // The routed handlers set the state first. The checks below only disable, so they must
        // come after this call or a handler could enable the item again.
        RouteUpdate(root, ui);
        if (id == DocCmd::kDeleteMarkerAtClick && ActivePane().Markers().GetMarkerCount() == 0)
            action->setEnabled(false);
        // Both paste items need wave data of our own on the clipboard, whatever the command
        // handlers decided.
        if ((id == DocCmd::kPasteOverMenu || id == DocCmd::kPasteInsert) &&
            !ClipboardHoldsOurWave())
            action->setEnabled(false);
    }
}

void CWavorView::OnRightButtonUp(CWaveDisplayArea* area, const QPoint& point)
{
    CWaveIO& transport = CWaveIO::Transport();
    // A right release ends running playback or recording before the menu opens.
    if (transport.IsPlayingOrRecording()) transport.Stop();
    m_lastRightClick = point;
    // Any area other than the destination's display counts as the source pane.
    const CWaveDisp& pane = area == m_destPane->Display() ? m_dest : m_source;
    // A click to the right of the data is held at its end: position 1200 in a pane of length 1000
    // is stored as 1000.
    m_nLastRightClick = std::min(pane.XToPosition(point.x()), pane.GetLength());
    UpdateContextMenu();
    // popup() returns at once, so the commands run later and read the click from the members set
    // above. The point is relative to the area and has to be converted to screen coordinates.
    ContextMenu()->popup(area->mapToGlobal(point));
}

void CWavorView::OnRightButtonDoubleClick()
{
    CWavorDoc* document = GetDocument();
    CWaveIO& transport = CWaveIO::Transport();
    // The state decides the direction: the first three states stop, the next three start playing,
    // and other states ignore the click. A document is needed for starting only.
    switch (transport.GetState()) {
        case CWaveIO::State::Playing:
        case CWaveIO::State::Paused:
        case CWaveIO::State::PlayingWhileRecording:
            StopIfPlaying();
            return;
        case CWaveIO::State::Stopped:
        case CWaveIO::State::Monitoring:
        case CWaveIO::State::Recording:
            if (!document) return;
            // Buffer, start and end all belong to the active pane, so they must be chosen by the
            // same flag. Playback runs from the cursor's click position to the end of the data.
            transport.PlayBuffer(m_bSourceActive ? &document->m_source : &document->m_dest,
                                 ActivePane().Cursor().GetClickPosition(), ActivePane().GetLength(),
                                 this);
            return;
        default:
            return;
    }
}

bool CWavorView::eventFilter(QObject* watched, QEvent* event)
{
    auto* area = dynamic_cast<CWaveDisplayArea*>(watched);
    if (!area) return UiView::eventFilter(watched, event);
    // A leave event is not a QMouseEvent, so it has to be handled before the cast below. Returning
    // false still lets the widget see it.
    if (event->type() == QEvent::Leave) {
        m_mouse->Leave();
        return false;
    }
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    // Qt reports NoButton as the button of a move, so moves go this way too, even while the right
    // button is held.
    if (mouse && mouse->button() != Qt::RightButton) return OnLeftMouse(area, *mouse);
    if (!mouse) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            return true;  // no default handling
        case QEvent::MouseButtonRelease:
            OnRightButtonUp(area, mouse->position().toPoint());
            return true;
        case QEvent::MouseButtonDblClick:
            OnRightButtonDoubleClick();
            return true;
        default:
            return false;
    }
}

bool CWavorView::OnLeftMouse(CWaveDisplayArea* area, const QMouseEvent& mouse)
{
    const QPoint point = mouse.position().toPoint();
    // True consumes the event, false passes it on to the widget, as with a middle-button press.
    // Moves are not tested for a button, since the editing part gets the set of held buttons
    // instead.
    switch (mouse.type()) {
        case QEvent::MouseButtonPress:
            if (mouse.button() != Qt::LeftButton) return false;
            m_mouse->Press(area, point, mouse.modifiers());
            return true;
        case QEvent::MouseMove:
            m_mouse->Move(area, point, mouse.buttons(), mouse.modifiers());
            return true;
        case QEvent::MouseButtonRelease:
            if (mouse.button() != Qt::LeftButton) return false;
            m_mouse->Release(area, point);
            return true;
        case QEvent::MouseButtonDblClick:
            if (mouse.button() != Qt::LeftButton) return false;
            m_mouse->DoubleClick(area, point);
            return true;
        default:
            return false;
    }
}

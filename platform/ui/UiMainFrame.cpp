// platform/ui/UiMainFrame.cpp
#include "UiMainFrame.h"

#include "ActionCmdUI.h"
#include "PaneCmdUI.h"
#include "UiApp.h"
#include "UiChildFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

namespace {

const char* const kCommandIdProperty = "commandId";
const char* const kBoundMenuProperty = "commandMenuBound";
constexpr int kDefaultIdleMs = 200;

}  // namespace

UiMainFrame::UiMainFrame(QWidget* parent)
    : QMainWindow(parent),
      MessageTarget(this),
      m_mdiArea(new QMdiArea(this)),
      m_idleTimer(new QTimer(this))
{
    setCentralWidget(m_mdiArea);
    connect(m_idleTimer, &QTimer::timeout, this, [this] { UpdateIdleElements(); });
    m_idleTimer->start(kDefaultIdleMs);
}

UiMainFrame::~UiMainFrame() = default;

UiChildFrame* UiMainFrame::ActiveChildFrame() const
{
    return dynamic_cast<UiChildFrame*>(m_mdiArea->currentSubWindow());
}

QList<UiChildFrame*> UiMainFrame::ChildFrames() const
{
    QList<UiChildFrame*> frames;
    for (QMdiSubWindow* w : m_mdiArea->subWindowList())
        if (auto* frame = dynamic_cast<UiChildFrame*>(w)) frames.append(frame);
    return frames;
}

QAction* UiMainFrame::CommandAction(unsigned id, const QString& text)
{
    QAction*& action = m_actions[id];
    if (!action) {
        action = new QAction(text, this);
        action->setProperty(kCommandIdProperty, id);
        connect(action, &QAction::triggered, this, [this, id] { RouteCommand(*this, id); });
    } else if (!text.isEmpty()) {
        action->setText(text);
    }
    return action;
}

unsigned UiMainFrame::CommandIdOf(const QAction* action)
{
    return action ? action->property(kCommandIdProperty).toUInt() : 0;
}

void UiMainFrame::BindMenu(QMenu* menu)
{
    if (!menu->property(kBoundMenuProperty).toBool()) {  // bind each menu once
        menu->setProperty(kBoundMenuProperty, true);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
    }
    for (QAction* action : menu->actions())
        if (QMenu* sub = action->menu()) BindMenu(sub);
}

void UiMainFrame::UpdateMenu(QMenu* menu)
{
    // An update handler may rebuild this very menu, so hold the items weakly.
    QList<QPointer<QAction>> items;
    for (QAction* action : menu->actions()) items.append(action);
    for (const QPointer<QAction>& action : items) {
        if (!action) continue;
        if (const unsigned id = CommandIdOf(action)) {
            ActionCmdUI ui(id, action);
            RouteUpdate(*this, ui);
        }
    }
}

void UiMainFrame::AddStatusPane(unsigned id, QLabel* pane)
{
    m_panes.emplace_back(id, pane);
}

void UiMainFrame::UpdateIdleElements()
{
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            if (const unsigned id = CommandIdOf(action)) {
                ActionCmdUI ui(id, action);
                RouteUpdate(*this, ui);
            }
        }
    }
    for (const auto& [id, pane] : m_panes) {
        PaneCmdUI ui(id, pane);
        RouteUpdate(*this, ui, false);
    }
}

void UiMainFrame::SetIdleInterval(int ms)
{
    m_idleTimer->start(ms);
}

bool UiMainFrame::OnCmdMsg(unsigned id, CmdMsg kind, CmdUI* ui)
{
    if (UiChildFrame* child = ActiveChildFrame(); child && child->OnCmdMsg(id, kind, ui))
        return true;
    if (HandleOwnCmdMsg(id, kind, ui)) return true;
    UiApp* app = UiApp::Instance();
    return app && app->OnCmdMsg(id, kind, ui);
}

void UiMainFrame::closeEvent(QCloseEvent* event)
{
    UiApp* app = UiApp::Instance();
    if (app && !app->SaveAllModified()) {
        event->ignore();
        return;
    }
    if (app) app->CloseAllDocuments();
    QMainWindow::closeEvent(event);
}

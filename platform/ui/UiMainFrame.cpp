// platform/ui/UiMainFrame.cpp
#include "UiMainFrame.h"

#include "ActionCmdUI.h"
#include "CommandTable.h"
#include "PaneCmdUI.h"
#include "UiApp.h"
#include "UiChildFrame.h"
#include "UiDocument.h"
#include "UiView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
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
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] {
        TellViewsOfActivation();
        UpdateCaption();
    });
    m_idleTimer->start(kDefaultIdleMs);
    qApp->installEventFilter(this);
}

UiMainFrame::~UiMainFrame()
{
    qApp->removeEventFilter(this);
}

void UiMainFrame::TellViewsOfActivation()
{
    UiChildFrame* frame = ActiveChildFrame();
    UiView* activated = frame ? frame->ActiveView() : nullptr;
    UiView* deactivated = m_activeView;
    if (activated == deactivated) return;
    m_activeView = activated;
    if (deactivated) deactivated->OnActivateView(false, activated, deactivated);
    if (activated) activated->OnActivateView(true, activated, deactivated);
}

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
        action = new QAction(this);
        CommandTable::Dress(action, id);
        if (!text.isEmpty()) action->setText(text);
        action->setProperty(kCommandIdProperty, id);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, id] { TriggerCommand(id); });
    } else if (!text.isEmpty()) {
        action->setText(text);
    }
    return action;
}

unsigned UiMainFrame::CommandIdOf(const QAction* action)
{
    return action ? action->property(kCommandIdProperty).toUInt() : 0;
}

bool UiMainFrame::TriggerCommand(unsigned id)
{
    QPointer<QAction> action = CommandAction(id);
    UpdateAction(id, action);
    if (!action->isEnabled()) return false;
    const bool ran = RouteCommand(*this, id);
    if (action) UpdateAction(id, action);  // a checkable item shows its new state at once
    return ran;
}

void UiMainFrame::LendCommandKeys(QWidget* window, std::span<const unsigned> ids)
{
    // Qt matches a window shortcut of an action in every window the action belongs to.
    for (unsigned id : ids) window->addAction(CommandAction(id));
}

void UiMainFrame::UpdateAction(unsigned id, QAction* action)
{
    ActionCmdUI ui(id, action);
    RouteUpdate(*this, ui);
}

void UiMainFrame::UpdateCommand(unsigned id)
{
    if (const auto made = m_actions.find(id); made != m_actions.end())
        UpdateAction(id, made->second);
}

bool UiMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Qt matches shortcuts only against enabled actions: bring the actions of this key up to
    // date before it is matched, whatever state their menus last showed.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* window = widget ? widget->window() : nullptr;
        if (window) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QKeySequence pressed(key->keyCombination());
            for (const auto& [id, action] : m_actions)
                if ((window == this || action->associatedObjects().contains(window)) &&
                    action->shortcuts().contains(pressed))
                    UpdateAction(id, action);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void UiMainFrame::SetAppTitle(const QString& title)
{
    m_appTitle = title;
    UpdateCaption();
}

void UiMainFrame::UpdateCaption()
{
    const UiChildFrame* child = ActiveChildFrame();
    const UiDocument* document = child ? child->ActiveDocument() : nullptr;
    const QString title = document ? document->Title() : QString();
    if (title.isEmpty()) {
        if (windowTitle() != m_appTitle) setWindowTitle(m_appTitle);
        return;
    }
    if (child->isMaximized()) {
        // The MDI area adds a maximised child's own title to the frame's ("Wavor - [take.wav]"):
        // the frame gives only the program's, or the name would show twice.
        const QString shown = QStringLiteral("%1 - [%2]").arg(m_appTitle, child->windowTitle());
        if (windowTitle() != shown && windowTitle() != m_appTitle) setWindowTitle(m_appTitle);
        return;
    }
    const QString caption = QStringLiteral("%1 - %2").arg(title, m_appTitle);
    if (windowTitle() != caption) setWindowTitle(caption);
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
        if (const unsigned id = CommandIdOf(action)) UpdateAction(id, action);
    }
}

void UiMainFrame::AddStatusPane(unsigned id, QLabel* pane)
{
    m_panes.emplace_back(id, pane);
}

void UiMainFrame::UpdateIdleElements()
{
    for (QToolBar* bar : findChildren<QToolBar*>())
        for (QAction* action : bar->actions())
            if (const unsigned id = CommandIdOf(action)) UpdateAction(id, action);
    UpdateCaption();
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

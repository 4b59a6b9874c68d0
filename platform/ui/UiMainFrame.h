// platform/ui/UiMainFrame.h — base of the MDI main window: a QMainWindow whose central widget is
// a QMdiArea of UiChildFrames, and the root of command routing (active child frame -> view ->
// document -> child frame, then this frame, then the application).
//
// Commands: CommandAction(id) is the one QAction of a command id, shared by its menu item and
// its toolbar buttons, dressed from the command table (CommandTable.h). Triggering it (click,
// menu or shortcut) runs the id's update rule first and routes the id only when the rule
// leaves it enabled, so a disabled command never runs; before a key press is matched against
// the shortcuts, the actions of that key are brought up to date, so an enabled command's
// shortcut never waits for its menu to open. A command's keys may be lent to another top-level
// window (LendCommandKeys): they then work while that window is active as well. Update handlers
// also run for a menu's items just before it shows (BindMenu) and, on the idle timer, for the
// toolbar buttons and the status panes registered with AddStatusPane (a pane without an update
// handler keeps its state). Caption: "<active document's title> - <program title>", or the program
// title alone. The frame is also a MessageTarget, so posted messages and timers by id reach it.
// Closing asks every document SaveModified (false keeps the window open), then closes them.
#pragma once
#include "CommandTarget.h"
#include "MessageTarget.h"

#include <QMainWindow>
#include <QPointer>
#include <map>
#include <span>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class UiChildFrame;
class UiView;

class UiMainFrame : public QMainWindow, public CommandTarget, public MessageTarget {
public:
    explicit UiMainFrame(QWidget* parent = nullptr);
    ~UiMainFrame() override;

    QMdiArea* MdiArea() const { return m_mdiArea; }
    // The current MDI child (the one commands go to), or null.
    UiChildFrame* ActiveChildFrame() const;
    QList<UiChildFrame*> ChildFrames() const;

    // The action of a command id, made on first use (with the text when given).
    QAction* CommandAction(unsigned id, const QString& text = QString());
    // The command id an action carries, 0 for none.
    static unsigned CommandIdOf(const QAction* action);
    // Runs the update rule of the action's id, then the command when it is enabled; true when
    // it ran.
    bool TriggerCommand(unsigned id);
    // Lets the keys of these commands run them while `window`, a top-level window of its own, is
    // active too (until it is destroyed): for a window that only shows things, whose user still
    // expects the program's keys. A key the window's focused control takes (a typed character,
    // Home in a text field) stays the control's.
    void LendCommandKeys(QWidget* window, std::span<const unsigned> ids);

    // Runs the update rule of a command's action now, when the action has been made: for a
    // command whose state shows a setting that another window changed.
    void UpdateCommand(unsigned id);

    // The program's title in the caption.
    void SetAppTitle(const QString& title);
    const QString& AppTitle() const { return m_appTitle; }
    void UpdateCaption();

    // Runs the update handlers of the menu's items each time it is about to show; the
    // sub-menus it holds now are bound as well.
    void BindMenu(QMenu* menu);
    void UpdateMenu(QMenu* menu);
    // A status-bar pane whose state the update handler of `id` sets at idle time.
    void AddStatusPane(unsigned id, QLabel* pane);
    // One idle round: toolbar buttons and status panes. The idle timer calls it.
    void UpdateIdleElements();
    void SetIdleInterval(int ms);

    // CommandTarget: the active child frame's route, this frame, the application.
    bool OnCmdMsg(unsigned id, CmdMsg kind, CmdUI* ui) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateAction(unsigned id, QAction* action);
    // Tells the view that lost the activation and the one that gained it.
    void TellViewsOfActivation();

    QMdiArea* m_mdiArea;
    QTimer* m_idleTimer;
    std::map<unsigned, QAction*> m_actions;
    std::vector<std::pair<unsigned, QLabel*>> m_panes;
    QString m_appTitle;
    QPointer<UiView> m_activeView;  // the view last told it is active
};

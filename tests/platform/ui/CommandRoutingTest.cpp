// tests/platform/ui/CommandRoutingTest.cpp — command routing: view -> document -> child frame ->
// main frame -> application, first handler wins; update handlers drive QActions and status panes;
// unhandled commands are disabled.
#include "UiTestDoubles.h"
#include "platform/ui/ActionCmdUI.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

namespace {

// One bit per layer, so that a table row can name several layers at once.
enum Layer : unsigned { kView = 1, kDoc = 2, kChild = 4, kMain = 8, kApp = 16 };

// A running program with one document open, so that the route has its five stations. Handlers made
// through Claim write their layer's name into log and hold its address, so the object has to stay
// in place while commands are routed.
struct Routed {
    TestProgram program;
    TestDoc* doc = nullptr;
    TestView* view = nullptr;
    TestChildFrame* child = nullptr;
    QStringList log;

    Routed()
    {
        // The file must exist before it is opened, since opening a missing one yields null and the
        // next lines use the result unchecked. The temporary QFile closes itself at the end of its
        // statement.
        const QString path = TestFolder() + "/a.wav";
        QFile(path).open(QIODevice::WriteOnly);
        doc = static_cast<TestDoc*>(program.app.OpenDocumentFile(path));
        view = static_cast<TestView*>(doc->Views().first());
        child = static_cast<TestChildFrame*>(view->Frame());
    }

    // Gives the id a handler on each layer whose bit is set. With layers 0 nothing is registered,
    // which is how the "nobody" row is made.
    void Claim(unsigned id, unsigned layers)
    {
        if (layers & kView) view->Claim(id, "view", &log);
        if (layers & kDoc) doc->Claim(id, "document", &log);
        if (layers & kChild) child->Claim(id, "child frame", &log);
        if (layers & kMain) program.frame->Claim(id, "main frame", &log);
        if (layers & kApp) program.app.Claim(id, "application", &log);
    }

    // Runs one update round for the id along the route and reports the state it leaves. The action
    // is flipped beforehand, so a round that sets nothing leaves the opposite of the earlier
    // state.
    bool EnabledAfterUpdate(unsigned id)
    {
        QAction* action = program.frame->CommandAction(id);
        action->setEnabled(!action->isEnabled());  // so the update has to set it
        ActionCmdUI ui(id, action);
        RouteUpdate(*program.frame, ui);
        return action->isEnabled();
    }
};

struct RouteCase {
    const char* name;
    unsigned layers;     // who has a handler for the id
    const char* winner;  // who runs it; null = nobody (and the item is disabled)
};

// clang-format off
const RouteCase kRouteCases[] = {
    {"all layers: the view first",          kView | kDoc | kChild | kMain | kApp, "view"},
    {"view and application",                kView | kApp,                         "view"},
    {"document before the frames",          kDoc | kChild | kMain | kApp,         "document"},
    {"child frame before the main frame",   kChild | kMain | kApp,                "child frame"},
    {"main frame before the application",   kMain | kApp,                         "main frame"},
    {"application last",                    kApp,                                 "application"},
    {"document before the application",     kDoc | kApp,                          "document"},
    {"nobody",                              0,                                    nullptr},
};
// clang-format on

}  // namespace

TEST(CommandRouting, FirstHandlerOnTheRouteWins)
{
    Routed r;
    // The route passes through the active child frame; if another one were active, the view,
    // document and child frame claims below would not be reached.
    ASSERT_EQ(r.program.frame->ActiveChildFrame(), r.child);
    unsigned id = 40000;
    for (const RouteCase& c : kRouteCases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh id, the first being 40001, because the claims of earlier rows stay
        // registered on the same objects.
        ++id;
        r.Claim(id, c.layers);
        r.log.clear();
        EXPECT_EQ(RouteCommand(*r.program.frame, id), c.winner != nullptr);
        // Comparing the whole log shows that the winner ran once and that no later layer ran after
        // it.
        EXPECT_EQ(r.log, c.winner ? QStringList{c.winner} : QStringList{});
        // No update handler exists for these ids, so the state follows from whether a command
        // handler is found on the route.
        EXPECT_EQ(r.EnabledAfterUpdate(id), c.winner != nullptr);
    }
}

TEST(CommandRouting, RangeHandlersGetTheIdAndEndAtTheirLastId)
{
    Routed r;
    std::vector<unsigned> undone;
    // Both ends belong to the range: 34000 and 34019 run and pass their own id, 34020 finds
    // nobody. The range also counts as a handler in the update round, which enables 34005.
    r.doc->ClaimRange(34000, 34019, [&undone](unsigned id) { undone.push_back(id); });
    EXPECT_TRUE(RouteCommand(*r.program.frame, 34000));
    EXPECT_TRUE(RouteCommand(*r.program.frame, 34019));
    EXPECT_FALSE(RouteCommand(*r.program.frame, 34020));
    EXPECT_EQ(undone, (std::vector<unsigned>{34000, 34019}));
    EXPECT_TRUE(r.EnabledAfterUpdate(34005));
    EXPECT_FALSE(r.EnabledAfterUpdate(34020)) << "a deeper undo entry has no handler";
}

// No document is opened here, so the route has no view, document or child frame to offer and must
// go on to the main frame and the application.
TEST(CommandRouting, WithoutAChildFrameCommandsReachTheMainFrameAndTheApplication)
{
    TestProgram program;
    QStringList log;
    program.frame->Claim(1, "main frame", &log);
    program.app.Claim(2, "application", &log);
    EXPECT_TRUE(RouteCommand(*program.frame, 1));
    EXPECT_TRUE(RouteCommand(*program.frame, 2));
    EXPECT_FALSE(RouteCommand(*program.frame, 3));
    EXPECT_EQ(log, (QStringList{"main frame", "application"}));
}

TEST(CommandRouting, TriggeringTheActionRoutesItsId)
{
    Routed r;
    r.Claim(500, kDoc);
    // Creates the action with its text; the later call for the same id, without a text, has to
    // return this object and not a second one.
    QAction* action = r.program.frame->CommandAction(500, "&Thing");
    EXPECT_EQ(UiMainFrame::CommandIdOf(action), 500u);
    EXPECT_EQ(r.program.frame->CommandAction(500), action);  // one action per id
    action->trigger();
    EXPECT_EQ(r.log, QStringList{"document"});
}

TEST(CommandUpdate, HandlersSetTheActionStateBeforeTheMenuShows)
{
    Routed r;
    r.Claim(600, kDoc);
    // The check mark makes the action checkable as well, and the new text replaces whatever the
    // action showed before.
    r.doc->ClaimUpdate(600, [](CmdUI& ui) {
        ui.Enable(false);
        ui.SetCheck(1);
        ui.SetText("Sync &files");
    });
    // This handler touches the check mark alone. Enabling then rests on the application's command
    // handler for 601, claimed on the next line.
    r.view->ClaimUpdate(601, [](CmdUI& ui) { ui.SetCheck(0); });  // leaves enabling alone
    r.program.app.Claim(601, "application", &r.log);
    // An update handler earlier on the route wins over a later one.
    r.program.app.ClaimUpdate(602, [](CmdUI& ui) { ui.SetText("app"); });
    r.view->ClaimUpdate(602, [](CmdUI& ui) { ui.SetText("view"); });

    QMenu menu;
    // 603 has no handler of either kind and serves as the disabled counterpart.
    for (unsigned id : {600u, 601u, 602u, 603u}) menu.addAction(r.program.frame->CommandAction(id));
    r.program.frame->BindMenu(&menu);
    // Emits the signal by hand, so the update that BindMenu hooked up runs without a popup
    // appearing on screen.
    emit menu.aboutToShow();

    QAction* sync = r.program.frame->CommandAction(600);
    EXPECT_FALSE(sync->isEnabled());
    EXPECT_TRUE(sync->isCheckable());
    EXPECT_TRUE(sync->isChecked());
    EXPECT_EQ(sync->text(), "Sync &files");
    EXPECT_TRUE(r.program.frame->CommandAction(601)->isEnabled()) << "handled, Enable not called";
    EXPECT_FALSE(r.program.frame->CommandAction(601)->isChecked());
    EXPECT_EQ(r.program.frame->CommandAction(602)->text(), "view");
    EXPECT_FALSE(r.program.frame->CommandAction(603)->isEnabled()) << "nobody handles it";
}

TEST(CommandUpdate, AHandlerMayRebuildTheMenuItIsIn)
{
    Routed r;
    QMenu menu;
    QMenu* undo = menu.addMenu("Undo");
    menu.addAction(r.program.frame->CommandAction(700));
    // Like the undo popup: the update handler of 700 replaces the sub-menu at position 0.
    r.doc->ClaimUpdate(700, [&menu, &undo](CmdUI&) {
        // Takes the old entry out first, which leaves the action of 700 in front; inserting before
        // it puts the new sub-menu back at position 0. This happens while UpdateMenu is working
        // through the same menu, so it must not rely on a list of actions taken earlier still
        // being valid.
        menu.removeAction(menu.actions().first());
        delete undo;
        undo = new QMenu("Undo");
        menu.insertMenu(menu.actions().first(), undo);
    });
    r.program.frame->UpdateMenu(&menu);
    // The second round replaces a sub-menu made by the handler itself. Two entries at the end show
    // that nothing was added twice or lost.
    r.program.frame->UpdateMenu(&menu);
    EXPECT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions().first()->menu(), undo);
    // The handler's menus have no parent and insertMenu does not take ownership, so the last one
    // is deleted here.
    delete undo;
}

TEST(CommandUpdate, IdleRoundUpdatesToolbarButtonsAndStatusPanes)
{
    Routed r;
    auto* bar = r.program.frame->addToolBar("Play");
    bar->addAction(r.program.frame->CommandAction(800));
    bar->addAction(r.program.frame->CommandAction(801));
    // 800 gets a handler, 801 gets none: one idle round must enable the first and disable the
    // second.
    r.Claim(800, kMain);
    auto* pane = new QLabel("Stereo", r.program.frame);
    r.program.frame->AddStatusPane(13, pane);
    // The update handler reads this through a reference, so changing it plays the part of a
    // changed document between two idle rounds.
    bool mono = true;
    r.doc->ClaimUpdate(13, [&mono](CmdUI& ui) {
        ui.Enable(true);
        ui.SetText(mono ? "Mono" : "Stereo");
    });

    r.program.frame->UpdateIdleElements();
    EXPECT_TRUE(r.program.frame->CommandAction(800)->isEnabled());
    EXPECT_FALSE(r.program.frame->CommandAction(801)->isEnabled());
    EXPECT_EQ(pane->text(), "Mono");

    mono = false;
    r.program.frame->UpdateIdleElements();
    EXPECT_EQ(pane->text(), "Stereo");

    // With the document's window gone the pane has no handler: it keeps its state, while the
    // toolbar button nobody handles stays disabled.
    r.doc->OnCloseDocument();
    // Closing deletes the window later; the flush carries that out, so the next round no longer
    // finds the document on the route.
    TestProgram::Flush();
    r.program.frame->UpdateIdleElements();
    EXPECT_TRUE(pane->isEnabled());
    EXPECT_EQ(pane->text(), "Stereo");
    EXPECT_FALSE(r.program.frame->CommandAction(801)->isEnabled());
}

// Availability needs two things: an update rule that does not forbid the command and an object on
// the route that runs it. 900 has both, on different objects; 901 lacks the second; 902 is
// forbidden by the view although the application would run it.
TEST(CommandUpdate, AnUpdateRuleEnablesOnlyWhatSomeObjectOnTheRouteRuns)
{
    Routed r;
    // The rule lives on the document, the command on the view: enabled.
    r.Claim(900, kView);
    r.doc->ClaimUpdate(900, [](CmdUI& ui) { ui.Enable(true); });
    EXPECT_TRUE(r.EnabledAfterUpdate(900));
    // A rule that enables a command nobody runs does not make it available.
    r.doc->ClaimUpdate(901, [](CmdUI& ui) { ui.Enable(true); });
    EXPECT_FALSE(r.EnabledAfterUpdate(901));
    // A rule that disables wins over the handler.
    r.Claim(902, kApp);
    r.view->ClaimUpdate(902, [](CmdUI& ui) { ui.Enable(false); });
    EXPECT_FALSE(r.EnabledAfterUpdate(902));
}

TEST(CommandRouting, ATriggeredActionRunsItsUpdateRuleFirst)
{
    Routed r;
    bool allowed = false;
    r.Claim(910, kDoc);
    // The rule asks allowed afresh at each call, so the test can permit the command later without
    // registering anything anew.
    r.doc->ClaimUpdate(910, [&allowed](CmdUI& ui) { ui.Enable(allowed); });
    QAction* action = r.program.frame->CommandAction(910);
    action->setEnabled(true);  // what a menu that has not opened since might still show
    // The action is enabled, so Qt does emit its signal. The rule then runs before the handler,
    // turns the action off and keeps the command from running.
    action->trigger();
    EXPECT_TRUE(r.log.isEmpty()) << "a disabled command never runs";
    EXPECT_FALSE(action->isEnabled());

    allowed = true;
    // Goes by id instead of through the action: the action is disabled by now, and a disabled
    // QAction ignores trigger(). The rule runs again, finds the command allowed and lets it
    // through.
    EXPECT_TRUE(r.program.frame->TriggerCommand(910));
    EXPECT_EQ(r.log, QStringList{"document"});
}

TEST(CommandRouting, AKeyBringsItsActionUpToDateBeforeItIsMatched)
{
    Routed r;
    r.Claim(920, kDoc);
    QAction* action = r.program.frame->CommandAction(920);
    action->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    r.program.frame->addAction(action);
    action->setEnabled(false);  // stale: last updated while nobody ran it
    // Qt sends ShortcutOverride ahead of the shortcut matching, which makes it the moment to
    // refresh a stale action. The test delivers the event directly to the view and expects the
    // action enabled as soon as sendEvent returns.
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_K, Qt::ControlModifier);
    QCoreApplication::sendEvent(r.view, &press);
    EXPECT_TRUE(action->isEnabled()) << "Qt matches shortcuts against enabled actions only";
}

TEST(MainFrameCaption, ShowsTheActiveDocumentBeforeTheProgram)
{
    Routed r;
    r.program.frame->SetAppTitle("Wavor");
    EXPECT_EQ(r.program.frame->windowTitle(), "a.wav - Wavor");
    r.program.app.CloseAllDocuments();
    // The closed document's objects are deleted later, so these deletions are carried out before
    // the caption is computed again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    r.program.frame->UpdateCaption();
    EXPECT_EQ(r.program.frame->windowTitle(), "Wavor");
}

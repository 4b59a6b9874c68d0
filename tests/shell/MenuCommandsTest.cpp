// tests/shell/MenuCommandsTest.cpp — the program's command tables against their lists, the two menu
// bars, and the main frame's own commands: filter windows through the dialog factory seam,
// tool-window rules, toolbar switches, channels.
#include "shell/FilterCommands.h"
#include "shell/FilterDialogServices.h"
#include "shell/FrameToolWindows.h"
#include "shell/HelpTopics.h"
#include "shell/HelpWindow.h"
#include "shell/MainFrame.h"
#include "shell/MenuBars.h"
#include "shell/OvGlobals.h"
#include "shell/ToolWindowTable.h"
#include "shell/WavorCommandIds.h"
#include "shell/WavorCommandTexts.h"

#include "document/DocumentCommandIds.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandTable.h"
#include "platform/ui/UiChildFrame.h"
#include "tests/shell/MenuBarItem.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTextBrowser>
#include <QToolBar>
#include <map>

namespace {

// Delivers the pending deleteLater requests of all objects, which is what a null receiver means.
// The tests run no event loop, so without this call a closed window would live on into the next
// test.
void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Reads the top-level titles in the order of the bar, with the ampersands that mark the access
// keys, so a comparison also catches a moved menu or a changed access key.
QStringList MenuTitles(const QMenuBar* bar)
{
    QStringList titles;
    for (const QAction* item : bar->actions()) titles << item->text();
    return titles;
}

// The texts a menu bar shows for an id (its own wording where it has one).
QString ShownText(const QMenuBar* bar, unsigned id)
{
    // An id the bar does not hold gives an empty text, so a missing item fails the caller's
    // comparison instead of dereferencing null.
    const QAction* item = MenuBarItem(bar, id);
    return item ? item->text() : QString();
}

}  // namespace

// Walks every row of the command texts and records the first command seen for each key. A key met
// a second time fails, whether it belongs to another row or is listed twice for the same one.
TEST(CommandTables, EveryKeyRunsOneCommandOnly)
{
    RegisterWavorCommandTexts();
    std::map<QString, unsigned> owner;
    for (const CommandText& row : WavorCommandTexts()) {
        for (const QKeySequence& key : CommandTable::Shortcuts(row.id)) {
            const QString text = key.toString(QKeySequence::PortableText);
            // emplace leaves an existing entry as it is. On a clash it->second is therefore still
            // the first owner, and the message can name both commands.
            const auto [it, inserted] = owner.emplace(text, row.id);
            EXPECT_TRUE(inserted) << text.toStdString() << " bound to " << it->second << " and "
                                  << row.id;
        }
    }
    // at() throws when no command has the key, so an unbound key fails the test as surely as a
    // wrongly bound one. The portable key text keeps these names the same on each platform.
    EXPECT_EQ(owner.at("Space"), AppCmd::kPlayStopKey);
    EXPECT_EQ(owner.at("Ctrl+O"), AppCmd::kFileOpen);
    EXPECT_EQ(owner.at("Ctrl+S"), DocCmd::kSaveDestinationKey);
    EXPECT_EQ(owner.at("P"), AppCmd::kPreferences);
    EXPECT_EQ(owner.at("Ctrl+U"), DocCmd::kUndoLastEdit)
        << "the key the Undo popup shows undoes the newest edit";
}

// Checks in two directions: each id in the three bars needs a menu text, and each command with a
// menu text has to stand in the audio bar unless it is listed as belonging elsewhere. A new
// command with a menu text must be put in the audio bar or added to that list.
TEST(MenuBars, EveryItemHasATextAndTheAudioBarHoldsEveryCommandWithOne)
{
    RegisterWavorCommandTexts();
    const std::vector<unsigned> docIds = MenuCommandIds(AudioDocumentMenuBar());
    const std::vector<unsigned> noDocIds = MenuCommandIds(NoDocumentMenuBar());
    // The set serves the membership test below; the vectors are kept as well because they still
    // show an id that occurs twice.
    const QSet<unsigned> inDocBar(docIds.begin(), docIds.end());
    for (unsigned id : docIds) {
        // The recent files name themselves.
        if (id >= Cmd::kRecentFileFirst && id <= Cmd::kRecentFileLast) continue;
        EXPECT_FALSE(CommandTable::MenuText(id).isEmpty()) << id;
    }
    for (unsigned id : noDocIds) {
        if (id >= Cmd::kRecentFileFirst && id <= Cmd::kRecentFileLast) continue;
        EXPECT_FALSE(CommandTable::MenuText(id).isEmpty()) << id;
    }
    // Commands that have a menu text but belong to other menus: the tip items join the Help
    // menu when a bar is installed; the no-document bar has its own EZ Forensics; Extract Audio
    // and Scale Video are the video bar's.
    const QSet<unsigned> elsewhere{AppCmd::kTipOfTheDay, AppCmd::kTipOfTheDay2,
                                   AppCmd::kEzForensicsNoDoc, DocCmd::kExtractAudio,
                                   DocCmd::kScaleVideo};
    for (unsigned id : MenuCommandIds(VideoDocumentMenuBar())) {
        if (id >= Cmd::kRecentFileFirst && id <= Cmd::kRecentFileLast) continue;
        EXPECT_FALSE(CommandTable::MenuText(id).isEmpty()) << id;
    }
    for (const CommandText& row : WavorCommandTexts()) {
        // A null menuText marks a command that has no menu item, for instance one reached only by
        // a key, so it is not expected in the bar.
        if (!row.menuText || elsewhere.contains(row.id)) continue;
        EXPECT_TRUE(inDocBar.contains(row.id)) << row.id << " " << row.menuText;
    }
    // Exactly one: zero would mean the item is gone, two that the bar offers it twice.
    EXPECT_EQ(std::count(noDocIds.begin(), noDocIds.end(), AppCmd::kFileOpen), 1);
}

// The dialog factory, the recorded messages and the posted deletions outlast a single test. The
// fixture resets the factory on both sides and clears the other two afterwards, so that no test
// sees what an earlier one left.
class FrameCommands : public testing::Test {
protected:
    void SetUp() override { SetCreateFilterDialog(nullptr); }
    void TearDown() override
    {
        SetCreateFilterDialog(nullptr);
        TestMessages().Clear();
        FlushDeletes();
    }
    // A member, so it is still alive when the frame, a local of the test body that is built on it,
    // is destroyed.
    COvGlobals m_globals;
};

// The frame starts with the no-document bar. Once a hook reports an active wave view,
// UpdateMenuBar puts the audio bar in place, and the same command id may then show another
// wording.
TEST_F(FrameCommands, MenuBarsSwitchWithTheActiveWindow)
{
    CMainFrame frame(m_globals);
    EXPECT_EQ(MenuTitles(frame.menuBar()), (QStringList{"&File", "&View", "F&ilter", "Effe&cts",
                                                        "F&orensics", "&Tools", "&Help"}));
    EXPECT_EQ(ShownText(frame.menuBar(), AppCmd::kPhonoPreamp), "Ph&ono Preamp...");
    EXPECT_EQ(ShownText(frame.menuBar(), DocCmd::kPasteAsNewFile), "Paste as &New File...");

    MainFrameServices hooks;
    // Reports a wave for whatever child frame it is given, so the test needs no real document
    // window.
    hooks.viewStatus = [](UiChildFrame*) {
        ActiveViewStatus status;
        status.kind = ActiveViewStatus::Kind::Wave;
        return status;
    };
    frame.SetHooks(hooks);
    // The hook is only asked for its answer when the bar is updated, so the call has to follow
    // SetHooks.
    frame.UpdateMenuBar();
    EXPECT_TRUE(frame.AudioMenuBarShown());
    EXPECT_EQ(MenuTitles(frame.menuBar()),
              (QStringList{"&File", "&Edit", "&View", "&Play", "&Markers", "F&ilter", "Effe&cts",
                           "F&orensics", "&Tools", "&Help"}));
    EXPECT_EQ(ShownText(frame.menuBar(), AppCmd::kPhonoPreamp), "&Virtual Phono Preamp...");
    EXPECT_EQ(ShownText(frame.menuBar(), AppCmd::kFileOpen), "&Open Source...");
    // Each Help menu starts with the tip of the day.
    QMenu* help = frame.menuBar()->actions().constLast()->menu();
    // Help is the last title in both bars, hence constLast. The assertion stops the test before a
    // null menu is used.
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(UiMainFrame::CommandIdOf(help->actions().constFirst()), AppCmd::kTipOfTheDay);
}

namespace {

QWidget* g_madeDialog = nullptr;
std::vector<std::pair<int, bool>> g_factoryCalls;  // type, whether a window was passed in

// Plays the real dialog factory. It notes the window it was handed before making one, so the log
// tells whether the frame already had a window for the command. A dialog is made only when none
// was passed and create is set.
int FakeFactory(int type, const QString&, QWidget** window, bool create)
{
    g_factoryCalls.emplace_back(type, *window != nullptr);
    if (!*window && create) *window = g_madeDialog = new QDialog;
    return 1;
}

}  // namespace

// Covers the frame's side of the factory seam: what happens with no factory, which filters pass
// the same window back in, and that a window deleted from outside is no longer handed out.
TEST_F(FrameCommands, FilterCommandsGoToTheFactoryAndTheSimpleFiltersShareAWindow)
{
    CMainFrame frame(m_globals);
    // Without a factory every type is unknown: the factory's message, no window.
    EXPECT_TRUE(frame.TriggerCommand(AppCmd::kHarmonicReject));
    // Fatal on purpose: the next line reads element 0, which exists only if a message was
    // recorded.
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(TestMessages().Texts()[0], "Error: No filter is selected to run. Try Again");
    EXPECT_EQ(frame.ToolWindows().FilterDialog(AppCmd::kHarmonicReject), nullptr);

    SetCreateFilterDialog(&FakeFactory);
    // The log is a global, so calls made before this point must not count in the comparison below.
    g_factoryCalls.clear();
    frame.TriggerCommand(AppCmd::kBandPass);  // Band Pass
    QWidget* bandPass = frame.ToolWindows().FilterDialog(AppCmd::kBandPass);
    ASSERT_NE(bandPass, nullptr);
    frame.TriggerCommand(AppCmd::kLowPass);  // Low Pass: the same simple-filter window
    EXPECT_EQ(frame.ToolWindows().FilterDialog(AppCmd::kLowPass), bandPass);
    frame.TriggerCommand(AppCmd::kHarmonicReject);  // Harmonic Reject has a window of its own
    EXPECT_NE(frame.ToolWindows().FilterDialog(AppCmd::kHarmonicReject), bandPass);
    // Low Pass arrives with true because the frame passes in the window Band Pass made. Harmonic
    // Reject arrives with false although that window is still open, since it does not share it.
    EXPECT_EQ(g_factoryCalls,
              (std::vector<std::pair<int, bool>>{{FilterType::kBandPass, false},
                                                 {FilterType::kLowPass, true},
                                                 {FilterType::kHarmonicReject, false}}));
    // Deleted directly, not closed, so the frame has to notice the destruction itself; a kept
    // pointer would dangle here.
    delete bandPass;
    EXPECT_EQ(frame.ToolWindows().FilterDialog(AppCmd::kBandPass), nullptr)
        << "a destroyed window is forgotten";
    delete frame.ToolWindows().FilterDialog(AppCmd::kHarmonicReject);
}

// Compares the rules for a second press of the same command: the time display closes, while the
// multi filter and the batch editor keep the window they have.
TEST_F(FrameCommands, ToolWindowsToggleRaiseOrShowOnceByTheirRule)
{
    CMainFrame frame(m_globals);
    EXPECT_FALSE(frame.TriggerCommand(AppCmd::kTimeDisplay)) << "no window library: disabled";

    QDialog* timeDisplay = nullptr;
    QDialog* multiFilter = nullptr;
    QDialog* batch = nullptr;
    int made = 0;
    // Counts the windows built, which shows a second one even if the pointer comparison were to
    // miss it.
    auto maker = [&made] {
        ++made;
        return new QDialog;
    };
    // The provider works on the test's own pointer: opening fills it and closing sets it back to
    // null, which is how the test follows the window's life.
    frame.ToolWindows().SetProvider(AppCmd::kTimeDisplay,
                                    MakeToolWindowProvider(timeDisplay, maker));
    frame.ToolWindows().SetProvider(AppCmd::kMultiFilter,
                                    MakeToolWindowProvider(multiFilter, maker));
    frame.ToolWindows().SetProvider(AppCmd::kBatchEditor, MakeToolWindowProvider(batch, maker));
    QAction* timeItem = frame.CommandAction(AppCmd::kTimeDisplay);

    frame.TriggerCommand(AppCmd::kTimeDisplay);
    ASSERT_NE(timeDisplay, nullptr);
    EXPECT_TRUE(timeItem->isChecked());
    frame.TriggerCommand(AppCmd::kTimeDisplay);
    EXPECT_EQ(timeDisplay, nullptr) << "pressed twice: closed";
    EXPECT_FALSE(timeItem->isChecked());

    frame.TriggerCommand(AppCmd::kMultiFilter);
    QDialog* first = multiFilter;
    frame.TriggerCommand(AppCmd::kMultiFilter);
    EXPECT_EQ(multiFilter, first);

    frame.TriggerCommand(AppCmd::kBatchEditor);
    QDialog* editor = batch;
    frame.TriggerCommand(AppCmd::kBatchEditor);
    EXPECT_EQ(batch, editor) << "raised, not made again";
    // One window for each of the three commands; the second presses closed or reused a window and
    // built nothing.
    EXPECT_EQ(made, 3);
    FlushDeletes();
    // The two windows still open are deleted while the pointers the providers refer to exist.
    // Those locals were declared after the frame and so go before it.
    delete multiFilter;
    delete batch;
}

TEST_F(FrameCommands, ToolbarSwitchesShowAndHideTheirBars)
{
    CMainFrame frame(m_globals);
    // isVisible is true only if the parents are visible too, so the frame must be shown or the
    // second half could not succeed.
    frame.show();
    QToolBar* filterBar = frame.Toolbar(165);
    ASSERT_NE(filterBar, nullptr);
    QAction* item = frame.CommandAction(AppCmd::kFilterToolbar);
    frame.TriggerCommand(AppCmd::kFilterToolbar);
    EXPECT_FALSE(filterBar->isVisible());
    EXPECT_FALSE(item->isChecked());
    frame.TriggerCommand(AppCmd::kFilterToolbar);
    EXPECT_TRUE(filterBar->isVisible());
    EXPECT_TRUE(item->isChecked());
}

// The two flags exclude each other: left sets one and clears the other, right does the reverse,
// and both channels is held as neither flag set, not as both.
TEST_F(FrameCommands, ChannelCommandsSetTheFlagsAndFollowTheActiveWave)
{
    CMainFrame frame(m_globals);
    // The flags are globals, so they are given a known start.
    g_bLeftOnly = g_bRightOnly = false;
    frame.TriggerCommand(AppCmd::kLeftChannel);
    EXPECT_TRUE(g_bLeftOnly);
    EXPECT_FALSE(g_bRightOnly);
    frame.TriggerCommand(AppCmd::kRightChannel);
    EXPECT_FALSE(g_bLeftOnly);
    EXPECT_TRUE(g_bRightOnly);
    frame.TriggerCommand(AppCmd::kBothChannels);
    EXPECT_FALSE(g_bLeftOnly || g_bRightOnly);
    // The multimedia device kind cannot play one side: Scrub is disabled with it.
    settings::kDriverTechnology.Write(0);
    EXPECT_FALSE(frame.TriggerCommand(AppCmd::kScrubFile));
    // The setting belongs neither to the frame nor to the fixture, so it is not left at 0 for what
    // runs later.
    settings::kDriverTechnology.Write(1);
}

// A context is a base for its kind plus the number of the command, dialog, control or frame area.
// Several contexts may share a topic, such as 1185, and an unknown one falls back to 1002, as
// dialog 9999 does.
TEST(HelpTopics, ContextsMapToTheirTopicsAndEverythingElseToTheGeneralOne)
{
    using namespace HelpContext;
    // clang-format off
    const std::pair<unsigned, int> cases[] = {
        {kCommand + 57601, 1024}, {kDialog + 3, 1013}, {kDialog + 347, 1088},
        {kCommand + 32866, 1186}, {kControl + 59146, 1187}, {kFrameArea + 2, 1185},
        {kCommand + 57603, 1185}, {kControl + 59393, 1189}, {kDialog + 459, 1304},
        {kCommand + 108, 1188}, {kDialog + 9999, 1002}, {kCommand + 3, 1002},
    };
    // clang-format on
    for (const auto& [context, topic] : cases)
        EXPECT_EQ(HelpTopicForContext(context), topic) << std::hex << context;
}

TEST_F(FrameCommands, EveryToolbarButtonHasATooltipAndAStatusPrompt)
{
    CMainFrame frame(m_globals);
    for (QToolBar* bar : frame.findChildren<QToolBar*>()) {
        for (QAction* button : bar->actions()) {
            // Separators are actions of the bar too, but they carry no command and need no texts.
            if (button->isSeparator()) continue;
            SCOPED_TRACE(UiMainFrame::CommandIdOf(button));
            EXPECT_FALSE(button->toolTip().isEmpty());
            EXPECT_FALSE(button->statusTip().isEmpty());
            // A tooltip does not turn the ampersand into an access key, so one copied over from
            // the menu text would show as a character.
            EXPECT_FALSE(button->toolTip().contains('&'));
        }
    }
}

TEST(HelpPages, TheRestorationWindowsHaveTheirOwnPages)
{
    // The continuous noise, harmonic reject and expert impulse windows (dialogs 110, 166, 184)
    // say there which material their settings suit.
    const std::pair<unsigned, const char*> windows[] = {
        {110, "topic1106.html"}, {166, "topic1107.html"}, {184, "topic1104.html"}};
    for (const auto& [dialog, page] : windows) {
        // Goes the whole way the program takes, from dialog number to context, topic and page, so
        // a gap in either table shows here.
        const QUrl url = CHelpWindow::TopicUrl(HelpTopicForContext(HelpContext::kDialog + dialog));
        EXPECT_EQ(url.toString(), QString("qrc:/help/") + page) << dialog;
    }
}

TEST(HelpPages, TopicsWithoutAPageShowTheGeneralOne)
{
    EXPECT_EQ(CHelpWindow::TopicUrl(kHelpRestoringTopic).toString(), "qrc:/help/topic1018.html");
    EXPECT_EQ(CHelpWindow::TopicUrl(kHelpDemoTopic).toString(), "qrc:/help/topic1016.html");
    EXPECT_EQ(CHelpWindow::TopicUrl(1205).toString(), "qrc:/help/topic1002.html");
    // The fallback pages themselves must be in the resources. QFile wants ":/help/..." where the
    // URL says "qrc:/help/...", so the path is joined to a colon.
    for (const QUrl& page : {CHelpWindow::ContentsUrl(), CHelpWindow::IndexUrl(),
                             CHelpWindow::TopicUrl(kHelpDefaultTopic)})
        EXPECT_TRUE(QFile::exists(":" + page.path())) << page.toString().toStdString();
    CHelpWindow* window = CHelpWindow::Show(CHelpWindow::TopicUrl(1018), nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(g_pHelpWindow, window);
    EXPECT_TRUE(window->Browser()->toPlainText().contains("Restoring a recording"));
    window->close();
    // The global pointer is cleared by the close itself. This is checked before FlushDeletes, so
    // it does not depend on the deferred deletion.
    EXPECT_EQ(g_pHelpWindow, nullptr);
    FlushDeletes();
}

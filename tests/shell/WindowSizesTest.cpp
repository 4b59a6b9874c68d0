// tests/shell/WindowSizesTest.cpp — every window and dialog the menus open, on a 1280x800 screen at
// the default font: each shows all its controls and texts and lies on the screen, and Alt with one
// letter of its own reaches each of its buttons and labelled fields, on every page of a window
// with tabs; so does each item of every menu. The whole program runs, with a wave open for the
// audio window's commands and the plug-in adapter library bound for the plug-in window.
#include "shell/AdapterLoader.h"
#include "shell/FilterCommands.h"
#include "shell/MainFrame.h"
#include "shell/MenuBars.h"
#include "shell/OvGlobals.h"
#include "shell/WavorApp.h"
#include "shell/WavorCommandIds.h"
#include "shell/WavorCommandTexts.h"

#include "document/DocumentCommandIds.h"
#include "engine/WindowPlacement.h"
#include "tests/shell/TestApplication.h"
#include "tests/support/Mnemonics.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"
#include "tests/support/WindowFit.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QToolBar>

#include <functional>
#include <span>

namespace {

const bool kScreen = UseTestScreen(1280, 800);

// How a command shows its window: a modal dialog the command waits on, or a window it leaves
// open.
enum class Opens { Modal, Window };

struct CommandCase {
    unsigned id;
    Opens opens;
    bool needsWave;  // the audio window's command: a wave is open
};

// Not here: the commands whose window needs markers or a wave on the clipboard first (Chop,
// Crossfade, Label Marker, the Paste Special boxes), Save Source (it saves without a window) and
// the tune library, which opens inside the main window.
// clang-format off
const CommandCase kCommands[] = {
    // File
    {AppCmd::kFileOpen, Opens::Modal, false},          {AppCmd::kDeleteFiles, Opens::Modal, false},
    {AppCmd::kMakeWaves, Opens::Modal, false},         {AppCmd::kPageSetup, Opens::Modal, false},
    {AppCmd::kPrintSetup, Opens::Modal, false},
    {DocCmd::kOpenDestination, Opens::Modal, true},    {DocCmd::kSaveSourceAs, Opens::Modal, true},
    {DocCmd::kFileInfo, Opens::Modal, true},
    {DocCmd::kFilePrint, Opens::Modal, true},          {DocCmd::kFilePrintPreview, Opens::Modal, true},
    // Edit
    {DocCmd::kSilence, Opens::Modal, true},            {DocCmd::kFadeIn, Opens::Modal, true},
    {DocCmd::kFadeOut, Opens::Modal, true},            {DocCmd::kGainChange, Opens::Modal, true},
    {DocCmd::kNormalizeScaled, Opens::Modal, true},
    {DocCmd::kChangeSampleRate, Opens::Modal, true},
    // Markers
    {DocCmd::kFindSilence, Opens::Modal, true},
    // View's tool windows. Fast-Edit History is left to its own tests.
    {AppCmd::kTimeDisplay, Opens::Window, false},      {AppCmd::kXYDisplay, Opens::Window, false},
    {AppCmd::kSpectrum, Opens::Window, false},         {AppCmd::kVolumeControl, Opens::Window, false},
    // Tools. Rip CD tracks and the two burners need a disc drive, which a test machine lacks;
    // the record window opens without a capture device.
    {AppCmd::kRecordFile, Opens::Window, false},
    {AppCmd::kPreferences, Opens::Modal, false},       {AppCmd::kManagePresets, Opens::Modal, false},
    {AppCmd::kBatchEditor, Opens::Window, false},      {AppCmd::kSplitCombine, Opens::Modal, false},
    {AppCmd::kTimerRecord, Opens::Modal, false},       {AppCmd::kMultiFilter, Opens::Window, false},
    // Help
    {AppCmd::kHelpContents, Opens::Window, false},     {AppCmd::kTipOfTheDay2, Opens::Modal, false},
    {AppCmd::kAbout, Opens::Modal, false},
};
// clang-format on

QString WriteWave(const QString& name)
{
    const QString folder = TestFolder() + "/waves";
    QDir().mkpath(folder);
    const QString path = folder + "/" + name;
    WavBuilder().Format(1, 2, 44100, 16).Data(QByteArray(4 * 44100, '\1')).WriteTo(path);
    return path;
}

QSet<QWidget*> ShownWindows()
{
    QSet<QWidget*> shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) shown.insert(window);
    return shown;
}

// With WAVOR_SHOT_DIR set, each window is saved there as "<command id>-<title>.png", to be looked
// at by eye.
void SaveShot(QWidget& window, unsigned command)
{
    const QString folder = qEnvironmentVariable("WAVOR_SHOT_DIR");
    if (folder.isEmpty()) return;
    QString title = window.windowTitle();
    title.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    window.grab().save(QStringLiteral("%1/%2-%3.png").arg(folder).arg(command).arg(title));
}

// The plug-in window shows its editor, tool bar and all, only with the adapter library bound, as
// the program binds it at start; a plug-in folder of the test's own keeps its list short.
std::unique_ptr<CFxlinkLoader> BindPluginLibrary()
{
    const QString folder = TestFolder() + "/ladspa";
    QDir().mkpath(folder);
    QFile::link(QStringLiteral("/usr/lib/ladspa/amp.so"), folder + "/amp.so");
    qputenv("LADSPA_PATH", QFile::encodeName(folder));
    return std::make_unique<CFxlinkLoader>(
        QFileInfo(QString::fromUtf8(FXLINK_LIBRARY)).absolutePath());
}

// Each page of each tab widget of the window in turn, as the user turns to it; `look` sees the
// window on every page (once for a window without tabs).
void OnEveryPage(QWidget& window, const std::function<void()>& look)
{
    look();
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        if (tabs->window() != &window || !tabs->isVisibleTo(&window)) continue;
        const int shown = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            if (page == shown) continue;
            tabs->setCurrentIndex(page);
            QApplication::processEvents();
            look();
        }
        tabs->setCurrentIndex(shown);
    }
}

class WindowSizes : public testing::TestWithParam<CommandCase> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 800));
        if (GetParam().id == AppCmd::kPlugInFilters) {
            m_oldPluginPath = qgetenv("LADSPA_PATH");
            m_pluginLibrary = BindPluginLibrary();
            ASSERT_TRUE(m_pluginLibrary->IsLoaded());
        }
        m_app = StartTestApplication();
        ASSERT_NE(m_app, nullptr);
        if (GetParam().needsWave) {
            ASSERT_NE(m_app->OpenDocumentFile(WriteWave("take.wav")), nullptr);
        }
        QApplication::processEvents();
    }
    void TearDown() override
    {
        EndTestApplication(m_app);
        if (m_pluginLibrary) {
            m_pluginLibrary.reset();
            qputenv("LADSPA_PATH", m_oldPluginPath);
        }
    }

    // What `find` finds wrong with the window the command opens, on each of its pages.
    QStringList ProblemsOfCommand(const CommandCase& row,
                                  const std::function<QStringList(QWidget&)>& find)
    {
        QStringList problems;
        auto check = [&problems, &find, &row](QWidget& window) {
            OnEveryPage(window, [&] {
                SaveShot(window, row.id);
                problems << find(window);
            });
        };
        bool opened = false;
        if (row.opens == Opens::Modal)
            WhenModal<QDialog>([&](QDialog& dialog) {
                opened = true;
                check(dialog);
                dialog.reject();
            });
        const QSet<QWidget*> before = ShownWindows();
        m_app->GetMainFrame()->TriggerCommand(row.id);
        QApplication::processEvents();
        for (QWidget* window : ShownWindows() - before) {
            opened = true;
            check(*window);
            window->close();
        }
        if (!opened) problems << QStringLiteral("no window opened");
        return problems;
    }

    std::unique_ptr<CFxlinkLoader> m_pluginLibrary;
    QByteArray m_oldPluginPath;
    std::unique_ptr<CWavorApp> m_app;
};

void PrintTo(const CommandCase& row, std::ostream* out)
{
    *out << "command " << row.id;
}

std::string CaseName(const testing::TestParamInfo<CommandCase>& info)
{
    return "Command" + std::to_string(info.param.id);
}

std::vector<CommandCase> FilterWindowCases()
{
    std::vector<CommandCase> cases;
    for (const FilterCommand& command : kFilterCommands)
        cases.push_back({command.commandId, Opens::Window, false});
    return cases;
}

TEST_P(WindowSizes, TheWindowShowsAllItsControlsOnTheScreen)
{
    const QStringList problems = ProblemsOfCommand(GetParam(), [](QWidget& window) {
        QStringList lines;
        for (const QString& line : WindowFitProblems(window))
            lines << QStringLiteral("%1: %2").arg(window.windowTitle(), line);
        return lines;
    });
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// Alt with a letter of its own reaches each button, check box, radio button, checkable group box
// and labelled field of every window. Qt's own OK and Cancel of a button box need none (Enter and
// Escape reach them); any other OK or Cancel, a shaded one standing in for them included, does.
TEST_P(WindowSizes, EachControlOfAWindowHasAnAltKeyOfItsOwn)
{
    const QStringList problems = ProblemsOfCommand(
        GetParam(), [](QWidget& window) { return WindowMnemonicProblems(window); });
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(MenuWindows, WindowSizes, testing::ValuesIn(kCommands), CaseName);
INSTANTIATE_TEST_SUITE_P(FilterWindows, WindowSizes, testing::ValuesIn(FilterWindowCases()),
                         CaseName);

// Every menu of every menu bar, as it shows with nothing recent and no document: each item has
// an Alt key of its own within its menu.
TEST(Menus, EachItemHasAnAltKeyOfItsOwn)
{
    std::unique_ptr<CWavorApp> app = StartTestApplication();
    ASSERT_NE(app, nullptr);
    CMainFrame& frame = *app->GetMainFrame();
    const std::span<const MenuDef> bars[] = {NoDocumentMenuBar(), AudioDocumentMenuBar(),
                                             VideoDocumentMenuBar(), TuneLibraryMenuBar()};
    for (const std::span<const MenuDef> bar : bars) {
        QMenuBar menuBar;
        for (QMenu* menu : BuildMenuBar(frame, bar, &menuBar)) {
            menuBar.addMenu(menu);
            emit menu->aboutToShow();  // the update handlers word and hide the items
            for (QAction* item : menu->actions())
                if (item->menu()) emit item->menu()->aboutToShow();
        }
        const QStringList problems = MenuBarMnemonicProblems(menuBar);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    }
    EndTestApplication(app);
}

const CommandText* CommandRow(unsigned id)
{
    for (const CommandText& row : WavorCommandTexts())
        if (row.id == id) return &row;
    return nullptr;
}

// A menu item's words as a title shows them: without '&', shortcut and trailing "...".
QString MenuWords(const char* menuText)
{
    QString words = QString::fromUtf8(menuText).section(QLatin1Char('\t'), 0, 0);
    words.remove(QLatin1Char('&'));
    if (words.endsWith(QLatin1String("..."))) words.chop(3);
    return words;
}

// The window a menu item opens is titled with the item's words ("Time Display..." opens "Time
// Display", "Low Pass..." "Low Pass Filter"); an item whose text is an abbreviation ("DSS...")
// has the window's title as its prompt.
TEST(MenuWindowTitles, AWindowIsTitledWithItsMenuItemsWords)
{
    struct TitleCase {
        CommandCase command;
        bool titleIsPrompt;
    };
    const TitleCase cases[] = {
        {{AppCmd::kTimeDisplay, Opens::Window, false}, false},
        {{DocCmd::kFindSilence, Opens::Modal, true}, false},
        {{AppCmd::kLowPass, Opens::Window, false}, false},
        {{AppCmd::kHighPass, Opens::Window, false}, false},
        {{AppCmd::kBandPass, Opens::Window, false}, false},
        {{AppCmd::kSpeechSeparation, Opens::Window, false}, true},
    };
    for (const TitleCase& c : cases) {
        const CommandText* row = CommandRow(c.command.id);
        ASSERT_NE(row, nullptr) << c.command.id;
        const QString expected =
            c.titleIsPrompt ? QString::fromUtf8(row->prompt) : MenuWords(row->menuText);
        SCOPED_TRACE(expected.toStdString());
        std::unique_ptr<CWavorApp> app = StartTestApplication();
        ASSERT_NE(app, nullptr);
        if (c.command.needsWave) {
            ASSERT_NE(app->OpenDocumentFile(WriteWave("title.wav")), nullptr);
        }
        QApplication::processEvents();
        QStringList titles;
        if (c.command.opens == Opens::Modal)
            WhenModal<QDialog>([&](QDialog& dialog) {
                titles << dialog.windowTitle();
                dialog.reject();
            });
        const QSet<QWidget*> before = ShownWindows();
        app->GetMainFrame()->TriggerCommand(c.command.id);
        QApplication::processEvents();
        for (QWidget* window : ShownWindows() - before) {
            titles << window->windowTitle();
            window->close();
        }
        ASSERT_EQ(titles.size(), 1) << titles.join(" | ").toStdString();
        EXPECT_TRUE(titles[0].startsWith(expected)) << titles[0].toStdString();
        EndTestApplication(app);
    }
}

// The very first opening (nothing stored yet) shows every toolbar whole, inside the screen;
// closing remembers that placement for the next start.
TEST(FirstMainWindow, ShowsEveryToolbarWhole)
{
    COvGlobals globals;
    CMainFrame frame(globals);
    frame.show();
    QApplication::processEvents();
    const QRect free = frame.screen()->availableGeometry();
    EXPECT_TRUE(free.contains(frame.frameGeometry()));
    EXPECT_GE(frame.height(), free.height() / 2);
    int bars = 0;
    for (const QToolBar* bar : frame.findChildren<QToolBar*>()) {
        if (!bar->isVisible()) continue;
        ++bars;
        SCOPED_TRACE(bar->windowTitle().toStdString());
        const auto* more = bar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_TRUE(more == nullptr || !more->isVisible()) << "folded behind its extension button";
    }
    EXPECT_GT(bars, 0);
    const int width = frame.width();
    ASSERT_TRUE(frame.close());
    WindowPlacement stored;
    ASSERT_TRUE(LoadWindowPlacement(stored));
    EXPECT_EQ(stored.normalRight - stored.normalLeft, width);
}

}  // namespace

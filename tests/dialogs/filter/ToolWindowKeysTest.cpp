// tests/dialogs/filter/ToolWindowKeysTest.cpp — keys and activation in the tool windows, on the
// real main frame with its menus and shortcuts, through Qt's shortcut machinery (key events sent to
// the active window): a window's own mnemonics press its own buttons, letters typed there never
// reach the main window's commands, and the window the user was in is active again after a run, a
// message box and the plug-in window's insert dialog.
#include "dialogs/chain/FilterGraph.h"
#include "engine/WaveIO.h"
#include "platform/ui/QtMessageBoxHandler.h"
#include "shell/FrameToolWindows.h"
#include "tests/dialogs/filter/PlugInsWindowDriver.h"
#include "tests/shell/FiredCommands.h"
#include "tests/support/EventWait.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalDialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Where a key typed in the window goes.
QWidget* FocusIn(QWidget* window)
{
    return window->focusWidget() ? window->focusWidget() : window;
}

QPushButton* ButtonNamed(QWidget* window, const QString& text)
{
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == text && button->isVisible()) return button;
    return nullptr;
}

// The program with a recording open: the audio window's commands are live.
struct KeysProgram : DirectXProgram {
    KeysProgram()
    {
        const QString wave = DirectXNoiseWav("take.wav", {"-b", "16"}, 2);
        if (!wave.isEmpty()) app.OpenDocumentFile(wave);
    }
    QWidget* Open(unsigned command)
    {
        if (!frame->TriggerCommand(command)) return nullptr;
        return frame->ToolWindows().FilterDialog(command);
    }
};

struct MnemonicCase {
    const char* name;
    unsigned command;
    Qt::Key key;
    const char* button;
};
const MnemonicCase kMnemonics[] = {
    {"Low Pass, Alt+F", AppCmd::kLowPass, Qt::Key_F, "Run &Filter"},
    {"Low Pass, Alt+P", AppCmd::kLowPass, Qt::Key_P, "&Preview"},
    {"LADSPA Plugins, Alt+C", AppCmd::kPlugInFilters, Qt::Key_C, "&Close"},
    {"10 Band Graphic EQ, Alt+R", AppCmd::kGraphicEq10, Qt::Key_R, "&Reset Levels"},
};

}  // namespace

TEST(ToolWindowKeys, AnAltKeyOnAnActiveToolWindowPressesItsOwnButton)
{
    KeysProgram program;
    ASSERT_NE(program.View(), nullptr);
    for (const MnemonicCase& c : kMnemonics) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> window = program.Open(c.command);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(ActivateWindow(window));
        QPointer<QPushButton> button = ButtonNamed(window, c.button);
        ASSERT_NE(button, nullptr);
        int pressed = 0;
        const auto connection =
            QObject::connect(button, &QPushButton::pressed, [&pressed] { ++pressed; });
        FiredCommands fired(program.frame);
        QTest::keyClick(FocusIn(window), c.key, Qt::AltModifier);
        EXPECT_EQ(pressed, 1);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a main window menu opened";
        if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
        EXPECT_TRUE(fired.ids.empty());
        QObject::disconnect(connection);
        // The press ends in a click (a Run without a selection runs the whole short take).
        WaitUntil([button] { return !button || !button->isDown(); }, 5000);
        QCoreApplication::processEvents();
        if (c.key == Qt::Key_C) {
            EXPECT_TRUE(!window || !window->isVisible());
        }
        if (window && window->isVisible()) window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(ToolWindowKeys, LettersTypedInAToolWindowNeverReachTheMainWindow)
{
    KeysProgram program;
    ASSERT_NE(program.View(), nullptr);
    const std::vector<Qt::Key> keys = {Qt::Key_A, Qt::Key_D, Qt::Key_S,
                                       Qt::Key_N, Qt::Key_I, Qt::Key_Space};
    const auto type = [&keys](QWidget* window) {
        for (Qt::Key key : keys) QTest::keyClick(FocusIn(window), key);
    };

    // The same keys in the main window do reach its commands.
    {
        ASSERT_TRUE(ActivateWindow(program.frame));
        FiredCommands fired(program.frame);
        type(program.frame);
        EXPECT_FALSE(fired.ids.empty());
        CWaveIO::Transport().Stop();
    }

    auto* palette = new CFilterGraph(program.frame);
    ASSERT_TRUE(palette->InitDialog());
    palette->show();
    QWidget* plugins = program.Open(AppCmd::kPlugInFilters);
    ASSERT_NE(plugins, nullptr);
    for (QWidget* window : {static_cast<QWidget*>(palette), plugins}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        ASSERT_TRUE(ActivateWindow(window));
        FiredCommands fired(program.frame);
        type(window);
        EXPECT_TRUE(fired.ids.empty()) << "first: " << fired.ids.front();
    }
    delete palette;
}

TEST(ToolWindowKeys, TheWindowTheUserWasInIsActiveAfterARunAndAfterAMessageBox)
{
    KeysProgram program;
    ASSERT_NE(program.View(), nullptr);
    // The run shows its progress window.
    settings::kUseStatusProgress.Write(false);
    QWidget* window = program.Open(AppCmd::kLowPass);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ActivateWindow(window));
    auto* filter = dynamic_cast<CFilterDialog*>(window);
    ASSERT_NE(filter, nullptr);
    filter->RunButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), window) << "after Run";

    // A real message box, answered with OK.
    QtMessageBoxHandler boxes;
    IMessageBoxHandler* recorder = SetMessageBoxHandler(&boxes);
    ASSERT_TRUE(ActivateWindow(window));
    WhenModal<QMessageBox>([](QMessageBox& box) { box.accept(); });
    ShowMessage(QStringLiteral("A box over the filter window"));
    SetMessageBoxHandler(recorder);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), window) << "after OK";
}

TEST(ToolWindowKeys, ThePluginWindowIsActiveAgainWhenItsInsertDialogCloses)
{
    KeysProgram program;
    CDirectXEnum* window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ActivateWindow(window));
    DirectXAddPlugins(window, {"Mono Amplifier"});
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), window);
}

// Escape closes the plug-in window's insert dialog as Close does: nothing chosen in it is added,
// and the plug-in window is active again.
TEST(ToolWindowKeys, EscapeClosesThePluginInsertDialogWithoutAdding)
{
    KeysProgram program;
    CDirectXEnum* window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ActivateWindow(window));
    DirectXPart<QToolButton>(window, "AddButton")->click();
    QWidget* dialog = DirectXInsertDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(ActivateWindow(dialog));
    auto* list = DirectXPart<QListWidget>(dialog, "PlugList");
    ASSERT_GT(list->count(), 0);
    list->setFocus();
    list->item(0)->setSelected(true);
    QTest::keyClick(FocusIn(dialog), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(DirectXPart<QListWidget>(window, "ChainCheckList")->count(), 0);
    EXPECT_EQ(QApplication::activeWindow(), window);
}

// Enter in the page's value box commits the value (and neither closes the window nor reaches
// the main window's Pause); a Run at once takes what the box shows, Enter or not.
TEST(ToolWindowKeys, EnterCommitsThePluginPagesValueAndARunTakesWhatTheBoxShows)
{
    DirectXProgram program;
    CDirectXEnum* window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    DirectXAddPlugins(window, {"Mono Amplifier"});
    DirectXPart<QListWidget>(window, "ChainCheckList")->setCurrentRow(0);
    DirectXTicks(window);
    auto* gain = DirectXPart<QLineEdit>(window, "Edit0");
    ASSERT_NE(gain, nullptr);
    const QString in = DirectXNoiseWav("mono.wav", {"-b", "16"}, 1);
    const DirectXWavData input = ReadDirectXWavData(in);
    struct Step {
        const char* typed;
        bool enter;
        double gain;
    };
    // A letter typed in the box is dropped at once; the number after it is taken.
    for (const Step& step :
         {Step{"0.25", true, 0.25}, Step{"0.5", false, 0.5}, Step{"i0.75", true, 0.75}}) {
        SCOPED_TRACE(step.typed);
        ASSERT_TRUE(ActivateWindow(window));
        gain->setFocus();
        gain->selectAll();
        FiredCommands fired(program.frame);
        QTest::keyClicks(gain, step.typed);
        EXPECT_EQ(gain->text().toDouble(), step.gain);
        if (step.enter) QTest::keyClick(gain, Qt::Key_Return);
        EXPECT_TRUE(fired.ids.empty());
        EXPECT_TRUE(window->isVisible()) << "Enter pressed Close";
        const DirectXWavData output = DirectXRunOver(program, window, in);
        ASSERT_EQ(output.samples.size(), input.samples.size());
        double worst = 0;
        for (size_t i = 0; i < input.samples.size(); ++i)
            worst = std::max(worst, std::fabs(output.samples[i] - input.samples[i] * step.gain));
        EXPECT_LE(worst, 1.0);
    }
}

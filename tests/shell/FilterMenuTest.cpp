// tests/shell/FilterMenuTest.cpp — the filter menus through the real program: every item opens the
// window of its own filter type, titled as that type's window is.
#include "dialogs/filter/FilterDialog.h"
#include "filters/framework/FilterTypes.h"
#include "shell/FilterCommands.h"
#include "shell/FrameToolWindows.h"
#include "shell/MainFrame.h"
#include "shell/WavorApp.h"
#include "tests/shell/TestApplication.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

TEST(FilterMenu, EveryItemOpensTheWindowOfItsType)
{
    std::unique_ptr<CWavorApp> app = StartTestApplication();
    ASSERT_NE(app, nullptr);
    const QString wave = TestFolder() + "/filter-menu.wav";
    WavBuilder().Format(1, 2, 44100, 16).Data(QByteArray(4 * 44100, '\1')).WriteTo(wave);
    ASSERT_NE(app->OpenDocumentFile(wave), nullptr);
    CMainFrame& frame = *app->GetMainFrame();
    for (const FilterCommand& command : kFilterCommands) {
        SCOPED_TRACE(command.filterType);
        ASSERT_TRUE(frame.TriggerCommand(command.commandId));
        QApplication::processEvents();
        QWidget* window = frame.ToolWindows().FilterDialog(command.commandId);
        ASSERT_NE(window, nullptr);
        auto* dialog = dynamic_cast<CFilterDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetFilterType(), command.filterType);
        const char* title = FilterWindowTitle(command.filterType);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(title));
        // The simple filters share one window: it stays open for the next of them.
        if (!command.sharedSimple) window->close();
    }
    EndTestApplication(app);
}

// tests/dialogs/filter/FilterDialogFactoryTest.cpp — the filter dialog factory over its whole
// table: built windows open once per pointer and are raised after; rows whose window is not built
// yet, and types outside the table, answer as an unknown type (string 15, pointer null, no window);
// 32 needs no window.
#include "dialogs/filter/FilterDialog.h"
#include "dialogs/filter/FilterDialogFactory.h"
#include "dialogs/filter/FilterRunService.h"
#include "dialogs/filter/FirFilterDlg.h"
#include "dialogs/filter/HissFilterDlg.h"
#include "engine/RunGlobals.h"
#include "filters/framework/FilterFactory.h"
#include "filters/framework/FilterTypes.h"
#include "filters/framework/OvFilter.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <typeinfo>

namespace {

void ExpectUnknownAnswer(int type)
{
    SCOPED_TRACE(type);
    TestMessages().Clear();
    const int windowsBefore = int(QApplication::topLevelWidgets().size());
    QWidget* window = nullptr;
    EXPECT_EQ(CreateFilterDialog(type, QString(), &window, true), 0);
    EXPECT_EQ(window, nullptr);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(TestMessages().Texts()[0], "Error: No filter is selected to run. Try Again");
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windowsBefore);
}

// Type 7 has no window of its own: it opens the median set-up of the simple-filter window.
int FilterTypeOfRow(int type)
{
    return type == FilterType::kMedianSetup ? FilterType::kMedian : type;
}

TEST(FilterDialogFactory, EveryRowOpensItsWindowOrAnswersAsUnknown)
{
    for (const FilterDialogEntry& row : FilterDialogTable()) {
        SCOPED_TRACE(row.type);
        if (row.make == nullptr) {
            ExpectUnknownAnswer(row.type);
            continue;
        }
        TestMessages().Clear();
        QWidget* window = nullptr;
        ASSERT_EQ(CreateFilterDialog(row.type, QString(), &window, true), 1);
        ASSERT_NE(window, nullptr);
        auto* dialog = dynamic_cast<CFilterDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        const int filterType = FilterTypeOfRow(row.type);
        EXPECT_EQ(dialog->GetFilterType(), filterType);
        EXPECT_EQ(dialog->windowTitle(), FilterWindowTitle(row.type));
        ASSERT_NE(dialog->GetFilter(), nullptr);
        // The filter of the row's type (some filters answer another type id than they serve).
        COvFilter* made = nullptr;
        ASSERT_EQ(CreateFilter(filterType, &made), 1);
        EXPECT_EQ(dialog->GetFilter()->GetType(), made->GetType());
        EXPECT_EQ(typeid(*dialog->GetFilter()), typeid(*made));
        delete made;
        // A second request with the same pointer raises the same window and retitles it.
        QWidget* same = window;
        EXPECT_EQ(CreateFilterDialog(row.type, "Chain 2", &same, true), 1);
        EXPECT_EQ(same, window);
        EXPECT_EQ(window->windowTitle(), "Chain 2");
        EXPECT_TRUE(TestMessages().Shown().empty());
        delete window;
    }
}

TEST(FilterDialogFactory, TypeSevenOpensTheMedianSetUp)
{
    TestMessages().Clear();
    QWidget* window = nullptr;
    ASSERT_EQ(CreateFilterDialog(7, QString(), &window, true), 1);
    auto* fir = dynamic_cast<CFirFilter*>(window);
    ASSERT_NE(fir, nullptr);
    EXPECT_EQ(fir->GetCommand(), CFirFilter::kMedian);
    EXPECT_EQ(fir->windowTitle(), "Median Filter");
    EXPECT_TRUE(TestMessages().Shown().empty());
    delete window;
}

TEST(FilterDialogFactory, TypesOutsideTheTableAnswerAsUnknown)
{
    for (int type : {9, 27, 50, -1, 1000}) ExpectUnknownAnswer(type);
}

TEST(FilterDialogFactory, NormalisingNeedsNoWindowAndCreateFalseMakesNone)
{
    QWidget* window = nullptr;
    EXPECT_EQ(CreateFilterDialog(32, QString(), &window, true), 1);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(CreateFilterDialog(8, QString(), &window, false), 1);
    EXPECT_EQ(window, nullptr);
    EXPECT_TRUE(TestMessages().Shown().empty());
}

TEST(FilterDialog, ActiveDialogPointerNeverOutlivesItsWindow)
{
    QWidget* window = nullptr;
    ASSERT_EQ(CreateFilterDialog(8, QString(), &window, true), 1);
    g_pActiveFilterDialog = dynamic_cast<CFilterDialog*>(window);
    ASSERT_NE(g_pActiveFilterDialog, nullptr);
    window->close();  // an idle window closes (and deletes itself)
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g_pActiveFilterDialog, nullptr);
}

// Closing the window whose filter runs only stops the run; the window closes when it is over.
TEST(FilterDialog, ClosingDuringItsRunStopsTheRunThenCloses)
{
    QWidget* window = nullptr;
    ASSERT_EQ(CreateFilterDialog(8, QString(), &window, true), 1);
    QPointer<QWidget> alive = window;
    auto* hiss = dynamic_cast<CHissFilter*>(window);
    bool visibleAfterClose = false;
    SetFilterRunner([&](int, COvFilter*, IFilterDialogLink*, bool, ChannelMode) {
        g_bRunActive = 1;
        g_bAbort = 0;
        window->close();
        visibleAfterClose = window->isVisible();
        EXPECT_EQ(g_bAbort.load(), 1);
        g_bRunActive = 0;
        return 0;
    });
    hiss->OnSampleNoise();
    SetFilterRunner(nullptr);
    g_bAbort = 0;
    EXPECT_TRUE(visibleAfterClose);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

// A chain node or a batch operation hands its own filter to a window of its own: every row
// gives a new window (never the one the menu shares) showing that filter as it is, and the
// filter outlives the window.
TEST(FilterDialogFactory, PrivateWindowsShowTheFilterTheyAreHanded)
{
    QWidget* menuFir = nullptr;
    ASSERT_EQ(CreateFilterDialog(19, QString(), &menuFir, true), 1);
    for (const FilterDialogEntry& row : FilterDialogTable()) {
        SCOPED_TRACE(row.type);
        TestMessages().Clear();
        COvFilter* made = nullptr;
        if (CreateFilter(FilterTypeOfRow(row.type), &made) != 1 || made == nullptr) {
            EXPECT_EQ(CreatePrivateFilterDialog(row.type, made, "Node 1"), nullptr);
            continue;
        }
        std::unique_ptr<COvFilter> filter(made);
        filter->SetChainOwned(true);
        QWidget* window = CreatePrivateFilterDialog(row.type, filter.get(), "Node 1");
        if (row.make == nullptr) {
            EXPECT_EQ(window, nullptr);
            continue;
        }
        ASSERT_NE(window, nullptr);
        EXPECT_NE(window, menuFir);
        auto* dialog = dynamic_cast<CFilterDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetFilter(), filter.get());
        EXPECT_EQ(filter->GetDialog(), static_cast<IFilterDialogLink*>(dialog));
        EXPECT_EQ(window->windowTitle(), "Node 1");
        EXPECT_TRUE(TestMessages().Shown().empty());
        delete window;  // the window goes; the filter stays with its owner
        EXPECT_EQ(filter->GetDialog(), nullptr);
        filter->SetChainOwned(false);
    }
    delete menuFir;
}

TEST(FilterDialogFactory, APrivateWindowLoadsNoPresetIntoItsFilter)
{
    COvFilter* made = nullptr;
    ASSERT_EQ(CreateFilter(19, &made), 1);
    std::unique_ptr<COvFilter> filter(made);
    COvFilter::FilterParams stored = filter->GetParams();
    stored[1] = 1234;
    filter->SetParams(stored);
    ASSERT_EQ(filter->SavePreset("Default"), 1);  // what a window of its own would load
    COvFilter::FilterParams node = stored;
    node[1] = 4321;
    filter->SetParams(node);
    QWidget* window = CreatePrivateFilterDialog(19, filter.get(), "Lowpass 1");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(filter->GetParams()[1], 4321);
    delete window;
}

}  // namespace

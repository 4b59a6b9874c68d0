// tests/dialogs/filter/ForensicFilterDlgTest.cpp — the brick wall window offscreen: the factory row
// opens it on its filter, the response buttons show the upper frequency for the band responses only
// and send all four values at once, and a band preset shows the upper frequency again when loaded.
#include "dialogs/filter/FilterDialogFactory.h"
#include "dialogs/filter/ForensicFilterDlg.h"
#include "filters/framework/OvFilter.h"
#include "platform/controls/NumEdit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>

#include <memory>

namespace {

// Opens the window through the factory and hands ownership to the test. The result is null both
// when the factory refuses and when the window is of another class, so callers assert it before
// use.
std::unique_ptr<CForensicFilter> OpenWindow()
{
    QWidget* window = nullptr;
    if (CreateFilterDialog(CForensicFilter::kType, QString(), &window, true) != 1) return nullptr;
    return std::unique_ptr<CForensicFilter>(dynamic_cast<CForensicFilter*>(window));
}

TEST(ForensicFilterWindow, BandResponsesShowTheUpperFrequencyAndSendEveryValue)
{
    auto dialog = OpenWindow();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetFilter(), nullptr);
    EXPECT_EQ(dialog->GetFilter()->GetType(), CForensicFilter::kType);

    struct Step {
        const char* name;
        int response;
        bool upperShown;
    };
    // The order alternates responses without and with the upper frequency, so each click after the
    // first has to change its visibility.
    const Step steps[] = {{"Lowpass", 0, false},
                          {"Bandstop", 3, true},
                          {"Highpass", 1, false},
                          {"Bandpass", 2, true}};
    // Set once, before any click. The loop never calls ControlsToFilter, so the values can reach
    // the filter only through the click handling.
    dialog->Frequency()->SetValue(250);
    dialog->UpperFrequency()->SetValue(4000);
    dialog->Length()->SetValue(1024);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // click() emits the clicked signal, which setChecked() does not.
        dialog->Response()->button(s.response)->click();  // the user's path: shows, then sends
        EXPECT_EQ(dialog->UpperLabel()->isVisibleTo(dialog.get()), s.upperShown);
        EXPECT_EQ(dialog->UpperFrequency()->isVisibleTo(dialog.get()), s.upperShown);
        const auto p = dialog->GetFilter()->GetParams();
        EXPECT_EQ(p[0], 250);
        // The upper frequency is sent even while hidden: Lowpass and Highpass still carry 4000.
        EXPECT_EQ(p[1], 4000);
        EXPECT_EQ(p[2], 1024);
        EXPECT_EQ(p[3], s.response);
        for (int i = 4; i < 11; ++i) EXPECT_EQ(p[size_t(i)], 0) << i;
    }
}

TEST(ForensicFilterWindow, ValuesOutsideTheRangesAreClampedBeforeTheyReachTheFilter)
{
    auto dialog = OpenWindow();
    ASSERT_NE(dialog, nullptr);
    // One value below its range and two above: 1 becomes 3, 50000 becomes 20000 and 100000 becomes
    // 4095.
    dialog->Frequency()->SetValue(1);
    dialog->UpperFrequency()->SetValue(50000);
    dialog->Length()->SetValue(100000);
    ASSERT_TRUE(dialog->ControlsToFilter());
    const auto p = dialog->GetFilter()->GetParams();
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[1], 20000);
    EXPECT_EQ(p[2], 4095);
}

TEST(ForensicFilterWindow, BandPresetShowsTheUpperFrequencyWhenLoaded)
{
    auto dialog = OpenWindow();
    ASSERT_NE(dialog, nullptr);
    dialog->Frequency()->SetValue(300);
    dialog->UpperFrequency()->SetValue(3400);
    dialog->Length()->SetValue(512);
    // setChecked only selects Bandpass, so the explicit ControlsToFilter below does the sending
    // before the preset is saved.
    dialog->Response()->button(2)->setChecked(true);
    ASSERT_TRUE(dialog->ControlsToFilter());
    ASSERT_EQ(dialog->GetFilter()->SavePreset("Dialog telephone band"), 1);

    // Moves away from the saved state: Lowpass hides the upper frequency. The new frequency is set
    // after the click, so it needs its own ControlsToFilter.
    dialog->Response()->button(0)->click();
    dialog->Frequency()->SetValue(8000);
    ASSERT_TRUE(dialog->ControlsToFilter());
    EXPECT_FALSE(dialog->UpperFrequency()->isVisibleTo(dialog.get()));

    ASSERT_EQ(dialog->GetFilter()->LoadPreset("Dialog telephone band"), 0);
    // No button is clicked after the load, so FilterToControls itself must select response 2 and
    // show the upper frequency again.
    dialog->FilterToControls();
    EXPECT_EQ(dialog->Response()->checkedId(), 2);
    EXPECT_TRUE(dialog->UpperFrequency()->isVisibleTo(dialog.get()));
    EXPECT_EQ(dialog->Frequency()->GetValue(), 300);
    EXPECT_EQ(dialog->UpperFrequency()->GetValue(), 3400);
    EXPECT_EQ(dialog->Length()->GetValue(), 512);
}

}  // namespace

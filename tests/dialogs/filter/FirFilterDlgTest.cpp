// tests/dialogs/filter/FirFilterDlgTest.cpp — the simple filters window offscreen: per filter, the
// factory row opens it labelled for that filter, its controls drive the filter's parameters,
// presets come back into the controls, and only one such window exists at a time.
#include "dialogs/filter/FilterDialogFactory.h"
#include "dialogs/filter/FirFilterDlg.h"
#include "filters/framework/OvFilter.h"
#include "platform/controls/NumEdit.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

#include <memory>

namespace {

// One row per filter window; the parameterised tests read it through GetParam(), so a new row runs
// through each of them. labelB decides more than a text: when it is null, value B is expected
// hidden, and the tests neither set nor compare it. valueA and valueB are compared exactly after
// passing through the controls, so they must lie inside the ranges of that filter's controls.
struct FirCase {
    const char* name;
    int type;
    const char* title;
    const char* labelA;
    const char* labelB;  // null: value B hidden
    // slope covers two groups, since the slope and the design buttons are expected to show or hide
    // together.
    bool slope, residue, slot;
    // Notch's 25 is a bandwidth in hundredths of an octave, shown as 0.25.
    int valueA, valueB;  // set in the controls (value units)
};

// clang-format off
const FirCase kCases[] = {
    {"LowPass",   19, "Low Pass Filter",  "Frequency",   nullptr,           true,  false, false, 3000, 0},
    {"HighPass",  12, "High Pass Filter", "Frequency",   nullptr,           true,  false, false, 80,   0},
    {"BandPass",  11, "Band Pass Filter", "Low Freq",    "High Freq",       true,  false, false, 300,  3400},
    {"Notch",     13, "Notch Filter",     "Center Freq", "Bandwidth (Oct)", false, false, true,  60,   25},
    {"Median",     6, "Median Filter",    "Samples",     "Weighting",       false, true,  false, 7,    -40},
    {"Averaging",  2, "Averaging Filter", "Samples",     nullptr,           false, true,  false, 12,   0},
};
// clang-format on

class FirFilterDialog : public ::testing::TestWithParam<FirCase> {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the bodies use dialog and its
    // filter without null checks.
    void SetUp() override
    {
        TestMessages().Clear();
        QWidget* window = nullptr;
        ASSERT_EQ(CreateFilterDialog(GetParam().type, QString(), &window, true), 1);
        dialog.reset(dynamic_cast<CFirFilter*>(window));
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->GetFilter(), nullptr);
    }
    // Owning the window destroys it after each case. A window left alive would be handed to the
    // next case, still set up for the previous filter, because the factory shares one window among
    // the simple filters.
    std::unique_ptr<CFirFilter> dialog;
};

TEST_P(FirFilterDialog, OpensLabelledForItsFilter)
{
    const FirCase& c = GetParam();
    EXPECT_EQ(dialog->GetFilter()->GetType(), c.type);
    EXPECT_EQ(dialog->windowTitle(), c.title);
    EXPECT_EQ(dialog->LabelA()->text(), c.labelA);
    // isVisibleTo asks whether the control would show if the dialog did, so the answer does not
    // depend on the dialog being on screen.
    EXPECT_EQ(dialog->LabelB()->isVisibleTo(dialog.get()), c.labelB != nullptr);
    EXPECT_EQ(dialog->ValueB()->isVisibleTo(dialog.get()), c.labelB != nullptr);
    if (c.labelB != nullptr) {
        EXPECT_EQ(dialog->LabelB()->text(), c.labelB);
    }
    EXPECT_EQ(dialog->SlopeGroup()->isVisibleTo(dialog.get()), c.slope);
    EXPECT_EQ(dialog->DesignGroup()->isVisibleTo(dialog.get()), c.slope);
    EXPECT_EQ(dialog->KeepResidue()->isVisibleTo(dialog.get()), c.residue);
    EXPECT_EQ(dialog->SlotFilter()->isVisibleTo(dialog.get()), c.slot);
    EXPECT_TRUE(TestMessages().Shown().empty());
}

TEST_P(FirFilterDialog, ControlsDriveTheFilterParameters)
{
    const FirCase& c = GetParam();
    dialog->ValueA()->SetValue(c.valueA);
    if (c.labelB != nullptr) dialog->ValueB()->SetValue(c.valueB);
    // Slope and design are set even for filters that hide these groups: the parameters are
    // expected to carry the button ids for every row.
    dialog->Slope()->button(2)->setChecked(true);
    dialog->Design()->button(1)->setChecked(true);
    dialog->SlotFilter()->setChecked(c.slot);
    dialog->KeepResidue()->setChecked(c.residue);
    ASSERT_TRUE(dialog->ControlsToFilter());
    const auto p = dialog->GetFilter()->GetParams();
    // Slots: 0 slope id, 1 value A, 2 value B, 3 slot flag, 4 design id, 5 residue flag. BandPass
    // gives 2, 300, 3400, 0, 1, 0, and the slots from 6 to 10 stay zero.
    EXPECT_EQ(p[0], 2);
    EXPECT_EQ(p[1], c.valueA);
    if (c.labelB != nullptr) {
        EXPECT_EQ(p[2], c.valueB);
    }
    EXPECT_EQ(p[3], c.slot ? 1 : 0);
    EXPECT_EQ(p[4], 1);
    EXPECT_EQ(p[5], c.residue ? 1 : 0);
    for (int i = 6; i < 11; ++i) EXPECT_EQ(p[size_t(i)], 0) << i;
}

TEST_P(FirFilterDialog, PresetComesBackIntoTheControls)
{
    const FirCase& c = GetParam();
    dialog->ValueA()->SetValue(c.valueA);
    if (c.labelB != nullptr) dialog->ValueB()->SetValue(c.valueB);
    dialog->Slope()->button(3)->setChecked(true);
    dialog->KeepResidue()->setChecked(true);
    dialog->SlotFilter()->setChecked(true);
    ASSERT_TRUE(dialog->ControlsToFilter());
    // The case name keeps the presets of the different rows apart.
    const QString name = QString("Dialog round trip %1").arg(c.name);
    ASSERT_EQ(dialog->GetFilter()->SavePreset(name), 1);

    dialog->ValueA()->SetValue(dialog->ValueA()->GetMax());
    dialog->Slope()->button(0)->setChecked(true);
    dialog->KeepResidue()->setChecked(false);
    dialog->SlotFilter()->setChecked(false);
    // The changed values must reach the filter as well. Otherwise it would still hold the saved
    // ones, and FilterToControls would bring them back even if LoadPreset did nothing.
    ASSERT_TRUE(dialog->ControlsToFilter());

    // Success is 0 here, whereas SavePreset reports it as 1.
    ASSERT_EQ(dialog->GetFilter()->LoadPreset(name), 0);
    dialog->FilterToControls();
    EXPECT_EQ(dialog->ValueA()->GetValue(), c.valueA);
    if (c.labelB != nullptr) {
        EXPECT_EQ(dialog->ValueB()->GetValue(), c.valueB);
    }
    // What each filter keeps of the flags it does not use is its own affair; the ones the
    // window shows must come back.
    if (c.slope) {
        EXPECT_EQ(dialog->Slope()->checkedId(), 3);
    }
    if (c.residue) {
        EXPECT_TRUE(dialog->KeepResidue()->isChecked());
    }
    if (c.slot) {
        EXPECT_TRUE(dialog->SlotFilter()->isChecked());
    }
}

// The row's name becomes the end of the test name, as in
// Simple/FirFilterDialog.OpensLabelledForItsFilter/Notch, so names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Simple, FirFilterDialog, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FirFilterWindow, NotchBandwidthShowsOctavesWithTwoDecimals)
{
    QWidget* window = nullptr;
    ASSERT_EQ(CreateFilterDialog(13, QString(), &window, true), 1);
    std::unique_ptr<CFirFilter> dialog(dynamic_cast<CFirFilter*>(window));
    ASSERT_NE(dialog, nullptr);
    // The control holds whole hundredths: 50 reads as 0.50, and the upper limit of 200 is 2.00
    // octaves.
    dialog->ValueB()->SetValue(50);
    EXPECT_EQ(dialog->ValueB()->text().trimmed(), "0.50");
    dialog->ValueB()->SetValue(1000);  // clamped to two octaves
    EXPECT_EQ(dialog->ValueB()->GetValue(), 200);
}

TEST(FirFilterWindow, OneWindowServesEverySimpleFilter)
{
    QWidget* median = nullptr;
    ASSERT_EQ(CreateFilterDialog(6, QString(), &median, true), 1);
    std::unique_ptr<QWidget> owner(median);
    // The second request starts from its own null pointer, so getting the same window back shows
    // that the sharing does not depend on the caller's pointer. The title stays that of the filter
    // that opened first.
    QWidget* lowPass = nullptr;
    ASSERT_EQ(CreateFilterDialog(19, QString(), &lowPass, true), 1);
    EXPECT_EQ(lowPass, median);
    EXPECT_EQ(median->windowTitle(), "Median Filter");
    // The window has to go before the check, because its destruction is what clears g_pFirFilter.
    owner.reset();
    EXPECT_EQ(g_pFirFilter, nullptr);
}

TEST(FirFilterWindow, UnknownCommandMakesNoFilter)
{
    // Built directly rather than by the factory, so no valid type has been set first. With no
    // filter to receive the values, ControlsToFilter answers false.
    CFirFilter dialog;
    EXPECT_FALSE(dialog.SetFilterType(12345));
    EXPECT_EQ(dialog.GetFilter(), nullptr);
    EXPECT_FALSE(dialog.ControlsToFilter());
}

}  // namespace

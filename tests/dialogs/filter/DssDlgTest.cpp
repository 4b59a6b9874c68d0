// tests/dialogs/filter/DssDlgTest.cpp — the dynamic spectral subtraction window offscreen: the fine
// knob's wrap-around, the offset shown as time, the controls driving the filter's parameters and a
// preset coming back, an FFT size outside the list included.
#include "dialogs/filter/DssDlg.h"
#include "dialogs/filter/FilterDialogFactory.h"
#include "filters/framework/OvFilter.h"
#include "platform/controls/NumEdit.h"
#include "platform/controls/RoundSliderCtrl.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

#include <memory>

namespace {

std::unique_ptr<CDssDlg> OpenDss()
{
    QWidget* window = nullptr;
    if (CreateFilterDialog(CDssDlg::kType, QString(), &window, true) != 1) return nullptr;
    return std::unique_ptr<CDssDlg>(dynamic_cast<CDssDlg*>(window));
}

TEST(DssWindow, TheFineKnobTurnsTheShortWayRound)
{
    struct KnobCase {
        const char* name;
        int from, to, delta;
    };
    // clang-format off
    const KnobCase cases[] = {
        {"past the top",      95,  5,  10},
        {"back past the top",  5, 95, -10},
        {"a small step",      50, 60,  10},
        {"half a turn down",  50,  0,  50},
        {"half a turn up",     0, 50, -50},
        {"just under half",   60, 11, -49},
    };
    // clang-format on
    for (const KnobCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KnobDelta(c.from, c.to), c.delta);
    }
}

TEST(DssWindow, OffsetShowsAsSignedMilliseconds)
{
    EXPECT_EQ(OffsetTimeText(-441, 44100, true), " -10.000ms");
    EXPECT_EQ(OffsetTimeText(48, 48000, true), "   1.000ms");
    EXPECT_EQ(OffsetTimeText(441, 44100, false), "");
}

TEST(DssWindow, ControlsDriveTheFilterAndTheKnobMovesTheOffset)
{
    auto dialog = OpenDss();
    ASSERT_NE(dialog, nullptr);
    dialog->Mode()->setCurrentIndex(2);
    dialog->Attenuation()->SetValue(85);
    dialog->Offset()->SetValue(-300);
    dialog->FftSize()->setCurrentIndex(5);
    dialog->OutputLevel()->SetValue(35);
    EXPECT_EQ(dialog->OutputLevel()->text().trimmed(), "3.5");
    dialog->Advance()->setValue(70);  // sent at once
    EXPECT_EQ(dialog->GetFilter()->GetParams(),
              (COvFilter::FilterParams{85, -300, 2, 5, 70, 35, 0, 0, 0, 0, 0}));

    dialog->Knob()->setValue(95);  // from 50: +45
    dialog->Knob()->setValue(5);   // wraps: +10
    EXPECT_EQ(dialog->Offset()->GetValue(), -245);
    EXPECT_EQ(dialog->GetFilter()->GetParams()[1], -245);
    dialog->Knob()->setValue(95);  // back: -10
    EXPECT_EQ(dialog->GetFilter()->GetParams()[1], -255);
}

TEST(DssWindow, PresetComesBackAndAnUnknownSizeShowsTheDefault)
{
    auto dialog = OpenDss();
    ASSERT_NE(dialog, nullptr);
    COvFilter& filter = *dialog->GetFilter();
    filter.SetParams({60, 1200, 1, 4, 50, 20, 0, 0, 0, 0, 0});
    ASSERT_EQ(filter.SavePreset("Dialog binaural"), 1);
    filter.SetParams({10, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(filter.LoadPreset("Dialog binaural"), 0);
    dialog->FilterToControls();
    EXPECT_EQ(dialog->Attenuation()->GetValue(), 60);
    EXPECT_EQ(dialog->Offset()->GetValue(), 1200);
    EXPECT_EQ(dialog->Mode()->currentIndex(), 1);
    EXPECT_EQ(dialog->FftSize()->currentText(), "4096");
    EXPECT_EQ(dialog->OutputLevel()->GetValue(), 20);

    filter.SetParams({60, 0, 0, 7, 50, 0, 0, 0, 0, 0, 0});
    dialog->FilterToControls();
    EXPECT_EQ(dialog->FftSize()->currentText(), "2048");
}

// The window offers the advance the filter runs with: half a frame to nine tenths. A value
// outside is held at the nearest end, so what the window shows is what the filter uses.
TEST(DssWindow, AdvanceOffersTheRangeTheFilterRuns)
{
    auto dialog = OpenDss();
    ASSERT_NE(dialog, nullptr);
    struct AdvanceCase {
        const char* name;
        int typed, sent;
    };
    // clang-format off
    const AdvanceCase cases[] = {
        {"a tenth, below the range", 10, 50},
        {"just under half",          49, 50},
        {"three quarters",           75, 75},
        {"the top",                  90, 90},
        {"beyond the top",           95, 90},
    };
    // clang-format on
    for (const AdvanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->Advance()->setValue(c.typed);
        EXPECT_EQ(dialog->Advance()->value(), c.sent);
        EXPECT_EQ(dialog->GetFilter()->GetParams()[4], c.sent);
    }
    COvFilter& filter = *dialog->GetFilter();
    filter.SetParams({50, 0, 0, 3, 85, 0, 0, 0, 0, 0, 0});
    dialog->FilterToControls();
    EXPECT_EQ(dialog->Advance()->value(), 85);
}

}  // namespace

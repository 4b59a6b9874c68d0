// tests/dialogs/filter/FilterDialogBaseTest.cpp — the filter window base on a real window (the
// continuous noise window, made by the factory): its place is remembered across a close and reopen,
// the Default preset is auto-saved on close (and not when "AutoSaveDefault" is 0), and the Shift
// Threshold bar moves the curve within its clamps and does nothing in the automatic modes.
#include "dialogs/filter/FilterDialogFactory.h"
#include "dialogs/filter/HissFilterDlg.h"
#include "filters/noise/ContNoiseFilter.h"
#include "platform/profile/Profile.h"
#include "platform/ui/ShadeButton.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QScrollBar>
#include <QSpinBox>

#include <memory>

namespace {

CHissFilter* OpenNoiseWindow()
{
    QWidget* window = nullptr;
    EXPECT_EQ(CreateFilterDialog(CHissFilter::kType, QString(), &window, true), 1);
    return dynamic_cast<CHissFilter*>(window);
}

void CloseAndDelete(QWidget* window)
{
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(FilterDialogBase, PositionIsRestoredAfterReopen)
{
    CHissFilter* hiss = OpenNoiseWindow();
    ASSERT_NE(hiss, nullptr);
    hiss->show();
    hiss->move(123, 156);
    const QPoint placed = hiss->frameGeometry().topLeft();
    CloseAndDelete(hiss);

    hiss = OpenNoiseWindow();
    ASSERT_NE(hiss, nullptr);
    hiss->show();
    EXPECT_EQ(hiss->frameGeometry().topLeft(), placed);
    CloseAndDelete(hiss);
}

struct AutoSaveCase {
    const char* name;
    int autoSave;  // -1: setting absent (on)
    bool kept;
};

TEST(FilterDialogBase, ClosingAutoSavesTheDefaultPresetUnlessTurnedOff)
{
    for (const AutoSaveCase& c : {AutoSaveCase{"default on", -1, true}, AutoSaveCase{"on", 1, true},
                                  AutoSaveCase{"off", 0, false}}) {
        SCOPED_TRACE(c.name);
        if (c.autoSave >= 0) WriteProfileInt("Wavor", "AutoSaveDefault", c.autoSave);
        CHissFilter* hiss = OpenNoiseWindow();
        ASSERT_NE(hiss, nullptr);
        const int initial = hiss->Attenuation()->value();
        const int edited = initial == 7 ? 8 : 7;
        hiss->Attenuation()->setValue(edited);
        CloseAndDelete(hiss);

        hiss = OpenNoiseWindow();
        ASSERT_NE(hiss, nullptr);
        EXPECT_EQ(hiss->Attenuation()->value(), c.kept ? edited : initial);
        if (c.autoSave == 0) WriteProfileInt("Wavor", "AutoSaveDefault", 1);
        hiss->Attenuation()->setValue(initial);  // leave "Default" as it was for the next case
        CloseAndDelete(hiss);
    }
}

// One step of the bar moves the curve by one step of 1.13, also from the reset curve's level 1,
// which lies below the display's lowest level; the clamps are 0 dB and kShiftFloor.
TEST(FilterDialogBase, ShiftBarMovesTheCurveWithinItsClamps)
{
    CHissFilter* hiss = OpenNoiseWindow();
    ASSERT_NE(hiss, nullptr);
    hiss->Mode()->setCurrentIndex(CContNoiseFilter::kNormal);
    hiss->UpdateControlsForMode();
    hiss->ResetThresholdPoints();  // without a print every level is 1
    QScrollBar* bar = hiss->ShiftBar();
    ASSERT_TRUE(bar->isEnabled());

    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);  // up
    for (const NoiseCurvePoint& p : hiss->GetPoints()) EXPECT_NEAR(p.left, 1.13, 1e-9);
    EXPECT_EQ(bar->value(), 0);                              // the bar rests in the middle again
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);  // down
    for (const NoiseCurvePoint& p : hiss->GetPoints()) EXPECT_NEAR(p.left, 1.0, 1e-9);

    for (int i = 0; i < 300; ++i) bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    for (const NoiseCurvePoint& p : hiss->GetPoints()) EXPECT_DOUBLE_EQ(p.left, kNoiseFullScale);
    for (int i = 0; i < 300; ++i) bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    for (const NoiseCurvePoint& p : hiss->GetPoints())
        EXPECT_DOUBLE_EQ(p.left, CHissFilter::kShiftFloor);

    hiss->Mode()->setCurrentIndex(CContNoiseFilter::kAutoSpectrum);
    hiss->UpdateControlsForMode();
    EXPECT_FALSE(bar->isEnabled());
    hiss->OnShiftScroll(QAbstractSlider::SliderSingleStepSub);
    for (const NoiseCurvePoint& p : hiss->GetPoints())
        EXPECT_DOUBLE_EQ(p.left, CHissFilter::kShiftFloor);
    CloseAndDelete(hiss);
}

}  // namespace

TEST(FilterDialogBase, ButtonLabelsStandOutFromTheirFaces)
{
    // A filter window as the program opens it: every shaded button's label, measured on the
    // painted button against the face right beside the label, is readable.
    std::unique_ptr<QWidget> owner;
    QWidget* window = nullptr;
    ASSERT_EQ(CreateFilterDialog(CHissFilter::kType, QString(), &window, true), 1);
    owner.reset(window);
    window->show();
    const QList<CxShadeButton*> buttons = window->findChildren<CxShadeButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    for (CxShadeButton* button : buttons) {
        SCOPED_TRACE(button->text().toStdString());
        const QImage painted = button->grab().toImage();
        const QColor face = painted.pixelColor(5, painted.height() / 2);
        EXPECT_GE(CxShadeButton::ContrastRatio(button->LabelColor(), face),
                  CxShadeButton::kMinLabelContrast);
        // The label's pixels are drawn in that colour: the darkest or lightest pixel of the
        // painted label differs from the face as much.
        double best = 1.0;
        for (int y = 4; y < painted.height() - 4; ++y)
            for (int x = 6; x < painted.width() - 6; ++x)
                best = std::max(best, CxShadeButton::ContrastRatio(painted.pixelColor(x, y), face));
        if (!button->text().isEmpty()) {
            EXPECT_GE(best, CxShadeButton::kMinLabelContrast);
        }
    }
}

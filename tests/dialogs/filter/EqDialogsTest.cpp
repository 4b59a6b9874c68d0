// tests/dialogs/filter/EqDialogsTest.cpp — the equaliser windows offscreen: their sliders, edits
// and plot drive the filter, presets come back into the controls, Reset Levels flattens at once,
// and a run through the real block loop that clips lights the overload light (latched in a run,
// flashing in a preview).
#include "dialogs/filter/BandEqDlg.h"
#include "dialogs/filter/EqDlg.h"
#include "dialogs/filter/FilterDialogFactory.h"
#include "dialogs/filter/FilterRunService.h"
#include "dialogs/filter/ParametricDlg.h"
#include "filters/framework/OvFilter.h"
#include "platform/controls/FreqPlot.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"
#include "platform/ui/Led.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include "OpenFilterWindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// GetCurves is given no length, so the caller must pass a count that covers what the filter
// writes: the bands plus one slot for the master. The other outputs are not wanted and go in as
// null.
std::vector<double> Curves(COvFilter& filter, int values)
{
    std::vector<double> curve(std::size_t(values), 0.0);
    filter.GetCurves(curve.data(), nullptr, nullptr, nullptr, nullptr);
    return curve;
}

// Runs the window's filter through the real block loop over a loud tone whenever the window
// starts a run; remembers whether that run was a preview.
class LoudRunner {
public:
    // The runner is one global hook and the lambda keeps this object's address, so an instance
    // must stay where it was built and two should not be alive together.
    LoudRunner()
    {
        SetFilterRunner(
            [this](int, COvFilter* filter, IFilterDialogLink*, bool preview, ChannelMode) {
                previews.push_back(preview);
                const TestAudio in = MakeTestAudio({SumOfTones({{1000, 0.9}}, 4000)});
                // The block loop reports success as 0 while a runner reports it as 1, hence the
                // swap.
                return RunFilterOnAudio(*filter, in, TestFolder()).result == 0 ? 1 : 0;
            });
    }
    // Clears the hook so that a later run cannot call into a destroyed object.
    ~LoudRunner() { SetFilterRunner(nullptr); }
    std::vector<bool> previews;
};

// Sliders rest at 50 and smaller positions boost. The two directions have different scales: 25
// steps up give a weight of 1.0, 25 steps down give -0.4. The last slider is the master, a linear
// gain: position 30 gives 10^0.2, or 4 dB.
TEST(GraphicEqWindow, SlidersDriveTheBandWeightsAndMaster)
{
    auto dialog = OpenFilterWindow<CEq>();
    ASSERT_NE(dialog, nullptr);
    dialog->Slider(2)->setValue(25);
    dialog->Slider(7)->setValue(75);
    dialog->Slider(CEq::kSliders - 1)->setValue(30);
    const auto values = Curves(*dialog->GetFilter(), CEqFilter::kValues);
    EXPECT_DOUBLE_EQ(values[2], 1.0);
    EXPECT_DOUBLE_EQ(values[7], -0.4);
    EXPECT_DOUBLE_EQ(values[0], 0.0);
    EXPECT_NEAR(values[CEqFilter::kBands], std::pow(10.0, 0.2), 1e-12);

    // The click alone must flatten the filter. Neutral differs by slot: a band's weight is 0,
    // while the master, being a linear gain, is 1.
    dialog->ResetButton()->click();
    const auto flat = Curves(*dialog->GetFilter(), CEqFilter::kValues);
    for (int i = 0; i < CEqFilter::kBands; ++i) EXPECT_EQ(flat[std::size_t(i)], 0.0) << i;
    EXPECT_EQ(flat[CEqFilter::kBands], 1.0);
}

TEST(GraphicEqWindow, PresetPositionsComeBackIntoTheSliders)
{
    auto dialog = OpenFilterWindow<CEq>();
    ASSERT_NE(dialog, nullptr);
    dialog->Slider(0)->setValue(22);
    dialog->Slider(9)->setValue(97);
    dialog->Slider(10)->setValue(13);
    ASSERT_EQ(dialog->GetFilter()->SavePreset("Bright"), 1);
    // Resetting between save and load makes sure the positions checked below come from the preset
    // and are not left over in the sliders.
    dialog->ResetButton()->click();
    ASSERT_EQ(dialog->GetFilter()->LoadPreset("Bright"), 0);
    dialog->FilterToControls();
    EXPECT_EQ(dialog->Slider(0)->value(), 22);
    EXPECT_EQ(dialog->Slider(9)->value(), 97);
    EXPECT_EQ(dialog->Slider(10)->value(), 13);
    EXPECT_EQ(dialog->Slider(5)->value(), 50);
}

TEST(GraphicEqWindow, ClippingRunLatchesTheLightAndAPreviewFlashesIt)
{
    // Declared before the window so that it is destroyed after it, keeping the hook in place for
    // the window's whole life.
    LoudRunner runner;
    auto dialog = OpenFilterWindow<CEq>();
    ASSERT_NE(dialog, nullptr);
    dialog->Slider(5)->setValue(0);  // +9.5 dB at 1 kHz on a tone at 0.9 of full scale
    // A full run leaves the light steadily lit, so the clip can still be seen after the run; the
    // preview below flashes it instead.
    dialog->Run();
    EXPECT_EQ(dialog->OverloadLed()->GetState(), CLed::kLit);
    EXPECT_FALSE(dialog->OverloadLed()->IsFlashing());
    dialog->Preview();
    EXPECT_TRUE(dialog->OverloadLed()->IsFlashing());
    EXPECT_EQ(runner.previews, (std::vector<bool>{false, true}));

    // At 0.9 of full scale the tone passes a flat equaliser without clipping. This also shows that
    // the latch lasts only until a later run.
    dialog->ResetButton()->click();  // flat: nothing clips, the run puts the light out
    dialog->Run();
    EXPECT_EQ(dialog->OverloadLed()->GetState(), CLed::kDark);
}

// Shared by the 20 and 30 band windows. It returns void because the fatal ASSERT macros need that.
// Values are in tenths of a dB: "5.5" arrives as 55, and "-30" would be -300 but is held at -120.
template <class Dialog>
void ExpectBandEqWindowDrivesItsFilter(int bands)
{
    auto dialog = OpenFilterWindow<Dialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->Bands(), bands);
    const int values = bands + 1;
    dialog->BandEdit(3)->setText("5.5");
    // Changing the text from code does not raise editingFinished in Qt, so the signal is emitted
    // by hand to act as the user leaving the field.
    emit dialog->BandEdit(3)->editingFinished();
    dialog->BandEdit(bands - 1)->setText("-30");  // beyond -12.0: clamped when read
    emit dialog->BandEdit(bands - 1)->editingFinished();
    dialog->MasterEdit()->setText("19.5");
    emit dialog->MasterEdit()->editingFinished();
    auto curve = Curves(*dialog->GetFilter(), values);
    EXPECT_EQ(curve[3], 55);
    EXPECT_EQ(curve[std::size_t(bands - 1)], -120);
    EXPECT_EQ(curve[std::size_t(bands)], 195);
    EXPECT_EQ(curve[0], 0);

    ASSERT_EQ(dialog->GetFilter()->SavePreset("Shape"), 1);
    dialog->ResetButton()->click();
    curve = Curves(*dialog->GetFilter(), values);
    // The master is in tenths of a dB here as well, so flat means 0 in the last slot too, unlike
    // the graphic equaliser's linear 1.0.
    for (double v : curve) EXPECT_EQ(v, 0);
    ASSERT_EQ(dialog->GetFilter()->LoadPreset("Shape"), 0);
    dialog->FilterToControls();
    EXPECT_EQ(dialog->BandEdit(3)->GetValue(), 55);
    EXPECT_EQ(dialog->BandEdit(bands - 1)->GetValue(), -120);
    EXPECT_EQ(dialog->MasterEdit()->GetValue(), 195);
    EXPECT_EQ(dialog->BandEdit(3)->text().trimmed(), "5.5");

    LoudRunner runner;
    // These windows flash the light even after a full run, where the graphic and paragraphic ones
    // latch it.
    dialog->Run();  // +19.5 dB on a loud tone clips
    EXPECT_TRUE(dialog->OverloadLed()->IsFlashing());
    EXPECT_EQ(dialog->OverloadLed()->FlashPeriod(), CBandEqDlg::kClipFlashMs);
}

// The thirty value boxes take two rows, each centred over its own slider.
TEST(BandEqWindows, TheStaggeredBoxesSitOverTheirSliders)
{
    auto dialog = OpenFilterWindow<CEq30Dlg>();
    ASSERT_NE(dialog, nullptr);
    // Positions are settled by the layout once the window is shown and its events are handled;
    // before that the geometries would mean nothing.
    dialog->show();
    QCoreApplication::processEvents();
    for (int i = 0; i < dialog->Bands(); ++i) {
        SCOPED_TRACE(i);
        const QRect box = dialog->BandEdit(i)->geometry();
        const QRect slider = dialog->BandSlider(i)->geometry();
        EXPECT_NEAR(box.center().x(), slider.center().x(), 3);  // the grid's rounding at most
        if (i > 0) {
            EXPECT_NE(box.top(), dialog->BandEdit(i - 1)->geometry().top()) << "staggered";
        }
    }
}

TEST(BandEqWindows, EditsDriveTheCurveAndPresetsComeBack)
{
    ExpectBandEqWindowDrivesItsFilter<CEq20Dlg>(20);
    ExpectBandEqWindowDrivesItsFilter<CEq30Dlg>(30);
}

TEST(ParagraphicWindow, BandEditsDriveTheFilterAndThePlotFollows)
{
    auto dialog = OpenFilterWindow<CParametric>();
    ASSERT_NE(dialog, nullptr);
    CFreqPlot* plot = dialog->Plot();
    ASSERT_EQ(plot->PointCount(), CParametric::kBands);
    // The frequency, level and width edits act on the selected band, so the selection has to come
    // first.
    dialog->SelectBand(4);
    dialog->Freq()->setValue(700);
    dialog->Amp()->setValue(6.0);
    dialog->Octaves()->SetValue(50);
    emit dialog->Octaves()->editingFinished();

    // Ten bands, with an eleventh gain for the overall level. Gains are linear, so 6 dB is about
    // 1.995, and widths are in octaves, so the edit's 50 becomes 0.5.
    double widths[10], gains[11], freqs[10];
    int count = 0;
    dialog->GetFilter()->GetCurves(widths, gains, freqs, nullptr, &count);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(freqs[4], 700);
    EXPECT_NEAR(gains[4], std::pow(10.0, 6.0 / 20), 1e-9);
    EXPECT_EQ(widths[4], 0.5);
    EXPECT_EQ(plot->PointFrequency(4), 700);
    EXPECT_NEAR(plot->PointValue(4), 6.0, 1e-9);

    // the drawn response shows the lift at the band's centre
    const double* f = dialog->ResponseFreqs();
    const double* level = dialog->ResponseLevels();
    // The response is sampled at fixed points that need not include 700 Hz, so the closest one is
    // used and half a dB of difference allowed.
    int nearest = 0;
    for (int i = 0; i < CParametric::kResponsePoints; ++i)
        if (std::abs(f[i] - 700) < std::abs(f[nearest] - 700)) nearest = i;
    EXPECT_NEAR(level[nearest], 6.0, 0.5);

    dialog->Amp()->setValue(0.0);  // zero changes no band
    dialog->GetFilter()->GetCurves(widths, gains, freqs, nullptr, &count);
    EXPECT_NEAR(gains[4], std::pow(10.0, 6.0 / 20), 1e-9);
}

TEST(ParagraphicWindow, DraggingAPointMovesItsBandUpTo20kHz)
{
    auto dialog = OpenFilterWindow<CParametric>();
    ASSERT_NE(dialog, nullptr);
    CFreqPlot* plot = dialog->Plot();
    const int band = 2;
    // The point's pixel position comes from the plot's own scale, so the press lands on it
    // whatever size the window has.
    const QPoint at(plot->Scale().XOfFrequency(plot->PointFrequency(band)),
                    plot->Scale().YOfValue(plot->PointValue(band)));
    ASSERT_EQ(plot->HitTest(Qt::LeftButton, at.x(), at.y()), 1);
    // The plot's mouse functions are called directly here, so the test emits the signals that tell
    // the window about the pick and the move.
    emit plot->PointPicked(band);
    const QRect r = plot->GetPlotRect();
    // Aims 50 pixels past the right edge at the height of -8 dB. The point stops at 22 kHz or
    // above, while the band and its edit are held at 20 kHz. Whole pixels explain the half dB
    // allowed for the level.
    ASSERT_EQ(plot->OnMouseMove(Qt::LeftButton, r.right() + 50, plot->Scale().YOfValue(-8)), 1);
    emit plot->PointMoved(band);
    plot->EndDrag();
    double widths[10], gains[11], freqs[10];
    int count = 0;
    dialog->GetFilter()->GetCurves(widths, gains, freqs, nullptr, &count);
    EXPECT_GE(plot->PointFrequency(band), 22000);
    EXPECT_EQ(freqs[band], 20000);
    EXPECT_NEAR(20 * std::log10(gains[band]), -8, 0.5);
    EXPECT_EQ(dialog->Freq()->value(), 20000);
    EXPECT_EQ(dialog->SelectedBand(), band);
}

TEST(ParagraphicWindow, FewerFiltersKeepTheHiddenBandsAndResetRestoresTen)
{
    auto dialog = OpenFilterWindow<CParametric>();
    ASSERT_NE(dialog, nullptr);
    dialog->SelectBand(8);
    dialog->Freq()->setValue(9000);
    // Band 8 is now beyond the three in use. Its 9000 Hz has to survive unseen, since raising the
    // count again must show it unchanged.
    dialog->FilterCount()->setValue(3);
    EXPECT_EQ(dialog->Plot()->PointCount(), 3);
    double widths[10], gains[11], freqs[10];
    int count = 0;
    dialog->GetFilter()->GetCurves(widths, gains, freqs, nullptr, &count);
    EXPECT_EQ(count, 3);
    dialog->FilterCount()->setValue(10);
    EXPECT_EQ(dialog->Plot()->PointFrequency(8), 9000);

    dialog->ResetButton()->click();
    dialog->GetFilter()->GetCurves(widths, gains, freqs, nullptr, &count);
    EXPECT_EQ(count, 10);
    EXPECT_NEAR(freqs[0], 20, 1e-9);
    // The default centres start at 20 Hz and are placed on a logarithmic scale over three decades.
    // The last lies nine tenths of the way, at 20 x 10^2.7, about 10024 Hz.
    EXPECT_NEAR(freqs[9], std::pow(10.0, std::log10(20.0) + 0.9 * 3), 1e-6);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(gains[i], 1.0) << i;
}

TEST(ParagraphicWindow, PresetComesBackIntoThePlotAndTheGain)
{
    auto dialog = OpenFilterWindow<CParametric>();
    ASSERT_NE(dialog, nullptr);
    dialog->SelectBand(1);
    dialog->Freq()->setValue(333);
    dialog->Amp()->setValue(-7.5);
    dialog->FilterCount()->setValue(4);
    dialog->Gain()->SetValue(-35);
    emit dialog->Gain()->editingFinished();
    ASSERT_EQ(dialog->GetFilter()->SavePreset("Voice"), 1);
    // Puts the count, band and gain back to their defaults, so that a match below proves the
    // preset restored them.
    dialog->ResetButton()->click();
    ASSERT_EQ(dialog->GetFilter()->LoadPreset("Voice"), 0);
    dialog->FilterToControls();
    EXPECT_EQ(dialog->FilterCount()->value(), 4);
    EXPECT_EQ(dialog->Plot()->PointCount(), 4);
    EXPECT_EQ(dialog->Plot()->PointFrequency(1), 333);
    // The level is turned from dB into a linear gain and back on its way through the filter, so it
    // is compared with a tolerance, unlike the frequency.
    EXPECT_NEAR(dialog->Plot()->PointValue(1), -7.5, 1e-4);
    EXPECT_EQ(dialog->Gain()->GetValue(), -35);
    // The overall gain sits behind the ten bands. The edit's -35 is -3.5 dB, a factor of about
    // 0.668.
    EXPECT_NEAR(dialog->Bands().gains[10], std::pow(10.0, -3.5 / 20), 1e-9);
}

TEST(ParagraphicWindow, ClippingRunLatchesTheOverloadLight)
{
    LoudRunner runner;
    auto dialog = OpenFilterWindow<CParametric>();
    ASSERT_NE(dialog, nullptr);
    // 150 is +15 dB, a factor of about 5.6, which takes the 0.9 tone far past full scale with the
    // bands left flat.
    dialog->Gain()->SetValue(150);
    emit dialog->Gain()->editingFinished();
    dialog->Run();
    EXPECT_EQ(dialog->OverloadLed()->GetState(), CLed::kLit);
    dialog->Preview();
    EXPECT_TRUE(dialog->OverloadLed()->IsFlashing());
}

}  // namespace

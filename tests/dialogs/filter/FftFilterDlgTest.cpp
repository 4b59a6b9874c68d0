// tests/dialogs/filter/FftFilterDlgTest.cpp — the spectral filter window offscreen: its controls
// drive the filter's parameters, the FFT size list reaches 65536 bins, editing the curve on the
// plot sends it to the filter and the gains come back to the traces, presets come back into the
// controls, Spectral Difference refuses to run without a source spectrum, and Run filters real
// audio by the drawn curve.
#include "dialogs/filter/DispMPCurve.h"
#include "dialogs/filter/FilterDialogFactory.h"
#include "dialogs/filter/FilterRunService.h"
#include "dialogs/filter/FftFilterDlg.h"
#include "filters/frequency/FftGainFilter.h"
#include "platform/controls/NumEdit.h"
#include "tests/filters/support/FilterHarness.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>

#include <cmath>
#include <memory>

namespace {

// The amplitude a curve point holds at 0 dB: the tone test divides it by 10 and expects
// 20*log10(1/10) = -20 dB in the output.
constexpr double kSpectralUnity = 2097152.0;

// Gives each test its own spectral window from the factory, plus a pointer to the filter behind
// it. Tests act through the window's handlers or synthetic mouse events, then read the result from
// the filter, so they check the path from control to filter and not just the widget's state. The
// filter pointer is borrowed from the window and is never deleted here.
class SpectralDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QWidget* window = nullptr;
        ASSERT_EQ(CreateFilterDialog(CSpectralDlg::kType, QString(), &window, true), 1);
        // The cast gives null for any other window type, which the next assertion catches. From
        // here the fixture owns the window, which is destroyed after TearDown has run.
        dialog.reset(dynamic_cast<CSpectralDlg*>(window));
        ASSERT_NE(dialog, nullptr);
        filter = dynamic_cast<CSpectralFilter*>(dialog->GetFilter());
        ASSERT_NE(filter, nullptr);
        // Fixes the plot's size and lays the curve out by hand, so that X and Y map to a known
        // rectangle before a test turns points into pixels.
        dialog->PlotFrame()->resize(480, 260);
        dialog->Curve()->Layout(dialog->PlotFrame()->rect());
    }
    // The test runners capture local variables by reference, so the runner must be cleared before
    // a later test could call one whose locals are gone.
    void TearDown() override { SetFilterRunner(nullptr); }

    // Gives the pixel where a curve point is drawn now, in the plot frame's own coordinates, which
    // Mouse also takes. The index is not checked, and a result kept across an edit can be out of
    // date.
    QPoint ScreenOf(int index) const
    {
        dialog->Curve()->Layout(dialog->PlotFrame()->rect());
        const CurvePoint& p = dialog->Curve()->GetPoints()[size_t(index)];
        const CDispMPCurve& c = *dialog->Curve();
        return {c.X(c.FrequencyOfBin(p.bin)), c.Y(CDispMPCurve::LevelOf(p))};
    }
    // For a press or release, button is the one that changed; for a move it is NoButton. held is
    // the state after the event, so it is empty on release. sendEvent delivers at once, so results
    // can be checked on the next line.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, QPointF(at), dialog->PlotFrame()->mapToGlobal(QPointF(at)), button,
                          held, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog->PlotFrame(), &event);
    }
    // Reads the curve back from the filter rather than the plot, which shows whether an edit was
    // really sent.
    std::vector<CurvePoint> FilterCurve() const
    {
        std::vector<CurvePoint> points;
        int count = 0, bins = 0;
        filter->GetCurve(points, count, bins);
        return points;
    }

    std::unique_ptr<CSpectralDlg> dialog;
    CSpectralFilter* filter = nullptr;
};

TEST_F(SpectralDlgTest, ControlsDriveTheFilterParameters)
{
    // The window follows the size of the filter's curve.
    EXPECT_EQ(dialog->Bins(), filter->Bins());
    EXPECT_EQ(dialog->FftSize()->currentText(), QString::number(filter->Bins()));
    dialog->Range()->setCurrentIndex(2);
    dialog->OnRangeChanged(2);
    EXPECT_EQ(dialog->Curve()->ViewTop(), 40.0);
    EXPECT_EQ(dialog->Curve()->ViewBottom(), -40.0);
    dialog->Gain()->SetValue(-6);
    dialog->AutoSample()->setChecked(true);
    ASSERT_TRUE(dialog->ControlsToFilter());
    // The order is the filter's parameter layout: slot 1 is the range index, 2 the gain, 3 the FFT
    // size index and 5 the number of curve points.
    const COvFilter::FilterParams expected{
        0, 2, -6, dialog->FftSize()->currentIndex(), 50, dialog->Curve()->GetCount(), 1, 1,
        0, 0, 0};
    EXPECT_EQ(filter->GetParams(), expected);

    // The mode handler updates the filter by itself: slots 8 and 9 are read with no
    // ControlsToFilter in between.
    dialog->OnModeChanged(CSpectralFilter::kDifference);
    EXPECT_TRUE(dialog->SampleSource()->isVisibleTo(dialog.get()));
    EXPECT_EQ(filter->GetParams()[8], 20);
    EXPECT_EQ(filter->GetParams()[9], 19845);  // 0.9 x 44100 / 2
    dialog->OnModeChanged(CSpectralFilter::kManual);
    EXPECT_FALSE(dialog->SampleSource()->isVisibleTo(dialog.get()));
    EXPECT_EQ(filter->GetParams()[8], 0);
}

TEST_F(SpectralDlgTest, TheLastFftSizeGivesSixtyFiveThousandBins)
{
    // The last entry reads 65535 but selects 65536 bins, so the size has to follow from the index
    // and not from the text.
    dialog->FftSize()->setCurrentIndex(8);
    EXPECT_EQ(dialog->FftSize()->currentText(), "65535");
    dialog->OnFftSizeChanged(8);
    EXPECT_EQ(dialog->Bins(), 65536);
    EXPECT_EQ(filter->Bins(), 65536);
    EXPECT_EQ(dialog->Curve()->Bins(), 65536);
    EXPECT_GE(dialog->LeftGains().size(), 65536u);
    EXPECT_EQ(dialog->Curve()->GetCount(), CSpectralDlg::kDefaultPointCount);
    // The last point sits at the bin count itself, so a new FFT size needs a curve that ends at
    // the new count.
    EXPECT_EQ(FilterCurve().back().bin, 65536);
    ASSERT_TRUE(dialog->ControlsToFilter());
    EXPECT_EQ(filter->GetParams()[3], 8);
    dialog->OnFftSizeChanged(9);  // past the list: ignored
    EXPECT_EQ(dialog->Bins(), 65536);
}

TEST_F(SpectralDlgTest, DraggingAPointOnThePlotSendsTheCurveAndShowsTheGains)
{
    // A sampling mode is needed for the trace checks below; in Manual the timer leaves trace 0
    // null.
    dialog->OnModeChanged(CSpectralFilter::kCopy);
    const int index = 5;
    const QPoint from = ScreenOf(index);
    // Keeping x unchanged makes this a pure level change.
    const QPoint to(from.x(), dialog->Curve()->Y(-20));
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);

    const std::vector<CurvePoint> sent = FilterCurve();
    ASSERT_EQ(int(sent.size()), dialog->Curve()->GetCount());
    // The level passes through whole pixels, hence the 1 dB tolerance.
    EXPECT_NEAR(CDispMPCurve::LevelOf(sent[size_t(index)]), -20.0, 1.0);
    EXPECT_EQ(dialog->Curve()->GetSelected(), -1);
    // The red trace shows the filter's new gains.
    EXPECT_EQ(dialog->Curve()->Trace(0), dialog->LeftGains().data());
    EXPECT_EQ(dialog->Curve()->Trace(1), dialog->SampledSpectrum().data());
}

TEST_F(SpectralDlgTest, PointsAreAddedInsideTheSpanAndDeletedWhenSelected)
{
    const int before = dialog->Curve()->GetCount();
    dialog->OnDeletePoint();  // nothing selected
    EXPECT_EQ(dialog->Curve()->GetCount(), before);
    // Two pixels left of the first point is outside the curve's span, so the point is refused.
    EXPECT_FALSE(dialog->OnAddPoint(QPoint(ScreenOf(0).x() - 2, 100)));
    EXPECT_EQ(dialog->Curve()->GetCount(), before);

    const QPoint between((ScreenOf(3).x() + ScreenOf(4).x()) / 2, dialog->Curve()->Y(-6));
    ASSERT_TRUE(dialog->OnAddPoint(between));
    EXPECT_EQ(int(FilterCurve().size()), before + 1);
    ASSERT_TRUE(dialog->ControlsToFilter());
    EXPECT_EQ(filter->GetParams()[5], before + 1);

    // The point added between 3 and 4 has become index 4. A right press selects it and leaves it
    // selected, whereas a left drag ends with no selection.
    Mouse(QEvent::MouseButtonPress, ScreenOf(4), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(dialog->Curve()->GetSelected(), 4);
    dialog->OnDeletePoint();
    EXPECT_EQ(int(FilterCurve().size()), before);
}

TEST_F(SpectralDlgTest, PresetComesBackIntoTheControlsAndTheCurve)
{
    dialog->OnModeChanged(CSpectralFilter::kInverse);
    dialog->Range()->setCurrentIndex(4);
    dialog->Gain()->SetValue(5);
    Mouse(QEvent::MouseButtonPress, ScreenOf(2), Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, QPoint(ScreenOf(2).x(), dialog->Curve()->Y(-30)), Qt::NoButton,
          Qt::LeftButton);
    // ScreenOf runs again after the move, so the release lands on the dragged point and not at its
    // old height.
    Mouse(QEvent::MouseButtonRelease, ScreenOf(2), Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(dialog->ControlsToFilter());
    const std::vector<CurvePoint> drawn = dialog->Curve()->GetPoints();
    ASSERT_EQ(filter->SavePreset("Dialog spectral"), 1);

    // Moves the mode, gain and curve away from the saved values, so that the checks below can pass
    // only through the loaded preset.
    dialog->OnModeChanged(CSpectralFilter::kManual);
    dialog->Gain()->SetValue(0);
    dialog->OnReset();
    // LoadPreset reports success as 0, while SavePreset reports it as 1. Loading fills the filter;
    // FilterToControls then carries the values to the window.
    ASSERT_EQ(filter->LoadPreset("Dialog spectral"), 0);
    dialog->FilterToControls();
    EXPECT_EQ(dialog->Mode()->currentIndex(), CSpectralFilter::kInverse);
    EXPECT_EQ(dialog->Range()->currentIndex(), 4);
    EXPECT_EQ(dialog->Curve()->ViewTop(), 10.0);
    EXPECT_EQ(dialog->Gain()->GetValue(), 5);
    ASSERT_EQ(dialog->Curve()->GetCount(), int(drawn.size()));
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(dialog->Curve()->GetPoints()[i].bin, drawn[i].bin) << i;
        EXPECT_NEAR(dialog->Curve()->GetPoints()[i].amp, drawn[i].amp, drawn[i].amp * 1e-6) << i;
    }
}

TEST_F(SpectralDlgTest, TheTimerShowsTheRunningFiltersGainsOnlyInTheSamplingModes)
{
    dialog->OnModeChanged(CSpectralFilter::kManual);
    dialog->OnTimer();
    EXPECT_EQ(dialog->Curve()->Trace(0), nullptr);
    dialog->OnModeChanged(CSpectralFilter::kCopy);
    dialog->OnTimer();
    EXPECT_EQ(dialog->Curve()->Trace(0), dialog->LeftGains().data());
    // GetGains takes bare pointers, so both buffers need room for every bin of the current size.
    std::vector<double> left(size_t(filter->Bins())), right(size_t(filter->Bins()));
    int count = 0;
    filter->GetGains(left.data(), right.data(), count);
    EXPECT_EQ(dialog->LeftGains()[100], left[100]);
}

TEST_F(SpectralDlgTest, SpectralDifferenceWithoutASourceSpectrumDoesNotRun)
{
    int runs = 0;
    // The comma expression counts the call and returns 1 as the run's result.
    SetFilterRunner(
        [&](int, COvFilter*, IFilterDialogLink*, bool, ChannelMode) { return ++runs, 1; });
    dialog->OnModeChanged(CSpectralFilter::kDifference);
    TestMessages().Clear();
    dialog->Run();
    EXPECT_EQ(runs, 0);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].startsWith("No Source spectrum captured."));
    // The same runner is reached in Manual mode, which shows that the refusal came from the mode
    // and its absent source spectrum.
    dialog->OnModeChanged(CSpectralFilter::kManual);
    dialog->Run();
    EXPECT_EQ(runs, 1);
}

TEST_F(SpectralDlgTest, RunFiltersAToneByTheDrawnCurve)
{
    std::vector<CurvePoint> points = dialog->Curve()->GetPoints();
    for (CurvePoint& p : points) p.amp = p.amp2 = kSpectralUnity / 10;  // -20 dB everywhere
    // SetPoints changes only the plot's curve; unlike a mouse edit, it needs SendCurve to reach
    // the filter.
    dialog->Curve()->SetPoints(points, int(points.size()));
    ASSERT_TRUE(dialog->SendCurve());
    // A different tone in each channel lets the two be measured separately.
    const TestAudio in =
        MakeTestAudio({SumOfTones({{1000.0, 0.5}}, 30011), SumOfTones({{3000.0, 0.5}}, 30011)});
    TestAudio out;
    SetFilterRunner([&](int type, COvFilter* run, IFilterDialogLink*, bool, ChannelMode) {
        EXPECT_EQ(type, CSpectralDlg::kType);
        const auto result = RunFilterOnAudio(*run, in, TestFolder());
        out = result.output;
        // Translates between two conventions: the harness returns 0 for success, the runner 1.
        return result.result == 0 ? 1 : 0;
    });
    dialog->Run();
    ASSERT_EQ(out.samples.size(), in.samples.size());
    // Measures samples 8192 to 21819 only, which keeps the start and end of the run out of the
    // gain.
    const int from = 8192, to = 30011 - 8192;
    EXPECT_NEAR(ToneGainDb(in, out, 1000.0, 0, from, to), -20.0, 1.0);
    EXPECT_NEAR(ToneGainDb(in, out, 3000.0, 1, from, to), -20.0, 1.0);
}

}  // namespace

// tests/dialogs/filter/ConversionDialogsTest.cpp — the file conversion, polynomial and change speed
// windows offscreen: the conversion radios set the mode and the gains shown, a run passes the mode
// as the run's channel mode and a preview cannot change it; the polynomial window plots its
// coefficients, fits a spline through the least-squares routine and refuses to save in Spline mode;
// the change speed window's shapes, plot range, "Set" and arrows drive its speeds, and its time
// text reads back what it shows.
#include "dialogs/filter/FileConvDlg.h"
#include "dialogs/filter/FilterRunService.h"
#include "dialogs/filter/PitchDlg.h"
#include "dialogs/filter/PolynomialDlg.h"
#include "engine/WaveBuffer.h"
#include "filters/effects/FileConversionFilter.h"
#include "filters/framework/OvFilter.h"
#include "filters/widgets/CurveEditor.h"
#include "platform/controls/NumEdit.h"
#include "tests/filters/support/FilterHarness.h"
#include "tests/shell/ProgramFrameFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include "OpenFilterWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <array>
#include <cmath>

namespace {

// ---------------------------------------------------------------- file conversion

TEST(FileConversionWindow, EachRadioSetsItsModeAndTheGainsItShows)
{
    auto dialog = OpenFilterWindow<CFileConv>();
    ASSERT_NE(dialog, nullptr);
    using F = CFileConversionFilter;
    // One row per radio button. The mode has its own column because button ids and mode numbers
    // are not interchangeable: stored mode 11, for instance, belongs to button 10.
    struct Case {
        int radio, mode, gain;  // gain: tenths of a dB both shown gains start from
        bool left, right;       // shown
    };
    // clang-format off
    const Case cases[] = {
        {0, F::kSum,          -60, true,  true},
        {1, F::kLeftOnly,       0, true,  false},
        {2, F::kRightOnly,      0, false, true},
        {3, F::kDifference,     0, true,  true},
        {4, F::kStereo,         0, true,  true},
        {5, F::kReverse,        0, true,  true},
        {6, F::kSumDifference,  0, true,  true},
        {7, F::kMonoToMono,     0, true,  true},
        {8, F::kMonoToStereo,   0, true,  true},
        {9, F::kStereoLeft,     0, true,  false},
        {10, F::kStereoRight,   0, false, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        // Both gains start at values no row expects, so the click itself has to overwrite them:
        // with -60 (-6.0 dB) for the sum, with 0 for the other modes.
        dialog->LeftGain()->SetValue(35);
        dialog->RightGain()->SetValue(-35);
        dialog->Conversion()->button(c.radio)->click();
        const auto p = dialog->GetFilter()->GetParams();
        EXPECT_EQ(p[F::kMode], c.mode);
        EXPECT_EQ(p[F::kLeftGain], c.gain);
        EXPECT_EQ(p[F::kRightGain], c.gain);
        // isVisibleTo asks whether the edit would be visible if the dialog were shown, so the
        // check does not depend on the window being on screen.
        EXPECT_EQ(dialog->LeftGain()->isVisibleTo(dialog.get()), c.left);
        EXPECT_EQ(dialog->RightGain()->isVisibleTo(dialog.get()), c.right);
    }
}

TEST(FileConversionWindow, APresetSelectsItsModeAndKeepsItsGains)
{
    auto dialog = OpenFilterWindow<CFileConv>();
    ASSERT_NE(dialog, nullptr);
    // In order: left gain, right gain, time offset, mode, invert left, invert right. The gains
    // differ from the 0 that a click on this mode's radio would set, which lets the test tell a
    // loaded preset from a click.
    dialog->GetFilter()->SetParams({-120, 55, 1500, 11, 1, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(dialog->GetFilter()->SavePreset("Dialog right only"), 1);
    // Zeroes the parameters, so the values checked below have to come from the preset.
    dialog->GetFilter()->SetParams({});
    ASSERT_EQ(dialog->GetFilter()->LoadPreset("Dialog right only"), 0);
    dialog->FilterToControls();
    EXPECT_EQ(dialog->Conversion()->checkedId(), 10);  // "Stereo (Right Only)"
    EXPECT_FALSE(dialog->LeftGain()->isVisibleTo(dialog.get()));
    // FilterToControls must select the radio without the gain reset that a click brings; otherwise
    // loading a preset would lose its stored gains.
    EXPECT_EQ(dialog->LeftGain()->GetValue(), -120);  // the stored gains, not the mode's 0
    EXPECT_EQ(dialog->RightGain()->GetValue(), 55);
    EXPECT_EQ(dialog->TimeOffset()->GetValue(), 1500);
    EXPECT_TRUE(dialog->InvertLeft()->isChecked());
    EXPECT_FALSE(dialog->InvertRight()->isChecked());

    // A stored mode without a button must still leave one radio checked, and the window falls back
    // to button 0.
    dialog->GetFilter()->SetParams({0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0});  // no radio has mode 7
    dialog->FilterToControls();
    EXPECT_EQ(dialog->Conversion()->checkedId(), 0);
}

TEST(FileConversionWindow, TheRunTakesTheModeAsChannelModeAndAPreviewLocksTheRadios)
{
    auto dialog = OpenFilterWindow<CFileConv>();
    ASSERT_NE(dialog, nullptr);
    // Snapshot taken while the runner is being called. The radios are locked only for the length
    // of a preview, so their state has to be read inside the callback; after Preview returns they
    // are enabled again.
    struct Seen {
        int mode = -2;
        bool preview = false, radiosEnabled = false;
        std::array<int32_t, 11> params{};
    };
    std::vector<Seen> runs;
    // Replaces the run service with a recorder that processes no audio and reports 1. The lambda
    // holds references to locals of this test, so it has to be removed before they go out of
    // scope.
    SetFilterRunner(
        [&](int type, COvFilter* filter, IFilterDialogLink*, bool preview, ChannelMode mode) {
            EXPECT_EQ(type, CFileConv::kType);
            runs.push_back({int(mode), preview, dialog->Conversion()->button(3)->isEnabled(),
                            filter->GetParams()});
            return 1;
        });
    dialog->Conversion()->button(9)->click();  // Stereo (Left Only)
    dialog->TimeOffset()->SetValue(-700);
    dialog->InvertRight()->click();
    // The time offset was set without a click or signal of its own, yet the recorded parameters
    // must contain it, so what the runner receives has to match the controls at the moment of the
    // run.
    dialog->Run();
    dialog->Preview();
    SetFilterRunner(nullptr);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].mode, CFileConversionFilter::kStereoLeft);
    EXPECT_FALSE(runs[0].preview);
    EXPECT_TRUE(runs[0].radiosEnabled);
    EXPECT_EQ(runs[0].params[CFileConversionFilter::kTimeOffset], -700);
    EXPECT_EQ(runs[0].params[CFileConversionFilter::kInvertB], 1);
    EXPECT_TRUE(runs[1].preview);
    EXPECT_FALSE(runs[1].radiosEnabled);
    EXPECT_TRUE(dialog->Conversion()->button(3)->isEnabled());  // enabled again afterwards
}

// ---------------------------------------------------------------- polynomial

void DragInFrame(QWidget* frame, QPoint from, QPoint to)
{
    // sendEvent delivers synchronously, so the plot's handlers have finished when each call
    // returns, and the event can live on the stack. Passing it to postEvent instead would hand
    // over ownership and need a heap object.
    auto send = [frame](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), frame->mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(frame, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    // The held buttons are empty here because Qt's button state for a release no longer includes
    // the button just let go.
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

QWidget* PlotFrameOf(QWidget* dialog)
{
    // Labels and other widgets are QFrames too, so the search goes by size: the first frame with a
    // minimum width of at least 300 is taken as the plot. A layout change that adds another frame
    // that wide, or narrows the plot, would mislead the drag tests.
    for (QFrame* frame : dialog->findChildren<QFrame*>())
        if (frame->minimumWidth() >= 300) return frame;
    return nullptr;
}

std::array<double, 7> CurveOf(COvFilter* filter)
{
    // Seven slots, for the coefficients from a[0] up; the null arguments leave the other curves
    // out. Slots the filter does not write stay 0.
    std::array<double, 7> a{};
    filter->GetCurves(a.data(), nullptr, nullptr, nullptr, nullptr);
    return a;
}

TEST(PolynomialWindow, AFreshWindowShowsTheIdentityOnADiagonal)
{
    auto dialog = OpenFilterWindow<CPolynomial>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetMode(), CPolynomial::kPolynomialMode);
    EXPECT_EQ(dialog->CoefficientEdit(1)->text(), "1");
    EXPECT_EQ(dialog->CoefficientEdit(0)->text(), "0");
    EXPECT_TRUE(dialog->CoefficientEdit(0)->isEnabled());
    EXPECT_EQ(dialog->Plot()->GetMode(), CCurveEditor::kPolyline);
    for (int i = 0; i < CPolynomial::kPolylinePoints; ++i) {
        const CCurveEditor::Point p = dialog->Plot()->GetPoint(i);
        EXPECT_NEAR(p.y, p.x, 1) << i;  // the accumulated steps truncate either way by one
    }
    // Point i lies at x = -1000 + 20 i, in thousandths: point 0 at -1000, point 50 at 0 and point
    // 99 at 980. The curve therefore stops one step short of the right edge.
    EXPECT_EQ(dialog->Plot()->GetPoint(0), (CCurveEditor::Point{-1000, -1000}));
    EXPECT_NEAR(dialog->Plot()->GetPoint(99).x, 980, 1);
}

TEST(PolynomialWindow, TypedCoefficientsReachTheFilterAndClipAtThePlotsEdge)
{
    auto dialog = OpenFilterWindow<CPolynomial>();
    ASSERT_NE(dialog, nullptr);
    const char* typed[] = {"0.1", "0", "0", "3", "0", "0"};  // 0.1 + 3 x^3
    for (int i = 0; i < 6; ++i) {
        dialog->CoefficientEdit(i)->setText(typed[i]);
        // setText does not emit textEdited, which is reserved for user input, so the signal is
        // sent by hand to make the window take the value as typed.
        emit dialog->CoefficientEdit(i)->textEdited(typed[i]);
    }
    const auto a = CurveOf(dialog->GetFilter());
    EXPECT_DOUBLE_EQ(a[0], 0.1);
    EXPECT_DOUBLE_EQ(a[1], 0.0);
    EXPECT_DOUBLE_EQ(a[3], 3.0);
    // The plot holds thousandths and stops at 1000 either way. At x = -1 the polynomial gives 0.1
    // - 3 = -2.9; at x = 0.98 it gives 0.1 + 3 * 0.941 = 2.92. Only the drawing is clipped: the
    // filter still has the coefficients as typed.
    EXPECT_EQ(dialog->Plot()->GetPoint(0).y, -1000);  // -2.9 clipped
    EXPECT_EQ(dialog->Plot()->GetPoint(50).y, 100);   // x = 0
    EXPECT_EQ(dialog->Plot()->GetPoint(99).y, 1000);  // 2.92 clipped
}

TEST(PolynomialWindow, ACoefficientTypedWithACommaIsThatNumber)
{
    auto dialog = OpenFilterWindow<CPolynomial>();
    ASSERT_NE(dialog, nullptr);
    QLineEdit* edit = dialog->CoefficientEdit(0);
    edit->clear();
    // Real key events are needed here, since setText would bypass the handling of single
    // keystrokes that a comma has to pass through.
    QTest::keyClicks(edit, QStringLiteral("-0,25"));
    EXPECT_DOUBLE_EQ(CurveOf(dialog->GetFilter())[0], -0.25);
}

TEST(PolynomialWindow, SplineFitsOfLinesGiveTheirCoefficients)
{
    struct Case {
        const char* name;
        CPolynomial::Spline spline;
        double a0, a1;
    };
    // The spline values run y1, x2, y2, x3, y3, y4 in thousandths, with the outer points at x =
    // -1000 and 1000. For the offset line that gives (-1000, -300), (-500, -50), (500, 450) and
    // (1000, 700), all on y = 0.2 + 0.5 x. Control points on one line describe that line even when
    // unevenly spaced, as in the flat case, so the right coefficients are known exactly.
    const Case cases[] = {
        {"identity", {}, 0.0, 1.0},
        {"half slope", {-500, -500, -250, 500, 250, 500}, 0.0, 0.5},
        {"offset line", {-300, -500, -50, 500, 450, 700}, 0.2, 0.5},
        {"flat", {300, -200, 300, 600, 300, 300}, 0.3, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<double, 6> a{};
        ASSERT_TRUE(CPolynomial::FitSpline(c.spline, a));
        EXPECT_NEAR(a[0], c.a0, 1e-6);
        EXPECT_NEAR(a[1], c.a1, 1e-6);
        // A straight line has no higher powers, so the fit must not spread anything into them
        // beyond numerical error.
        for (int k = 2; k < 6; ++k) EXPECT_NEAR(a[size_t(k)], 0.0, 1e-6) << k;
    }
}

TEST(PolynomialWindow, SplineModeFitsAtOnceAndPolynomialModeKeepsTheFit)
{
    auto dialog = OpenFilterWindow<CPolynomial>();
    ASSERT_NE(dialog, nullptr);
    dialog->ModeGroup()->button(CPolynomial::kSplineMode)->click();
    EXPECT_EQ(dialog->Plot()->GetMode(), CCurveEditor::kBezier);
    // Of the plot's points, 1 and 4 are the ends and 2 and 3 the inner ones. The default spline
    // places them on the identity line, so switching modes does not bend the curve by itself.
    EXPECT_EQ(dialog->Plot()->GetPoint(2), (CCurveEditor::Point{-500, -500}));
    EXPECT_FALSE(dialog->CoefficientEdit(1)->isEnabled());
    EXPECT_EQ(dialog->GetFilter()->GetParams()[3], CPolynomial::kSplineMode);

    // Pull the inner points off the line: an S-curve, odd, steeper in the middle.
    QWidget* frame = PlotFrameOf(dialog.get());
    ASSERT_NE(frame, nullptr);
    CCurveEditor* plot = dialog->Plot();
    // The drags have to start on the points in widget pixels, so plot coordinates are converted
    // first. Pixel rounding is also why the dragged values below are checked with loose limits
    // instead of exactly -900 and 900.
    auto screen = [plot](int x, int y) { return QPoint(plot->ScreenX(x), plot->ScreenY(y)); };
    DragInFrame(frame, screen(-500, -500), screen(-500, -900));
    DragInFrame(frame, screen(500, 500), screen(500, 900));
    const CPolynomial::Spline& s = dialog->GetSpline();
    EXPECT_LT(s.y2, -800);
    EXPECT_GT(s.y3, 800);
    std::array<double, 6> expected{};
    ASSERT_TRUE(CPolynomial::FitSpline(s, expected));
    // The window must send what FitSpline gives for the spline it now holds, hence the exact
    // comparison. The limits after it follow from the shape: symmetric drags make an odd curve, so
    // a[0] stays near 0, and the steeper middle pushes a[1] above 1.
    const auto sent = CurveOf(dialog->GetFilter());
    for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(sent[size_t(k)], expected[size_t(k)]) << k;
    EXPECT_GT(sent[1], 1.0);
    EXPECT_NEAR(sent[0], 0.0, 0.01);

    dialog->ModeGroup()->button(CPolynomial::kPolynomialMode)->click();
    EXPECT_TRUE(dialog->CoefficientEdit(1)->isEnabled());
    // The edit shows six significant digits, so its text is compared with the formatted fit and
    // not with the full double.
    EXPECT_EQ(dialog->CoefficientEdit(1)->text(), QString::number(expected[1], 'g', 6));
    EXPECT_EQ(dialog->Plot()->GetMode(), CCurveEditor::kPolyline);

    // In Polynomial mode the plot follows the coefficients: a drag is undone.
    const CCurveEditor::Point before = plot->GetPoint(50);
    DragInFrame(frame, screen(before.x, before.y), screen(before.x, before.y + 400));
    EXPECT_EQ(plot->GetPoint(50), before);
}

TEST(PolynomialWindow, SavingInSplineModeIsRefused)
{
    auto dialog = OpenFilterWindow<CPolynomial>();
    ASSERT_NE(dialog, nullptr);
    dialog->ModeGroup()->button(CPolynomial::kSplineMode)->click();
    // Empties the recorder first, so that the count of one message below belongs to this save
    // attempt.
    TestMessages().Clear();
    dialog->PresetCombo()->setEditText("Spline shape");
    dialog->OnSavePreset();
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].startsWith("Cannot save filters in Spline mode."));
    // LoadPreset returns 0 on success; anything else here shows that the refused save left no
    // preset under that name.
    EXPECT_NE(dialog->GetFilter()->LoadPreset("Spline shape"), 0);
}

TEST(PolynomialWindow, APresetBringsBackCoefficientsSplineAndMode)
{
    auto dialog = OpenFilterWindow<CPolynomial>();
    ASSERT_NE(dialog, nullptr);
    const double a[7] = {0.05, 0.8, 0, -0.2, 0, 0.1, 0};
    const double b[6] = {-0.4, 0.6, -0.9, -0.3, 0.7, 0.95};
    // The slots are offset, input, mix, mode and output, in that order; the 0 in slot 3 is
    // Polynomial mode.
    dialog->GetFilter()->SetParams({10, 1200, 40, 0, 900, 0, 0, 0, 0, 0, 0});
    dialog->GetFilter()->SetCurves(a, b, nullptr, nullptr, 6);
    ASSERT_EQ(dialog->GetFilter()->SavePreset("Dialog shaper"), 1);
    dialog->GetFilter()->SetParams({});
    ASSERT_EQ(dialog->GetFilter()->LoadPreset("Dialog shaper"), 0);
    dialog->FilterToControls();
    EXPECT_EQ(dialog->Offset()->GetValue(), 10);
    EXPECT_EQ(dialog->Input()->GetValue(), 1200);
    EXPECT_EQ(dialog->Mix()->GetValue(), 40);
    EXPECT_EQ(dialog->Output()->GetValue(), 900);
    EXPECT_DOUBLE_EQ(dialog->Coefficients()[3], -0.2);
    // Curves are stored as fractions and the window's spline as thousandths: b[0] = -0.4 comes
    // back as x2 = -400, and b[5] = 0.95 as y4 = 950.
    EXPECT_EQ(dialog->GetSpline().x2, -400);
    EXPECT_EQ(dialog->GetSpline().y4, 950);
    EXPECT_EQ(dialog->CoefficientEdit(5)->text(), "0.1");
}

// ---------------------------------------------------------------- change speed

// The widest range, then a ramp from `start` to `end` (hundredths of a percent) typed as a user
// does: each value committed on its own.
void SetSpeedRamp(CPitch& dialog, int start, int end)
{
    dialog.Range()->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, and setting an edit's value is not the same as
    // leaving the field, so each signal a user would cause is emitted here. Without them the
    // window's handlers would not see the steps as user input.
    emit dialog.Range()->activated(2);
    dialog.Start()->SetValue(start);
    emit dialog.Start()->editingFinished();
    dialog.End()->SetValue(end);
    emit dialog.End()->editingFinished();
}

TEST(ChangeSpeedWindow, TimeTextsRoundTrip)
{
    struct Case {
        double seconds;
        const char* text;
    };
    // 3725.25 s is 3600 + 2 * 60 + 5.25, hence 01:02:05.250. Hours run on past 24 (90000 s is 25
    // h), times too long for the field stop at its largest value, and negative ones show as zero.
    const Case cases[] = {
        {0.005, "00:00:00.005"},   {59.5, "00:00:59.500"}, {3725.25, "01:02:05.250"},
        {90000.0, "25:00:00.000"}, {1e9, "99:59:59.999"},  {-3.0, "00:00:00.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CPitch::FormatTime(c.seconds), c.text);
        // Only times that fit the field can be read back; for the capped and the negative case the
        // text no longer holds the seconds it came from.
        if (c.seconds >= 0 && c.seconds < 1e6) {
            EXPECT_NEAR(CPitch::ParseTime(c.text), c.seconds, 1e-9);
        }
    }
    // This is what the masked field returns when it is empty: separators without digits. It has to
    // parse as zero.
    EXPECT_EQ(CPitch::ParseTime("::."), 0.0);
}

TEST(ChangeSpeedWindow, ShapesDriveTheControlsAndTheFilter)
{
    auto dialog = OpenFilterWindow<CPitch>();
    ASSERT_NE(dialog, nullptr);
    // A filter that was never set holds the narrowest range and both inner points at x = 0.
    EXPECT_EQ(dialog->Range()->currentIndex(), 0);
    EXPECT_EQ(dialog->Plot()->GetPoint(2), (CCurveEditor::Point{0, 0}));
    // Slots: start, end, shape, then x and y of the two inner points, then the range. Speeds are
    // in hundredths of a percent, and x runs from 0 to 1000 across the plot. The inner points go
    // to a quarter and three quarters so the later checks can tell whether they are kept.
    dialog->GetFilter()->SetParams({0, 0, 0, 250, 0, 750, 0, 2, 0, 0, 0});
    dialog->FilterToControls();
    EXPECT_EQ(dialog->Range()->currentIndex(), 2);
    dialog->Start()->SetValue(2500);
    emit dialog->Start()->editingFinished();
    dialog->End()->SetValue(-1000);
    emit dialog->End()->editingFinished();
    EXPECT_EQ(dialog->Plot()->GetPoint(1), (CCurveEditor::Point{0, 2500}));
    EXPECT_EQ(dialog->Plot()->GetPoint(4), (CCurveEditor::Point{1000, -1000}));

    dialog->ShapeGroup()->button(CPitch::kCurved)->click();
    EXPECT_EQ(dialog->Plot()->GetMode(), CCurveEditor::kBezier);
    // A curved shape switches the time field off; the constant shape below switches it back on.
    EXPECT_FALSE(dialog->Time()->isEnabled());
    EXPECT_EQ(dialog->Plot()->GetPoint(2), (CCurveEditor::Point{250, 0}));  // kept
    const COvFilter::FilterParams curved{2500, -1000, 1, 250, 0, 750, 0, 2, 0, 0, 0};
    EXPECT_EQ(dialog->GetFilter()->GetParams(), curved);

    dialog->ShapeGroup()->button(CPitch::kConstant)->click();
    EXPECT_EQ(dialog->Plot()->GetMode(), CCurveEditor::kStraight);
    EXPECT_TRUE(dialog->Time()->isEnabled());
    EXPECT_FALSE(dialog->End()->isEnabled());
    EXPECT_EQ(dialog->End()->GetValue(), 2500);
    // A constant speed hands its start as the inner speeds too, so the filter's curve is flat.
    const COvFilter::FilterParams constant{2500, 2500, 2, 250, 2500, 750, 2500, 2, 0, 0, 0};
    EXPECT_EQ(dialog->GetFilter()->GetParams(), constant);
    // With a constant speed the End edit is disabled but still holds a value the filter receives,
    // so it has to follow each change of Start.
    dialog->Start()->SetValue(-300);
    emit dialog->Start()->editingFinished();
    EXPECT_EQ(dialog->End()->GetValue(), -300);

    dialog->ShapeGroup()->button(CPitch::kStraightLine)->click();
    EXPECT_TRUE(dialog->End()->isEnabled());
    EXPECT_EQ(dialog->GetFilter()->GetParams()[2], 0);
}

TEST(ChangeSpeedWindow, TheNarrowRangeClampsThePlotButNotTheEdits)
{
    auto dialog = OpenFilterWindow<CPitch>();
    ASSERT_NE(dialog, nullptr);
    dialog->End()->SetValue(5000);
    emit dialog->End()->editingFinished();
    dialog->Range()->setCurrentIndex(0);
    emit dialog->Range()->activated(0);
    // The narrowest range reaches 1 %, so 50 % is drawn at 100. Were the clamped value written
    // back to the edit, merely choosing a finer view would change the speed of the run.
    EXPECT_EQ(dialog->Plot()->GetPoint(4), (CCurveEditor::Point{1000, 100}));
    EXPECT_EQ(dialog->End()->GetValue(), 5000);
    const auto p = dialog->GetFilter()->GetParams();
    EXPECT_EQ(p[1], 5000);  // the run uses the edit values
    EXPECT_EQ(p[7], 0);
}

TEST(ChangeSpeedWindow, APresetComesBackIntoTheControls)
{
    auto dialog = OpenFilterWindow<CPitch>();
    ASSERT_NE(dialog, nullptr);
    // Range 1 draws up to 10 % either way: the start of -2000 is plotted at -1000 and the inner
    // 1500 at 1000, while -800 fits and stays. The Start edit still shows the stored -2000.
    dialog->GetFilter()->SetParams({-2000, 4000, 1, 300, 1500, 600, -800, 1, 0, 0, 0});
    dialog->FilterToControls();
    EXPECT_EQ(dialog->Start()->GetValue(), -2000);
    EXPECT_EQ(dialog->ShapeGroup()->checkedId(), CPitch::kCurved);
    EXPECT_EQ(dialog->Range()->currentIndex(), 1);
    EXPECT_EQ(dialog->Plot()->GetPoint(2), (CCurveEditor::Point{300, 1000}));  // range 1 clamps
    EXPECT_EQ(dialog->Plot()->GetPoint(3), (CCurveEditor::Point{600, -800}));
    EXPECT_EQ(dialog->Plot()->GetPoint(1), (CCurveEditor::Point{0, -1000}));
}

TEST(ChangeSpeedWindow, WithoutAWaveWindowRunSetAndTheTimeDoNothing)
{
    auto dialog = OpenFilterWindow<CPitch>();
    ASSERT_NE(dialog, nullptr);
    int runs = 0;
    // Counts calls instead of running anything. With no recording open, Run has to return before
    // it gets to the runner, so the count stays 0.
    SetFilterRunner(
        [&](int, COvFilter*, IFilterDialogLink*, bool, ChannelMode) { return ++runs, 1; });
    dialog->Run();
    SetFilterRunner(nullptr);
    EXPECT_EQ(runs, 0);
    dialog->Time()->setText("00:00:05.000");
    dialog->SetButton()->click();
    EXPECT_EQ(dialog->Start()->GetValue(), 0);
    dialog->ShowResultingTime();
    EXPECT_EQ(dialog->Time()->text(), "::.");  // emptied
}

// A 12 s stereo recording open in an audio window, its first 10 s selected.
struct TenSecondSelection : ProgramFrame {
    TenSecondSelection() : ProgramFrame(Views::Wave)
    {
        const QString path = TestFolder() + "/speech.wav";
        EXPECT_TRUE(WriteTestWav(path, MakeTestAudio({std::vector<double>(12 * 44100, 0.1),
                                                      std::vector<double>(12 * 44100, -0.1)})));
        EXPECT_NE(app.OpenDocumentFile(path), nullptr);
        CWavorView* view = GetActiveWaveView();
        EXPECT_NE(view, nullptr);
        // The EXPECT macros do not end the constructor, and the ASSERT ones cannot be used in it,
        // so a missing view has to be caught by hand before it is used.
        if (view == nullptr) return;
        view->ActivePane().SetSelectionStart(0);
        // Selection positions are byte offsets: 10 s * 44100 frames * 4 bytes per stereo frame =
        // 1764000.
        view->ActivePane().SetSelectionEnd(10 * 44100 * 4);
    }
};

// A conversion from the other channel count cannot run: the window opens on one that fits the
// active recording, whatever the stored parameters chose.
TEST(FileConversionWindow, OpensOnAChoiceThatFitsTheRecordingsChannels)
{
    using F = CFileConversionFilter;
    struct Case {
        const char* name;
        int channels, storedMode, shownMode;
    };
    const Case cases[] = {
        {"stereo file, a mono choice stored", 2, F::kMonoToMono, F::kStereo},
        {"stereo file, a stereo choice kept", 2, F::kSum, F::kSum},
        {"mono file, a stereo choice stored", 1, F::kStereo, F::kMonoToStereo},
        {"mono file, a mono choice kept", 1, F::kMonoToMono, F::kMonoToMono},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new program frame for each case, so the recording of the previous one cannot still be
        // the active one when the window looks at the channel count.
        ProgramFrame program(ProgramFrame::Views::Wave);
        const QString path = TestFolder() + "/conv.wav";
        std::vector<std::vector<double>> channels(size_t(c.channels),
                                                  std::vector<double>(4410, 0.1));
        ASSERT_TRUE(WriteTestWav(path, MakeTestAudio(channels)));
        ASSERT_NE(program.app.OpenDocumentFile(path), nullptr);
        // The unwanted choice is planted through a separate filter object as the "Default" preset.
        // This has to happen before the window opens, because the choice is corrected during
        // opening.
        F stored;
        auto params = stored.GetParams();
        params[F::kMode] = c.storedMode;
        stored.SetParams(params);
        ASSERT_EQ(stored.SavePreset(QStringLiteral("Default")), 1);
        auto dialog = OpenFilterWindow<CFileConv>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetMode(), c.shownMode);
        // The filter must carry the corrected mode as well; a change to the radio alone would
        // still run the conversion that does not fit.
        EXPECT_EQ(dialog->GetFilter()->GetParams()[F::kMode], c.shownMode);
    }
}

TEST(ChangeSpeedWindow, SetComputesTheSpeedsThatGiveTheTypedTime)
{
    TenSecondSelection program;
    ASSERT_NEAR(GetActiveWaveView()->ActivePane().GetSelectionSeconds(), 10.0, 1e-9);
    struct Case {
        const char* name;
        int start, end;
        const char* time;
        int newStart, newEnd;  // the edits
        int plotStart, plotEnd;
    };
    // clang-format off
    const Case cases[] = {
        {"twice as long: -50 % edits read -49.99 %", 0, 0, "00:00:20.000", -4999, -4999, -5000, -5000},
        {"much shorter: held at double speed",       0, 0, "00:00:01.000", 10000, 10000, 10000, 10000},
        {"a ramp keeps its slope",                   1000, 3000, "00:00:08.000", 1500, 3500, 1500, 3500},
        {"a ramp meets the slowest speed",           -4000, 2000, "00:00:15.000", -4999, -332, -5000, -333},
        {"zero time changes nothing",                700, 700, "00:00:00.000", 700, 700, 700, 700},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = OpenFilterWindow<CPitch>();
        ASSERT_NE(dialog, nullptr);
        SetSpeedRamp(*dialog, c.start, c.end);
        dialog->Time()->setText(c.time);
        dialog->SetButton()->click();
        EXPECT_EQ(dialog->Start()->GetValue(), c.newStart);
        EXPECT_EQ(dialog->End()->GetValue(), c.newEnd);
        EXPECT_NEAR(dialog->Plot()->GetPoint(1).y, c.plotStart, 1);
        EXPECT_NEAR(dialog->Plot()->GetPoint(4).y, c.plotEnd, 1);
        // The filter takes the value in the edit, not the plotted one, which may differ from it by
        // one hundredth of a percent.
        EXPECT_EQ(dialog->GetFilter()->GetParams()[0], c.newStart);
    }
    auto dialog = OpenFilterWindow<CPitch>();
    dialog->Time()->setText("00:00:20.000");
    dialog->SetButton()->click();
    // The time is worked out again from the speed actually set: 10 / 0.5001 = 19.996, not the 20 s
    // typed.
    EXPECT_EQ(dialog->Time()->text(), "00:00:19.996");  // 10 s at 50.01 % speed
}

// The time field's mask holds '.' for its decimal point: a ',' typed there is that point, so that
// "2,5" seconds is 2.5 s and not 25.
TEST(ChangeSpeedWindow, ACommaTypedInTheTimeIsItsDecimalPoint)
{
    TenSecondSelection program;
    auto dialog = OpenFilterWindow<CPitch>();
    ASSERT_NE(dialog, nullptr);
    const auto typed = [&dialog](const char* keys) {
        dialog->Time()->clear();
        // In a masked field keys land at the cursor, so it must stand at the first digit. The six
        // digits of "00002.5" then fill hours, minutes and seconds as 00:00:02, and the point
        // leads on to the decimals.
        dialog->Time()->setCursorPosition(0);
        QTest::keyClicks(dialog->Time(), QString::fromLatin1(keys));
        return dialog->Time()->text();
    };
    const QString withPoint = typed("00002.5");
    EXPECT_NEAR(CPitch::ParseTime(withPoint), 2.5, 1e-9) << withPoint.toStdString();
    const QString withComma = typed("00002,5");
    // Comparing with the text typed with a point covers the whole field, including any positions
    // left blank, and not just the number it parses to.
    EXPECT_EQ(withComma, withPoint);
    EXPECT_NEAR(CPitch::ParseTime(withComma), 2.5, 1e-9) << withComma.toStdString();
}

// Run in Sync mode through the real run driver: the length warning comes only when the run
// changed the destination's length, not after a run at 0 % that kept it.
TEST(ChangeSpeedWindow, WarnsOnlyWhenTheRunChangedTheDestinationsLength)
{
    struct Case {
        const char* name;
        int start, end;
        bool warned;
    };
    const Case cases[] = {
        {"0 % to 0 %", 0, 0, false},
        {"+10 % to +10 %", 1000, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TenSecondSelection program;
        // Hands the run to the program frame's own driver, so a destination file is really
        // written. The lambda refers to this case's frame and is removed before that frame goes
        // away.
        SetFilterRunner(
            [&](int type, COvFilter* f, IFilterDialogLink* d, bool preview, ChannelMode mode) {
                return program.frame->Runs().RunFilter(type, f, d, preview, mode);
            });
        auto* doc = GetActiveWaveView()->GetDocument();
        // Precondition for both cases: the warning is tested for a document in Sync mode.
        ASSERT_TRUE(doc->IsSyncMode());
        auto dialog = OpenFilterWindow<CPitch>();
        ASSERT_NE(dialog, nullptr);
        SetSpeedRamp(*dialog, c.start, c.end);
        // Drops whatever was recorded while the window was opened and set up, so that only
        // messages from the run are searched.
        TestMessages().Clear();
        dialog->Run();
        SetFilterRunner(nullptr);
        const QString destination = doc->GetDestFileName();
        ASSERT_FALSE(destination.isEmpty());
        // Reads the length of the audio data from the file on disk, independently of what the
        // window or the document believes about the run.
        const auto dataBytes = [](const QString& path) {
            CWaveBuffer wave(4096, 4096);
            EXPECT_EQ(wave.OpenForRead(path, true), 0) << path.toStdString();
            const uint32_t bytes = wave.GetDataLength();
            wave.Close();
            return bytes;
        };
        // Ties the expectation to the files: at 0 % source and destination have equally many data
        // bytes, while at +10 % the 10 s selection shrinks to about 9.09 s. The warning below is
        // then held to the same flag.
        EXPECT_EQ(dataBytes(destination) != dataBytes(doc->PathName()), c.warned);
        bool warned = false;
        for (const QString& text : TestMessages().Texts())
            warned = warned || text.startsWith("Caution!  The Pitch Change operation");
        EXPECT_EQ(warned, c.warned);
    }
}

TEST(ChangeSpeedWindow, TheArrowsStepByRangeAndCaretPosition)
{
    TenSecondSelection program;
    struct Case {
        int range, caret, direction, delta;
    };
    // clang-format off
    const Case cases[] = {
        {2, 0, +1, 10},   {2, 1, -1, -10},  {2, 3, +1, 1000}, {2, 4, -1, -1000},
        {2, 6, +1, 100},  {2, 7, +1, 100},  {2, 9, +1, 10},   {0, 0, +1, 1},
        {0, 6, -1, -10},  {1, 3, +1, 1000},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.range << " " << c.caret << " " << c.direction);
        auto dialog = OpenFilterWindow<CPitch>();
        ASSERT_NE(dialog, nullptr);
        dialog->Range()->setCurrentIndex(c.range);
        emit dialog->Range()->activated(c.range);
        // Fills the time field before the caret is placed. The order matters, because setting the
        // text of a QLineEdit moves its cursor to the end.
        dialog->ShowResultingTime();
        EXPECT_EQ(dialog->Time()->text(), "00:00:10.000");
        dialog->Time()->setCursorPosition(c.caret);
        (c.direction > 0 ? dialog->SpinUp() : dialog->SpinDown())->click();
        EXPECT_EQ(dialog->Start()->GetValue(), c.delta);
        // A step shifts both ends by the same amount, so a ramp would keep its slope.
        EXPECT_EQ(dialog->End()->GetValue(), c.delta);
        EXPECT_EQ(dialog->GetFilter()->GetParams()[0], c.delta);
        // Even the smallest step shows: +0.01 % turns 10 s into about 9.999 s, one unit of the
        // last digit.
        EXPECT_NE(dialog->Time()->text(), "00:00:10.000");  // the resulting time follows
    }
}

}  // namespace

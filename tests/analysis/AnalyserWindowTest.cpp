// tests/analysis/AnalyserWindowTest.cpp — the analyser window offscreen: settings in and out on
// each way of closing, the Options menu's modes and their controls, the frequency fields and the
// scroll bar and their spin arrows, blocks reaching the plot, a click on the plot reading a point
// out, and the plot's colours and label font from the display settings.
#include "analysis/AnalyserWindow.h"

#include "AnalysisFixtures.h"
#include "engine/SampleLimits.h"
#include "platform/controls/FreqPlot.h"
#include "platform/controls/SkinImages.h"
#include "platform/controls/SpinArrows.h"
#include "platform/profile/Profile.h"
#include "platform/ui/ColorRef.h"

#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Runs the analyser window offscreen and checks that its controls, engine, plot and stored profile
// agree. Settings a test needs at opening are written to the profile before OpenSpectrum; the test
// then uses commands, control calls or synthetic events and reads the results back. Closing only
// schedules the deletion, so close is followed by Settle, after which the QPointer is null and the
// profile can be read or another window opened. Item looks up a menu action by the command id in
// its data and returns null when none matches.
QAction* Item(QMenu* menu, unsigned id)
{
    for (QAction* action : menu->actions())
        if (action->data().toUInt() == id) return action;
    return nullptr;
}

// A window held as the frame holds it: deleted once closed.
CSpectrum* OpenSpectrum()
{
    // A process-wide value, set again for each window because the test tones are scaled from
    // kNarrowFullScale.
    g_nFullScale = kNarrowFullScale;
    auto* window = new CSpectrum;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QCoreApplication::processEvents();
    return window;
}

// processEvents alone does not carry out deleteLater when no event loop is running, so the
// deferred deletions are sent explicitly first.
void Settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace

TEST(SpectrumWindow, DefaultsAndAStoredFftSizeOutOfRange)
{
    // 20 is no usable size setting, so the window must fall back to 1024 points, which gives 512
    // plot points.
    WriteProfileInt("Spectrum", "NumBands", 20);
    QPointer<CSpectrum> w = OpenSpectrum();
    EXPECT_EQ(w->FftSizeList()->currentText(), "1024");
    EXPECT_EQ(w->Engine().FrameSize(), 1024);
    EXPECT_EQ(w->Plot()->PointCount(), 512);
    EXPECT_EQ(w->StartFrequency(), 10.0);
    EXPECT_EQ(w->StopFrequency(), 22050.0);
    // The first resolution is rate over FFT size: 44100 / 1024 prints as " 43.07Hz", padded to six
    // characters before the unit.
    EXPECT_EQ(w->ResolutionList()->itemText(0), QString::asprintf("%6.2fHz", 44100.0 / 1024));
    // The scroll bar spans 10 Hz ... 22050 Hz in thousandths of a decade, the thumb the band.
    EXPECT_EQ(w->ScrollBar()->minimum(), 1000);
    // A Qt scroll bar's maximum is the range end less one page, so the page step is added back:
    // 1000 * log10(22050) is about 4343.
    EXPECT_EQ(w->ScrollBar()->maximum() + w->ScrollBar()->pageStep(), 4343);
    w->close();
    Settle();
}

TEST(SpectrumWindow, StoredResponseAndRangeOutsideTheirListsTakeTheNearerEnd)
{
    // clang-format off
    const struct { const char* name; int response, range, wantResponse, wantRangeItem, wantStoredRange; } cases[] = {
        {"above", 7, 9, 2, 3, 4},
        {"below", -2, -3, 0, 0, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's close stored its own settings, so each case starts from an empty
        // section.
        DeleteProfileSection("Spectrum");
        WriteProfileInt("Spectrum", "Response", c.response);
        WriteProfileInt("Spectrum", "Range", c.range);
        QPointer<CSpectrum> w = OpenSpectrum();
        EXPECT_EQ(w->Engine().DisplayMode(), c.wantResponse);
        EXPECT_EQ(w->DisplayModeList()->currentIndex(), c.wantResponse);
        EXPECT_EQ(w->RangeList()->currentIndex(), c.wantRangeItem);
        w->close();
        Settle();
        // The list item and the stored number differ: a stored 9 selects item 3 but is written
        // back as 4. Reading 4 instead of 9 also shows that closing rewrote the value.
        EXPECT_EQ(GetProfileInt("Spectrum", "Range", -1), c.wantStoredRange);
    }
}

TEST(SpectrumWindow, EscapeAndCloseSaveTheSettingsTheToggleCommandDoesNot)
{
    struct Case {
        const char* name;
        std::function<void(CSpectrum*)> close;
        bool saved;
    };
    const Case cases[] = {
        {"Close", [](CSpectrum* w) { w->CloseButton()->click(); }, true},
        {"Escape",
         [](CSpectrum* w) {
             // Sent straight to the window, so the test does not depend on keyboard focus.
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(w, &press);
         },
         true},
        {"caption box", [](CSpectrum* w) { w->close(); }, true},
        {"toggle command", [](CSpectrum* w) { w->CloseWithoutSaving(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the 1s stored by the earlier cases would still be there when the toggle
        // command case expects nothing stored.
        DeleteProfileSection("Spectrum");
        QPointer<CSpectrum> w = OpenSpectrum();
        // Changes one setting from its default, so a save shows a changed value (ShowTHD) beside
        // an untouched one (ShowPeak).
        w->RunCommand(CSpectrum::kShowThd);
        c.close(w);
        Settle();
        // Passes both for a deleted window, whose QPointer is null, and for one that is only
        // hidden.
        EXPECT_FALSE(w && w->isVisible()) << "closed";
        // The default of -1 stands for a missing key, so the unsaved case proves that nothing was
        // written, not merely that an old value survived.
        EXPECT_EQ(GetProfileInt("Spectrum", "ShowTHD", -1), c.saved ? 1 : -1);
        EXPECT_EQ(GetProfileInt("Spectrum", "ShowPeak", -1), c.saved ? 1 : -1);
    }
}

TEST(SpectrumWindow, BandModesDisableTheFftControlsAndComeBackAfterReopening)
{
    QPointer<CSpectrum> w = OpenSpectrum();
    w->RunCommand(CSpectrum::kThirdOctave);
    EXPECT_FALSE(w->FftSizeList()->isEnabled());
    EXPECT_FALSE(w->ResolutionList()->isEnabled());
    EXPECT_FALSE(w->WindowList()->isEnabled());
    EXPECT_TRUE(w->BarGraph());
    EXPECT_EQ(w->WindowList()->currentIndex(), CSpectrumEngine::kRectangular);
    // Band modes take their frame length from the rate, not from the FFT size list: 44100 / 20 is
    // 2205 samples, or 50 ms.
    EXPECT_EQ(w->Engine().FrameSize(), 44100 / 20);
    // The plot has 32 points here although the engine reports 30 bands after reopening; the two
    // counts are not interchangeable.
    EXPECT_EQ(w->Plot()->PointCount(), 32);
    QMenu* options = w->OptionsMenu();
    EXPECT_FALSE(Item(options, CSpectrum::kShowPeak)->isEnabled());
    EXPECT_FALSE(Item(options, CSpectrum::kShowThd)->isEnabled());
    EXPECT_TRUE(Item(options, CSpectrum::kThirdOctave)->isChecked());
    EXPECT_FALSE(Item(options, CSpectrum::kStandardFft)->isChecked());
    w->close();
    Settle();

    // The first window stored its mode on closing, so this one must open in bands with the FFT
    // controls already disabled.
    w = OpenSpectrum();
    EXPECT_TRUE(w->Engine().m_bBands);
    EXPECT_EQ(w->Engine().BandCount(), 30);
    EXPECT_FALSE(w->FftSizeList()->isEnabled());
    w->RunCommand(CSpectrum::kStandardFft);
    EXPECT_TRUE(w->FftSizeList()->isEnabled());
    EXPECT_FALSE(w->BarGraph());
    // Back at the 1024-point size, so half of it is plotted.
    EXPECT_EQ(w->Plot()->PointCount(), 512);
    w->close();
    Settle();
}

TEST(SpectrumWindow, HiPrecisionKeepsTheFrequencyWindowAndTheFirstResolution)
{
    QPointer<CSpectrum> w = OpenSpectrum();
    // Moves away from the first resolution, so that the return to item 0 and decimation 1 below is
    // an effect of the command.
    w->ResolutionList()->setCurrentIndex(2);
    w->SetStopText("5000", true);
    w->SetStartText("1000", true);
    w->RunCommand(CSpectrum::kHiPrecision);
    EXPECT_EQ(w->StartFrequency(), 1000.0);
    EXPECT_EQ(w->StopFrequency(), 5000.0);
    EXPECT_EQ(w->ResolutionList()->currentIndex(), 0);
    EXPECT_FALSE(w->ResolutionList()->isEnabled());
    EXPECT_EQ(w->Engine().Decimation(), 1);
    // Twice the 512 points of the default mode.
    EXPECT_EQ(w->Plot()->PointCount(), 1024);
    EXPECT_TRUE(Item(w->OptionsMenu(), CSpectrum::kHiPrecision)->isChecked());
    w->close();
    Settle();
}

TEST(SpectrumWindow, FrequencyFieldsKeepOnlyValidValues)
{
    QPointer<CSpectrum> w = OpenSpectrum();
    ASSERT_EQ(w->StartFrequency(), 10.0);
    w->SetStopText("5", false);
    EXPECT_EQ(w->StopFrequency(), 22050.0) << "below start + 1: ignored";
    w->SetStopText("30000", true);
    EXPECT_EQ(w->StopFrequency(), 22050.0) << "above half the rate: ignored";
    // Inside both limits, at least start + 1 and at most half the rate, so this value is taken.
    w->SetStopText("8000", true);
    EXPECT_EQ(w->StopFrequency(), 8000.0);
    w->SetStartText("9000", true);
    EXPECT_EQ(w->StartFrequency(), 10.0) << "above stop: ignored";
    w->SetStartText("100", true);
    EXPECT_EQ(w->StartFrequency(), 100.0);
    w->SetStartText("150,5", true);  // a decimal comma, as typed under many locales
    EXPECT_EQ(w->StartFrequency(), 150.5);
    w->SetStartText("100", true);

    // Scrolling keeps the width on the logarithmic scale; past an end nothing changes.
    const double width = std::log10(w->StopFrequency()) - std::log10(w->StartFrequency());
    // The band from 100 to 8000 Hz is about 1.903 decades wide. A step moves both ends by the same
    // logarithmic distance, so their ratio of 80 stays.
    w->ScrollFrequency(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_GT(w->StartFrequency(), 100.0);
    EXPECT_NEAR(std::log10(w->StopFrequency()) - std::log10(w->StartFrequency()), width, 1e-3);
    // Only about 0.44 decade lies between 8000 and 22050 Hz, so the repeated pages run into the
    // upper end.
    for (int i = 0; i < 20; ++i) w->ScrollFrequency(QAbstractSlider::SliderPageStepAdd);
    EXPECT_LE(w->StopFrequency(), 22050.0);
    w->close();
    Settle();
}

TEST(SpectrumWindow, BlocksReachThePlotWithPeakAndThd)
{
    QPointer<CSpectrum> w = OpenSpectrum();
    // List and engine are both set, so they agree on the window before the block arrives.
    w->WindowList()->setCurrentIndex(CSpectrumEngine::kHanning);
    w->Engine().SetWindowType(CSpectrumEngine::kHanning);
    w->RunCommand(CSpectrum::kShowThd);
    const double a = 0.5 * kNarrowFullScale;
    // Whole cycles per 1024 samples put the fundamental on bin 64 and its third harmonic, at a
    // tenth of the amplitude, on bin 192.
    const auto signal = [&](int i) {
        return a * std::sin(2 * 3.14159265358979323846 * 64 * i / 1024) +
               0.1 * a * std::sin(2 * 3.14159265358979323846 * 192 * i / 1024);
    };
    w->TakeBlock(StereoBlock(4096, signal, signal), BlockFormat(2));
    EXPECT_EQ(w->Plot()->PeakPoint(), 64);
    // Half of full scale reads as 20 * log10(0.5), about -6.02 dB.
    EXPECT_NEAR(w->Plot()->PointValue(64), 20 * std::log10(0.5), 0.05);
    EXPECT_TRUE(w->ThdPanel()->isVisible());
    // The ratio is taken against the whole signal, not the fundamental alone: 0.1 / sqrt(1 + 0.01)
    // gives 9.950%, where the fundamental alone would give 10.000%.
    EXPECT_EQ(w->ThdPanel()->text(), "THD=   9.950%");

    w->HoldButton()->click();
    // Silence would pull bin 64 far down if it reached the plot, so an unchanged level shows that
    // Hold works.
    w->TakeBlock(StereoBlock(
                     4096, [](int) { return 0.0; }, [](int) { return 0.0; }),
                 BlockFormat(2));
    EXPECT_NEAR(w->Plot()->PointValue(64), 20 * std::log10(0.5), 0.05) << "held";
    EXPECT_EQ(w->HoldButton()->text(), "&Run");
    w->close();
    Settle();
}

TEST(SpectrumWindow, SpinArrowsStepTheFrequenciesWithinTheirLimits)
{
    QPointer<CSpectrum> w = OpenSpectrum();
    enum Arrow { StartUp, StartDown, StopUp, StopDown };
    // The step grows with the frequency: 1 Hz at 1 kHz, 10 Hz at 5 kHz and 100 Hz above 10 kHz. A
    // step that would break a limit is dropped whole, not shortened: 22000 + 100 passes 22050, so
    // the stop stays at 22000.
    struct Case {
        const char* name;
        double start, stop;
        Arrow arrow;
        double wantStart, wantStop;
    };
    // clang-format off
    const Case cases[] = {
        {"stop down above 10 kHz",  10, 22050, StopDown,  10, 21950},
        {"stop up past half rate",  10, 22000, StopUp,    10, 22000},
        {"stop up below 10 kHz",    10, 5000,  StopUp,    10, 5010},
        {"stop up at 1 kHz",        10, 1000,  StopUp,    10, 1001},
        {"stop down to start + 1",  99, 100,   StopDown,  99, 100},
        {"start up",                10, 1000,  StartUp,   11, 1000},
        {"start down to 1",         2,  1000,  StartDown, 1,  1000},
        {"start down below 1",      1,  1000,  StartDown, 1,  1000},
        {"start up past stop",      1000, 1000, StartUp,  1000, 1000},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written straight into the engine, which leaves the edit fields showing the previous
        // case's numbers until the click.
        w->Engine().m_start = c.start;
        w->Engine().m_stop = c.stop;
        CSpinArrows* arrows =
            c.arrow == StartUp || c.arrow == StartDown ? w->StartArrows() : w->StopArrows();
        QToolButton* button =
            c.arrow == StartUp || c.arrow == StopUp ? arrows->Up() : arrows->Down();
        button->click();
        EXPECT_EQ(w->StartFrequency(), c.wantStart);
        EXPECT_EQ(w->StopFrequency(), c.wantStop);
        // Both fields must be refreshed even when the step is refused: the second case expects
        // 22000.0 where the first left 21950.0. Start shows two decimals, stop one.
        EXPECT_EQ(w->StartEdit()->text(), QString::number(c.wantStart, 'f', 2));
        EXPECT_EQ(w->StopEdit()->text(), QString::number(c.wantStop, 'f', 1));
    }
    w->close();
    Settle();
}

TEST(SpectrumWindow, AClickOnThePlotPutsCursorLineZeroOnThePointUnderIt)
{
    QPointer<CSpectrum> w = OpenSpectrum();
    const double a = 0.5 * kNarrowFullScale;
    const auto tone = Sine(a, 64.0 / 1024);
    w->TakeBlock(StereoBlock(4096, tone, tone), BlockFormat(2));
    CFreqPlot* plot = w->Plot();
    const double value = plot->PointValue(64);
    // The pixel comes from the plot's own scale, so the click lands on bin 64 whatever the
    // widget's size.
    const QPoint at(plot->Scale().XOfFrequency(plot->PointFrequency(64)),
                    plot->Scale().YOfValue(value));
    // The buttons argument is the state after the event, which is why a release passes NoButton.
    const auto press = [plot](QPoint where, QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(where), plot->mapToGlobal(QPointF(where)), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(plot, &event);
    };
    press(at, QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_EQ(plot->SelectedPoint(), 64);
    EXPECT_TRUE(plot->CursorShown(0));
    EXPECT_EQ(plot->CursorFrequency(0), plot->PointFrequency(64));
    // Dragging does not move a measured point.
    press(at + QPoint(0, 30), QEvent::MouseMove, Qt::LeftButton);
    press(at + QPoint(0, 30), QEvent::MouseButtonRelease, Qt::NoButton);
    // Compared exactly, since a drag must not alter the measured value at all.
    EXPECT_EQ(plot->PointValue(64), value);
    // A click where no point lies takes selection and line away.
    const QRect area = plot->GetPlotRect();
    // Two pixels inside the top right corner, a high level near half the rate, far from the tone
    // at bin 64.
    press(QPoint(area.right() - 2, area.top() + 2), QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_EQ(plot->SelectedPoint(), -1);
    EXPECT_FALSE(plot->CursorShown(0));
    w->close();
    Settle();
}

TEST(SpectrumWindow, PlotColoursAndLabelFontComeFromTheDisplaySettings)
{
    struct Case {
        const char* name;
        // Colours are stored as the integer RefFromRgb makes of them, the font size in tenths: 120
        // is 12 points, and a stored 5 is raised to 20.
        int traceRef, backRef, fontTenths, defaultColors;  // -1: not stored
        bool barGraph;
        QColor trace, plotBack;
        int wantTenths;
        bool skinSurround;
    };
    const QColor yellow(255, 255, 0), black(0, 0, 0), green(0, 255, 0);
    // clang-format off
    const Case cases[] = {
        {"defaults",          -1, -1, -1, -1, false, yellow, black, 90, true},
        {"stored colours",    int(RefFromRgb(10, 20, 30)), int(RefFromRgb(40, 50, 60)), 120, 0, false,
                              QColor(10, 20, 30), QColor(40, 50, 60), 120, true},
        {"bar graph is green", int(RefFromRgb(10, 20, 30)), -1, -1, -1, true, green, black, 90, true},
        {"tiny font, plain colours", -1, -1, 5, 1, false, yellow, black, 20, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteProfileSection("Wavor");
        // Keys marked -1 are left out, not written as -1, so the window meets a missing key and
        // uses its default.
        if (c.traceRef >= 0) WriteProfileInt("Wavor", "SpecAnalWfColor", c.traceRef);
        if (c.backRef >= 0) WriteProfileInt("Wavor", "SpecAnalBkColor", c.backRef);
        if (c.fontTenths >= 0) WriteProfileInt("Wavor", "DispFontSize", c.fontTenths);
        if (c.defaultColors >= 0) WriteProfileInt("Wavor", "DefaultColors", c.defaultColors);
        // Written in each case, because the previous window stored its own settings on closing.
        // With bars on, the trace is green even when a trace colour is stored.
        WriteProfileInt("Spectrum", "Shape", c.barGraph);
        QPointer<CSpectrum> w = OpenSpectrum();
        CFreqPlot* plot = w->Plot();
        EXPECT_EQ(plot->Colors().point, c.trace);
        EXPECT_EQ(plot->Colors().plot, c.plotBack);
        EXPECT_EQ(plot->FontTenths(), c.wantTenths);
        EXPECT_EQ(plot->FontFace(), "Arial");
        // Compares the outcome of the comparison, so the plain colours case requires the surround
        // to differ from the skin's light colour.
        EXPECT_EQ(plot->Colors().back == ColorFromRef(GetSkinSet(1).light), c.skinSurround);
        // What the user sees: the plot area is mostly its background.
        const QImage image = plot->grab().toImage();
        // Tallies the pixels of the plot area by colour. Alpha is forced to opaque, so equal
        // colours count together whatever the image format keeps there.
        QHash<QRgb, int> counts;
        const QRect area = plot->GetPlotRect();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ++counts[image.pixel(x, y) | 0xFF000000u];
        // 0 can never be a key, since stored keys have their alpha bits set; its count reads as 0
        // and the first entry replaces it.
        QRgb most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(most)) most = it.key();
        EXPECT_EQ(QColor(most), c.plotBack);
        w->close();
        Settle();
    }
}

// tests/analysis/AnalyserWindowTest.cpp — the analyser window offscreen: settings in and out on
// each way of closing, the Options menu's modes and their controls, the frequency fields and the
// scroll bar, and blocks reaching the plot.
#include "analysis/AnalyserWindow.h"

#include "AnalysisFixtures.h"
#include "engine/SampleLimits.h"
#include "platform/controls/FreqPlot.h"
#include "platform/profile/Profile.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

QAction* Item(QMenu* menu, unsigned id)
{
    for (QAction* action : menu->actions())
        if (action->data().toUInt() == id) return action;
    return nullptr;
}

// A window held as the frame holds it: deleted once closed.
CSpectrum* OpenSpectrum()
{
    g_nFullScale = kNarrowFullScale;
    auto* window = new CSpectrum;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QCoreApplication::processEvents();
    return window;
}

void Settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace

TEST(SpectrumWindow, DefaultsAndAStoredFftSizeOutOfRange)
{
    WriteProfileInt("Spectrum", "NumBands", 20);
    QPointer<CSpectrum> w = OpenSpectrum();
    EXPECT_EQ(w->FftSizeList()->currentText(), "1024");
    EXPECT_EQ(w->Engine().FrameSize(), 1024);
    EXPECT_EQ(w->Plot()->PointCount(), 512);
    EXPECT_EQ(w->StartFrequency(), 10.0);
    EXPECT_EQ(w->StopFrequency(), 22050.0);
    EXPECT_EQ(w->ResolutionList()->itemText(0), QString::asprintf("%6.2fHz", 44100.0 / 1024));
    // The scroll bar spans 10 Hz ... 22050 Hz in thousandths of a decade, the thumb the band.
    EXPECT_EQ(w->ScrollBar()->minimum(), 1000);
    EXPECT_EQ(w->ScrollBar()->maximum() + w->ScrollBar()->pageStep(), 4343);
    w->close();
    Settle();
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
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(w, &press);
         },
         true},
        {"caption box", [](CSpectrum* w) { w->close(); }, true},
        {"toggle command", [](CSpectrum* w) { w->CloseWithoutSaving(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteProfileSection("Spectrum");
        QPointer<CSpectrum> w = OpenSpectrum();
        w->RunCommand(CSpectrum::kShowThd);
        c.close(w);
        Settle();
        EXPECT_FALSE(w && w->isVisible()) << "closed";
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
    EXPECT_EQ(w->Engine().FrameSize(), 44100 / 20);
    EXPECT_EQ(w->Plot()->PointCount(), 32);
    QMenu* options = w->OptionsMenu();
    EXPECT_FALSE(Item(options, CSpectrum::kShowPeak)->isEnabled());
    EXPECT_FALSE(Item(options, CSpectrum::kShowThd)->isEnabled());
    EXPECT_TRUE(Item(options, CSpectrum::kThirdOctave)->isChecked());
    EXPECT_FALSE(Item(options, CSpectrum::kStandardFft)->isChecked());
    w->close();
    Settle();

    w = OpenSpectrum();
    EXPECT_TRUE(w->Engine().m_bBands);
    EXPECT_EQ(w->Engine().BandCount(), 30);
    EXPECT_FALSE(w->FftSizeList()->isEnabled());
    w->RunCommand(CSpectrum::kStandardFft);
    EXPECT_TRUE(w->FftSizeList()->isEnabled());
    EXPECT_FALSE(w->BarGraph());
    EXPECT_EQ(w->Plot()->PointCount(), 512);
    w->close();
    Settle();
}

TEST(SpectrumWindow, HiPrecisionKeepsTheFrequencyWindowAndTheFirstResolution)
{
    QPointer<CSpectrum> w = OpenSpectrum();
    w->ResolutionList()->setCurrentIndex(2);
    w->SetStopText("5000", true);
    w->SetStartText("1000", true);
    w->RunCommand(CSpectrum::kHiPrecision);
    EXPECT_EQ(w->StartFrequency(), 1000.0);
    EXPECT_EQ(w->StopFrequency(), 5000.0);
    EXPECT_EQ(w->ResolutionList()->currentIndex(), 0);
    EXPECT_FALSE(w->ResolutionList()->isEnabled());
    EXPECT_EQ(w->Engine().Decimation(), 1);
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
    w->SetStopText("8000", true);
    EXPECT_EQ(w->StopFrequency(), 8000.0);
    w->SetStartText("9000", true);
    EXPECT_EQ(w->StartFrequency(), 10.0) << "above stop: ignored";
    w->SetStartText("100", true);
    EXPECT_EQ(w->StartFrequency(), 100.0);

    // Scrolling keeps the width on the logarithmic scale; past an end nothing changes.
    const double width = std::log10(w->StopFrequency()) - std::log10(w->StartFrequency());
    w->ScrollFrequency(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_GT(w->StartFrequency(), 100.0);
    EXPECT_NEAR(std::log10(w->StopFrequency()) - std::log10(w->StartFrequency()), width, 1e-3);
    for (int i = 0; i < 20; ++i) w->ScrollFrequency(QAbstractSlider::SliderPageStepAdd);
    EXPECT_LE(w->StopFrequency(), 22050.0);
    w->close();
    Settle();
}

TEST(SpectrumWindow, BlocksReachThePlotWithPeakAndThd)
{
    QPointer<CSpectrum> w = OpenSpectrum();
    w->WindowList()->setCurrentIndex(CSpectrumEngine::kHanning);
    w->Engine().SetWindowType(CSpectrumEngine::kHanning);
    w->RunCommand(CSpectrum::kShowThd);
    const double a = 0.5 * kNarrowFullScale;
    const auto signal = [&](int i) {
        return a * std::sin(2 * 3.14159265358979323846 * 64 * i / 1024) +
               0.1 * a * std::sin(2 * 3.14159265358979323846 * 192 * i / 1024);
    };
    w->TakeBlock(StereoBlock(4096, signal, signal), BlockFormat(2));
    EXPECT_EQ(w->Plot()->PeakPoint(), 64);
    EXPECT_NEAR(w->Plot()->PointValue(64), 20 * std::log10(0.5), 0.05);
    EXPECT_TRUE(w->ThdPanel()->isVisible());
    EXPECT_EQ(w->ThdPanel()->text(), "THD=   9.950%");

    w->HoldButton()->click();
    w->TakeBlock(StereoBlock(
                     4096, [](int) { return 0.0; }, [](int) { return 0.0; }),
                 BlockFormat(2));
    EXPECT_NEAR(w->Plot()->PointValue(64), 20 * std::log10(0.5), 0.05) << "held";
    EXPECT_EQ(w->HoldButton()->text(), "Run");
    w->close();
    Settle();
}

// tests/dialogs/filter/EzForensicsDlgTest.cpp — the EZ Forensics window offscreen: the file-type
// wizard gives the preset prefix (Binaural ends at its first page) and the preset list follows it,
// a stored preset index past the list picks the first preset, dragging the band point drives the
// output equaliser (never past 0.45 of the rate, and the drag ends on release), the band response
// against its closed form, and the clip light and spectrum fed by a real run.
#include "dialogs/filter/EzForensicsDlg.h"
#include "dialogs/filter/EzForensicsWizard.h"
#include "filters/composite/EzForensicFilter.h"
#include "platform/controls/FreqPlot.h"
#include "platform/controls/NumEdit.h"
#include "platform/profile/Profile.h"
#include "platform/ui/Led.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/ModalDialogs.h"

#include "HarnessRunner.h"
#include "OpenFilterWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

void SavePresetAs(const QString& prefix, const QString& name, int outputLevel)
{
    CEzForensicFilter filter;
    filter.SetPrefix(prefix);
    filter.SetParams({0, outputLevel, 0, 1000, 1000, 50, 0, 0, 0, 0, 0});
    ASSERT_EQ(filter.SavePreset(name), 1);
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

TEST(EzForensicsWizard, CodesAndTexts)
{
    EXPECT_EQ(EzForensicsCode(1, 4), "~B4_");
    EXPECT_EQ(EzForensicsCode(CEzF1::kBinaural, 6), "~E0_");  // Binaural has no problem
    EXPECT_EQ(EzForensicsTypeText("~B4_"), "Multiple Talkers Power Line Hum");
    EXPECT_EQ(EzForensicsTypeText("~A0_"), "Single Talker");
    int type = -1, problem = -1;
    for (const char* bad : {"~F1_", "~A8_", "A1_", "~A1", "../x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseEzForensicsCode(bad, type, problem));
    }
}

TEST(EzForensicsWindow, TheFileTypeWizardNarrowsThePresetsToThatType)
{
    SavePresetAs("~B4_", "Hum on the line", -55);
    SavePresetAs("~A1_", "Plain talk", 70);
    auto dialog = OpenFilterWindow<CEzForensics>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetFilter(), nullptr);

    WhenModal<CEzForensicsWizard>([](CEzForensicsWizard& w) {
        w.TypePage()->Group()->button(1)->click();  // Multiple Talkers
        w.next();
        w.ProblemPage()->Group()->button(4)->click();  // Power Line Hum
        w.accept();
    });
    dialog->OnFileType();
    EXPECT_EQ(dialog->Code(), "~B4_");
    EXPECT_EQ(dialog->TypeText()->text(), "Multiple Talkers Power Line Hum");
    EXPECT_EQ(dialog->PresetCombo()->findText("Plain talk"), -1);
    EXPECT_EQ(dialog->PresetCombo()->currentText(), "Hum on the line");
    EXPECT_EQ(dialog->OutputLevel()->GetValue(), -55);  // the first preset was loaded
    EXPECT_EQ(GetProfileString("EzForensics", "LastFilter", ""), "~B4_");

    // Binaural finishes on the first page.
    bool finishOnFirstPage = false, nextShown = true;
    WhenModal<CEzForensicsWizard>([&](CEzForensicsWizard& w) {
        w.TypePage()->Group()->button(CEzF1::kBinaural)->click();
        QAbstractButton* finish = w.button(QWizard::FinishButton);
        finishOnFirstPage = w.currentId() == CEzForensicsWizard::kTypePage &&
                            finish->isVisibleTo(&w) && finish->isEnabled();
        nextShown = w.button(QWizard::NextButton)->isVisibleTo(&w);
        finish->click();
    });
    dialog->OnFileType();
    EXPECT_TRUE(finishOnFirstPage);
    EXPECT_FALSE(nextShown);
    EXPECT_EQ(dialog->Code(), "~E0_");
    EXPECT_EQ(dialog->TypeText()->text(), "Binaural Recording");

    // Cancelling changes nothing.
    WhenModal<CEzForensicsWizard>([](CEzForensicsWizard& w) {
        w.TypePage()->Group()->button(2)->click();
        w.reject();
    });
    dialog->OnFileType();
    EXPECT_EQ(dialog->Code(), "~E0_");
}

// On a new account no type has presets of its own: the list offers the filter's values as
// "Default" instead of nothing, for the first type and for one chosen later.
TEST(EzForensicsWindow, ATypeWithoutPresetsOffersADefault)
{
    auto dialog = OpenFilterWindow<CEzForensics>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetFilter(), nullptr);
    EXPECT_EQ(dialog->PresetCombo()->count(), 1);
    EXPECT_EQ(dialog->PresetCombo()->currentText(), "Default");
    dialog->ChooseFileType("~C5_");
    EXPECT_EQ(dialog->PresetCombo()->count(), 1);
    EXPECT_EQ(dialog->PresetCombo()->currentText(), "Default");
}

TEST(EzForensicsWindow, AStoredPresetIndexPastTheListPicksTheFirstAndABadCodeTheDefault)
{
    SavePresetAs("~C2_", "One", 10);
    SavePresetAs("~C2_", "Two", 20);
    WriteProfileString("EzForensics", "LastFilter", "~C2_");
    WriteProfileInt("EzForensics", "LastFilterIdx", 9);
    {
        auto dialog = OpenFilterWindow<CEzForensics>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Code(), "~C2_");
        EXPECT_EQ(dialog->TypeText()->text(), "Telephone or Radio Low Freq Rumbling");
        EXPECT_EQ(dialog->PresetCombo()->currentText(), "One");
        EXPECT_EQ(dialog->OutputLevel()->GetValue(), 10);
        EXPECT_EQ(GetProfileInt("EzForensics", "LastFilterIdx", -1), 0);
    }
    WriteProfileString("EzForensics", "LastFilter", "../../x");  // it would name preset files
    auto dialog = OpenFilterWindow<CEzForensics>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Code(), CEzForensics::kDefaultCode);
}

TEST(EzForensicsWindow, DraggingTheBandDrivesTheEqualiserUpTo045OfTheRateAndEndsOnRelease)
{
    auto dialog = OpenFilterWindow<CEzForensics>();
    ASSERT_NE(dialog, nullptr);
    CFreqPlot* plot = dialog->Plot();
    ASSERT_EQ(dialog->SampleRate(), 44100);
    const QPoint start(plot->Scale().XOfFrequency(1000), plot->Scale().YOfValue(0));
    SendMouse(plot, QEvent::MouseButtonPress, start, Qt::LeftButton);
    ASSERT_EQ(plot->DragIndex(), 0);
    const QPoint far(plot->GetPlotRect().right(), plot->Scale().YOfValue(6));
    SendMouse(plot, QEvent::MouseMove, far, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(dialog->BandHz(), 0.45 * 44100);
    EXPECT_NEAR(20 * std::log10(dialog->BandGain()), 6.0, 0.5);

    SendMouse(plot, QEvent::MouseButtonRelease, far, Qt::NoButton);
    EXPECT_EQ(plot->DragIndex(), -1);
    SendMouse(plot, QEvent::MouseMove, start, Qt::LeftButton);  // no point there any more
    EXPECT_DOUBLE_EQ(dialog->BandHz(), 0.45 * 44100);
}

TEST(EzForensicsWindow, TheBandResponseMeetsItsGainAtTheCentreAndIsFlatPastTheLimit)
{
    constexpr int kCount = 4096;
    std::vector<double> freqs(kCount), levels(kCount);
    CEzForensics::BandResponse(1000, 2.0, 0.5, 44100, kCount, freqs.data(), levels.data());
    EXPECT_EQ(freqs[0], 10);
    EXPECT_NEAR(freqs[kCount - 1], 22050, 22050 * 0.01);
    const auto peak = std::max_element(levels.begin(), levels.end());
    EXPECT_NEAR(*peak, 20 * std::log10(2.0), 0.01);  // at x = 1 the magnitude is the gain
    EXPECT_NEAR(freqs[size_t(peak - levels.begin())], 1000, 5);
    EXPECT_NEAR(levels[0], 0, 0.01);
    // 15 kHz with half an octave reaches past 0.55 of the Nyquist frequency: drawn flat.
    CEzForensics::BandResponse(15000, 4.0, 0.5, 44100, kCount, freqs.data(), levels.data());
    for (double level : levels) ASSERT_NEAR(level, 0, 1e-3);
}

TEST(EzForensicsWindow, ARunLightsTheClipLightFlashesItInAPreviewAndFillsTheSpectrum)
{
    HarnessRunner runner(MakeTestAudio({SumOfTones({{1000, 0.5}}, 44100)}));
    auto dialog = OpenFilterWindow<CEzForensics>();
    ASSERT_NE(dialog, nullptr);
    bool lit = false, flashing = false, typeButtonOff = false;
    runner.during = [&] {
        dialog->ShowGains(1.0, 1.0, true);
        QCoreApplication::sendPostedEvents(dialog.get(), QEvent::MetaCall);
        lit = dialog->ClipLed()->GetState() == CLed::kLit;
        flashing = dialog->ClipLed()->IsFlashing();
        typeButtonOff = !dialog->FileTypeButton()->isEnabled();
    };
    dialog->Run();
    ASSERT_EQ(runner.runs, 1);
    EXPECT_TRUE(lit && !flashing);
    EXPECT_TRUE(typeButtonOff);
    EXPECT_TRUE(dialog->FileTypeButton()->isEnabled());
    EXPECT_EQ(runner.output.Frames(), 44100);
    dialog->Preview();
    EXPECT_TRUE(flashing);

    dialog->UpdateSpectrum();
    const int n = dialog->SpectrumCount();
    ASSERT_GE(n, 1);
    const auto& db = dialog->SpectrumDb();
    EXPECT_GT(*std::max_element(db.begin(), db.begin() + n), -80.0);
}

}  // namespace

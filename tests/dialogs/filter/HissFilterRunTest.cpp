// tests/dialogs/filter/HissFilterRunTest.cpp — the continuous noise window end to end on real
// program objects: a generated hissy WAV opened as a document in a main frame, the window made by
// the dialog factory, Sample Noise over the noise-only lead-in through the run driver, Run over the
// whole file, and the destination's noise floor measured. The window is opened by the Filter menu's
// command on the main frame, with the dialog factory and the run driver plugged in as the program
// does at start-up.
#include "dialogs/filter/HissFilterDlg.h"
#include "dialogs/filter/NoisePrintView.h"
#include "document/WavorDoc.h"
#include "filters/noise/ContNoiseFilter.h"
#include "shell/FrameToolWindows.h"
#include "shell/WavorCommandIds.h"
#include "tests/dialogs/filter/FilterWindowsFrame.h"
#include "tests/filters/noise/NoiseFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSpinBox>

#include <cmath>

namespace {

using Program = FilterWindowsFrame;

constexpr int kLeadIn = 44100;
constexpr int kFrames = 3 * 44100;

TEST(HissFilterRun, SampleNoiseThenRunLowersTheNoiseFloorOfTheDestination)
{
    Program program;
    const QString path = TestFolder() + "/hiss.wav";
    const TestAudio in = HissyTone(2, kFrames, kLeadIn);
    ASSERT_TRUE(WriteTestWav(path, in));
    auto* doc = dynamic_cast<CWavorDoc*>(program.app.OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);

    ASSERT_TRUE(program.frame->TriggerCommand(AppCmd::kContinuousNoise));
    QWidget* window = program.frame->ToolWindows().FilterDialog(AppCmd::kContinuousNoise);
    auto* hiss = dynamic_cast<CHissFilter*>(window);
    ASSERT_NE(hiss, nullptr);

    hiss->Run();  // no noise print yet: message 285, nothing run
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(TestMessages().Texts()[0],
              "No noise sample has been recorded, Sample noise before using this filter");
    EXPECT_TRUE(doc->GetDestFileName().isEmpty());

    program.View()->pane = {0, uint32_t(kLeadIn * 4), 0, 0};  // the lead-in, bytes
    hiss->OnSampleNoise();
    ASSERT_TRUE(hiss->HasNoisePrint());
    EXPECT_TRUE(doc->GetDestFileName().isEmpty());  // sampling writes nothing

    hiss->Release()->setValue(500);
    hiss->Attenuation()->setValue(100);
    hiss->ArtifactSuppression()->setChecked(true);
    program.View()->pane = {};  // whole file
    hiss->Run();
    ASSERT_FALSE(doc->GetDestFileName().isEmpty());
    const TestAudio out = ReadTestWav(doc->GetDestFileName());
    ASSERT_EQ(out.samples.size(), in.samples.size());
    for (int ch = 0; ch < 2; ++ch) {
        const auto x = in.Channel(ch), y = out.Channel(ch);
        const double noise =
            20 * std::log10(RmsOf(y, 4096, kLeadIn - 4096) / RmsOf(x, 4096, kLeadIn - 4096));
        const double tone = ToneLevelDb(y, kToneHz, 44100, kLeadIn + 8192, kFrames - 8192) -
                            ToneLevelDb(x, kToneHz, 44100, kLeadIn + 8192, kFrames - 8192);
        EXPECT_LE(noise, -10.0) << ch;
        EXPECT_NEAR(tone, 0.0, 1.0) << ch;
    }
    EXPECT_EQ(TestMessages().Texts().size(), 1u);
    delete window;
}

TEST(HissFilterRun, FailedSamplingKeepsTheOldNoisePrint)
{
    Program program;  // no document open: the sampling run cannot start
    QWidget* window = nullptr;
    ASSERT_EQ(CreateFilterDialog(8, QString(), &window, true), 1);
    auto* hiss = dynamic_cast<CHissFilter*>(window);
    hiss->OnSampleNoise();
    EXPECT_FALSE(hiss->HasNoisePrint());
    delete window;
}

// The display's Points menu on a sampled print: a point added between two neighbours lands there
// at whole decibels, the point under the cursor is deleted, never below two points, and Reset
// Point Count goes back to eleven.
TEST(HissFilterRun, PointsMenuAddsDeletesAndResetsCurvePoints)
{
    Program program;
    const QString path = TestFolder() + "/hiss.wav";
    ASSERT_TRUE(WriteTestWav(path, HissyTone(2, kFrames, kLeadIn)));
    ASSERT_NE(program.app.OpenDocumentFile(path), nullptr);
    QWidget* window = nullptr;
    ASSERT_EQ(CreateFilterDialog(8, QString(), &window, true), 1);
    auto* hiss = dynamic_cast<CHissFilter*>(window);
    hiss->resize(640, 480);
    EXPECT_FALSE(hiss->AddPointAt(QPointF(100, 100)));  // no print yet
    program.View()->pane = {0, uint32_t(kLeadIn * 4), 0, 0};
    hiss->OnSampleNoise();
    ASSERT_TRUE(hiss->HasNoisePrint());
    hiss->Display()->resize(600, 300);

    const NoisePlotScale s = hiss->Display()->Scale();
    const std::vector<NoiseCurvePoint> before = hiss->GetPoints();
    const double nyquist = 22050.0;
    auto xOf = [&](const NoiseCurvePoint& p) {
        return s.XOfFrequency(p.bin * nyquist / hiss->GetBins());
    };
    const double x = (xOf(before[3]) + xOf(before[4])) / 2;
    const double y = s.YOfLevel(kNoiseFullScale * std::pow(10.0, -40.4 / 20.0));
    ASSERT_TRUE(hiss->AddPointAt(QPointF(x, y)));
    const std::vector<NoiseCurvePoint>& added = hiss->GetPoints();
    ASSERT_EQ(added.size(), before.size() + 1);
    EXPECT_GT(added[4].bin, before[3].bin);
    EXPECT_LE(added[4].bin, before[4].bin);
    EXPECT_NEAR(20 * std::log10(added[4].left / kNoiseFullScale), -40.0, 1e-9);

    const QPointF onPoint(xOf(added[4]) + 3, s.YOfLevel(added[4].left) - 3);
    ASSERT_TRUE(hiss->DeletePointAt(onPoint));
    EXPECT_EQ(hiss->GetPoints().size(), before.size());
    EXPECT_FALSE(hiss->DeletePointAt(QPointF(-100, -100)));  // nothing there

    while (hiss->GetPoints().size() > 2)
        ASSERT_TRUE(hiss->DeletePointAt(
            QPointF(xOf(hiss->GetPoints()[1]), s.YOfLevel(hiss->GetPoints()[1].left))));
    EXPECT_FALSE(hiss->DeletePointAt(
        QPointF(xOf(hiss->GetPoints()[0]), s.YOfLevel(hiss->GetPoints()[0].left))));
    hiss->ResetPointCount();
    EXPECT_EQ(hiss->GetPoints().size(), 11u);
    delete window;
}

TEST(HissFilter, ModeMatrixAndThresholdShiftClamps)
{
    QWidget* window = nullptr;
    ASSERT_EQ(CreateFilterDialog(8, QString(), &window, true), 1);
    auto* hiss = dynamic_cast<CHissFilter*>(window);
    hiss->Mode()->setCurrentIndex(CContNoiseFilter::kAutoSpectrum);
    hiss->UpdateControlsForMode();
    EXPECT_FALSE(hiss->ArtifactSuppression()->isEnabled());
    EXPECT_FALSE(hiss->ArtifactSuppression()->isChecked());
    hiss->Mode()->setCurrentIndex(CContNoiseFilter::kSpectralSubtraction);
    hiss->ArtifactSuppression()->setChecked(false);
    hiss->UpdateControlsForMode();
    EXPECT_FALSE(hiss->Release()->isEnabled());
    EXPECT_FALSE(hiss->Attack()->isEnabled());
    hiss->ArtifactSuppression()->setChecked(true);
    hiss->UpdateControlsForMode();
    EXPECT_TRUE(hiss->Release()->isEnabled());

    // With artifact suppression the box is the estimate's weight, which stops where a note after
    // a pause would stay suppressed; the gate reads it as milliseconds again. Forensic, which
    // tracks the noise floor, keeps artifact suppression.
    hiss->Mode()->setCurrentIndex(CContNoiseFilter::kNormal);
    hiss->UpdateControlsForMode();
    EXPECT_EQ(hiss->ReleaseLabel()->text(), "Artifacts");
    EXPECT_EQ(hiss->Release()->maximum(), CContNoiseFilter::kArtifactWeight.max);
    hiss->Release()->setValue(1000);
    EXPECT_EQ(hiss->Release()->value(), CContNoiseFilter::kArtifactWeight.max);
    hiss->ArtifactSuppression()->setChecked(false);
    hiss->UpdateControlsForMode();
    EXPECT_EQ(hiss->ReleaseLabel()->text(), "Release (ms)");
    EXPECT_EQ(hiss->Release()->maximum(), 1000);
    hiss->ArtifactSuppression()->setChecked(true);
    hiss->Mode()->setCurrentIndex(CContNoiseFilter::kForensic);
    hiss->UpdateControlsForMode();
    EXPECT_TRUE(hiss->ArtifactSuppression()->isEnabled());
    EXPECT_TRUE(hiss->ArtifactSuppression()->isChecked());
    EXPECT_EQ(hiss->ReleaseLabel()->text(), "Artifacts");

    hiss->ResetThresholdPoints();  // without a print every level is 1
    hiss->ShiftThreshold(-200);
    for (const NoiseCurvePoint& p : hiss->GetPoints())
        EXPECT_DOUBLE_EQ(p.left, CHissFilter::kShiftFloor);
    hiss->ShiftThreshold(400);
    for (const NoiseCurvePoint& p : hiss->GetPoints()) EXPECT_DOUBLE_EQ(p.left, kNoiseFullScale);
    delete window;
}

TEST(NoiseSpectrumView, ScaleMapsTheAxesBothWays)
{
    NoisePlotScale s;
    s.left = 1, s.right = 401, s.top = 1, s.bottom = 201, s.lowest = 10.7666, s.nyquist = 22050;
    EXPECT_NEAR(s.XOfFrequency(s.lowest), 1, 1e-9);
    EXPECT_NEAR(s.XOfFrequency(22050), 401, 1e-9);
    EXPECT_NEAR(s.FrequencyOfX(s.XOfFrequency(1000)), 1000, 1e-6);
    EXPECT_NEAR(s.YOfLevel(kNoiseFullScale), 1, 1e-9);
    EXPECT_NEAR(s.YOfLevel(0.5), 201, 1e-9);  // 1 or less shows as -120 dB
    EXPECT_NEAR(s.LevelOfY(s.YOfLevel(1000.0)), 1000.0, 1e-6);
}

TEST(NoiseSpectrumView, DraggingAPointMovesItsLevelAndTellsTheOwner)
{
    std::vector<NoiseCurvePoint> points = {{1, 100, 100}, {100, 1000, 2000}, {2048, 100, 100}};
    CNoiseSpectrumView view;
    view.resize(400, 200);
    view.SetNoise({}, 2048, 22050);
    view.SetCurve(&points);
    int edits = 0;
    view.onCurveEdited = [&edits] { ++edits; };
    const NoisePlotScale s = view.Scale();
    const QPointF at(s.XOfFrequency(100 * 22050.0 / 2048), s.YOfLevel(1000));
    const QPointF to(at.x(), s.YOfLevel(10000));
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, to, to, Qt::LeftButton, {}, {});
    QCoreApplication::sendEvent(&view, &press);
    QCoreApplication::sendEvent(&view, &move);
    QCoreApplication::sendEvent(&view, &release);
    EXPECT_EQ(edits, 1);
    EXPECT_NEAR(points[1].left, 10000, 10000 * 1e-6);
    EXPECT_NEAR(points[1].right, 20000, 20000 * 1e-6);  // the right level keeps its ratio
    EXPECT_EQ(points[0].left, 100);
}

}  // namespace

// tests/dialogs/edit/EditDialogsTest.cpp — the fade, crossfade and small edit windows: their
// ranges, defaults and checks offscreen, and the fade and crossfade carried out on real waves
// through the document's commands, with undo giving back the exact bytes.
#include "document/DocumentCommandIds.h"
#include "tests/dialogs/edit/EditWindowFixture.h"
#include "tests/document/EditFixture.h"
#include "tests/shell/ProgramFrameFixture.h"

#include "dialogs/edit/ChopFileDlg.h"
#include "dialogs/edit/CrossfadeDlg.h"
#include "dialogs/edit/EditDialogInstall.h"
#include "dialogs/edit/EditDialogPresets.h"
#include "dialogs/edit/EditLevelPercent.h"
#include "dialogs/edit/FadeDlg.h"
#include "dialogs/edit/InsertSilenceDlg.h"
#include "dialogs/edit/LabelMarkerDlg.h"
#include "dialogs/edit/NormalizeDlg.h"
#include "dialogs/edit/PasteMixDlg.h"
#include "filters/widgets/CurveEditor.h"
#include "platform/controls/NumEdit.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiChildFrame.h"
#include "shell/MainFrame.h"
#include "shell/MainFrameServices.h"
#include "shell/OvGlobals.h"

#include <QApplication>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Turns a QString into std::string so that a failed EXPECT_EQ prints both texts readably and a
// plain string literal can stand on the other side.
std::string S(const QString& text)
{
    return text.toStdString();
}

// An edit program with the real edit windows and a generated recording "take.wav" of one kind
// opened in it: its data bytes as written, and [start, end) bytes selected in the source pane.
struct OpenedTake {
    // Members are initialised in this order, and the constructor relies on it: path names the
    // file, original reads its bytes, and only then does doc open it, so original holds the data
    // as it was before the program touched it. The tests also unpack this struct by position, so a
    // new or moved member must be carried into each of those bindings.
    EditProgram program;
    InstalledEditDialogs installed;
    QString path;
    QByteArray original;
    CWavorDoc* doc;
    // start and end are byte offsets into the sample data, not frames: for mono 16-bit, frame 100
    // is byte 200; for stereo 16-bit, frame 400 is byte 1600. doc may come back null, so each test
    // asserts on it before going on.
    OpenedTake(const WaveKind& kind, uint32_t start, uint32_t end)
        : path(WriteKindWave(QStringLiteral("take.wav"), kind)),
          original(DataBytes(path)),
          doc(program.OpenSelecting(path, start, end))
    {
    }
};

// Copies the selection, selects [start, end) bytes and opens the paste crossfade window there.
CCrossfade* OpenPasteCrossfade(EditProgram& program, CWavorDoc& doc, uint32_t start, uint32_t end)
{
    // The copy has to run before Select, because it takes the selection that OpenedTake made;
    // selecting first would put the target range itself on the clipboard. The result is null if no
    // window opened, which callers assert on.
    program.Run(DocCmd::kCopy);  // copy
    EditProgram::Select(doc, start, end);
    program.Run(DocCmd::kPasteCrossfade);
    return CCrossfade::Current();
}

// Sets the crossfade window to keep file 1 whole and silence file 2, runs it and lets the
// window's deferred deletes happen.
void RunFileOneOnly(CCrossfade& window)
{
    // Levels are in tenths of a decibel: 0 gives 100 percent and -1000 truncates to 0 percent. At
    // these two values file 1 passes unchanged and file 2 adds nothing, which lets the tests
    // compare bytes exactly rather than within a tolerance.
    window.LevelEdit(0)->SetValue(0);
    window.LevelEdit(1)->SetValue(0);
    window.LevelEdit(2)->SetValue(-1000);
    window.LevelEdit(3)->SetValue(-1000);
    window.RunButton()->click();
    // After this the reference may be dangling, since a paste crossfade closes and deletes its
    // window. Callers ask CCrossfade::Current() first and use the old pointer again only where the
    // window is expected to stay.
    EditProgram::Flush();
}

// Reads one little-endian sample. index counts samples, not frames, so channel c of stereo frame f
// is 2 * f + c. The uint8_t casts stop a low byte of 0x80 or more from being sign-extended over
// the high byte: the bytes 0x34 0x92 give 0x9234, which is -28108.
int16_t Sample16(const QByteArray& data, int index)
{
    return int16_t(uint8_t(data[2 * index]) | (uint8_t(data[2 * index + 1]) << 8));
}

// The sample work runs on 24-bit-scaled samples (a 16-bit sample times 256) and shifts the
// result back down, so the references do the same.
int FadedSample16(int16_t value, double gain)
{
    // Two roundings in a fixed order: trunc goes towards zero on the scaled value, then the shift
    // goes down. With gain 0.5 the sample 3 becomes 384 and then 1, while -3 becomes -384 and then
    // -2. Rounding once on the 16-bit value would be off by one for many negative samples.
    return int(int64_t(std::trunc(double(int64_t(value) * 256) * gain)) >> 8);
}

// Integer arithmetic throughout, multiplying before dividing so that the fraction lives in the low
// 8 bits until the shift. 101 at 50 percent goes 25856, 1292800, 12928 and ends as 50; -101 ends
// as -51 because the shift rounds down.
int MixedSample16(int16_t value, int percent)
{
    return int(int64_t(value) * 256 * percent / 100 >> 8);
}

}  // namespace

// The percentage is 100 * 10^(tenths / 200) with the fraction cut off: -60 gives 50.1 and so 50,
// 120 gives 398.1 and so 398, and -1000 gives 0.001 and so 0, true silence. Rounding up anywhere
// here would change the mixes checked further down.
TEST(EditLevels, DecibelsBecomeTruncatedPercentages)
{
    const std::pair<int, int> cases[] = {{0, 100}, {-60, 50}, {120, 398}, {-1000, 0}, {-200, 10}};
    for (const auto& [tenths, percent] : cases)
        EXPECT_EQ(LevelPercentFromTenths(tenths), percent) << tenths << " tenths of a dB";
}

// accept() is called without showing the window and works out both percentages from the fields
// each time, so one dialog serves three settings. The last one also shows the clamp: 500 is held
// at 120 tenths, and 12 dB is 398 percent.
TEST(PasteMixWindow, OkGivesBothPercentages)
{
    CPasteMix dialog;
    EXPECT_EQ(dialog.ClipboardEdit()->GetValue(), 0);
    EXPECT_EQ(dialog.ClipboardEdit()->GetMin(), -1000);
    EXPECT_EQ(dialog.ClipboardEdit()->GetMax(), 120);
    dialog.accept();
    EXPECT_EQ(dialog.m_nClipboardPercent, 100);
    EXPECT_EQ(dialog.m_nFilePercent, 100);
    dialog.ClipboardEdit()->SetValue(-1000);
    dialog.FileEdit()->SetValue(-60);
    dialog.accept();
    EXPECT_EQ(dialog.m_nClipboardPercent, 0);
    EXPECT_EQ(dialog.m_nFilePercent, 50);
    dialog.FileEdit()->SetValue(500);  // held at the top of the range
    dialog.accept();
    EXPECT_EQ(dialog.m_nFilePercent, 398);
}

// The seconds are shown with three decimals and padded on the left to six characters, hence the
// leading space in " 0.000" but none in "3600.000". Arrow steps are 0.1 s and are held within 0 to
// 3600, whereas a typed value outside that range is refused on OK rather than corrected.
TEST(InsertSilenceWindow, ArrowsStayInRangeAndOkChecksTheValue)
{
    CInsertSilence dialog;
    dialog.ShowMembers();
    EXPECT_EQ(S(dialog.SecondsEdit()->text()), " 0.000");
    dialog.Step(-1);
    EXPECT_EQ(S(dialog.SecondsEdit()->text()), " 0.000") << "down at 0 stays 0";
    dialog.Step(+1);
    EXPECT_EQ(S(dialog.SecondsEdit()->text()), " 0.100");
    // One step from here would be 3600.05, so the result has to come from the upper limit and not
    // from the addition.
    dialog.SecondsEdit()->setText(QStringLiteral("3599.95"));
    dialog.Step(+1);
    EXPECT_EQ(S(dialog.SecondsEdit()->text()), "3600.000");

    // The window must be shown first: the test tells a refusal from an acceptance by whether it is
    // still visible, and a dialog never shown would look accepted in both cases.
    dialog.show();
    dialog.SecondsEdit()->setText(QStringLiteral("4000"));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << "4000 s is refused";
    // An assertion rather than an expectation, because back() on an empty list in the next check
    // would be undefined.
    ASSERT_FALSE(TestMessages().Texts().empty());
    EXPECT_EQ(S(TestMessages().Texts().back()), "Please enter a number between 0 and 3600.");
    dialog.SecondsEdit()->setText(QStringLiteral("abc"));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());

    dialog.SecondsEdit()->setText(QStringLiteral("12.5"));
    dialog.PlaceButton(2)->setChecked(true);
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    // 12.5 has an exact binary form, so comparing the doubles with EXPECT_EQ is sound; a value
    // such as 0.1 would need a tolerance.
    EXPECT_EQ(dialog.m_dSeconds, 12.5);
    EXPECT_EQ(dialog.m_nPlace, 2);
}

// Both readers of the field are covered, the arrows and OK. The step writes its result back with a
// point, " 2.600", so the comma text has to be typed again before accept() or the second half
// would test nothing new.
TEST(InsertSilenceWindow, ACommaIsTheDecimalPoint)
{
    CInsertSilence dialog;
    dialog.show();
    dialog.SecondsEdit()->setText(QStringLiteral("2,5"));
    dialog.Step(+1);
    EXPECT_EQ(S(dialog.SecondsEdit()->text()), " 2.600");
    dialog.SecondsEdit()->setText(QStringLiteral("2,5"));
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.m_dSeconds, 2.5);
}

// A place with no button of its own falls back to button 0, so the group is never shown without a
// choice.
TEST(InsertSilenceWindow, AnUnknownPlaceShowsTheStart)
{
    CInsertSilence dialog;
    dialog.m_nPlace = 3;
    dialog.ShowMembers();
    EXPECT_TRUE(dialog.PlaceButton(0)->isChecked());
}

// The inner scope destroys the first window before the second is built, so the level reaches it
// through the profile entry. Levels are tenths of a decibel, -35 being -3.5 dB, and the second
// window has its target set as soon as it is constructed, before any OK. The opening check for 0
// needs a profile without a LastGain entry.
TEST(NormalizeWindow, OpensAtTheLevelUsedLast)
{
    {
        CNormalize first;
        EXPECT_EQ(first.LevelEdit()->GetValue(), 0);
        EXPECT_EQ(first.LevelEdit()->GetMin(), -200);
        EXPECT_EQ(first.LevelEdit()->GetMax(), 100);
        first.LevelEdit()->SetValue(-35);
        first.accept();
        EXPECT_DOUBLE_EQ(first.m_dTargetDb, -3.5);
    }
    // The fallback 0 differs from the expected value, so a missing entry fails here instead of
    // passing by accident.
    EXPECT_EQ(GetProfileInt("GainNormalize", "LastGain", 0), -35);
    CNormalize second;
    EXPECT_EQ(second.LevelEdit()->GetValue(), -35);
    EXPECT_DOUBLE_EQ(second.m_dTargetDb, -3.5);
}

// Markers are numbered from 0, so with two of them the valid numbers are 0 and 1. Stepping holds
// at both ends and refreshes the label from the pane, while OK refuses a number that has no marker
// and keeps the window open.
TEST(LabelMarkerWindow, SpinningShowsTheMarkersLabels)
{
    EditProgram program;
    CWavorDoc* doc = program.Open(WriteKindWave(QStringLiteral("take.wav"), kWaveKinds[0]));
    ASSERT_NE(doc, nullptr);
    CWaveDisp& pane = doc->GetView()->SourcePane();
    pane.Markers().AddMarker(1000);
    pane.Markers().AddMarker(3000);
    pane.Markers().SetMarkerLabel(0, QStringLiteral("Intro"));
    pane.Markers().SetMarkerLabel(1, QStringLiteral("Verse"));
    CLabelMarker dialog;
    // The pane has to be set before any step, since the labels shown while spinning are the
    // pane's.
    dialog.m_pPane = &pane;
    dialog.m_strLabel = QStringLiteral("Intro");
    dialog.ShowMembers();
    dialog.Step(+1);
    EXPECT_EQ(S(dialog.NumberEdit()->text()), "1");
    EXPECT_EQ(S(dialog.LabelEdit()->text()), "Verse");
    dialog.Step(+1);
    EXPECT_EQ(S(dialog.NumberEdit()->text()), "1") << "never past the last marker";
    EXPECT_EQ(S(dialog.LabelEdit()->text()), "Verse");
    // Two steps down from marker 1: the first reaches 0 and the second must leave it there.
    dialog.Step(-1);
    dialog.Step(-1);
    EXPECT_EQ(S(dialog.NumberEdit()->text()), "0") << "never below 0";
    EXPECT_EQ(dialog.LabelEdit()->maxLength(), 256);

    dialog.show();
    dialog.NumberEdit()->setText(QStringLiteral("1001"));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << "1001 is refused";
    // Drops the message from refusing 1001, so that the count of one below belongs to the refusal
    // of marker 2 alone.
    TestMessages().Clear();
    dialog.NumberEdit()->setText(QStringLiteral("2"));
    dialog.LabelEdit()->setText(QStringLiteral("Lost"));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << "there is no marker 2 to take the label";
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].contains("numbered 0 to 1"));
    dialog.NumberEdit()->setText(QStringLiteral("1"));
    dialog.LabelEdit()->setText(QStringLiteral("Chorus"));
    // Accepting leaves the number and text in the dialog's members, and that is all this test
    // looks at; the next one checks that the command puts the label on the marker.
    dialog.accept();
    EXPECT_EQ(dialog.m_nMarker, 1);
    EXPECT_EQ(S(dialog.m_strLabel), "Chorus");
}

// Runs the whole command. Marker 0 is selected beforehand, so the window opens there and one step
// leads to marker 1, which shows that the label goes to the number chosen in the window and not to
// the marker that was selected.
TEST(LabelMarkerWindow, TheLabelCommandLabelsTheMarkerChosen)
{
    EditProgram program;
    InstalledEditDialogs installed;
    CWavorDoc* doc = program.Open(WriteKindWave(QStringLiteral("take.wav"), kWaveKinds[0]));
    ASSERT_NE(doc, nullptr);
    CWaveDisp& pane = doc->GetView()->SourcePane();
    pane.Markers().AddMarker(1000);
    pane.Markers().AddMarker(3000);
    pane.Markers().SelectMarker(0);
    // Set up before the command runs, because the command waits inside the modal window until this
    // handler accepts it.
    WhenModal<CLabelMarker>([](CLabelMarker& dialog) {
        dialog.Step(+1);
        dialog.LabelEdit()->setText(QStringLiteral("Second"));
        dialog.accept();
    });
    program.Run(DocCmd::kLabelMarker);
    EXPECT_EQ(S(pane.Markers().GetMarkerLabel(1)), "Second");
    // The marker left alone keeps its automatic label, which counts from 1 although the marker's
    // number counts from 0.
    EXPECT_EQ(S(pane.Markers().GetMarkerLabel(0)), "01");
}

// The first-name field is enabled for suffix type 2 and disabled for 0 and 1. Its text is kept
// while it is disabled: "take1" goes in with type 0 and comes back unchanged from GetChoice().
TEST(ChopWindow, FirstNameOnlyForLabelNames)
{
    CChopFileDlg dialog;
    EditDialogServices::ChopChoice choice;
    choice.sourceName = QStringLiteral("/music/take.wav");
    choice.baseName = QStringLiteral("take");
    choice.firstName = QStringLiteral("take1");
    choice.folder = QStringLiteral("/music");
    choice.preserveOriginal = false;
    choice.suffixType = 0;
    dialog.SetChoice(choice);
    EXPECT_FALSE(dialog.FirstNameEdit()->isEnabled());
    // click() emits clicked() as a user's press does; setChecked() would not, and a handler tied
    // to that signal would be skipped.
    dialog.SuffixButton(1)->click();
    EXPECT_FALSE(dialog.FirstNameEdit()->isEnabled());
    dialog.SuffixButton(2)->click();
    EXPECT_TRUE(dialog.FirstNameEdit()->isEnabled());
    const EditDialogServices::ChopChoice back = dialog.GetChoice();
    EXPECT_EQ(back.suffixType, 2);
    EXPECT_FALSE(back.preserveOriginal);
    EXPECT_EQ(S(back.folder), "/music");
    EXPECT_EQ(S(back.firstName), "take1");
}

// This window counts levels in hundredths of a decibel, unlike the tenths of the crossfade, mix
// and normalize windows: -10000 is -100 dB. The two fixed fades lock their level fields, and only
// the gain change lets them be edited.
TEST(FadeWindow, TheTypeSetsCaptionAndLevels)
{
    struct Case {
        int type;
        const char* caption;
        bool levelsEnabled;
        int start, stop;
    };
    const Case cases[] = {{CFade::kFadeIn, "Fade In", false, -10000, 0},
                          {CFade::kFadeOut, "Fade Out", false, 0, -10000},
                          {CFade::kAdjustable, "Gain Change", true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        CFade dialog(nullptr, c.type);
        EXPECT_EQ(S(dialog.windowTitle()), c.caption);
        EXPECT_EQ(dialog.StartEdit()->isEnabled(), c.levelsEnabled);
        EXPECT_EQ(dialog.StopEdit()->isEnabled(), c.levelsEnabled);
        EXPECT_EQ(dialog.StartEdit()->GetValue(), c.start);
        EXPECT_EQ(dialog.StopEdit()->GetValue(), c.stop);
        EXPECT_TRUE(dialog.TypeButton(c.type)->isChecked());
        EXPECT_EQ(dialog.SlopeIndex(), CFade::kLogarithmic) << "the first opening";
    }
}

// The logarithmic slope has two codes chosen by direction: 2 when the level rises or stays equal,
// 3 when it falls. Linear is 1 either way round only as far as the falling case here shows. Gains
// are amplitude factors, 10^(level / 2000), so -2000 gives 0.1; code 11 instead receives decibels,
// so -1200 arrives as -12.0.
TEST(FadeWindow, SlopeAndLevelsPickTheCurveCode)
{
    struct Case {
        const char* name;
        int slope, start, stop;
        int curve;
        double startGain, endGain;
    };
    // clang-format off
    const Case cases[] = {
        {"equal levels, logarithmic", CFade::kLogarithmic, -600, -600,  2, std::pow(10.0, -0.3), std::pow(10.0, -0.3)},
        {"rising, logarithmic",       CFade::kLogarithmic, -2000, 0,     2, 0.1, 1.0},
        {"falling, logarithmic",      CFade::kLogarithmic, 0, -2000,     3, 1.0, 0.1},
        {"falling, linear",           CFade::kLinear,      0, -2000,     1, 1.0, 0.1},
        {"curve passes decibels",     CFade::kCurve,       -1200, 300,   11, -12.0, 3.0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFade dialog(nullptr, CFade::kAdjustable);
        dialog.StartEdit()->SetValue(c.start);
        dialog.StopEdit()->SetValue(c.stop);
        dialog.ChooseSlope(c.slope);
        const CFade::Run run = dialog.RunValues();
        EXPECT_EQ(run.curve, c.curve);
        EXPECT_NEAR(run.startGain, c.startGain, 1e-12);
        EXPECT_NEAR(run.endGain, c.endGain, 1e-12);
    }
}

// The fade works on amplitude but the editor's axis is in decibels, so a linear or logarithmic
// slope needs a shape of its own to be drawn. AppliedLevelAt answers in hundredths of a decibel:
// at t = 0.5 the gain is 0.500005, which is about -602.
TEST(FadeWindow, TheCurveDrawnIsTheGainApplied)
{
    CFade dialog(nullptr, CFade::kFadeOut);
    dialog.ChooseGainRange(0);
    dialog.StartEdit()->SetValue(0);
    dialog.StopEdit()->SetValue(-10000);
    dialog.ChooseSlope(CFade::kLinear);
    ASSERT_TRUE(dialog.Curve()->HasShape());
    // A linear fade out to -100 dB scales the amplitude by about 1 - t: -6 dB at the middle,
    // not the -50 dB a straight line on the dB axis would show.
    for (const double t : {0.1, 0.25, 0.5, 0.75, 0.9})
        EXPECT_NEAR(dialog.AppliedLevelAt(t), 2000.0 * std::log10(1.0 - t * (1.0 - 1e-5)), 0.01)
            << t;
    dialog.ChooseSlope(CFade::kCurve);
    EXPECT_FALSE(dialog.Curve()->HasShape()) << "the Bezier in dB is drawn as it is applied";
    dialog.ChooseSlope(CFade::kLogarithmic);
    EXPECT_TRUE(dialog.Curve()->HasShape());
}

// The inner points sit at a quarter and three quarters of the way along the straight line between
// the end levels: -1200 + 1600 / 4 = -800 and -1200 + 1600 * 3 / 4 = 0. Points are numbered from
// 1, x runs from 0 to 1000, and y is in hundredths, so RunValues passes -800 on as -8.0 dB.
TEST(FadeWindow, CurveSlopePlacesTheInnerPointsAndPassesTheirLevels)
{
    CFade dialog(nullptr, CFade::kAdjustable);
    dialog.ChooseGainRange(0);
    dialog.StartEdit()->SetValue(-1200);
    dialog.StopEdit()->SetValue(400);
    dialog.ChooseSlope(CFade::kCurve);
    EXPECT_EQ(dialog.Curve()->GetPoint(1), (CCurveEditor::Point{0, -1200}));
    EXPECT_EQ(dialog.Curve()->GetPoint(2), (CCurveEditor::Point{250, -800}));
    EXPECT_EQ(dialog.Curve()->GetPoint(3), (CCurveEditor::Point{750, 0}));
    EXPECT_EQ(dialog.Curve()->GetPoint(4), (CCurveEditor::Point{1000, 400}));
    EXPECT_EQ(dialog.Curve()->GetMode(), CCurveEditor::kBezier);
    const CFade::Run run = dialog.RunValues();
    EXPECT_DOUBLE_EQ(run.control1, -8.0);
    EXPECT_DOUBLE_EQ(run.control2, 0.0);
}

// The points are first placed in range 0 at -1200, -750, 150 and 600, and three of them lie
// outside the plus or minus 300 of range 3. Choosing the narrower range afterwards must pull those
// in, or the editor would hold points it cannot show.
TEST(FadeWindow, NarrowGainRangeClampsThePoints)
{
    CFade dialog(nullptr, CFade::kAdjustable);
    dialog.ChooseGainRange(0);
    dialog.StartEdit()->SetValue(-1200);
    dialog.StopEdit()->SetValue(600);
    dialog.ChooseSlope(CFade::kCurve);
    dialog.ChooseGainRange(3);
    int xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    dialog.Curve()->GetRange(&xMin, &xMax, &yMin, &yMax);
    EXPECT_EQ(yMin, -300);
    EXPECT_EQ(yMax, 300);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_GE(dialog.Curve()->GetPoint(i).y, -300);
        EXPECT_LE(dialog.Curve()->GetPoint(i).y, 300);
    }
}

// SaveDefault comes before Reset, so the reopened window proves two things: the settings were
// stored, and Reset cleared the window without touching what was stored. A plain fade still starts
// from its own fixed level, whatever default was saved.
TEST(FadeWindow, ResetAndPresetsRoundTrip)
{
    {
        CFade dialog(nullptr, CFade::kAdjustable);
        dialog.StartEdit()->SetValue(-300);
        dialog.StopEdit()->SetValue(150);
        dialog.ChooseGainRange(2);
        dialog.ChooseSlope(CFade::kCurve);
        dialog.Presets()->SaveDefault();
        dialog.Reset();
        EXPECT_EQ(dialog.StartEdit()->GetValue(), 0);
        EXPECT_EQ(dialog.Curve()->GetPoint(2), (CCurveEditor::Point{250, 0}));
    }
    CFade reopened(nullptr, CFade::kAdjustable);
    EXPECT_EQ(reopened.StartEdit()->GetValue(), -300);
    EXPECT_EQ(reopened.StopEdit()->GetValue(), 150);
    EXPECT_EQ(reopened.SlopeIndex(), CFade::kCurve);
    EXPECT_EQ(reopened.GainRangeCombo()->currentIndex(), 2);
    CFade fadeIn(nullptr, CFade::kFadeIn);
    EXPECT_EQ(fadeIn.StartEdit()->GetValue(), -10000) << "the command's type wins";
}

// The four percentages follow the order of the level fields, so field 0 changes the first and
// field 3 the last. The window registers itself as the current one when constructed and takes
// itself off when deleted, which is what the commands and the tests below rely on to find it.
TEST(CrossfadeWindow, LevelsAndCurves)
{
    EditProgram program;
    CWavorDoc* doc = program.Open(WriteKindWave(QStringLiteral("take.wav"), kWaveKinds[0]));
    ASSERT_NE(doc, nullptr);
    auto* window = new CCrossfade(*doc, CCrossfade::kSourceIntoDest);
    EXPECT_EQ(S(window->windowTitle()), "Crossfade (File 1->File2)");
    EXPECT_EQ(window->Percentages(), (CrossfadePercents{0, 100, 100, 0}));
    EXPECT_EQ(S(window->RunButton()->text()), "Do Crossfade");
    EXPECT_EQ(S(window->FileLabel(0)->text()), S(doc->PathName()));
    // Indexed by radio button, and the codes are not in button order: the second button gives 3
    // and the third gives 2.
    const int codes[] = {1, 3, 2};
    for (int radio = 0; radio < 3; ++radio) {
        window->Curves()->button(radio)->setChecked(true);
        EXPECT_EQ(window->CurveCode(), codes[radio]);
    }
    window->LevelEdit(0)->SetValue(-60);
    window->LevelEdit(3)->SetValue(120);
    EXPECT_EQ(window->Percentages(), (CrossfadePercents{50, 100, 100, 398}));
    EXPECT_EQ(CCrossfade::Current(), window);
    delete window;
    EXPECT_EQ(CCrossfade::Current(), nullptr);
}

// A fade in over frames [100, 1100) of a mono 16-bit ramp, chosen from the Edit menu's command,
// matches the fade worked out here; undo gives back the bytes.
TEST(FadeThroughTheDocument, FadeInMatchesTheReferenceAndUndoes)
{
    OpenedTake take(kWaveKinds[0], 200, 2200);
    auto& [program, installed, path, original, doc] = take;
    ASSERT_NE(doc, nullptr);
    // Shows that the handler really ran; without it, a command that never opened its window would
    // only surface later as puzzling sample differences.
    bool shown = false;
    WhenModal<CFade>([&](CFade& dialog) {
        shown = true;
        EXPECT_EQ(S(dialog.windowTitle()), "Fade In");
        dialog.ChooseSlope(CFade::kLinear);
        dialog.grab().save(QStringLiteral("/tmp/fade_window.png"));
        dialog.accept();
    });
    program.Run(DocCmd::kFadeIn);
    ASSERT_TRUE(shown);
    const QByteArray faded = DataBytes(path);
    ASSERT_EQ(faded.size(), original.size());
    // The arrays are compared inside EXPECT_TRUE so that a failure does not dump thousands of
    // bytes into the log.
    EXPECT_TRUE(faded.left(200) == original.left(200));
    EXPECT_TRUE(faded.mid(2200) == original.mid(2200));
    const double g0 = std::pow(10.0, -100.0 / 20.0), g1 = 1.0;
    for (int i = 0; i < 1000; ++i) {
        // Position within the selection in bytes, 2 per frame over 2000. It runs from 0 to 0.999
        // and never reaches 1, so the last faded frame is still just short of full gain; at i =
        // 500 the gain is 0.500005.
        const double t = double(i) * 2 / 2000.0;
        const int expect = FadedSample16(Sample16(original, 100 + i), g0 + (g1 - g0) * t);
        ASSERT_EQ(Sample16(faded, 100 + i), expect) << "frame " << 100 + i;
    }
    ASSERT_EQ(doc->Undo().GetCount(), 1);
    EXPECT_EQ(doc->Undo().Step(0)->code, CUndo::kGainChange);
    doc->UndoStep(DocCmd::kUndoStepFirst);
    EXPECT_TRUE(DataBytes(path) == original);
}

// A cancelled window must leave no undo step either, or the user's next undo would appear to do
// nothing.
TEST(FadeThroughTheDocument, CancelLeavesTheFileAlone)
{
    OpenedTake take(kWaveKinds[1], 400, 4000);
    auto& [program, installed, path, original, doc] = take;
    ASSERT_NE(doc, nullptr);
    WhenModal<CFade>([](CFade& dialog) { dialog.reject(); });
    program.Run(DocCmd::kFadeOut);
    EXPECT_TRUE(DataBytes(path) == original);
    EXPECT_EQ(doc->Undo().GetCount(), 0);
}

// A paste crossfade that keeps the clipboard whole and silences the file writes the clipboard's
// bytes over the selection; it closes its window and undo gives back the bytes.
TEST(CrossfadeThroughTheDocument, PasteCrossfadeWritesTheClipboardAndUndoes)
{
    // A stereo 16-bit frame takes 4 bytes, so the factor 4 turns frames into byte offsets
    // throughout the stereo tests.
    OpenedTake take(kWaveKinds[1], 0, 400 * 4);
    auto& [program, installed, path, original, doc] = take;
    ASSERT_NE(doc, nullptr);
    // the clipboard holds frames [0, 400)
    CCrossfade* window = OpenPasteCrossfade(program, *doc, 1000 * 4, 1400 * 4);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Mode(), CCrossfade::kPasteFromClipboard);
    EXPECT_FALSE(window->PreviewButton()->isVisible());
    EXPECT_EQ(S(window->FileLabel(0)->text()), "Clipboard");
    RunFileOneOnly(*window);
    EXPECT_EQ(CCrossfade::Current(), nullptr) << "a paste crossfade closes its window";
    const QByteArray mixed = DataBytes(path);
    ASSERT_EQ(mixed.size(), original.size());
    // Bytes 4000 to 5600 are frames 1000 to 1399, the selection. The two checks after this one
    // make sure that nothing on either side of it moved or changed.
    EXPECT_TRUE(mixed.mid(4000, 1600) == original.left(1600));
    EXPECT_TRUE(mixed.left(4000) == original.left(4000));
    EXPECT_TRUE(mixed.mid(5600) == original.mid(5600));
    ASSERT_EQ(doc->Undo().GetCount(), 1);
    EXPECT_EQ(doc->Undo().Step(0)->code, CUndo::kCrossFade);
    doc->UndoStep(DocCmd::kUndoStepFirst);
    EXPECT_TRUE(DataBytes(path) == original);
}

// A clipboard of one channel (copied under the left-only switch) crossfaded into a stereo
// recording goes into both channels, as every other paste converts it.
TEST(CrossfadeThroughTheDocument, PasteCrossfadeTakesAMonoClipboardIntoStereo)
{
    OpenedTake take(kWaveKinds[1], 0, 400 * 4);
    auto& [program, installed, path, original, doc] = take;
    ASSERT_NE(doc, nullptr);
    // A program-wide switch, held on only for the copy. Left on, it could affect the paste and
    // carry over into later tests.
    g_bLeftOnly = true;
    program.Run(DocCmd::kCopy);  // the left channel of frames [0, 400): a mono clipboard wave
    g_bLeftOnly = false;
    EditProgram::Select(*doc, 1000 * 4, 1400 * 4);
    TestMessages().Clear();
    program.Run(DocCmd::kPasteCrossfade);
    CCrossfade* window = CCrossfade::Current();
    ASSERT_NE(window, nullptr);
    RunFileOneOnly(*window);
    // The streamed text is evaluated only if the expectation fails, so front() is not called on an
    // empty list when all goes well.
    EXPECT_TRUE(TestMessages().Shown().empty()) << S(TestMessages().Texts().front());
    ASSERT_EQ(doc->Undo().GetCount(), 1);
    const QByteArray mixed = DataBytes(path);
    ASSERT_EQ(mixed.size(), original.size());
    // Both channels of each target frame are compared with the left sample of the source frame, at
    // index 2 * i; frame 1005 must hold the left sample of frame 5 twice.
    for (int i = 0; i < 400; ++i)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(Sample16(mixed, 2 * (1000 + i) + c), Sample16(original, 2 * i))
                << "frame " << 1000 + i << " channel " << c;
    EXPECT_TRUE(mixed.left(4000) == original.left(4000));
    EXPECT_TRUE(mixed.mid(5600) == original.mid(5600));
    doc->UndoStep(DocCmd::kUndoStepFirst);
    EXPECT_TRUE(DataBytes(path) == original);
}

// A clipboard longer than the rest of the recording: the undo step ends at the recording's end,
// and undo still gives back exactly the recording that was there.
TEST(CrossfadeThroughTheDocument, PasteCrossfadePastTheEndUndoesExactly)
{
    // 1000 frames placed at frame 3500 would reach frame 4500, but the undo step has to stop at
    // 4000. The default levels are kept here, since the test is about the extent of the step and
    // the restored bytes, not about the mix.
    OpenedTake take(kWaveKinds[1], 0, 1000 * 4);
    auto& [program, installed, path, original, doc] = take;
    ASSERT_NE(doc, nullptr);
    // the clipboard holds frames [0, 1000)
    CCrossfade* window = OpenPasteCrossfade(program, *doc, 3500 * 4, 4000 * 4);
    ASSERT_NE(window, nullptr);
    window->RunButton()->click();
    EditProgram::Flush();
    ASSERT_EQ(doc->Undo().GetCount(), 1);
    EXPECT_EQ(doc->Undo().Step(0)->start, 3500u * 4);
    EXPECT_EQ(doc->Undo().Step(0)->end, 4000u * 4) << "up to the recording's end";
    doc->UndoStep(DocCmd::kUndoStepFirst);
    EXPECT_TRUE(DataBytes(path) == original);
}

// "Crossfade..." blends the source selection into the destination's: keeping file 1 whole and
// silencing file 2 puts the source's bytes there; the window stays open for another run.
TEST(CrossfadeThroughTheDocument, SourceIntoDestinationKeepsTheWindow)
{
    OpenedTake take(kWaveKinds[0], 0, 2000);
    auto& [program, installed, path, source, doc] = take;
    ASSERT_NE(doc, nullptr);
    // A different signal from the ramp in the source, so that source bytes arriving in the
    // destination can be told from bytes that were there already.
    const WaveKind sine{"mono 16-bit sine", 1, 16, true};
    const QString dest = WriteKindWave(QStringLiteral("other.wav"), sine);
    const QByteArray before = DataBytes(dest);
    // Queued before the command, which takes it as the answer to its question for a file.
    program.shell.fileAnswers = {dest};
    ASSERT_TRUE(program.Run(DocCmd::kOpenDestination));
    ASSERT_EQ(S(doc->GetDestFileName()), S(dest));
    CWaveDisp& destPane = doc->GetView()->DestPane();
    // The destination selection is 2000 bytes long, the same as the source's, so the result can be
    // compared byte for byte.
    destPane.SetSelectionStart(3000);
    destPane.SetSelectionEnd(5000);
    program.Run(DocCmd::kCrossfade);
    CCrossfade* window = CCrossfade::Current();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Mode(), CCrossfade::kSourceIntoDest);
    // isHidden() looks at the button's own state; isVisible() would also be false if a parent
    // window were not showing.
    EXPECT_FALSE(window->PreviewButton()->isHidden());
    EXPECT_EQ(S(window->FileLabel(1)->text()), S(dest));
    RunFileOneOnly(*window);
    // Checked after the flush inside RunFileOneOnly, so a deletion posted by the run would already
    // have been carried out.
    EXPECT_EQ(CCrossfade::Current(), window) << "the window stays for another crossfade";
    EXPECT_TRUE(window->CloseButton()->isEnabled());
    EXPECT_EQ(S(window->RunButton()->text()), "Do Crossfade");
    const QByteArray after = DataBytes(dest);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(after.left(3000) == before.left(3000));
    EXPECT_TRUE(after.mid(3000, 2000) == source.left(2000));
    EXPECT_TRUE(after.mid(5000) == before.mid(5000));
    EXPECT_TRUE(DataBytes(path) == source) << "the source is only read";
    // Closing only posts the deletion; the flush carries it out, and only then is the current
    // window null.
    window->close();
    EditProgram::Flush();
    EXPECT_EQ(CCrossfade::Current(), nullptr);
}

// The copied bytes 0 to 200 are samples 0 to 99, and byte 1000 is sample 500. With the file at 0
// percent the result is the clipboard at 50 percent alone, computed with the truncated 50 and not
// the exact 50.1 that -6 dB stands for.
TEST(PasteMixThroughTheDocument, TheWindowsPercentagesReachTheMix)
{
    OpenedTake take(kWaveKinds[0], 0, 200);
    auto& [program, installed, path, original, doc] = take;
    ASSERT_NE(doc, nullptr);
    program.Run(DocCmd::kCopy);
    EditProgram::Select(*doc, 1000, 1200);
    WhenModal<CPasteMix>([](CPasteMix& dialog) {
        dialog.ClipboardEdit()->SetValue(-60);  // 50 %
        dialog.FileEdit()->SetValue(-1000);     // 0 %
        dialog.accept();
    });
    program.Run(DocCmd::kPasteMix);
    const QByteArray mixed = DataBytes(path);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(Sample16(mixed, 500 + i), MixedSample16(Sample16(original, i), 50)) << i;
}

// As a user: the program's main frame with its menus, a generated recording opened in it, the
// fade window reached through the Edit menu's item and the chop window through its own item.
namespace {

struct MenuProgram : ProgramFrame {
    InstalledEditDialogs dialogs;

    MenuProgram() : ProgramFrame(Views::Wave)
    {
        QDir().mkpath(TempFolder());
        // The audio menu bar shows while an audio window is active, as the program tells it.
        MainFrameServices hooks;
        // child may be null when no window is active; the status then keeps its default kind, as
        // it does for a view that is not a wave view.
        hooks.viewStatus = [](UiChildFrame* child) {
            ActiveViewStatus status;
            if (child && dynamic_cast<CWavorView*>(child->ActiveView()))
                status.kind = ActiveViewStatus::Kind::Wave;
            return status;
        };
        frame->SetHooks(hooks);
    }
    // The menu item of a command in the frame's menu bar (sub-menus included), or null.
    QAction* MenuItem(unsigned id) const
    {
        // A list of menus still to be searched, worked from the back, so nested sub-menus are
        // handled without recursion.
        std::vector<QMenu*> menus;
        for (QAction* top : frame->menuBar()->actions())
            if (top->menu()) menus.push_back(top->menu());
        while (!menus.empty()) {
            QMenu* menu = menus.back();
            menus.pop_back();
            // Must come before the items are read: enabled states and texts are refreshed by this
            // signal, and without it the caller could see an item as it was before the recording
            // was opened.
            emit menu->aboutToShow();  // menus bring their items up to date as they open
            for (QAction* item : menu->actions()) {
                if (item->menu())
                    menus.push_back(item->menu());
                else if (UiMainFrame::CommandIdOf(item) == id)
                    return item;
            }
        }
        return nullptr;
    }
};

}  // namespace

// The fade and the chop share one recording on purpose: the chop has to cut the file as the fade
// left it. The selection, bytes 8000 to 16000, is stereo frames 2000 to 3999.
TEST(EditWindowsFromTheMenus, FadeOutAndChopAsAUserReachesThem)
{
    MenuProgram program;
    const QString path = WriteKindWave(QStringLiteral("take.wav"), kWaveKinds[1]);
    const QByteArray original = DataBytes(path);
    auto* doc = dynamic_cast<CWavorDoc*>(program.app.OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    CWaveDisp& pane = doc->GetView()->SourcePane();
    pane.SetSelectionStart(8000);
    pane.SetSelectionEnd(16000);

    // Brings the menu bar into line with the active wave window through the hook; it must run
    // before the search, which looks only at the menus the bar holds at that moment.
    program.frame->UpdateMenuBar();
    ASSERT_TRUE(program.frame->AudioMenuBarShown());
    QAction* fadeOut = program.MenuItem(DocCmd::kFadeOut);
    ASSERT_NE(fadeOut, nullptr);
    EXPECT_EQ(S(fadeOut->text()), "Fade &Out...");
    ASSERT_TRUE(fadeOut->isEnabled());
    bool shown = false;
    WhenModal<CFade>([&](CFade& dialog) {
        shown = true;
        EXPECT_EQ(S(dialog.windowTitle()), "Fade Out");
        dialog.accept();
    });
    fadeOut->trigger();
    ASSERT_TRUE(shown);
    const QByteArray faded = DataBytes(path);
    EXPECT_TRUE(faded.left(8000) == original.left(8000));
    EXPECT_TRUE(faded.mid(16000) == original.mid(16000));
    EXPECT_FALSE(faded.mid(8000, 8000) == original.mid(8000, 8000));
    // The last frame of a fade out to -100 dB is all but silent.
    EXPECT_LE(std::abs(Sample16(faded, 3999 * 2)), 1);

    pane.Markers().AddMarker(4000);
    pane.Markers().SaveMarkers();
    QAction* chop = program.MenuItem(DocCmd::kChopFile);
    ASSERT_NE(chop, nullptr);
    EXPECT_EQ(S(chop->text()), "C&hop file into pieces...");
    // A folder that does not exist yet, so that the chop has to ask before creating it.
    const QString pieces = TestFolder() + "/pieces";
    WhenModal<CChopFileDlg>([&](CChopFileDlg& dialog) {
        EXPECT_EQ(S(dialog.BaseNameEdit()->text()), "take");
        EXPECT_EQ(S(dialog.FolderEdit()->text()), S(TestFolder()));
        dialog.FolderEdit()->setText(pieces);
        dialog.PreserveCheck()->setChecked(true);
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
            if (box->text().startsWith("Open")) box->setChecked(false);
        dialog.accept();
    });
    // The answer is queued before the trigger, because the question comes up while the command is
    // still running.
    TestMessages().Answer({Msg::IdYes});  // create the folder
    chop->trigger();
    EXPECT_EQ(S(TestMessages().Texts().back()),
              S("Would you like to create the directory " + pieces));
    // One marker gives two pieces, numbered from 01. Joined they must equal the faded data, not
    // the original, which shows that no sample was lost or doubled at the cut.
    EXPECT_TRUE(DataBytes(pieces + "/take01.wav") + DataBytes(pieces + "/take02.wav") == faded);
}

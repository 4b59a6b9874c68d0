// tests/dialogs/filter/MarkSilenceRunTest.cpp — the find-and-mark-silence window as a user reaches
// it: the audio window's command opens it modal through the document's hook, the button runs the
// marking over the recording through the real run driver, the markers land in the middles of the
// long silences of the source pane, existing markers go or stay by the answer to the question, and
// the values typed are offered again. Pressing the button again during the run cancels it; with no
// wave view active the filter's markers are skipped.
#include "dialogs/filter/FilterRunService.h"
#include "dialogs/filter/MarkSilenceDlg.h"
#include "document/DocumentCommandIds.h"
#include "document/WavorDoc.h"
#include "filters/basic/MarkSilenceFilter.h"
#include "platform/controls/NumEdit.h"
#include "platform/profile/Profile.h"
#include "tests/filters/support/FilterHarness.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/shell/ProgramFrameFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <vector>

namespace {

constexpr int kRate = 44100;

// Noise bursts (b) and digital silences (s), seconds each; the long silences' middles, the one
// that runs to the end of the recording too.
struct Segment {
    char kind;
    double seconds;
};
const std::vector<Segment> kRecord = {{'b', 1.0}, {'s', 0.3}, {'b', 1.0}, {'s', 1.0}, {'b', 0.5},
                                      {'s', 2.0}, {'b', 0.5}, {'s', 0.8}, {'b', 0.4}, {'s', 0.7}};
constexpr double kMiddles[] = {2.8, 4.8, 6.7, 7.85};

TestAudio Record()
{
    std::vector<double> x;
    unsigned seed = 7;
    for (const Segment& s : kRecord) {
        const int n = int(s.seconds * kRate);
        const std::vector<double> part =
            s.kind == 'b' ? SeededNoise(n, 0.5, seed++) : std::vector<double>(size_t(n), 0.0);
        x.insert(x.end(), part.begin(), part.end());
    }
    return MakeTestAudio({x, x}, 16, kRate);
}

// The program frame with the run driver and the window behind the document's hook.
struct Program : ProgramFrame {
    Program() : ProgramFrame(Views::Wave)
    {
        SetFilterRunner(
            [this](int type, COvFilter* f, IFilterDialogLink* d, bool preview, ChannelMode mode) {
                return frame->Runs().RunFilter(type, f, d, preview, mode);
            });
        InstallMarkSilenceDialog();
    }
    ~Program()
    {
        UninstallMarkSilenceDialog();
        SetFilterRunner(nullptr);
    }
};

// Opens the window from the audio window's command and presses the button with these values;
// true when the window stayed open after the run (the test then closes it).
bool MarkThroughTheMenu(Program& program, int thresholdDb, int tenths, int hundredths)
{
    bool stayed = false;
    WhenModal<CMarkSilence>([=, &stayed](CMarkSilence& dialog) {
        dialog.Threshold()->SetValue(thresholdDb);
        dialog.MinimumInterval()->SetValue(tenths);
        dialog.MinimumBetween()->SetValue(hundredths);
        dialog.MarkButton()->click();
        stayed = dialog.isVisible();
        if (stayed) dialog.reject();
    });
    EXPECT_TRUE(program.frame->TriggerCommand(DocCmd::kFindSilence));
    return stayed;
}

std::vector<double> MarkerSeconds(CWaveDisp& pane)
{
    std::vector<double> seconds;
    for (int i = 0; i < pane.Markers().GetMarkerCount(); ++i)
        seconds.push_back(pane.Format().BytesToSeconds(pane.Markers().GetMarkerPosition(i)));
    return seconds;
}

TEST(MarkSilenceRun, TheCommandMarksTheMiddlesOfTheLongSilences)
{
    Program program;
    const QString path = TestFolder() + "/side.wav";
    ASSERT_TRUE(WriteTestWav(path, Record()));
    auto* doc = dynamic_cast<CWavorDoc*>(program.app.OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    CWaveDisp& pane = GetActiveWaveView()->SourcePane();

    MarkThroughTheMenu(program, -40, 5, 0);
    const std::vector<double> marked = MarkerSeconds(pane);
    ASSERT_EQ(marked.size(), std::size(kMiddles));
    for (size_t i = 0; i < marked.size(); ++i) EXPECT_NEAR(marked[i], kMiddles[i], 0.04) << i;
    EXPECT_TRUE(doc->GetDestFileName().isEmpty());  // an analysis: no destination
    EXPECT_EQ(GetProfileInt("MarkSilence", "Thresh", 0), -40);
    EXPECT_EQ(GetProfileInt("MarkSilence", "Length", 0), 5);
    EXPECT_EQ(GetProfileInt("MarkSilence", "Between", -1), 0);
    EXPECT_FALSE(g_bMarkingSilence);

    // A spacing of 2.5 s keeps only the silences that end at least that far after the marker
    // before: those of 2.8, 4.8 and 7.85 s.
    TestMessages().Answer({Msg::IdYes});
    MarkThroughTheMenu(program, -40, 5, 250);
    const std::vector<double> spaced = MarkerSeconds(pane);
    ASSERT_EQ(spaced.size(), 3u);
    EXPECT_NEAR(spaced[2], kMiddles[3], 0.04);
}

TEST(MarkSilenceRun, ExistingMarkersGoOrStayByTheAnswer)
{
    Program program;
    const QString path = TestFolder() + "/side.wav";
    ASSERT_TRUE(WriteTestWav(path, Record()));
    ASSERT_NE(program.app.OpenDocumentFile(path), nullptr);
    CWaveDisp& pane = GetActiveWaveView()->SourcePane();
    MarkThroughTheMenu(program, -40, 5, 0);
    ASSERT_EQ(pane.Markers().GetMarkerCount(), 4);

    struct Case {
        int answer, markers;
    };
    for (const Case& c : {Case{Msg::IdNo, 8}, Case{Msg::IdYes, 4}}) {
        SCOPED_TRACE(c.answer);
        TestMessages().Clear();
        TestMessages().Answer({c.answer});
        // The values typed last are offered again.
        WhenModal<CMarkSilence>([](CMarkSilence& dialog) {
            EXPECT_EQ(dialog.MinimumInterval()->GetValue(), 5);
            EXPECT_EQ(dialog.Threshold()->GetValue(), -40);
            dialog.MarkButton()->click();
        });
        ASSERT_TRUE(program.frame->TriggerCommand(DocCmd::kFindSilence));
        ASSERT_EQ(TestMessages().Texts().size(), 1u);
        EXPECT_TRUE(TestMessages().Texts()[0].startsWith("This file already contains markers."));
        EXPECT_EQ(pane.Markers().GetMarkerCount(), c.markers);
    }
}

TEST(MarkSilenceRun, PressingTheButtonDuringTheRunCancelsItAndTheWindowStillCloses)
{
    CMarkSilence dialog;
    ASSERT_TRUE(dialog.InitDialog());
    dialog.MinimumInterval()->SetValue(12);
    QString textDuringRun;
    int abortAfterSecondPress = 0;
    SetFilterRunner([&](int type, COvFilter*, IFilterDialogLink*, bool, ChannelMode mode) {
        EXPECT_EQ(type, CMarkSilence::kType);
        EXPECT_EQ(mode, ChannelMode::kBySource);
        textDuringRun = dialog.MarkButton()->text();
        g_bAbort = 0;
        dialog.MarkButton()->click();  // the second press, while the run pumps messages
        abortAfterSecondPress = g_bAbort;
        return 0;
    });
    dialog.MarkButton()->click();
    SetFilterRunner(nullptr);
    g_bAbort = 0;
    EXPECT_EQ(textDuringRun, "Cancel");
    EXPECT_EQ(abortAfterSecondPress, 1);
    EXPECT_EQ(dialog.MarkButton()->text(), "&Mark Silence");
    EXPECT_FALSE(g_bMarkingSilence);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(GetProfileInt("MarkSilence", "Length", 0), 12);
}

TEST(MarkSilenceRun, WithNoWaveViewActiveTheMarkersAreSkipped)
{
    CMarkSilence dialog;
    ASSERT_TRUE(dialog.InitDialog());
    auto* filter = dynamic_cast<CMarkSilenceFilter*>(dialog.GetFilter());
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(GetActiveWaveView(), nullptr);
    filter->SetParams({-40, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    FilterRunOptions options;
    options.filterType = CMarkSilence::kType;
    EXPECT_EQ(RunFilterOnAudio(*filter, Record(), TestFolder(), options).result, 0);
    EXPECT_EQ(filter->GetMarkerCount(), 0);
}

// A search that finds nothing says so and leaves the window open for other values, instead of
// closing without a word; one that finds something says nothing and closes it.
TEST(MarkSilenceRun, ASearchThatFindsNothingSaysSoAndStaysOpen)
{
    Program program;
    const QString path = TestFolder() + "/side.wav";
    ASSERT_TRUE(WriteTestWav(path, Record()));
    ASSERT_NE(program.app.OpenDocumentFile(path), nullptr);
    TestMessages().Clear();
    EXPECT_TRUE(MarkThroughTheMenu(program, -40, 50, 0));  // no silence lasts 5 s
    EXPECT_EQ(GetActiveWaveView()->SourcePane().Markers().GetMarkerCount(), 0);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].startsWith("No silent passages were found"));
    EXPECT_TRUE(TestMessages().Texts()[0].contains("-40 dB for 5 seconds"));

    TestMessages().Clear();
    EXPECT_FALSE(MarkThroughTheMenu(program, -40, 5, 0));
    EXPECT_TRUE(TestMessages().Texts().empty());
}

// A recording that stays below the threshold from start to end is one silence: its middle is
// marked, and nothing claims that no silence was found.
TEST(MarkSilenceRun, ARecordingQuietThroughoutIsOneSilence)
{
    Program program;
    const QString path = TestFolder() + "/quiet.wav";
    const std::vector<double> tone = SumOfTones({{440.0, 0.5}}, 3 * kRate);  // peaks at -6 dBFS
    ASSERT_TRUE(WriteTestWav(path, MakeTestAudio({tone, tone}, 16, kRate)));
    ASSERT_NE(program.app.OpenDocumentFile(path), nullptr);
    TestMessages().Clear();
    EXPECT_FALSE(MarkThroughTheMenu(program, 0, 10, 0));
    EXPECT_TRUE(TestMessages().Texts().empty());
    const std::vector<double> marked = MarkerSeconds(GetActiveWaveView()->SourcePane());
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_NEAR(marked[0], 1.5, 0.01);
}

}  // namespace

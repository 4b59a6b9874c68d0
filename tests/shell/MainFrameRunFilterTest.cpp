// The filter run driver on real documents and generated WAVs: where the output goes (the
// document's destination, a temp wave made for the run, nothing for a preview), the question
// before writing a selection into a fresh destination, and the clean-up after a failed run.
#include "shell/MainFrame.h"
#include "shell/OvGlobals.h"

#include "document/DocumentShell.h"
#include "document/WavorDoc.h"
#include "document/WavorView.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "filters/framework/OvFilter.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiChildFrame.h"
#include "tests/filters/support/FilterHarness.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <numbers>

namespace {

// Halves every sample; Begin fails when asked to.
class CHalfFilter final : public COvFilter {
public:
    explicit CHalfFilter(bool failBegin = false) : m_fail(failBegin)
    {
        SetIdentity(99, "Probe", "Half");
    }
    // Zero is the failure answer, used by the last driver case to end the run before a block is
    // processed; the destination wave must then be gone again.
    int Begin(CWaveBuffer&, CWaveBuffer&) override { return m_fail ? 0 : 1; }
    int End(CWaveBuffer&, CWaveBuffer&) override { return 1; }
    // Takes the input block as one flat row of samples, with the channels interleaved. The loop
    // bound is a pointer difference and so counts samples, not frames; the channel of a sample is
    // worked out from its index and the channel count. A refused write ends the block with 0, the
    // failure answer.
    int Process(CWaveBuffer& in, CWaveBuffer& out) override
    {
        const int32_t* s = in.GetBlockStart();
        for (std::ptrdiff_t i = 0; i < in.GetWritePointer() - s; ++i)
            if (!out.WriteSample(OutputSample(s[i], s[i] * 0.5, ChannelOfSample(i, in.GetChannels()))))
                return 0;
        return 1;
    }

private:
    bool m_fail;
};

// Stands in for the shell that the document code asks for settings and file names. The choosers
// return false at once, so no file dialog can open and hold up a test.
class TestShell final : public IDocumentShell {
public:
    bool singleFile = false;
    bool IsSingleFileMode() override { return singleFile; }
    bool IsAskSaveCutList() override { return false; }
    bool IsStatusProgressActive() override { return false; }
    bool IsRecordWindowOpen() override { return false; }
    bool ChooseOpenFile(QString&, const QString&, const QString&) override { return false; }
    bool ChooseSaveFile(QString&, const QString&, const QString&) override { return false; }
    bool ChooseMakeDestFile(QString&, bool&) override { return false; }
};

// A view whose source-pane selection the test sets (the waveform panes are not built yet).
class SelectionView final : public CWavorView {
public:
    using CWavorView::CWavorView;
    PaneState pane;
    PaneState ActivePaneState() const override { return pane; }
};

// Member order matters here: the shell is constructed before its address is installed, and the
// globals before the frame that is built from them. The frame is a plain pointer, so the
// destructor can delete it at a chosen moment, between closing the documents and putting the
// previous shell back.
struct RunProgram {
    TestShell shell;
    IDocumentShell* previous = SetDocumentShell(&shell);
    COvGlobals globals;
    UiApp app;
    CMainFrame* frame = new CMainFrame(globals);

    // The temp folder name is a parameter so that a test with several runs can give each its own
    // folder.
    explicit RunProgram(const QString& tempName = "temp")
    {
        g_strTempPath = TestFolder() + "/" + tempName;
        app.SetMainFrame(frame);
        frame->show();
        // The first factory makes a CWavorDoc, which is what makes the static_cast in the view
        // factory valid.
        app.AddDocTemplate(std::make_unique<DocTemplate>(
            3, "\nWavor\nWavor wavefile\nAudio wave files (*.wav)\n.wav\nWavorWavefile",
            [] { return new CWavorDoc; }, [] { return new UiChildFrame; },
            [](UiDocument* d) { return new SelectionView(static_cast<CWavorDoc*>(d)); }));
    }
    ~RunProgram()
    {
        // Documents close while the frame and the test shell still exist. The previous shell must
        // be back before this object ends, because the installed one is a member of it. The temp
        // path and the abort flag are globals and would otherwise carry over into the next case.
        app.CloseAllDocuments();
        delete frame;
        SetDocumentShell(previous);
        g_strTempPath.clear();
        g_bAbort = 0;
    }
    // Null when the active view is missing or is not a SelectionView, so tests check it before
    // setting a selection.
    SelectionView* View() { return dynamic_cast<SelectionView*>(GetActiveWaveView()); }
};

// A 440 Hz sine at half of full scale, the same in both channels. 30000 frames make 60000 samples.
TestAudio Tone(int frames)
{
    std::vector<double> x(size_t(frames), 0.0);
    for (int i = 0; i < frames; ++i) x[size_t(i)] = 0.5 * std::sin(2 * std::numbers::pi * 440 * i / 44100.0);
    return MakeTestAudio({x, x});
}

// One run and what must be true after it. The selection is in bytes and a sample takes two, so
// 10000 to 40000 covers samples 5000 up to 20000. Both ends at 0 stand for the whole file.
struct DriverCase {
    const char* name;
    bool sync;
    uint32_t selStart, selEnd;  // bytes
    std::initializer_list<int> answers;
    bool failBegin;
    int result;
    bool destinationKept;        // the document has a destination afterwards
    bool question;               // string 281 asked
    bool sourceCopiedFirst;      // the bytes before the selection are the source's
};
// clang-format off
const DriverCase kDriverCases[] = {
    {"whole file, no destination",          false, 0,     0,     {},           false, 1, true,  false, false},
    {"sync, selection from 0",              true,  0,     40000, {},           false, 1, true,  false, false},
    {"sync, selection inside, Yes",         true,  10000, 40000, {Msg::IdYes}, false, 1, true,  true,  true},
    {"sync, selection inside, No",          true,  10000, 40000, {Msg::IdNo},  false, 0, false, true,  false},
    {"failing run leaves no destination",   false, 0,     0,     {},           true,  0, false, false, false},
};
// clang-format on

TEST(RunFilter, TwoFileScenariosOnGeneratedWaves)
{
    for (const DriverCase& c : kDriverCases) {
        SCOPED_TRACE(c.name);
        TestMessages().Clear();
        // The pointer difference is the index of the case, giving temp_0 to temp_4. With separate
        // folders, a wave kept by one case cannot be taken for a leftover of a later failing one.
        RunProgram program(QString("temp_%1").arg(&c - kDriverCases));
        const QString path = TestFolder() + "/take.wav";
        const TestAudio in = Tone(30000);
        ASSERT_TRUE(WriteTestWav(path, in));
        auto* doc = dynamic_cast<CWavorDoc*>(program.app.OpenDocumentFile(path));
        ASSERT_NE(doc, nullptr);
        doc->m_nSyncMode = c.sync ? 1 : 0;
        ASSERT_NE(program.View(), nullptr);
        program.View()->pane.selStart = c.selStart;
        program.View()->pane.selEnd = c.selEnd;
        // The answers must be queued before RunFilter, which asks its question while it runs.
        TestMessages().Answer(c.answers);

        CHalfFilter filter(c.failBegin);
        const int result = program.frame->RunFilter(99, &filter, nullptr, false);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(!doc->GetDestFileName().isEmpty(), c.destinationKept);
        // The view and the document must name the same destination, also when both names are
        // empty.
        EXPECT_EQ(program.View()->GetDestFileName(), doc->GetDestFileName());
        bool asked = false;
        for (const QString& text : TestMessages().Texts())
            asked = asked || text.startsWith("You are attempting to perform selective filtering");
        EXPECT_EQ(asked, c.question);
        if (!c.destinationKept) {
            // nothing of the run is left in the temp folder
            EXPECT_TRUE(QDir(g_strTempPath).entryList({"*.wav"}, QDir::Files).isEmpty());
            continue;
        }
        EXPECT_TRUE(doc->IsDestTemp());
        const TestAudio out = ReadTestWav(doc->GetDestFileName());
        // Bytes become sample indexes: 10000 gives 5000 and 40000 gives 20000. An end of 0 becomes
        // the length of the source.
        const size_t first = c.selStart / 2, last = c.selEnd == 0 ? in.samples.size() : c.selEnd / 2;
        // Stops the test here if the output is too short, since the loops below index up to this
        // bound.
        ASSERT_GE(out.samples.size(), last);
        // The step of 97 is odd, so samples at even and odd positions are both reached. A
        // difference of 1 is allowed for the rounding of a halved sample.
        for (size_t i = first; i < last; i += 97)
            ASSERT_NEAR(out.samples[i], in.samples[i] / 2, 1) << i;
        // The part before the selection must be copied unfiltered, so it is compared exactly.
        if (c.sourceCopiedFirst)
            for (size_t i = 0; i < first; i += 97) ASSERT_EQ(out.samples[i], in.samples[i]) << i;
    }
}

TEST(RunFilter, SpectrogramModeRefusesWithMessage352)
{
    RunProgram program;
    const QString path = TestFolder() + "/take.wav";
    ASSERT_TRUE(WriteTestWav(path, Tone(5000)));
    auto* doc = dynamic_cast<CWavorDoc*>(program.app.OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    // The mode is set on the view after the document has opened, so the refusal must come from
    // RunFilter itself.
    program.View()->SetSpectrogramMode(true);
    CHalfFilter filter;
    EXPECT_EQ(program.frame->RunFilter(99, &filter, nullptr, false), 0);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].startsWith("Cannot run a filter in spectrograpm mode."));
    EXPECT_TRUE(doc->GetDestFileName().isEmpty());
}

// With no document open the run ends with 0 and without a message, unlike the refusal in
// spectrogram mode, which tells the user.
TEST(RunFilter, NoAudioWindowRunsNothing)
{
    RunProgram program;
    CHalfFilter filter;
    EXPECT_EQ(program.frame->RunFilter(99, &filter, nullptr, false), 0);
    EXPECT_TRUE(TestMessages().Shown().empty());
}

}  // namespace

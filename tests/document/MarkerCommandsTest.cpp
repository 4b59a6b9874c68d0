// tests/document/MarkerCommandsTest.cpp — marker, selection and page commands of the audio
// document: the position arithmetic at the edges (short files, position 0, the end) and the
// commands on a real document.
#include "EditFixture.h"

#include "document/DocumentCommandIds.h"
#include "document/PaneSteps.h"
#include "engine/PeakFile.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Returns the markers in index order, so a comparison with an expected list checks their order and
// any duplicates as well as their values.
std::vector<uint32_t> Positions(const CWaveDisp& pane)
{
    std::vector<uint32_t> out;
    for (int i = 0; i < pane.Markers().GetMarkerCount(); ++i)
        out.push_back(pane.Markers().GetMarkerPosition(i));
    return out;
}

}  // namespace

// A range that would cross an edge is shifted back with its width kept, not cut short. Paging
// right from 8500-9500 would give 9500-10500, so it becomes 9000-10000. When the wave is shorter
// than the range, the result is the whole wave, as with 0-600.
TEST(PaneSteps, RangesStayInsideTheWave)
{
    using PaneSteps::Range;
    struct Case {
        const char* name;
        std::function<Range()> run;
        Range expect;
    };
    // clang-format off
    const Case cases[] = {
        {"centred in the middle",  [] { return PaneSteps::CentredOn(5000, 1000, 10000); }, {4500, 5500}},
        {"centred near the start", [] { return PaneSteps::CentredOn(100, 1000, 10000); },  {0, 1000}},
        {"centred near the end",   [] { return PaneSteps::CentredOn(9900, 1000, 10000); }, {9000, 10000}},
        {"centred, short wave",    [] { return PaneSteps::CentredOn(300, 1000, 600); },    {0, 600}},
        {"page right",             [] { return PaneSteps::PageRight({1000, 2000}, 10000); }, {2000, 3000}},
        {"page right at the end",  [] { return PaneSteps::PageRight({8500, 9500}, 10000); }, {9000, 10000}},
        {"page right, short wave", [] { return PaneSteps::PageRight({0, 1000}, 600); },    {0, 600}},
        {"page left",              [] { return PaneSteps::PageLeft({3000, 4000}, 10000); }, {2000, 3000}},
        {"page left near 0",       [] { return PaneSteps::PageLeft({300, 1300}, 10000); },  {0, 1000}},
        {"page left, short wave",  [] { return PaneSteps::PageLeft({0, 1000}, 600); },     {0, 600}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Range r = c.run();
        EXPECT_EQ(r.start, c.expect.start);
        EXPECT_EQ(r.end, c.expect.end);
    }
    // The second argument is a signed distance and the last two are the bounds the result is held
    // to. 50 - 100 must stop at 0 and not wrap round as an unsigned number.
    EXPECT_EQ(PaneSteps::Nudged(50, -100, 0, 1000), 0u);
    EXPECT_EQ(PaneSteps::Nudged(950, 100, 0, 1000), 1000u);
    // The lower bound need not be 0: for the end of a selection it is the start, so 450 - 100 =
    // 350 is held at 400.
    EXPECT_EQ(PaneSteps::Nudged(450, -100, 400, 1000), 400u) << "an end stops at the start";
    // The arguments are the current index, the step and the count; index -1 means that none is
    // current.
    EXPECT_EQ(PaneSteps::StepIndex(2, 1, 3), 0) << "past the last wraps to the first";
    EXPECT_EQ(PaneSteps::StepIndex(-1, -1, 3), 2) << "none current, back: the last";
    EXPECT_EQ(PaneSteps::StepIndex(-1, 1, 3), 0);
    // With a count of 0 there is nothing to step to, and the answer is again -1.
    EXPECT_EQ(PaneSteps::StepIndex(0, 1, 0), -1);
}

// Marker positions and selection ends are byte offsets, at 2 bytes a frame. Each case checks both,
// since a marker command must leave the selection alone and a selection command must add no
// markers.
TEST(MarkerCommands, CommandsOnTheActivePane)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> markers;  // bytes, before
        uint32_t selStart, selEnd;
        // Takes the pane as well as the program because the cursor case has to lay the pane out
        // and click in it before its command.
        std::function<void(EditProgram&, CWaveDisp&)> run;
        std::vector<uint32_t> expectMarkers;
        uint32_t expectSelStart, expectSelEnd;
    };
    // Captures the id by value, as the returned function runs long after this call has ended.
    const auto run = [](unsigned id) { return [id](EditProgram& p, CWaveDisp&) { p.Run(id); }; };
    // 16-bit mono 8000 Hz, 4000 frames: length 8000 bytes.
    const Case cases[] = {
        {"add at the selection start", {}, 400, 800, run(DocCmd::kAddMarker), {400}, 400, 800},
        {"drop at the selection start", {}, 400, 800, run(DocCmd::kDropMarker), {400}, 400, 800},
        {"drop at the cursor",
         {},
         400,
         800,
         [](EditProgram& p, CWaveDisp& pane) {
             // The pane needs a size before a position can be turned into an x coordinate for the
             // click.
             pane.Layout(800, 200);
             pane.Cursor().ClickAt(pane.PositionToX(2000));
             p.Run(DocCmd::kDropMarkerKey);
         },
         {},  // checked below: near 2000
         400,
         800},
        // clang-format off
        {"clear in the selection", {100, 500, 700, 900}, 400, 800,
         run(DocCmd::kClearMarkersInRange), {100, 900}, 400, 800},
        {"clear all", {100, 500}, 400, 800, run(DocCmd::kClearAllMarkers), {}, 400, 800},
        {"quantize for CD", {5000, 7000}, 0, 10, run(DocCmd::kQuantizeForCd), {4704, 4704}, 0, 10},
        {"select all", {}, 400, 800, run(DocCmd::kSelectAll), {}, 0, 8000},
        {"nudge the start below 0", {}, 40, 800, run(DocCmd::kNudgeStartLeft), {}, 0, 800},
        {"nudge the end past the start", {}, 400, 420, run(DocCmd::kNudgeEndLeft), {}, 400, 400},
        {"nudge the end past the length", {}, 400, 7950,
         run(DocCmd::kNudgeEndRight), {}, 400, 8000},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditProgram program;
        const QString path = WriteKindWave(QStringLiteral("take.wav"), kWaveKinds[0]);
        QFile::remove(TestPath("take.pkf"));  // no markers from the case before
        CWavorDoc* doc = program.OpenSelecting(path, c.selStart, c.selEnd);
        ASSERT_NE(doc, nullptr);
        CWaveDisp& pane = doc->GetView()->ActivePane();
        // The markers are added and saved before the command runs, so it starts from a stored set.
        for (uint32_t m : c.markers) pane.Markers().AddMarker(m);
        pane.Markers().SaveMarkers();
        c.run(program, pane);
        // Compared as a std::string because == on two char pointers would compare addresses. The
        // name selects the check: if this case is renamed here or in the table alone, it falls to
        // the exact comparison with its empty list and fails.
        if (std::string(c.name) == "drop at the cursor") {
            ASSERT_EQ(pane.Markers().GetMarkerCount(), 1);
            // A click lands on a whole pixel, which spans several bytes, so the marker is accepted
            // within 40 bytes (20 frames) of 2000.
            EXPECT_NEAR(double(pane.Markers().GetMarkerPosition(0)), 2000.0, 40.0);
        } else {
            // Duplicates count: quantizing moves 5000 and 7000 down to the same 4704, and both
            // markers must remain.
            EXPECT_EQ(Positions(pane), c.expectMarkers);
        }
        EXPECT_EQ(pane.GetSelStart(), c.expectSelStart);
        EXPECT_EQ(pane.GetSelEnd(), c.expectSelEnd);
    }
}

// Add Marker on a wave whose peak file has been swapped for a link to the user's notes (in a
// folder the program could not write, the link would stay there): the notes stay as they were,
// the marker is kept, and it is stored in a peak file of the program's own that replaces the
// link.
TEST(MarkerCommands, AddMarkerNeverWritesThroughALinkPlantedAsThePeakFile)
{
    EditProgram program;
    const QString path = WriteKindWave(QStringLiteral("song.wav"), kWaveKinds[0]);
    const QString peak = TestPath("song.pkf");
    const QString notes = TestPath("notes.txt");
    // A peak file left from an earlier run could bring markers of its own into the document.
    QFile::remove(peak);
    CWavorDoc* doc = program.OpenSelecting(path, 400, 800);
    ASSERT_NE(doc, nullptr);
    WriteFileBytes(notes, "my notes");
    // QFile::link does not replace an existing file, so any peak file made since the wave was
    // opened has to go first.
    QFile::remove(peak);
    ASSERT_TRUE(QFile::link(notes, peak));
    // Cleared here so that the last check covers messages from the command alone.
    TestMessages().Clear();

    program.Run(DocCmd::kAddMarker);
    CWaveDisp& pane = doc->GetView()->ActivePane();
    EXPECT_EQ(Positions(pane), std::vector<uint32_t>{400});
    EXPECT_EQ(ReadFileBytes(notes), "my notes");
    EXPECT_FALSE(QFileInfo(peak).isSymLink());
    // ReadMarkers is given no buffer size, so the buffer has room for the maximum number of
    // markers.
    std::vector<WAVEMARKER> stored(kMaxWaveMarkers);
    int count = 0;
    // A separate CPeakFile reads the file back, which shows that the marker reached the disk and
    // not just the pane.
    ASSERT_TRUE(CPeakFile().ReadMarkers(path, stored.data(), &count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(stored[0].position, 400);
    EXPECT_TRUE(TestMessages().Shown().empty());
}

TEST(MarkerCommands, QuantizeRefusesABlockSizeOfZero)
{
    EditProgram program;
    WriteProfileInt("Wavor", "CDBlockSize", 0);
    CWavorDoc* doc = program.Open(WriteKindWave(QStringLiteral("take.wav"), kWaveKinds[0]));
    ASSERT_NE(doc, nullptr);
    CWaveDisp& pane = doc->GetView()->ActivePane();
    pane.Markers().AddMarker(5000);
    TestMessages().Clear();
    program.Run(DocCmd::kQuantizeForCd);
    // 5000 is no block boundary (the default block size moves it to 4704), so finding it unchanged
    // shows that nothing was quantized.
    EXPECT_EQ(Positions(pane), std::vector<uint32_t>{5000});
    EXPECT_EQ(TestMessages().Shown().size(), 1u);
    // The setting is stored outside the program object and would otherwise reach later tests.
    DeleteProfileValue("Wavor", "CDBlockSize");
}

TEST(MarkerCommands, SteppingThroughMarkersWrapsAndShowsThem)
{
    EditProgram program;
    CWavorDoc* doc = program.Open(WriteKindWave(QStringLiteral("take.wav"), kWaveKinds[0]));
    ASSERT_NE(doc, nullptr);
    CWaveDisp& pane = doc->GetView()->ActivePane();
    for (uint32_t m : {200u, 4000u, 7900u}) pane.Markers().AddMarker(m);
    pane.Markers().SaveMarkers();
    // The visible width of 1000 is what each step below keeps while it centres the view on the
    // marker.
    pane.SetVisibleRange(0, 1000);

    program.Run(DocCmd::kPreviousMarker);  // previous, none current: the last
    EXPECT_EQ(pane.Markers().GetSelectedMarker(), 2);
    // Centred on 7900 the view would be 7400-8400; it is shifted back to end at the wave's 8000
    // bytes.
    EXPECT_EQ(pane.GetVisibleStart(), 7000u);
    EXPECT_EQ(pane.GetVisibleEnd(), 8000u);
    program.Run(DocCmd::kNextMarker);  // next from the last: the first
    EXPECT_EQ(pane.Markers().GetSelectedMarker(), 0);
    // Centred on 200 the view would start at -300, so it starts at 0.
    EXPECT_EQ(pane.GetVisibleStart(), 0u);
    program.Run(DocCmd::kNextMarker);
    EXPECT_EQ(pane.GetVisibleStart(), 3500u);
    EXPECT_EQ(pane.GetVisibleEnd(), 4500u);
}

TEST(MarkerCommands, MergeCarriesSourceMarkersToTheDestinationByTime)
{
    EditProgram program;
    CWavorDoc* doc = program.Open(WriteKindWave(QStringLiteral("take.wav"), kWaveKinds[1]));
    ASSERT_NE(doc, nullptr);
    const QString dest = WriteKindWave(QStringLiteral("dest.wav"), kWaveKinds[0]);
    // Queued before the call, which takes the destination's path from this answer.
    program.shell.fileAnswers = {dest};
    doc->OnOpenDestination();
    ASSERT_FALSE(doc->GetDestFileName().isEmpty());
    CWaveDisp& source = doc->GetView()->SourcePane();
    source.Markers().AddMarker(4000);  // frame 1000 of a 4-byte-frame wave
    source.Markers().SaveMarkers();
    program.Run(DocCmd::kMergeSourceMarkers);
    // The frame is carried over, not the byte offset: frame 1000 is byte 4000 in the source and
    // byte 2000 in the destination, whose frames are 2 bytes.
    EXPECT_EQ(Positions(doc->GetView()->DestPane()), std::vector<uint32_t>{2000});
}

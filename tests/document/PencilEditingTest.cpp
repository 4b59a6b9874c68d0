// tests/document/PencilEditingTest.cpp — pencil editing on the offscreen wave view: a stroke drawn
// with the mouse is written into the channel it started in over the frames under it, applied as one
// undo step and undone to the exact bytes (in fast edit: queued, and saved as drawn); a click draws
// nothing; a Shift drag stays a zoom box; leaving the view drops the stroke.
#include "WaveViewMouseFixture.h"

#include "document/DocumentCommandIds.h"
#include "tests/support/WaveFixtures.h"

#include <gtest/gtest.h>

namespace {

// Drives the fixture in pencil mode and turns plot coordinates into what a stroke should write.
// The expected frames and heights come from the pane's own geometry, so the tests hold for
// whatever size and zoom the view opens with.
struct PencilProgram : MouseProgram {
    // Returns false both when the view does not open and when the command leaves pencil mode off,
    // so callers wrap it in ASSERT_TRUE before they press the mouse.
    bool OpenInPencilMode(const QString& file = QString())
    {
        if (!OpenView(file)) return false;
        Run(DocCmd::kPencilEditing);
        return view->IsPencilMode();
    }
    // The frame a column of the plot writes.
    int64_t FrameAt(int x) { return (Pane().XToPosition(x) - Pane().GetVisibleStart()) / 4; }
    // A height in the upper (left) or lower (right) channel's band, `above` pixels over its
    // centre line.
    int ChannelY(bool upper, int above)
    {
        // The time axis is taken off first, because the two channels share only the height left
        // over. With a top of 0 and h = 400 the centre lines lie at 100 and 300. Screen y grows
        // downwards, so 30 above the centre gives 70 and 270.
        const PaneRect r = Pane().GetDisplayRect();
        const int h = r.Height() - Pane().Painter().GetTimeAxisHeight();
        return (upper ? r.top + h / 4 : r.top + 3 * h / 4) - above;
    }
};

}  // namespace

// The stroke keeps one height throughout, so a single expected value serves for each frame under
// it, and every sample elsewhere can be compared exactly.
TEST(PencilEditing, AStrokeIsWrittenIntoItsChannelAndUndone)
{
    struct Case {
        const char* name;
        bool upper;
    };
    // Each case builds its own program, so the second starts with an empty undo list and an
    // unedited file.
    for (const Case& c : {Case{"left channel", true}, Case{"right channel", false}}) {
        SCOPED_TRACE(c.name);
        PencilProgram program;
        ASSERT_TRUE(program.OpenInPencilMode());
        const int y = program.ChannelY(c.upper, 30);
        const int from = 200, to = 500;
        Mouse mouse = program.SourceMouse();
        mouse.Press(from, y);
        // The steps of 3 land exactly on 500. Most columns get no mouse event of their own, yet
        // the frames under them are checked too, so the stroke has to be joined up between events.
        for (int x = from; x <= to; x += 3) mouse.DragTo(x, y);
        // Points dragged into the other channel's band are ignored.
        mouse.DragTo(to + 40, program.ChannelY(!c.upper, 0));
        // The release at column 540 also lies in the other band. It must still finish the stroke,
        // and frames after column 500 must keep their samples.
        mouse.Release(to + 40, program.ChannelY(!c.upper, 0));

        // All the mouse moves together make one undo step. ASSERT is needed here because the next
        // line reads step 0.
        ASSERT_EQ(program.doc->Undo().GetCount(), 1);
        EXPECT_EQ(program.doc->Undo().Step(0)->code, CUndo::kPasteOver);
        const int expected = program.Pane().YToSample(y, c.upper) >> 8;  // 24-bit to 16-bit
        EXPECT_GT(expected, 1000) << "drawn above the centre line";
        // The second list is read back from the file on disk, so the test sees what was written
        // and not what the view shows.
        const std::vector<int32_t> before = Samples16(program.original);
        const std::vector<int32_t> after = Samples16(DataBytes(program.path));
        ASSERT_EQ(after.size(), before.size());
        // FrameAt divides by 4, the bytes of a 16-bit stereo frame, and counts from the visible
        // start. The result is an index into the samples only while the view begins at the first
        // frame.
        const int64_t first = program.FrameAt(from), last = program.FrameAt(to);
        // Samples are interleaved, left first: sample 7 is frame 3, channel 1.
        const int drawn = c.upper ? 0 : 1;
        for (size_t s = 0; s < after.size(); ++s) {
            const int64_t frame = int64_t(s / 2);
            if (int(s % 2) == drawn && frame >= first && frame <= last)
                ASSERT_NEAR(after[s], expected, 1) << "frame " << frame;
            else
                ASSERT_EQ(after[s], before[s]) << "frame " << frame << " channel " << s % 2;
        }

        // The comparison after undo is on raw bytes, with no tolerance, unlike the check of the
        // drawn samples.
        program.Run(DocCmd::kUndoLastEdit);
        EXPECT_TRUE(DataBytes(program.path) == program.original) << "undone";
        EXPECT_EQ(program.TempWaveCount(), 0) << "neither the stroke's wave nor the undo copy";
    }
}

// The 24-bit working form cannot hold every 32-bit integer or float sample: a stroke changes
// the samples it draws, and every other sample keeps its exact bytes.
TEST(PencilEditing, InFastEditTheStrokeIsQueuedAndSavedAsDrawn)
{
    PencilProgram program;
    // Set before the file is opened. In this mode the same gesture goes to the list of edits and
    // leaves both the undo list and the file alone.
    program.shell.singleFile = true;
    ASSERT_TRUE(program.OpenInPencilMode());
    const int y = program.ChannelY(false, 40);
    const int from = 150, to = 600;
    Mouse mouse = program.SourceMouse();
    mouse.Press(from, y);
    for (int x = from; x <= to; x += 5) mouse.DragTo(x, y);
    mouse.Release(to, y);
    // The stroke must show up as one queued edit and a modified document, while nothing has been
    // added to the undo list.
    EXPECT_EQ(program.doc->Undo().GetCount(), 0);
    EXPECT_EQ(program.doc->Source().Edits().GetEditIndex(), 1);
    EXPECT_TRUE(program.doc->IsModified());
    EXPECT_TRUE(DataBytes(program.path) == program.original) << "queued, not written";
    const int expected = program.Pane().YToSample(y, false) >> 8;  // 24-bit to 16-bit
    // The height and the columns are converted before the save, so they come from the same pane
    // state the stroke was drawn in.
    const int64_t first = program.FrameAt(from), last = program.FrameAt(to);

    // Saving is what carries the queued stroke into the file, so the checks below read the file
    // only after it.
    program.Run(DocCmd::kSaveSource);
    EXPECT_FALSE(program.doc->IsModified());
    const std::vector<int32_t> before = Samples16(program.original);
    const std::vector<int32_t> after = Samples16(DataBytes(program.path));
    // A stroke replaces samples and never adds any. Equal sizes also keep the indexing of both
    // lists below in range.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_GT(expected, 1000) << "drawn above the centre line";
    for (size_t s = 0; s < after.size(); ++s) {
        const int64_t frame = int64_t(s / 2);
        if (s % 2 == 1 && frame >= first && frame <= last)
            ASSERT_NEAR(after[s], expected, 1) << "frame " << frame;
        else
            ASSERT_EQ(after[s], before[s]) << "frame " << frame << " channel " << s % 2;
    }
}

TEST(PencilEditing, OnlyTheDrawnSamplesChangeInThirtyTwoBitFiles)
{
    for (const SampleFormat& format : kSampleFormats) {
        // Only 32-bit stereo formats pass, which is why the loop below can step 4 bytes a channel
        // and two channels a frame.
        if (format.bits != 32 || format.channels != 2) continue;
        SCOPED_TRACE(format.name);
        PencilProgram program;
        const QString file = TestPath(QStringLiteral("take32.wav"));
        // Noise differs from a level stroke at almost every sample, so the count of changed
        // samples below means something.
        ASSERT_TRUE(WriteNoiseWave(file, format, 4000, WaveLayout::ChunksAround, 9));
        ASSERT_TRUE(program.OpenInPencilMode(file));
        const QByteArray before = DataBytes(file);
        const int y = program.ChannelY(true, 30);
        Mouse mouse = program.SourceMouse();
        mouse.Press(200, y);
        for (int x = 200; x <= 500; x += 3) mouse.DragTo(x, y);
        mouse.Release(500, y);
        ASSERT_EQ(program.doc->Undo().GetCount(), 1);

        const QByteArray after = DataBytes(file);
        ASSERT_EQ(after.size(), before.size());
        // FrameAt does not fit here: its divisor of 4 would give twice the frame number for these
        // 8-byte frames.
        const auto frameAt = [&](int x) {
            return int64_t(program.Pane().XToPosition(x) - program.Pane().GetVisibleStart()) /
                   format.FrameBytes();
        };
        const int64_t first = frameAt(200), last = frameAt(500);
        int changed = 0;
        for (int64_t f = 0; f < after.size() / format.FrameBytes(); ++f) {
            for (int c = 0; c < 2; ++c) {
                // Raw bytes are compared and not decoded values, so a change in just the lowest
                // bits of a sample is caught. Frame 10 of channel 1 starts at byte 10 * 8 + 4 =
                // 84.
                const qsizetype at = qsizetype(f * format.FrameBytes() + c * 4);
                const bool same = after.mid(at, 4) == before.mid(at, 4);
                // Drawn samples are only counted here, because a noise sample may happen to equal
                // the drawn value already.
                if (c == 0 && f >= first && f <= last) {
                    changed += same ? 0 : 1;
                    continue;
                }
                ASSERT_TRUE(same) << "frame " << f << " channel " << c;
            }
        }
        // Guards against a stroke that writes nothing, which the loop alone would let through.
        EXPECT_GT(changed, (last - first) / 2);
        program.Run(DocCmd::kUndoLastEdit);
        EXPECT_TRUE(DataBytes(file) == before) << "undone";
    }
}

TEST(PencilEditing, GesturesThatDrawNothingLeaveTheFile)
{
    // A gesture gets an opened program in pencil mode and its mouse. The loop below applies the
    // same checks after each one: no undo step, the original bytes and no message.
    struct Case {
        const char* name;
        std::function<void(PencilProgram&, Mouse&)> gesture;
    };
    const Case cases[] = {
        {"a click",
         [](PencilProgram& p, Mouse& m) {
             // Press and release at one point, with no move between them.
             m.Press(300, p.ChannelY(true, 20));
             m.Release(300, p.ChannelY(true, 20));
         }},
        {"a Shift drag is a zoom box",
         [](PencilProgram& p, Mouse& m) {
             // The visible width is taken before the drag, so that the zoom can be shown by a
             // smaller width afterwards.
             const uint32_t width = p.Pane().GetVisibleEnd() - p.Pane().GetVisibleStart();
             m.modifiers = Qt::ShiftModifier;
             m.Press(200, 60);
             // The box also needs height: y runs from 60 to 60 + 300 / 3 = 160, the point of the
             // release.
             for (int x = 200; x <= 500; x += 2) m.DragTo(x, 60 + (x - 200) / 3);
             m.Release(500, 160);
             EXPECT_LT(p.Pane().GetVisibleEnd() - p.Pane().GetVisibleStart(), width);
         }},
        {"the mouse left the view",
         [](PencilProgram& p, Mouse& m) {
             m.Press(200, p.ChannelY(true, 20));
             for (int x = 200; x <= 400; x += 4) m.DragTo(x, p.ChannelY(true, 20));
             // sendEvent delivers the event before it returns, so the state can be checked on the
             // next line, and it does not take ownership, so the event may live on the stack.
             QEvent leave(QEvent::Leave);
             QCoreApplication::sendEvent(m.display, &leave);
             EXPECT_FALSE(p.Pane().Pencil().IsPencilActive());
             // The release arrives after the stroke was dropped and must not bring it back as an
             // edit.
             m.Release(400, p.ChannelY(true, 20));
             EXPECT_TRUE(p.view->IsPencilMode()) << "pencil mode stays";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PencilProgram program;
        ASSERT_TRUE(program.OpenInPencilMode());
        Mouse mouse = program.SourceMouse();
        // Cleared after opening, so only messages caused by the gesture are counted.
        TestMessages().Clear();
        c.gesture(program, mouse);
        EXPECT_EQ(program.doc->Undo().GetCount(), 0);
        EXPECT_TRUE(DataBytes(program.path) == program.original);
        EXPECT_TRUE(TestMessages().Shown().empty());
    }
}

// Calls the pencil directly, without mouse events, so the polyline can be read while the stroke is
// still open.
TEST(PencilEditing, AShallowStrokeFollowsTheMouse)
{
    // Two points far apart: every column between them lies on the straight line.
    PencilProgram program;
    ASSERT_TRUE(program.OpenInPencilMode());
    CWaveDisp& pane = program.Pane();
    const int y1 = program.ChannelY(true, 10), y2 = program.ChannelY(true, 40);
    pane.Pencil().BeginPencil(200, y1);
    pane.Pencil().PencilMove(200, y1);
    pane.Pencil().PencilMove(500, y2);
    const auto line = pane.Pencil().PencilPolyline();
    // Columns 200 to 500 with both ends counted make 301 points, one a column.
    ASSERT_EQ(line.size(), 301u);
    // The stroke climbs 30 pixels over 300 columns, so about ten neighbouring columns share a
    // pixel row. At x = 350 the exact height is y1 - 15. Half a pixel is the error of rounding to
    // the nearest row.
    for (const auto& [x, y] : line)
        EXPECT_NEAR(y, y1 + (y2 - y1) * (x - 200) / 300.0, 0.5) << "x " << x;
    // Dropping must also empty the polyline, not just end the stroke.
    pane.Pencil().DropPencil();
    EXPECT_TRUE(pane.Pencil().PencilPolyline().empty());
}

TEST(PencilEditing, AStrokeWhoseTempWaveCannotBeWrittenChangesNothing)
{
    PencilProgram program;
    // The view is opened while the temp folder still works, so the failure falls on the stroke
    // alone.
    ASSERT_TRUE(program.OpenInPencilMode());
    // The temp folder cannot exist: it would lie inside a plain file.
    WriteFileBytes(TestPath("plain"), "x");
    settings::kTempPath.Write(TestPath("plain/temp"));
    TestMessages().Clear();
    // Enough answers are queued for several messages in a row. The test looks only at the last
    // text.
    TestMessages().Answer({Msg::IdOk, Msg::IdOk, Msg::IdOk});
    Mouse mouse = program.SourceMouse();
    const int y = program.ChannelY(true, 30);
    mouse.Press(200, y);
    for (int x = 200; x <= 400; x += 4) mouse.DragTo(x, y);
    mouse.Release(400, y);
    EXPECT_TRUE(DataBytes(program.path) == program.original);
    EXPECT_EQ(program.doc->Undo().GetCount(), 0);
    // A failed stroke must still end, or later mouse moves would go on drawing it.
    EXPECT_FALSE(program.Pane().Pencil().IsPencilActive());
    // Checked with ASSERT because back() on an empty list is undefined.
    ASSERT_FALSE(TestMessages().Texts().empty());
    EXPECT_EQ(TestMessages().Texts().back().toStdString(),
              "ERROR: Could not create a temporary file for this operation. Check the amount of "
              "free disk space.");
}

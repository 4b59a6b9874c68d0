// tests/document/EditCommandsTest.cpp — the clipboard and range edits of the audio document
// compared sample-exactly with reference edits of the fixture's bytes; failures that must leave the
// file, the markers and the clipboard as they were; the clipboard taken only from this program.
#include "EditFixture.h"

#include "document/DocumentCommandIds.h"
#include "engine/WaveBuffer.h"

#include <gtest/gtest.h>
#include <QMimeData>

#include <algorithm>
#include <sys/stat.h>

namespace {

// Gives gtest a std::string, which it prints as readable text when a comparison of names or
// messages fails.
std::string EditCommandsS(const QString& text)
{
    return text.toStdString();
}

// Little-endian samples of `bits` in data bytes.
std::vector<int64_t> Samples(const QByteArray& data, int bits)
{
    // Bytes per sample, so 16 bits give 2 and 24 bits give 3; `bits` must be a multiple of 8.
    const int width = bits / 8;
    std::vector<int64_t> out;
    // The bound leaves out an incomplete sample at the end, and empty data gives an empty vector.
    for (int at = 0; at + width <= data.size(); at += width) {
        int64_t v = 0;
        // The cast to uint8_t comes before the widening: a byte such as 0xFE held in a signed char
        // would otherwise spread ones over the higher bits.
        for (int b = 0; b < width; ++b) v |= int64_t(uint8_t(data[at + b])) << (8 * b);
        // Sign extension by hand, since no 24-bit integer type exists to do it. For 16 bits the
        // bytes FE FF give 65534, bit 15 is set, and 65534 - 65536 = -2.
        if (v & (int64_t(1) << (bits - 1))) v -= int64_t(1) << bits;
        out.push_back(v);
    }
    return out;
}

// The clipboard wave is frames [cf, ct) and the selection frames [sf, st) of the source pane.
struct EditSetup {
    // Held by reference, so the program must outlive the setup; the tests declare it first.
    EditProgram& program;
    // Null when the wave could not be opened, which callers check before they use anything else
    // here.
    CWavorDoc* doc = nullptr;
    QString path;
    // The data bytes as written, before the program opened the file; the reference edits start
    // from these.
    QByteArray original;
    // Bytes per frame, the factor between the frame numbers of the tests and the byte positions of
    // the panes. It stays 0 when the open failed.
    uint32_t block = 0;
};

// Writes a wave, opens it, copies one range and then selects another, so that a test can run its
// command at once. Ranges are given in frames and turned into bytes here.
EditSetup Prepare(EditProgram& program, const WaveKind& kind, uint32_t cf, uint32_t ct, uint32_t sf,
                  uint32_t st)
{
    EditSetup s{program, nullptr, {}, {}, 0};
    s.path = WriteKindWave(QStringLiteral("take.wav"), kind);
    // Read before the program opens the file, so the baseline owes nothing to the code under test.
    s.original = DataBytes(s.path);
    s.doc = program.Open(s.path);
    if (!s.doc) return s;
    s.block = uint32_t(s.doc->GetView()->SourcePane().Format().GetBlockAlign());
    // Select takes byte positions: frames 100 to 120 of a wave with 4-byte frames become bytes 400
    // to 480.
    EditProgram::Select(*s.doc, cf * s.block, ct * s.block);
    // Copy takes the current selection, so it has to run between the two Select calls; after the
    // second one the clipboard would hold [sf, st) instead.
    program.Run(DocCmd::kCopy);
    EditProgram::Select(*s.doc, sf * s.block, st * s.block);
    return s;
}

}  // namespace

// Runs seven commands on each of the four formats, with a new program and a new file for every
// pair, so no edit builds on an earlier one. Expected data is spliced from plain byte arrays,
// independent of the engine.
TEST(EditCommands, EditsMatchTheReferenceOnEveryFormat)
{
    struct Case {
        const char* name;
        unsigned id;
        uint32_t sf, st;  // selection, frames (clipboard: frames 100..120)
        // The expected data from the original's and the clipboard's bytes and the block size.
        std::function<QByteArray(const QByteArray& o, const QByteArray& c, uint32_t b)> expect;
    };
    const Case cases[] = {
        {"cut", DocCmd::kCut, 10, 50,
         [](const QByteArray& o, const QByteArray&, uint32_t b) {
             // Keeps frames 0 to 10 and everything from frame 50, so the data shrinks by 40
             // frames.
             return o.left(int(10 * b)) + o.mid(int(50 * b));
         }},
        {"paste over a longer selection", DocCmd::kPasteOver, 10, 50,
         [](const QByteArray& o, const QByteArray& c, uint32_t b) {
             QByteArray r = o;
             // The clipboard's 20 frames cover only frames 10 to 30 of the selection; frames 30 to
             // 50 keep their audio and the length stays the same.
             r.replace(int(10 * b), c.size(), c);
             return r;
         }},
        {"paste over a shorter selection", DocCmd::kPasteOver, 10, 15,
         [](const QByteArray& o, const QByteArray& c, uint32_t b) {
             QByteArray r = o;
             // The selection limits the paste here: only the first 5 of the clipboard's 20 frames
             // are written, and frame 15 onwards is untouched.
             r.replace(int(10 * b), int(5 * b), c.left(int(5 * b)));
             return r;
         }},
        {"paste insert", DocCmd::kPasteInsert, 10, 50,
         [](const QByteArray& o, const QByteArray& c, uint32_t b) {
             // Only the selection's start counts for an insert. Nothing is removed, although 40
             // frames are selected.
             return o.left(int(10 * b)) + c + o.mid(int(10 * b));
         }},
        {"append to end", DocCmd::kAppendToEnd, 10, 50,
         [](const QByteArray& o, const QByteArray& c, uint32_t) { return o + c; }},
        {"insert at start", DocCmd::kInsertAtStart, 10, 50,
         [](const QByteArray& o, const QByteArray& c, uint32_t) { return c + o; }},
        {"mute", DocCmd::kMute, 10, 50,
         [](const QByteArray& o, const QByteArray&, uint32_t b) {
             // Mute writes zero samples over the range and keeps the length, unlike Cut on the
             // same selection.
             QByteArray r = o;
             r.replace(int(10 * b), int(40 * b), QByteArray(int(40 * b), '\0'));
             return r;
         }},
    };
    for (const WaveKind& kind : kWaveKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
            EditProgram program;
            EditSetup s = Prepare(program, kind, 100, 120, c.sf, c.st);
            ASSERT_NE(s.doc, nullptr);
            // Read before the command runs, because Cut puts audio of its own on the clipboard.
            const QByteArray clip = DataBytes(ClipboardWaveFile());
            // Ties the clipboard wave to frames 100 to 120 of the original, so a faulty Copy stops
            // the test here and is not mistaken for a faulty paste.
            ASSERT_TRUE(clip == s.original.mid(int(100 * s.block), int(20 * s.block)));
            // Queues a Yes in advance for a question the command may ask.
            TestMessages().Answer({Msg::IdYes});
            program.Run(c.id);
            EXPECT_TRUE(DataBytes(s.path) == c.expect(s.original, clip, s.block));
            // The pane must follow the file: after Cut, for instance, a pane still showing the old
            // length would address bytes past the end.
            EXPECT_EQ(s.doc->GetView()->SourcePane().GetLength(),
                      uint32_t(DataBytes(s.path).size()));
        }
    }
}

// Recomputes the mix sample by sample with integers and compares the whole file, so samples
// outside the mixed range are shown to be unchanged too.
TEST(EditCommands, PasteMixSumsWithTheDialogsGainsAndClips)
{
    for (const WaveKind& kind : kWaveKinds) {
        SCOPED_TRACE(kind.name);
        EditProgram program;
        EditSetup s = Prepare(program, kind, 100, 120, 10, 50);
        ASSERT_NE(s.doc, nullptr);
        EditDialogServices hooks;
        // Stands in for the dialog. The values are percentages, and returning true accepts them;
        // 150 is above unity so that loud samples reach the clipping limits.
        hooks.pasteMix = [](int& clip, int& file) {
            clip = 150, file = 90;
            return true;
        };
        SetEditDialogServices(hooks);
        program.Run(DocCmd::kPasteMix);

        const auto before = Samples(s.original, kind.bits);
        const auto after = Samples(DataBytes(s.path), kind.bits);
        // A mix never changes the length. The equal sizes also keep the indexing of `after` below
        // in range.
        ASSERT_EQ(after.size(), before.size());
        const int64_t scale = kind.bits == 24 ? 1 : 256;  // the engine mixes 24-bit samples
        const size_t perFrame = size_t(kind.channels);
        // The limits of a signed 24-bit sample, in which the sum is formed for both depths.
        const int64_t top = 8388607, bottom = -8388608;
        for (size_t i = 0; i < before.size(); ++i) {
            const size_t frame = i / perFrame;
            int64_t expect = before[i];
            // The clipboard holds 20 frames, so the mix ends at frame 30 although the selection
            // runs to 50.
            if (frame >= 10 && frame < 30) {
                // Frame 10 is paired with clipboard frame 100, frame 11 with 101 and so on; i %
                // perFrame keeps left with left and right with right.
                const int64_t clip = before[(100 + frame - 10) * perFrame + i % perFrame];
                // Multiplying before the one division keeps the precision. For 16-bit samples 1000
                // in the file and 2000 on the clipboard: (1000 * 256 * 90 + 2000 * 256 * 150) /
                // 100 = 998400, which is 3900 after scaling back.
                const int64_t sum = (before[i] * scale * 90 + clip * scale * 150) / 100;
                // Clamping comes before scaling back: 8388607 / 256 truncates to 32767 and
                // -8388608 / 256 is -32768, exactly the 16-bit limits.
                expect = std::clamp(sum, bottom, top) / scale;
            }
            ASSERT_EQ(after[i], expect) << "sample " << i;
        }
    }
}

TEST(EditCommands, ACutThatCannotReplaceTheFileChangesNothing)
{
    EditProgram program;
    EditSetup s = Prepare(program, kWaveKinds[1], 100, 120, 10, 50);
    ASSERT_NE(s.doc, nullptr);
    CWaveDisp& pane = s.doc->GetView()->SourcePane();
    // One marker lies inside the range to be cut and one behind it, so a cut that touched the
    // markers before failing would show in the comparison.
    pane.Markers().AddMarker(20 * s.block);
    pane.Markers().AddMarker(80 * s.block);
    pane.Markers().SaveMarkers();
    const auto markers = Markers(pane);
    const uint32_t selStart = pane.GetSelStart(), selEnd = pane.GetSelEnd();
    // Counted after Prepare has made its copy, so a higher count later can only come from the cut.
    const int temps = program.TempWaveCount();
    // A copy of the name, needed because ClipboardWaveFile() hands out the program's own string,
    // which a copy or cut can change.
    const QString clipboard = ClipboardWaveFile();
    const QByteArray clipboardData = DataBytes(clipboard);

    CWaveBuffer reader(4096, 4096);  // another reader holds the file
    // The reader must stay open across the command and is closed straight after it, before the
    // file is read again for the checks.
    ASSERT_EQ(reader.OpenForRead(s.path, true), 0);
    TestMessages().Clear();
    program.Run(DocCmd::kCut);
    reader.Close();

    EXPECT_FALSE(TestMessages().Shown().empty()) << "the user is told";
    EXPECT_TRUE(DataBytes(s.path) == s.original);
    EXPECT_EQ(s.doc->Undo().GetCount(), 0) << "no step for a cut that did not happen";
    EXPECT_EQ(program.TempWaveCount(), temps) << "its copy went with it";
    EXPECT_EQ(Markers(pane), markers);
    EXPECT_EQ(pane.GetSelStart(), selStart);
    EXPECT_EQ(pane.GetSelEnd(), selEnd);
    EXPECT_EQ(EditCommandsS(ClipboardWaveFile()), EditCommandsS(clipboard))
        << "the clipboard keeps what it held";
    EXPECT_TRUE(ClipboardHoldsOurWave());
    // The same name is not enough; the wave behind it must still hold the same audio.
    EXPECT_TRUE(DataBytes(clipboard) == clipboardData);
}

// Cut puts the audio it removes on the clipboard, in both document modes: the Paste commands
// are enabled after it and Paste Insert puts the audio back elsewhere.
TEST(EditCommands, CutThenPasteMovesTheAudio)
{
    for (const bool singleFile : {false, true}) {
        SCOPED_TRACE(singleFile ? "single-file mode" : "two-pane mode");
        EditProgram program;
        // The mode is set before the wave is opened, so the document works in it from the start.
        program.shell.singleFile = singleFile;
        const QString path = WriteKindWave(QStringLiteral("take.wav"), kWaveKinds[2]);
        const QByteArray o = DataBytes(path);
        CWavorDoc* doc = program.Open(path);
        ASSERT_NE(doc, nullptr);
        const int b = doc->GetView()->SourcePane().Format().GetBlockAlign();
        EditProgram::Select(*doc, uint32_t(10 * b), uint32_t(50 * b));
        // The clipboard starts without a wave of this program, so finding one after Cut shows that
        // Cut put it there.
        ASSERT_FALSE(ClipboardHoldsOurWave());
        TestMessages().Clear();
        // TriggerCommand succeeds only for an enabled command, so this checks the command's state
        // as well as its effect.
        EXPECT_TRUE(program.frame->TriggerCommand(DocCmd::kCut));
        ASSERT_TRUE(ClipboardHoldsOurWave()) << "the cut audio is on the clipboard";
        EXPECT_TRUE(DataBytes(ClipboardWaveFile()) == o.mid(10 * b, 40 * b));

        // An empty selection at frame 100 marks only a place to insert; nothing is selected to be
        // replaced.
        EditProgram::Select(*doc, uint32_t(100 * b), uint32_t(100 * b));
        EXPECT_TRUE(program.frame->TriggerCommand(DocCmd::kPasteInsert))
            << "Paste Insert is enabled";
        EXPECT_TRUE(TestMessages().Shown().empty());
        if (singleFile) program.Run(DocCmd::kSaveSource);  // Save Source renders the edits
        QByteArray expect = o.left(10 * b) + o.mid(50 * b);
        // Frame 100 is counted in the shortened audio, where 40 frames before it are gone; it is
        // frame 140 of the original.
        expect.insert(100 * b, o.mid(10 * b, 40 * b));
        EXPECT_TRUE(DataBytes(path) == expect);
    }
}

// With nothing selected (the whole file), Paste Insert and Paste Mix work where a click placed
// the cursor, not at the file's start.
TEST(EditCommands, PastesWithNothingSelectedGoWhereTheCursorWasPlaced)
{
    for (const bool mix : {false, true}) {
        SCOPED_TRACE(mix ? "Paste Mix" : "Paste Insert");
        EditProgram program;
        EditDialogServices hooks;
        hooks.pasteMix = [](int& clip, int& file) {
            // With the clipboard at 100 percent and the file at 0, the mix reduces to an
            // overwrite, so plain bytes can serve as the expected result.
            clip = 100, file = 0;
            return true;
        };
        SetEditDialogServices(hooks);
        const QString path = WriteKindWave(QStringLiteral("take.wav"), kWaveKinds[1]);
        const QByteArray o = DataBytes(path);
        CWavorDoc* doc = program.Open(path);
        ASSERT_NE(doc, nullptr);
        CWaveDisp& pane = doc->GetView()->SourcePane();
        const int b = pane.Format().GetBlockAlign();
        EditProgram::Select(*doc, uint32_t(10 * b), uint32_t(50 * b));
        program.Run(DocCmd::kCopy);
        EditProgram::Select(*doc, 0, pane.GetLength());  // nothing selected
        pane.Cursor().ClickAt(pane.PositionToX(uint32_t(2000 * b)));
        // A click lands on a pixel, whose position need not be frame 2000 or even a frame
        // boundary. Integer division rounds it down: with 4-byte frames, 8003 / 4 * 4 = 8000.
        const int at = int(pane.Cursor().GetClickPosition()) / b * b;
        // Makes sure the click moved well away from the start, or a paste at position 0 could pass
        // unnoticed.
        ASSERT_GT(at, 100 * b);
        program.Run(mix ? DocCmd::kPasteMix : DocCmd::kPasteInsert);
        QByteArray expect = o;
        // Mix replaces 40 frames and keeps the length; insert adds 40 frames and shifts the rest.
        if (mix)
            expect.replace(at, 40 * b, o.mid(10 * b, 40 * b));
        else
            expect.insert(at, o.mid(10 * b, 40 * b));
        EXPECT_TRUE(DataBytes(path) == expect);
    }
}

// A read-only recording opens (to be played, filtered into another file or saved elsewhere);
// each edit that would change it is refused with a message that says the file is read-only.
TEST(EditCommands, AReadOnlyRecordingOpensAndIsNeverChanged)
{
    EditProgram program;
    const QString path = WriteKindWave(QStringLiteral("take.wav"), kWaveKinds[1]);
    // Owner, group and others may only read. This has to happen before the open, so the document
    // meets the file in that state.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    // The whole file, headers included, so that a change outside the audio data is noticed as
    // well.
    const QByteArray before = ReadFileBytes(path);
    TestMessages().Clear();
    CWavorDoc* doc = program.OpenSelecting(path, 40, 400);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(TestMessages().Shown().empty()) << "it opens without a word";
    program.Run(DocCmd::kCopy);  // Copy only reads it
    EXPECT_TRUE(ClipboardHoldsOurWave());
    for (unsigned id : {DocCmd::kCut, DocCmd::kPasteOver, DocCmd::kMute, DocCmd::kInterpolate}) {
        SCOPED_TRACE(id);
        TestMessages().Clear();
        // With a Yes waiting, an edit that stops does not stop because a question was declined.
        TestMessages().Answer({Msg::IdYes});
        program.Run(id);
        ASSERT_EQ(TestMessages().Texts().size(), 1u);
        EXPECT_TRUE(TestMessages().Texts()[0].contains("is read-only"))
            << EditCommandsS(TestMessages().Texts()[0]);
        // The message must also name the file concerned.
        EXPECT_TRUE(TestMessages().Texts()[0].contains(path));
    }
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(doc->Undo().GetCount(), 0);
}

TEST(EditCommands, CutLeavesOneFrameSelectedAndMovesTheMarkers)
{
    EditProgram program;
    EditSetup s = Prepare(program, kWaveKinds[2], 100, 120, 10, 50);  // 6-byte frames
    ASSERT_NE(s.doc, nullptr);
    CWaveDisp& pane = s.doc->GetView()->SourcePane();
    for (uint32_t frame : {5u, 20u, 60u}) pane.Markers().AddMarker(frame * s.block);
    pane.Markers().SaveMarkers();
    program.Run(DocCmd::kCut);
    // The selection shrinks to the single frame at the place of the cut, 6 bytes here, and is not
    // left empty.
    EXPECT_EQ(pane.GetSelStart(), 10 * s.block);
    EXPECT_EQ(pane.GetSelEnd(), 11 * s.block);
    std::vector<uint32_t> positions;
    for (int i = 0; i < pane.Markers().GetMarkerCount(); ++i)
        positions.push_back(pane.Markers().GetMarkerPosition(i));
    // Frames 10 to 50 are gone: the marker at 5 stays, the one at 20 lay inside the cut and has no
    // entry left, and the one at 60 moves to 60 - 40 = 20.
    EXPECT_EQ(positions, (std::vector<uint32_t>{5 * s.block, 20 * s.block}));
}

TEST(EditCommands, CopyWritesTheNewClipboardWaveBeforeDroppingTheOld)
{
    EditProgram program;
    EditSetup s = Prepare(program, kWaveKinds[0], 100, 120, 10, 50);
    ASSERT_NE(s.doc, nullptr);
    // Kept by value, since the next Copy changes the string that ClipboardWaveFile() refers to.
    const QString first = ClipboardWaveFile();
    ASSERT_TRUE(QFileInfo(first).isFile());

    program.Run(DocCmd::kCopy);  // a second copy: frames 10..50
    const QString second = ClipboardWaveFile();
    EXPECT_NE(EditCommandsS(second), EditCommandsS(first));
    EXPECT_FALSE(QFileInfo(first).exists()) << "the first clipboard wave went";
    EXPECT_TRUE(DataBytes(second) == s.original.mid(int(10 * s.block), int(40 * s.block)));

    // A copy that cannot be written keeps the clipboard as it was.
    WriteFileBytes(TestPath("plain"), "x");
    // "plain" is an ordinary file, so no folder can exist below it and the copy has nowhere to
    // write. The program's destructor puts the earlier setting back.
    settings::kTempPath.Write(TestPath("plain/temp"));
    EditProgram::Select(*s.doc, 0, 8);
    TestMessages().Clear();
    program.Run(DocCmd::kCopy);
    EXPECT_EQ(EditCommandsS(ClipboardWaveFile()), EditCommandsS(second));
    EXPECT_TRUE(QFileInfo(second).isFile());
    EXPECT_TRUE(ClipboardHoldsOurWave());
}

TEST(EditCommands, OnlyOurOwnClipboardWaveIsPasted)
{
    struct Case {
        const char* name;
        // A factory and not a finished object: the clipboard takes ownership of the data it is
        // given, and one payload needs the clipboard file's name, which exists only after Prepare.
        std::function<QMimeData*()> data;
    };
    // Builds data under this program's own type, so only the payload, a process id and a path on
    // separate lines, is left to decide whether it is accepted.
    const auto ours = [](const QByteArray& payload) {
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(kClipboardWaveMime), payload);
        return data;
    };
    const Case cases[] = {
        {"another program's wave",
         [] {
             auto* data = new QMimeData;
             data->setData(QStringLiteral("audio/wav"), QByteArray("RIFF...."));
             return data;
         }},
        {"text",
         [] {
             auto* d = new QMimeData;
             d->setText(QStringLiteral("/etc/passwd"));
             return d;
         }},
        {"another instance's announcement",
         [&] { return ours("1\n" + ClipboardWaveFile().toUtf8()); }},
        {"an announcement of another file",
         [&] {
             // The process id is right and the path is not; the case before it has the right path
             // under process id 1. Both parts must match.
             return ours(QByteArray::number(QCoreApplication::applicationPid()) + "\n/etc/passwd");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditProgram program;
        EditSetup s = Prepare(program, kWaveKinds[1], 100, 120, 10, 50);
        ASSERT_NE(s.doc, nullptr);
        // Shows that the wave was accepted a moment ago, so the refusal below is due to the
        // replaced clipboard contents.
        ASSERT_TRUE(ClipboardHoldsOurWave());
        QGuiApplication::clipboard()->setMimeData(c.data());
        EXPECT_FALSE(ClipboardHoldsOurWave());
        for (unsigned id : {DocCmd::kPasteOver, DocCmd::kPasteInsert, DocCmd::kAppendToEnd,
                            DocCmd::kInsertAtStart}) {
            EXPECT_FALSE(program.frame->TriggerCommand(id)) << id << " is disabled";
            // Routes the id as well after the trigger was refused; the file and the undo list must
            // stay unchanged either way.
            program.Run(id);
        }
        EXPECT_TRUE(DataBytes(s.path) == s.original);
        EXPECT_EQ(s.doc->Undo().GetCount(), 0);
    }
}

TEST(EditCommands, InsertSilencePlacesTheStepOnTheBytesWritten)
{
    struct Case {
        const char* name;
        // What the dialog hands back: 0 is the start, 1 the end, 2 the selection's start. The last
        // case shows that an unknown value falls back to the start.
        int mode;
        uint32_t at;  // frames; UINT32_MAX: the end
    };
    const Case cases[] = {{"at the start", 0, 0},
                          {"at the end", 1, UINT32_MAX},
                          {"at the selection", 2, 10},
                          {"unknown mode", 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditProgram program;
        EditSetup s = Prepare(program, kWaveKinds[2], 100, 120, 10, 50);
        ASSERT_NE(s.doc, nullptr);
        EditDialogServices hooks;
        hooks.insertSilence = [&](double& seconds, int& mode) {
            // The length is remembered in the profile between programs, so the order of the cases
            // matters: the first sees 3.0 and each later one sees what its predecessor entered.
            EXPECT_EQ(seconds, &c == &cases[0] ? 3.0 : 0.00125) << "the default, then the last";
            seconds = 0.00125;  // 10 frames at 8000 Hz
            mode = c.mode;
            return true;
        };
        SetEditDialogServices(hooks);
        program.Run(DocCmd::kSilence);
        // The end is known only once the wave exists, so the table holds UINT32_MAX as a marker
        // for it.
        const uint32_t at = c.at == UINT32_MAX ? uint32_t(s.original.size()) : c.at * s.block;
        const QByteArray expect = s.original.left(int(at)) + QByteArray(int(10 * s.block), '\0') +
                                  s.original.mid(int(at));
        EXPECT_TRUE(DataBytes(s.path) == expect);
        ASSERT_EQ(s.doc->Undo().GetCount(), 1);
        EXPECT_EQ(s.doc->Undo().Step(0)->start, at);
        // The step covers the inserted bytes, not the user's selection. At the selection, with
        // 6-byte frames, it runs from 60 to 120, though frames 10 to 50 were selected.
        EXPECT_EQ(s.doc->Undo().Step(0)->end, at + 10 * s.block);
        EXPECT_EQ(EditCommandsS(GetProfileString("Wavor", "SilenceLength", "")), "0.00125");
    }
}

TEST(EditCommands, ReverseWritesTheDestinationAndNeverTheSource)
{
    EditProgram program;
    EditSetup s = Prepare(program, kWaveKinds[1], 100, 120, 10, 50);
    ASSERT_NE(s.doc, nullptr);
    program.Run(DocCmd::kReverseFile);
    const QString dest = s.doc->GetDestFileName();
    ASSERT_FALSE(dest.isEmpty());
    EXPECT_TRUE(s.doc->IsDestTemp());
    EXPECT_TRUE(DataBytes(s.path) == s.original);
    // The reversed range sits at the same offset in the destination as in the source, from frame
    // 10 on.
    const QByteArray reversed = DataBytes(dest).mid(int(10 * s.block), int(40 * s.block));
    // Frame 0 of the range must equal source frame 49 and frame 39 must equal source frame 10.
    // Whole frames are compared, so left and right must not be swapped.
    for (uint32_t f = 0; f < 40; ++f)
        ASSERT_TRUE(reversed.mid(int(f * s.block), int(s.block)) ==
                    s.original.mid(int((49 - f) * s.block), int(s.block)))
            << "frame " << f;

    s.doc->GetView()->ShowSpectrogram(true);
    EXPECT_FALSE(program.frame->TriggerCommand(DocCmd::kReverseFile))
        << "disabled in spectrogram mode";
}

TEST(EditCommands, CommandsWithoutTheirWindowSayTheyAreNotAvailable)
{
    // No dialog hooks are installed in this test, and Prepare has filled the clipboard and set a
    // selection, so the missing window is what holds these commands back.
    for (unsigned id :
         {DocCmd::kPasteMix, DocCmd::kSilence, DocCmd::kNormalizeScaled, DocCmd::kFadeIn,
          DocCmd::kFadeOut, DocCmd::kGainChange, DocCmd::kPasteCrossfade}) {
        SCOPED_TRACE(id);
        EditProgram program;
        EditSetup s = Prepare(program, kWaveKinds[0], 100, 120, 10, 50);
        ASSERT_NE(s.doc, nullptr);
        TestMessages().Clear();
        program.Run(id);
        ASSERT_EQ(TestMessages().Shown().size(), 1u);
        EXPECT_TRUE(TestMessages().Texts().front().contains("not available yet"));
        EXPECT_TRUE(DataBytes(s.path) == s.original);
    }
}

TEST(SaveCommands, SaveSourceAsRefusesItsOwnFiles)
{
    struct Case {
        const char* name;
        // The table is built before the destination file is written, so its path is filled in
        // later through the placeholder.
        QString target;  // "<dest>": the destination's path
        int entry;
        const char* message;  // the start of the one message shown
    };
    const Case cases[] = {
        {"onto the source", QStringLiteral("take.wav"), 1, "ERROR: The file name you chose"},
        {"onto the destination", QStringLiteral("<dest>"), 1, "Cannot make the destination"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditProgram program;
        EditSetup s = Prepare(program, kWaveKinds[1], 100, 120, 10, 50);
        ASSERT_NE(s.doc, nullptr);
        const QString dest = WriteKindWave(QStringLiteral("dest.wav"), kWaveKinds[1]);
        s.doc->SetDestination(dest, false);
        // Turns the placeholder into the real destination; other names are taken relative to the
        // test folder, where "take.wav" is the open source.
        const QString target = c.target == "<dest>" ? dest : TestPath(c.target);
        EditDialogServices hooks;
        hooks.saveWave = [&](EditDialogServices::SaveChoice& choice) {
            choice.path = target;
            choice.entry = c.entry;
            return true;
        };
        SetEditDialogServices(hooks);
        TestMessages().Clear();
        EXPECT_FALSE(s.doc->SaveSourceAs(true));
        ASSERT_EQ(TestMessages().Shown().size(), 1u);
        EXPECT_TRUE(TestMessages().Texts().front().startsWith(QString::fromLatin1(c.message)))
            << EditCommandsS(TestMessages().Texts().front());
        EXPECT_TRUE(DataBytes(s.path) == s.original);
    }
}

TEST(SaveCommands, SaveSourceAsCopiesOrConvertsAndKeepsTheTargetOnFailure)
{
    EditProgram program;
    EditSetup s = Prepare(program, kWaveKinds[1], 100, 120, 10, 50);  // 16-bit stereo
    ASSERT_NE(s.doc, nullptr);
    const QString target = TestPath("copy.wav");
    // The hook captures this by reference, so assigning a new depth below changes what the next
    // save is asked for.
    int bits = 16;
    EditDialogServices hooks;
    hooks.saveWave = [&](EditDialogServices::SaveChoice& choice) {
        choice.path = target;
        choice.bits = bits;
        return true;
    };
    SetEditDialogServices(hooks);

    EXPECT_TRUE(s.doc->SaveSourceAs(false));
    EXPECT_TRUE(DataBytes(target) == s.original) << "the same format is a copy";

    bits = 24;
    EXPECT_TRUE(s.doc->SaveSourceAs(false));
    const QByteArray converted = DataBytes(target);
    // Each 2-byte sample becomes 3 bytes: 4000 stereo frames are 16000 bytes before and 24000
    // after.
    ASSERT_EQ(converted.size(), s.original.size() / 2 * 3);
    // Samples are little-endian, so the added low byte comes first: the bytes 34 12 become 00 34
    // 12, the same level at 24 bits.
    for (int i = 0; i < 50; ++i)  // 16-bit samples become 24-bit ones with a zero low byte
        ASSERT_TRUE(converted.mid(i * 3, 3) == QByteArray(1, '\0') + s.original.mid(i * 2, 2))
            << "sample " << i;

    // A conversion that cannot be written leaves the earlier target as it was.
    const QByteArray before = ReadFileBytes(target);
    bits = 12;  // a depth the converter refuses
    SetEditDialogServices(hooks);
    TestMessages().Clear();
    EXPECT_FALSE(s.doc->SaveSourceAs(true));
    EXPECT_FALSE(TestMessages().Shown().empty()) << "the user is told";
    // Compares the complete file with the 24-bit result of the previous save, so even a rewritten
    // header would count as a change.
    EXPECT_EQ(ReadFileBytes(target), before);
    EXPECT_EQ(program.app.Documents().size(), 1u) << "nothing was opened";
}

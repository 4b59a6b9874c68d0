// tests/document/UndoTest.cpp — undo history: every edit of source/destination mode, undone, gives
// back the exact bytes and markers; older steps undo the newer ones first; a failed undo keeps its
// step and its copy; the depth limit, the menu texts and the undo popup.
#include "EditFixture.h"

#include "document/DocumentCommandIds.h"
#include "document/Undo.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveUtils.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/WaveFixtures.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace {

std::string UndoS(const QString& text)
{
    return text.toStdString();
}

// An edit run on a document whose source pane holds the selection [4 frames, 40 frames) and
// whose clipboard holds frames [100, 120).
struct EditCase {
    const char* name;
    int code;
    std::function<void(EditProgram&, CWavorDoc&)> run;
};

const EditCase kEditCases[] = {
    {"cut", CUndo::kCut, [](EditProgram& p, CWavorDoc&) { p.Run(DocCmd::kCut); }},
    {"paste over", CUndo::kPasteOver,
     [](EditProgram& p, CWavorDoc&) { p.Run(DocCmd::kPasteOver); }},
    {"paste insert", CUndo::kPasteInsert,
     [](EditProgram& p, CWavorDoc&) { p.Run(DocCmd::kPasteInsert); }},
    {"append to end", CUndo::kPasteInsert,
     [](EditProgram& p, CWavorDoc&) { p.Run(DocCmd::kAppendToEnd); }},
    {"insert at start", CUndo::kPasteInsert,
     [](EditProgram& p, CWavorDoc&) { p.Run(DocCmd::kInsertAtStart); }},
    {"mute", CUndo::kMute,
     [](EditProgram& p, CWavorDoc&) {
         TestMessages().Answer({Msg::IdYes});
         p.Run(DocCmd::kMute);
     }},
    {"paste mix", CUndo::kMix,
     [](EditProgram& p, CWavorDoc&) {
         EditDialogServices hooks;
         hooks.pasteMix = [](int& clip, int& file) {
             clip = 70, file = 50;
             return true;
         };
         SetEditDialogServices(hooks);
         p.Run(DocCmd::kPasteMix);
     }},
    {"insert silence", CUndo::kPasteInsert,
     [](EditProgram& p, CWavorDoc&) {
         EditDialogServices hooks;
         hooks.insertSilence = [](double& s, int& mode) {
             s = 0.01, mode = 2;
             return true;
         };
         SetEditDialogServices(hooks);
         p.Run(DocCmd::kSilence);
     }},
    {"bleep", CUndo::kPasteOver, [](EditProgram& p, CWavorDoc&) { p.Run(DocCmd::kBleep); }},
    {"gain normalize", CUndo::kGainChange,
     [](EditProgram& p, CWavorDoc&) {
         TestMessages().Answer({Msg::IdYes});
         p.Run(DocCmd::kGainNormalize);
     }},
};

// Copies frames [first, last) of the document's source pane to the clipboard, then selects
// [selFirst, selLast) frames.
void CopyThenSelect(EditProgram& p, CWavorDoc& doc, uint32_t block, uint32_t first, uint32_t last,
                    uint32_t selFirst, uint32_t selLast)
{
    EditProgram::Select(doc, first * block, last * block);
    p.Run(DocCmd::kCopy);
    EditProgram::Select(doc, selFirst * block, selLast * block);
}

// Runs the edit on the wave at `path` (markers at frames 10, 30 and 200, the clipboard holding
// frames [100, 120), the selection frames [4, 40)) and undoes it: the file is the original again
// byte for byte, header and chunks included, and so are the markers.
void ExpectEditUndone(const QString& path, const EditCase& c)
{
    QFile::remove(CWaveUtils::PeakFileNameOf(path));  // no markers of an earlier run
    EditProgram program;
    const QByteArray original = ReadFileBytes(path);
    const QByteArray originalData = DataBytes(path);
    CWavorDoc* doc = program.Open(path);
    ASSERT_NE(doc, nullptr);
    CWaveDisp& pane = doc->GetView()->SourcePane();
    const uint32_t block = uint32_t(pane.Format().GetBlockAlign());
    for (uint32_t frame : {10u, 30u, 200u}) pane.Markers().AddMarker(frame * block);
    pane.Markers().SetMarkerLabel(1, QStringLiteral("inside"));
    pane.Markers().SaveMarkers();
    const auto markers = Markers(pane);
    CopyThenSelect(program, *doc, block, 100, 120, 4, 40);
    TestMessages().Clear();

    c.run(program, *doc);
    ASSERT_EQ(doc->Undo().GetCount(), 1) << "the edit recorded one step";
    EXPECT_EQ(doc->Undo().Step(0)->code, c.code);
    EXPECT_NE(DataBytes(path), originalData) << "the edit changed the file";
    // The fact count and the cue points follow the audio; the rest stays as it was.
    QByteArray edited = ReadFileBytes(path);
    if (FactCount(original) >= 0) SetFactCount(edited, uint32_t(FactCount(original)));
    SetCueFrames(edited, CueFrames(original), true);
    EXPECT_EQ(BytesAroundData(edited), BytesAroundData(original))
        << "the header and the other chunks stay as they were";

    TestMessages().Clear();
    EXPECT_TRUE(program.Run(DocCmd::kUndoLastEdit));  // Undo Last Edit
    EXPECT_EQ(doc->Undo().GetCount(), 0);
    EXPECT_TRUE(ReadFileBytes(path) == original) << "bytes restored";
    EXPECT_EQ(Markers(pane), markers);
    EXPECT_EQ(pane.GetLength(), uint32_t(originalData.size()));
    EXPECT_EQ(program.TempWaveCount(), 1) << "only the clipboard wave is left";
    EXPECT_TRUE(TestMessages().Shown().empty()) << "the undo asked nothing";
}

}  // namespace

TEST(Undo, EveryEditUndoneGivesBackTheBytesAndMarkers)
{
    for (const WaveKind& kind : kWaveKinds) {
        for (const EditCase& c : kEditCases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
            ExpectEditUndone(WriteKindWave(QStringLiteral("take.wav"), kind), c);
        }
    }
}

// The same on waves as sox and ffmpeg write them: extensible headers for 24 and 32-bit samples
// (and 16-bit ones at 96 kHz), "fact" and "LIST" chunks before the data, and every other one
// with chunks after the data too (the engine's tests take every form with both).
TEST(Undo, EveryEditOfAToolsWaveUndoneGivesBackTheFile)
{
    bool chunksAfter = false;
    for (const ToolWave& kind : kToolWaves) {
        const QString path = TestPath(QStringLiteral("tool.wav"));
        ASSERT_TRUE(WriteToolWave(path, kind, 1601)) << kind.name;
        if (chunksAfter) {
            ASSERT_TRUE(AppendChunksAfterData(path));
        }
        const QByteArray original = ReadFileBytes(path);
        for (const EditCase& c : kEditCases) {
            SCOPED_TRACE(std::string(kind.name) +
                         (chunksAfter ? ", chunks after the data, " : ", ") + c.name);
            ExpectEditUndone(path, c);
            ASSERT_TRUE(ReadFileBytes(path) == original);
        }
        chunksAfter = !chunksAfter;
    }
}

TEST(Undo, ChoosingAnOlderStepUndoesTheNewerOnesFirst)
{
    EditProgram program;
    const QString path = WriteKindWave(QStringLiteral("take.wav"), kWaveKinds[1]);
    const QByteArray original = DataBytes(path);
    CWavorDoc* doc = program.OpenSelecting(path, 0, 400);
    ASSERT_NE(doc, nullptr);
    program.Run(DocCmd::kCut);  // cut 100 frames
    const QByteArray afterFirst = DataBytes(path);
    EditProgram::Select(*doc, 40, 80);
    TestMessages().Answer({Msg::IdYes});
    program.Run(DocCmd::kMute);  // mute
    EditProgram::Select(*doc, 800, 1600);
    program.Run(DocCmd::kCut);  // cut again
    ASSERT_EQ(doc->Undo().GetCount(), 3);

    program.Run(DocCmd::kUndoStepFirst + 1);  // the mute: the last cut goes first
    EXPECT_EQ(doc->Undo().GetCount(), 1);
    EXPECT_TRUE(DataBytes(path) == afterFirst);
    program.Run(DocCmd::kUndoStepFirst);
    EXPECT_TRUE(DataBytes(path) == original);
    EXPECT_EQ(doc->Undo().GetCount(), 0);
}

TEST(Undo, AFailedUndoKeepsItsStepAndItsCopy)
{
    EditProgram program;
    const QString path = WriteKindWave(QStringLiteral("take.wav"), kWaveKinds[0]);
    const QByteArray original = DataBytes(path);
    CWavorDoc* doc = program.OpenSelecting(path, 200, 1000);
    ASSERT_NE(doc, nullptr);
    program.Run(DocCmd::kCut);
    ASSERT_EQ(doc->Undo().GetCount(), 1);
    const QByteArray afterCut = DataBytes(path);
    const QString copy = doc->Undo().Step(0)->copy;
    ASSERT_TRUE(QFileInfo(copy).isFile());

    {
        // Another reader of this process holds the file: the engine refuses to replace it.
        CWaveBuffer reader(4096, 4096);
        ASSERT_EQ(reader.OpenForRead(path, true), 0);
        TestMessages().Clear();
        program.Run(DocCmd::kUndoLastEdit);
        EXPECT_FALSE(TestMessages().Shown().empty()) << "the user is told";
        EXPECT_EQ(doc->Undo().GetCount(), 1);
        EXPECT_TRUE(QFileInfo(copy).isFile());
        EXPECT_TRUE(DataBytes(path) == afterCut);
        reader.Close();
    }
    TestMessages().Clear();
    program.Run(DocCmd::kUndoLastEdit);
    EXPECT_EQ(doc->Undo().GetCount(), 0);
    EXPECT_TRUE(DataBytes(path) == original);
    EXPECT_FALSE(QFileInfo(copy).exists());
}

TEST(Undo, InsertStepSavesNoCopyAndRemovesExactlyItsRange)
{
    EditProgram program;
    const QString path = WriteKindWave(QStringLiteral("take.wav"), kWaveKinds[2]);
    const QByteArray original = DataBytes(path);
    CWavorDoc* doc = program.OpenSelecting(path, 0, 60);
    ASSERT_NE(doc, nullptr);
    program.Run(DocCmd::kCopy);
    EditProgram::Select(*doc, 600, 600);
    const int tempsBefore = program.TempWaveCount();
    program.Run(DocCmd::kPasteInsert);
    ASSERT_EQ(doc->Undo().GetCount(), 1);
    const UNDOSTEP& step = *doc->Undo().Step(0);
    EXPECT_TRUE(step.copy.isEmpty());
    EXPECT_EQ(program.TempWaveCount(), tempsBefore);
    EXPECT_EQ(step.start, 600u);
    EXPECT_EQ(step.end, 660u);
    EXPECT_TRUE(DataBytes(path) == original.left(600) + original.left(60) + original.mid(600));
}

TEST(Undo, DepthLimitDropsTheOldestStepAndItsCopy)
{
    EditProgram program;
    WriteProfileInt("Wavor", "MaxUndoLevs", 2);
    const QString path = WriteKindWave(QStringLiteral("take.wav"), kWaveKinds[0]);
    CWavorDoc* doc = program.Open(path);
    ASSERT_NE(doc, nullptr);
    QStringList copies;
    for (uint32_t start : {0u, 100u, 200u}) {
        EditProgram::Select(*doc, start, start + 20);
        TestMessages().Answer({Msg::IdYes});
        program.Run(DocCmd::kMute);
        copies << doc->Undo().Step(0)->copy;
    }
    EXPECT_EQ(doc->Undo().GetCount(), 2);
    EXPECT_FALSE(QFileInfo(copies[0]).exists()) << "the oldest copy went with its step";
    EXPECT_TRUE(QFileInfo(copies[1]).exists());
    EXPECT_TRUE(QFileInfo(copies[2]).exists());
    DeleteProfileValue("Wavor", "MaxUndoLevs");
    program.app.CloseAllDocuments();
    DocumentTestProgram::Flush();
    EXPECT_FALSE(QFileInfo(copies[1]).exists()) << "closing the document frees every copy";
    EXPECT_FALSE(QFileInfo(copies[2]).exists());
}

TEST(Undo, AFailedCopyAsksAndNoStopsTheEdit)
{
    EditProgram program;
    const QString path = WriteKindWave(QStringLiteral("take.wav"), kWaveKinds[1]);
    const QByteArray original = DataBytes(path);
    CWavorDoc* doc = program.OpenSelecting(path, 40, 400);
    ASSERT_NE(doc, nullptr);
    // The temp folder cannot exist: it would lie inside a plain file.
    WriteFileBytes(TestPath("plain"), "x");
    settings::kTempPath.Write(TestPath("plain/temp"));

    // Mute's own question, the engine's report, then the question.
    TestMessages().Clear();
    TestMessages().Answer({Msg::IdYes, Msg::IdOk, Msg::IdNo});
    program.Run(DocCmd::kMute);
    EXPECT_TRUE(DataBytes(path) == original) << "No: nothing changes";
    EXPECT_EQ(doc->Undo().GetCount(), 0);
    ASSERT_FALSE(TestMessages().Texts().empty());
    EXPECT_EQ(UndoS(TestMessages().Texts().back()),
              "ERROR: Could not save data for Undo, Continue anyway?");

    TestMessages().Answer({Msg::IdYes, Msg::IdOk, Msg::IdYes});
    program.Run(DocCmd::kMute);
    EXPECT_TRUE(DataBytes(path) == original.left(40) + QByteArray(360, '\0') + original.mid(400))
        << "Yes: muted anyway";
    EXPECT_EQ(doc->Undo().GetCount(), 0);

    // Cut puts its audio on the clipboard first: without a place for it the cut does not
    // happen, and no question is asked.
    TestMessages().Clear();
    TestMessages().Answer({Msg::IdOk, Msg::IdOk, Msg::IdYes});
    const QByteArray muted = DataBytes(path);
    program.Run(DocCmd::kCut);
    EXPECT_TRUE(DataBytes(path) == muted);
    ASSERT_FALSE(TestMessages().Texts().empty());
    EXPECT_EQ(UndoS(TestMessages().Texts().back()), "ERROR: Copying wave file to clipboard");
    EXPECT_FALSE(ClipboardHoldsOurWave());
}

TEST(Undo, DescribeNamesPaneActionAndTimes)
{
    EditProgram program;
    const QString path = WriteWave(QStringLiteral("take.wav"), 2, 44100, 44100 * 3);
    CWavorDoc* doc = program.OpenSelecting(path, 264600, 396900);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(UndoS(doc->Undo().Describe(0, true)), "No Undo's Available");
    program.Run(DocCmd::kCut);
    EXPECT_EQ(UndoS(doc->Undo().Describe(0, true)), "Undo Source: Cut  00:01.500-00:02.250");
    EXPECT_EQ(UndoS(doc->Undo().Describe(0, false)), "Cut  00:01.500-00:02.250");
    EXPECT_EQ(UndoS(doc->Undo().Describe(1, true)), "Unknown Action ");

    // Positions count whole frames of the file's own size, and hours are shown.
    EXPECT_EQ(UndoS(CUndo::PositionText(0, 44100, 4)), "00:00.000");
    EXPECT_EQ(UndoS(CUndo::PositionText(264600, 44100, 6)), "00:01.000");
    EXPECT_EQ(UndoS(CUndo::PositionText(uint32_t(3661.25 * 8000 * 2), 8000, 2)), "1:01:01.250");
}

TEST(Undo, PopupListsEveryStepButOnlyTheNewestTwentyRun)
{
    EditProgram program;
    QMenu* edit = program.frame->menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(program.frame->CommandAction(DocCmd::kMute));
    const QString path = WriteKindWave(QStringLiteral("take.wav"), kWaveKinds[0]);
    CWavorDoc* doc = program.Open(path);
    ASSERT_NE(doc, nullptr);
    doc->Undo().SetDepth(30);
    for (int i = 0; i < 25; ++i) {
        EditProgram::Select(*doc, uint32_t(i) * 20, uint32_t(i) * 20 + 10);
        TestMessages().Answer({Msg::IdYes});
        program.Run(DocCmd::kMute);
    }
    ASSERT_EQ(doc->Undo().GetCount(), 25);
    program.frame->UpdateMenu(edit);  // asks Mute's state: the popup is rebuilt

    QMenu* popup = edit->actions().front()->menu();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(UndoS(edit->actions().front()->text()), "Undo\tCtrl+U");
    program.frame->UpdateMenu(popup);
    const QList<QAction*> items = popup->actions();
    ASSERT_EQ(items.size(), 25);
    EXPECT_EQ(UndoS(items[0]->text()), UndoS(doc->Undo().Describe(0, true)));
    EXPECT_EQ(program.frame->CommandIdOf(items[24]), 34024u);
    EXPECT_TRUE(items[19]->isEnabled());
    EXPECT_FALSE(items[20]->isEnabled()) << "ids above 34019 have no handler";

    program.frame->UpdateMenu(edit);
    EXPECT_EQ(edit->actions().size(), 2) << "the old popup was replaced, not added to";
}

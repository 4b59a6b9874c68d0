// tests/document/FileMarkersTest.cpp — the file's own markers (its cue points) and its fact count
// after the edits that change its length: an edit in place (two-pane mode) and the same edit
// rendered from the fast-edit list (single-file mode, Save Source) give the same file, byte for
// byte, with each cue point on the audio it marked; and the undo of the edit in place gives back
// every byte.
#include "EditFixture.h"

#include "document/DocumentCommandIds.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/WaveFixtures.h"

#include <gtest/gtest.h>

namespace {

// The edit, made with the selection [selFrom, selTo) frames and frames [100, 400) on the
// clipboard, and the cue frames it leaves (the file's points are at 500 and 2500 of 4000).
struct MarkerCase {
    const char* name;
    uint32_t selFrom, selTo;
    unsigned id;
    std::vector<uint32_t> cues;
    int64_t frames;
};

// clang-format off
const MarkerCase kMarkerCases[] = {
    {"cut over a point",      1000, 3000, DocCmd::kCut,         {500, 1000}, 2000},
    {"cut before both",        200,  600, DocCmd::kCut,         {200, 2100}, 3600},
    {"paste insert between",  1000, 1000, DocCmd::kPasteInsert, {500, 2800}, 4300},
    {"paste insert at a point", 500,  500, DocCmd::kPasteInsert, {800, 2800}, 4300},
    {"silence at a point",     500,  500, DocCmd::kSilence,     {980, 2980}, 4480},
};
// clang-format on

// The file after the edit in one mode; with undo, after the edit and its undo as well (two-pane
// mode only).
QByteArray EditedFile(const MarkerCase& c, const QString& input, bool singleFile, bool undo)
{
    static int run = 0;  // a file of its own: a fast-edit session stays beside its file
    const QString path = TestPath(QStringLiteral("marked%1.wav").arg(++run));
    if (!QFile::copy(input, path)) return {};
    EditProgram program;
    program.shell.singleFile = singleFile;
    CWavorDoc* doc = program.Open(path);
    if (!doc) return {};
    const uint32_t block = uint32_t(doc->GetView()->SourcePane().Format().GetBlockAlign());
    EditProgram::Select(*doc, 100 * block, 400 * block);
    program.Run(DocCmd::kCopy);
    EditProgram::Select(*doc, c.selFrom * block, c.selTo * block);
    EditDialogServices hooks;
    hooks.insertSilence = [](double& seconds, int& mode) {
        seconds = 0.01;  // 480 frames at 48 kHz
        mode = 2;        // at the selection
        return true;
    };
    SetEditDialogServices(hooks);
    program.Run(c.id);
    if (singleFile) program.Run(DocCmd::kSaveSource);
    if (undo) program.Run(DocCmd::kUndoLastEdit);
    return ReadFileBytes(path);
}

}  // namespace

TEST(FileMarkers, InPlaceAndFastEditMoveTheCuePointsAlikeAndUndoGivesTheFileBack)
{
    const QString input = TestPath(QStringLiteral("input.wav"));
    ASSERT_TRUE(WriteToolWave(input, kToolWaves[0], 4000));  // sox 24-bit mono, with fact
    ASSERT_TRUE(AppendCuePoints(input, {500, 2500}));
    const QByteArray original = ReadFileBytes(input);
    for (const MarkerCase& c : kMarkerCases) {
        SCOPED_TRACE(c.name);
        const QByteArray inPlace = EditedFile(c, input, false, false);
        EXPECT_EQ(CueFrames(inPlace), c.cues);
        EXPECT_EQ(FactCount(inPlace), c.frames);
        EXPECT_TRUE(EditedFile(c, input, true, false) == inPlace)
            << "the fast-edit render makes the same file";
        EXPECT_TRUE(EditedFile(c, input, false, true) == original) << "undo gives every byte back";
    }
}

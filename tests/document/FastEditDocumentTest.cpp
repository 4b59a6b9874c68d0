// The document in fast edit: each edit command queues an edit without touching the recording,
// Undo Last Edit drops the newest, Save Source renders, and one edit sequence gives the same
// file in both document modes.
#include "EditFixture.h"

#include "document/DocumentCommandIds.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// clang-format off
constexpr unsigned kCopyId = 57634, kCutId = 57635, kPasteOverId = 57637, kPasteInsertId = 32826,
                   kMuteId = 32805, kSaveSourceId = 32960, kUndoLastEditId = 32955;
// clang-format on

struct SequenceStep {
    unsigned id;
    uint32_t from, to;  // selection, frames
};

// clang-format off
const SequenceStep kSequence[] = {
    {kCopyId, 100, 120}, {kCutId, 10, 50}, {kPasteOverId, 60, 90}, {kPasteInsertId, 5, 5},
    {kMuteId, 200, 260}, {kCutId, 0, 3},
};
// clang-format on

// Runs the sequence on a fresh document of the wave in the given mode; the result's data.
QByteArray RunSequence(const WaveKind& kind, bool fastEdit)
{
    EditProgram program;
    program.shell.singleFile = fastEdit;
    const QString path = WriteKindWave(fastEdit ? "fast.wav" : "plain.wav", kind);
    const QByteArray original = DataBytes(path);
    CWavorDoc* doc = program.Open(path);
    if (!doc) return {};
    const uint32_t block = uint32_t(doc->GetView()->SourcePane().GetBlockAlign());
    for (const SequenceStep& step : kSequence) {
        EditProgram::Select(*doc, step.from * block, step.to * block);
        TestMessages().Clear();
        TestMessages().Answer({Msg::IdYes});
        program.Run(step.id);
    }
    if (!fastEdit) return DataBytes(path);
    EXPECT_TRUE(DataBytes(path) == original) << "fast edit never writes the recording";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_source.GetEditIndex(), 5);  // the open entry and five edits
    program.Run(kSaveSourceId);
    EXPECT_FALSE(doc->IsModified());
    return DataBytes(path);
}

}  // namespace

TEST(FastEditDocument, OneSequenceGivesTheSameFileInBothModes)
{
    for (const WaveKind& kind : kWaveKinds) {
        SCOPED_TRACE(kind.name);
        const QByteArray plain = RunSequence(kind, false);
        const QByteArray fast = RunSequence(kind, true);
        ASSERT_FALSE(plain.isEmpty());
        EXPECT_TRUE(fast == plain);
    }
}

TEST(FastEditDocument, UndoLastEditDropsTheNewestEditAndItsFiles)
{
    EditProgram program;
    program.shell.singleFile = true;
    const QString path = WriteKindWave("take.wav", kWaveKinds[1]);
    const QByteArray original = DataBytes(path);
    CWavorDoc* doc = program.OpenSelecting(path, 40, 400);
    ASSERT_NE(doc, nullptr);
    CWaveDisp& pane = doc->GetView()->SourcePane();
    const uint32_t length = pane.GetLength();
    program.Run(kMuteId);
    const int temps = program.TempWaveCount();
    program.Run(kCutId);
    EXPECT_EQ(pane.GetLength(), length - 360);
    EXPECT_EQ(program.TempWaveCount(), temps + 1);
    program.Run(kUndoLastEditId);
    EXPECT_EQ(pane.GetLength(), length);
    EXPECT_EQ(doc->m_source.GetEditIndex(), 1);
    EXPECT_EQ(program.TempWaveCount(), temps);
    program.Run(DocCmd::kUndoStepFirst);  // the popup's one entry does the same
    EXPECT_EQ(doc->m_source.GetEditIndex(), 0);
    program.Run(kUndoLastEditId);  // the recording itself is never dropped
    EXPECT_EQ(doc->m_source.GetEditIndex(), 0);
    EXPECT_TRUE(DataBytes(path) == original);
}

TEST(FastEditDocument, AFailedEditTellsAndLeavesTheDocumentAsItWas)
{
    EditProgram program;
    program.shell.singleFile = true;
    const QString path = WriteKindWave("take.wav", kWaveKinds[0]);
    CWavorDoc* doc = program.OpenSelecting(path, 100, 200);
    ASSERT_NE(doc, nullptr);
    program.Run(kCopyId);
    // The temp folder goes away: no edit can write its file.
    QDir(g_strTempPath).removeRecursively();
    ASSERT_TRUE(QFile::copy(path, g_strTempPath));  // a file where the folder was
    TestMessages().Clear();
    program.Run(kMuteId);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->m_source.GetEditIndex(), 0);
    EXPECT_FALSE(TestMessages().Texts().empty());
    QFile::remove(g_strTempPath);
    QDir().mkpath(g_strTempPath);
}

// tests/document/LengthChangeTest.cpp — every edit of the Edit menu that changes a file's length,
// followed by a whole-file edit (Reverse File with nothing selected): the pane keeps the file's new
// length, so the second edit covers the whole new file. The result is compared with what sox makes
// of the same input.
#include "EditFixture.h"

#include "document/DocumentCommandIds.h"
#include "tests/support/FormatFixtures.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kClipFrom = 1000, kClipTo = 1600;  // frames of the clipboard
constexpr uint32_t kCutFrom = 3000, kCutTo = 5500;    // frames of a cut
constexpr uint32_t kAt = 2500;                        // frames: the selection of an insert
constexpr double kSilenceSeconds = 0.5;               // 4000 frames at 8000 Hz

QString Frames(uint32_t frames)
{
    return QString::number(frames) + QLatin1Char('s');
}

// The edit as the user makes it: the selection before it, the command, Insert Silence's mode
// (-1 for the other commands), and the sox effects that make the same file of the input and of
// the clipboard wave (sox's own "clip.wav").
struct LengthCase {
    const char* name;
    uint32_t selFrom, selTo;  // frames; selTo 0: the whole file, as after opening
    unsigned id;
    int silenceMode;
    std::function<bool(const QString& in, const QString& clip, const QString& out)> sox;
};

bool SoxJoin(const QStringList& parts, const QString& out)
{
    return RunFormatTool("sox", QStringList(parts) << out);
}

bool SoxCut(const QString& in, const QString& out, uint32_t from, uint32_t to)
{
    return RunFormatTool("sox", {in, out, "trim", "0s", "=" + Frames(from), "=" + Frames(to)});
}

const LengthCase kLengthCases[] = {
    {"silence at the start", 0, 0, DocCmd::kSilence, 0,
     [](const QString& in, const QString&, const QString& out) {
         return RunFormatTool("sox", {in, out, "pad", QString::number(kSilenceSeconds), "0"});
     }},
    {"silence at the end", 0, 0, DocCmd::kSilence, 1,
     [](const QString& in, const QString&, const QString& out) {
         return RunFormatTool("sox", {in, out, "pad", "0", QString::number(kSilenceSeconds)});
     }},
    {"silence at the selection", kAt, kAt, DocCmd::kSilence, 2,
     [](const QString& in, const QString&, const QString& out) {
         return RunFormatTool(
             "sox", {in, out, "pad", QString::number(kSilenceSeconds) + "@" + Frames(kAt)});
     }},
    {"insert at start", 0, 0, DocCmd::kInsertAtStart, -1,
     [](const QString& in, const QString& clip, const QString& out) {
         return SoxJoin({clip, in}, out);
     }},
    {"append to end", 0, 0, DocCmd::kAppendToEnd, -1,
     [](const QString& in, const QString& clip, const QString& out) {
         return SoxJoin({in, clip}, out);
     }},
    {"paste insert", kAt, kAt, DocCmd::kPasteInsert, -1,
     [](const QString& in, const QString& clip, const QString& out) {
         const QString head = out + ".head.wav", tail = out + ".tail.wav";
         return RunFormatTool("sox", {in, head, "trim", "0s", Frames(kAt)}) &&
                RunFormatTool("sox", {in, tail, "trim", Frames(kAt)}) &&
                SoxJoin({head, clip, tail}, out);
     }},
    {"cut", kCutFrom, kCutTo, DocCmd::kCut, -1,
     [](const QString& in, const QString&, const QString& out) {
         return SoxCut(in, out, kCutFrom, kCutTo);
     }},
};

// Runs the case on a fresh copy of the input in one document mode and returns the reversed
// file's data: the destination in two-pane mode, the recording after Save Source in
// single-file mode. `length` is the edited file's data bytes.
QByteArray EditThenReverse(const LengthCase& c, bool singleFile, const QString& input,
                           uint32_t length)
{
    EditProgram program;
    program.shell.singleFile = singleFile;
    // A file of its own: a fast-edit session stays beside the file it edits.
    static int run = 0;
    const QString path = TestPath(QStringLiteral("take%1.wav").arg(++run));
    if (!QFile::copy(input, path)) return {};
    CWavorDoc* doc = program.Open(path);
    if (!doc) return {};
    CWaveDisp& pane = doc->GetView()->SourcePane();
    const uint32_t block = uint32_t(pane.Format().GetBlockAlign());
    EditProgram::Select(*doc, kClipFrom * block, kClipTo * block);
    program.Run(DocCmd::kCopy);
    EditProgram::Select(*doc, c.selFrom * block, c.selTo ? c.selTo * block : pane.GetLength());
    EditDialogServices hooks;
    hooks.insertSilence = [&c](double& seconds, int& mode) {
        seconds = kSilenceSeconds;
        mode = c.silenceMode;
        return true;
    };
    SetEditDialogServices(hooks);
    program.Run(c.id);
    // An edit at a selection leaves one there; nothing selected again is the whole file.
    if (c.selTo != 0) program.Run(DocCmd::kSelectAll);
    EXPECT_EQ(pane.GetLength(), length);
    EXPECT_EQ(pane.GetSelStart(), 0u);
    EXPECT_EQ(pane.GetSelEnd(), length) << "nothing selected is the whole new file";
    program.Run(DocCmd::kReverseFile);
    if (!singleFile) return DataBytes(doc->GetDestFileName());
    program.Run(DocCmd::kSaveSource);
    return DataBytes(path);
}

}  // namespace

TEST(LengthChange, AWholeFileEditAfterALengthChangeCoversTheNewFile)
{
    const QString input = TestPath(QStringLiteral("input.wav"));
    ASSERT_TRUE(RunFormatTool("sox", {"-n", "-r", "8000", "-c", "2", "-b", "16", input, "synth",
                                      "2", "sine", "300-3000", "sine", "200-900", "gain", "-3"}));
    const QString clip = TestPath(QStringLiteral("clip.wav"));
    ASSERT_TRUE(RunFormatTool(
        "sox", {input, clip, "trim", Frames(kClipFrom), Frames(kClipTo - kClipFrom)}));
    for (const LengthCase& c : kLengthCases) {
        const QString edited = TestPath(QStringLiteral("edited.wav"));
        const QString expected = TestPath(QStringLiteral("expected.wav"));
        ASSERT_TRUE(c.sox(input, clip, edited)) << c.name;
        ASSERT_TRUE(RunFormatTool("sox", {edited, expected, "reverse"})) << c.name;
        const QByteArray expect = DataBytes(expected);
        ASSERT_FALSE(expect.isEmpty()) << c.name;
        for (const bool singleFile : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (singleFile ? ", single-file" : ", two-pane"));
            const QByteArray got = EditThenReverse(c, singleFile, input, uint32_t(expect.size()));
            EXPECT_EQ(got.size(), expect.size());
            EXPECT_TRUE(got == expect);
        }
    }
}

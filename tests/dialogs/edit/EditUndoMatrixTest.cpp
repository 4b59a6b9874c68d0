// tests/dialogs/edit/EditUndoMatrixTest.cpp — every edit of the audio window, undone, gives back
// the recording byte for byte: one table over the edits x the sample formats (8 to 32 bits and
// float, mono and stereo) x ranges at the start, at the end, of one frame and of the whole file x a
// plain file and one with chunks before and after its data. The edit itself keeps every chunk but
// the data's.
#include "document/DocumentCommandIds.h"
#include "tests/dialogs/edit/EditWindowFixture.h"
#include "tests/document/EditFixture.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/WaveFixtures.h"

#include "dialogs/edit/CrossfadeDlg.h"
#include "dialogs/edit/FadeDlg.h"
#include "dialogs/edit/InsertSilenceDlg.h"
#include "dialogs/edit/PasteMixDlg.h"
#include "platform/controls/NumEdit.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <vector>

namespace {

constexpr int kFrames = 1001;                     // odd: 8-bit mono data ends in a pad byte
constexpr int kClipFirst = 200, kClipLast = 300;  // the clipboard's frames

struct MatrixEdit {
    const char* name;
    std::function<void(EditProgram&)> run;  // on a document whose selection is set
};

void Command(EditProgram& program, unsigned id, std::initializer_list<int> answers = {})
{
    TestMessages().Answer(answers);
    program.Run(id);
}

// clang-format off
const MatrixEdit kEdits[] = {
    {"cut",             [](EditProgram& p) { Command(p, DocCmd::kCut); }},
    {"paste over",      [](EditProgram& p) { Command(p, DocCmd::kPasteOver); }},
    {"paste insert",    [](EditProgram& p) { Command(p, DocCmd::kPasteInsert); }},
    {"append to end",   [](EditProgram& p) { Command(p, DocCmd::kAppendToEnd); }},
    {"insert at start", [](EditProgram& p) { Command(p, DocCmd::kInsertAtStart); }},
    {"mute",            [](EditProgram& p) { Command(p, DocCmd::kMute, {Msg::IdYes}); }},
    {"bleep",           [](EditProgram& p) { Command(p, DocCmd::kBleep); }},
    {"interpolate",     [](EditProgram& p) { Command(p, DocCmd::kInterpolate); }},
    {"gain normalize",  [](EditProgram& p) {
         Command(p, DocCmd::kGainNormalize, {Msg::IdYes, Msg::IdYes});
     }},
    {"paste mix", [](EditProgram& p) {
         WhenModal<CPasteMix>([](CPasteMix& d) {
             d.ClipboardEdit()->SetValue(-60);  // 50 %
             d.FileEdit()->SetValue(-60);
             d.accept();
         });
         Command(p, DocCmd::kPasteMix);
     }},
    {"insert silence at the selection", [](EditProgram& p) {
         WhenModal<CInsertSilence>([](CInsertSilence& d) {
             d.SecondsEdit()->setText(QStringLiteral("0.01"));
             d.PlaceButton(2)->setChecked(true);
             d.accept();
         });
         Command(p, DocCmd::kSilence);
     }},
    {"fade in", [](EditProgram& p) {
         WhenModal<CFade>([](CFade& d) {
             d.ChooseSlope(CFade::kLinear);
             d.accept();
         });
         Command(p, DocCmd::kFadeIn);
     }},
    {"paste crossfade", [](EditProgram& p) {
         Command(p, DocCmd::kPasteCrossfade);
         if (CCrossfade* window = CCrossfade::Current()) window->RunButton()->click();
         if (CCrossfade* left = CCrossfade::Current()) left->close();  // a failed run keeps it
         EditProgram::Flush();
     }},
};
// clang-format on

struct Range {
    const char* name;
    int first, last;  // frames
};
const Range kRanges[] = {{"start", 0, 100},
                         {"end", kFrames - 100, kFrames},
                         {"one frame", 500, 501},
                         {"whole file", 0, kFrames}};

const WaveLayout kLayouts[] = {WaveLayout::Plain, WaveLayout::ChunksAround};

class EditUndoMatrix : public ::testing::TestWithParam<MatrixEdit> {};

// Runs the edit on [first, last) frames of the wave at `path` (a copy of the recording's frames
// kClipFirst..kClipLast on the clipboard) and undoes it: the file is as it was, byte for byte.
void ExpectUndoneByteForByte(const MatrixEdit& edit, const QString& path, int frameBytes, int first,
                             int last)
{
    EditProgram program;
    InstalledEditDialogs installed;
    const QByteArray original = ReadFileBytes(path);
    CWavorDoc* doc = program.Open(path);
    ASSERT_NE(doc, nullptr);
    const uint32_t frame = uint32_t(frameBytes);
    EditProgram::Select(*doc, kClipFirst * frame, kClipLast * frame);
    program.Run(DocCmd::kCopy);  // the clipboard: 100 frames of the recording
    EditProgram::Select(*doc, uint32_t(first) * frame, uint32_t(last) * frame);
    TestMessages().Clear();

    edit.run(program);
    ASSERT_EQ(doc->Undo().GetCount(), 1)
        << "the edit recorded its step; messages: " << TestMessages().Texts().size();
    // The fact count and the cue points follow the audio; every other chunk stays.
    QByteArray edited = ReadFileBytes(path);
    if (FactCount(original) >= 0) SetFactCount(edited, uint32_t(FactCount(original)));
    SetCueFrames(edited, CueFrames(original), true);
    EXPECT_EQ(BytesAroundData(edited), BytesAroundData(original))
        << "the edit kept every other chunk";

    TestMessages().Clear();
    program.Run(DocCmd::kUndoLastEdit);  // Undo Last Edit
    EXPECT_EQ(doc->Undo().GetCount(), 0);
    EXPECT_TRUE(ReadFileBytes(path) == original) << "undo gave back every byte";
    EXPECT_TRUE(TestMessages().Shown().empty()) << "the undo said nothing";
}

// The waves as sox and ffmpeg write them, made once for the whole suite (a tool run for each
// edit would cost more than the edits); every other one has chunks after its data too.
const QString& ToolWaveFixture(size_t index)
{
    static QTemporaryDir folder;
    static std::vector<QString> paths;
    if (paths.empty()) {
        bool chunksAfter = false;
        for (const ToolWave& kind : kToolWaves) {
            const QString path = folder.filePath(QString::fromLatin1(kind.name) + ".wav");
            const bool made =
                WriteToolWave(path, kind, kFrames) && (!chunksAfter || AppendChunksAfterData(path));
            paths.push_back(made ? path : QString());
            chunksAfter = !chunksAfter;
        }
    }
    return paths[index];
}

TEST_P(EditUndoMatrix, UndoGivesBackTheFileByteForByte)
{
    const MatrixEdit& edit = GetParam();
    for (const SampleFormat& format : kSampleFormats) {
        for (WaveLayout layout : kLayouts) {
            for (const Range& range : kRanges) {
                SCOPED_TRACE(std::string(format.name) + ", " +
                             (layout == WaveLayout::Plain ? "plain" : "chunks around") + ", " +
                             range.name);
                const QString path = TestPath(QStringLiteral("take.wav"));
                ASSERT_TRUE(WriteNoiseWave(path, format, kFrames, layout, 3));
                ExpectUndoneByteForByte(edit, path, format.FrameBytes(), range.first, range.last);
            }
        }
    }
}

// The same on the headers sox and ffmpeg write: extensible for 24 and 32 bits, for float and
// for 16 bits at 96 kHz, with "fact" and "LIST" chunks before the data.
TEST_P(EditUndoMatrix, UndoGivesBackAToolsWaveByteForByte)
{
    const MatrixEdit& edit = GetParam();
    for (size_t i = 0; i < std::size(kToolWaves); ++i) {
        const ToolWave& kind = kToolWaves[i];
        SCOPED_TRACE(kind.name);
        ASSERT_FALSE(ToolWaveFixture(i).isEmpty()) << "the tool wrote the wave";
        const QString path = TestPath(QStringLiteral("take.wav"));
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(ToolWaveFixture(i), path));
        ExpectUndoneByteForByte(edit, path, kind.channels * kind.bits / 8, 400, 600);
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, EditUndoMatrix, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<MatrixEdit>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace

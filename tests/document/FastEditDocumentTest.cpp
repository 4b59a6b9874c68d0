// tests/document/FastEditDocumentTest.cpp — the document in fast edit: each edit command queues an
// edit without touching the recording, Undo Last Edit and the undo popup's one entry drop the
// newest, Save Source renders, one edit sequence gives the same file in both document modes (the
// fade and the paste crossfade too, called on the document as their windows call it), and a
// render stopped part-way leaves everything as it was.
#include "EditFixture.h"

#include "document/DocEdits.h"
#include "document/DocumentCommandIds.h"
#include "engine/PeakFile.h"
#include "engine/PeakFileFormat.h"
#include "engine/ShellStatus.h"
#include "engine/WaveUtils.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/StopAtFirstProgress.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {

struct SequenceStep {
    unsigned id;
    uint32_t from, to;  // selection, frames
};

// clang-format off
const SequenceStep kSequence[] = {
    {DocCmd::kCopy, 100, 120},     {DocCmd::kCut, 10, 50},   {DocCmd::kPasteOver, 60, 90},
    {DocCmd::kPasteInsert, 5, 5},  {DocCmd::kMute, 200, 260}, {DocCmd::kCut, 0, 3},
};
// clang-format on

// A fresh document of a generated wave in one mode: the recording's path and data as written,
// and its frame size.
struct ModeDocument {
    EditProgram program;
    const bool fastEdit;
    QString path;
    QByteArray original;
    CWavorDoc* doc = nullptr;
    uint32_t block = 0;

    ModeDocument(const WaveKind& kind, bool fast) : fastEdit(fast)
    {
        program.shell.singleFile = fast;
        path = WriteKindWave(fast ? "fast.wav" : "plain.wav", kind);
        original = DataBytes(path);
        doc = program.Open(path);
        if (doc) block = uint32_t(doc->GetView()->SourcePane().Format().GetBlockAlign());
    }
    // Frames [from, to) selected in the active pane.
    void Select(uint32_t from, uint32_t to) { EditProgram::Select(*doc, from * block, to * block); }
    // The recording's data; in fast edit, which never writes the recording before, after Save
    // Source.
    QByteArray Saved()
    {
        if (fastEdit) {
            EXPECT_TRUE(DataBytes(path) == original) << "fast edit never writes the recording";
            program.Run(DocCmd::kSaveSource);
        }
        return DataBytes(path);
    }
};

// Runs the sequence on a fresh document of the wave in the given mode; the result's data.
QByteArray RunSequence(const WaveKind& kind, bool fastEdit)
{
    ModeDocument m(kind, fastEdit);
    if (!m.doc) return {};
    for (const SequenceStep& step : kSequence) {
        m.Select(step.from, step.to);
        TestMessages().Clear();
        TestMessages().Answer({Msg::IdYes});
        m.program.Run(step.id);
    }
    if (!fastEdit) return m.Saved();
    EXPECT_TRUE(m.doc->IsModified());
    EXPECT_EQ(m.doc->Source().Edits().GetEditIndex(), 5);  // the open entry and five edits
    const QByteArray saved = m.Saved();
    EXPECT_FALSE(m.doc->IsModified());
    return saved;
}

// The edits whose values a window gathers, called on the document as the window calls it.
struct WindowEdit {
    const char* name;
    std::function<bool(CWavorDoc&)> run;
    int undoCode;       // the step the in-place form records
    const char* label;  // the fast-edit history's name of the edit
};

// clang-format off
const WindowEdit kWindowEdits[] = {
    {"linear fade in", [](CWavorDoc& d) { return d.Edits().Fade({1, 0.0, 1.0}, "Fade In"); },
     CUndo::kGainChange, "Fade In"},
    {"logarithmic fade out",
     [](CWavorDoc& d) { return d.Edits().Fade({3, 1.0, 0.05}, "Fade Out"); },
     CUndo::kGainChange, "Fade Out"},
    {"gain change along a curve in dB",
     [](CWavorDoc& d) { return d.Edits().Fade({11, -3.0, 2.0, -12.0, 1.5}, "Gain Change"); },
     CUndo::kGainChange, "Gain Change"},
    {"paste crossfade, linear",
     [](CWavorDoc& d) { return d.Edits().PasteCrossfade({0, 100, 100, 0}, 1); },
     CUndo::kCrossFade, "Paste Crossfade"},
    {"paste crossfade, fast at the start",
     [](CWavorDoc& d) { return d.Edits().PasteCrossfade({20, 90, 80, 10}, 2); },
     CUndo::kCrossFade, "Paste Crossfade"},
};
// clang-format on

// The edit on a fresh document in one mode, the clipboard holding frames 100..300 and frames
// 400..700 selected: the recording's data afterwards (fast edit: after Save Source). In place
// the edit records its one step, which gives the recording back; in fast edit it queues one
// edit named as the window names it and leaves the recording alone until the save.
QByteArray RunWindowEdit(const WindowEdit& edit, const WaveKind& kind, bool fastEdit)
{
    ModeDocument m(kind, fastEdit);
    if (!m.doc) return {};
    m.Select(100, 300);
    m.program.Run(DocCmd::kCopy);
    m.Select(400, 700);
    TestMessages().Clear();
    EXPECT_TRUE(edit.run(*m.doc));
    EXPECT_TRUE(TestMessages().Texts().empty());
    if (!fastEdit) {
        const QByteArray edited = DataBytes(m.path);
        EXPECT_FALSE(edited == m.original);
        EXPECT_EQ(m.doc->Undo().GetCount(), 1);
        const UNDOSTEP* step = m.doc->Undo().Step(0);
        EXPECT_TRUE(step && step->code == edit.undoCode && step->start == 400 * m.block);
        m.program.Run(DocCmd::kUndoLastEdit);
        EXPECT_TRUE(DataBytes(m.path) == m.original) << "the step gives the recording back";
        return edited;
    }
    EXPECT_EQ(m.doc->Undo().GetCount(), 0);
    EXPECT_EQ(m.doc->Source().Edits().GetEditIndex(), 1);
    EXPECT_EQ(m.doc->FastEdit().CutList().History().back().GetKindText(),
              QString::fromLatin1(edit.label));
    return m.Saved();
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

TEST(FastEditDocument, TheWindowsEditsGiveTheSameFileInBothModes)
{
    for (const WindowEdit& edit : kWindowEdits) {
        for (const WaveKind& kind : kWaveKinds) {
            SCOPED_TRACE(std::string(edit.name) + ", " + kind.name);
            const QByteArray plain = RunWindowEdit(edit, kind, false);
            const QByteArray fast = RunWindowEdit(edit, kind, true);
            ASSERT_FALSE(plain.isEmpty());
            EXPECT_TRUE(fast == plain);
        }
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
    program.Run(DocCmd::kMute);
    const int temps = program.TempWaveCount();
    program.Run(DocCmd::kCut);
    // Cut also puts the audio it removes on the clipboard: a temp wave that stays.
    const int withClipboard = temps + 1;
    EXPECT_TRUE(ClipboardHoldsOurWave());
    EXPECT_EQ(pane.GetLength(), length - 360);
    EXPECT_EQ(program.TempWaveCount(), withClipboard + 1);
    program.Run(DocCmd::kUndoLastEdit);
    EXPECT_EQ(pane.GetLength(), length);
    EXPECT_EQ(doc->Source().Edits().GetEditIndex(), 1);
    EXPECT_EQ(program.TempWaveCount(), withClipboard);
    program.Run(DocCmd::kUndoStepFirst);  // the popup's one entry does the same
    EXPECT_EQ(doc->Source().Edits().GetEditIndex(), 0);
    program.Run(DocCmd::kUndoLastEdit);  // the recording itself is never dropped
    EXPECT_EQ(doc->Source().Edits().GetEditIndex(), 0);
    EXPECT_TRUE(DataBytes(path) == original);
}

// The undo popup in fast edit holds one entry, "Undo Last Edit" on the second undo id, and it
// drops only the newest queued edit however many are queued; in place the same id is the second
// step of the history, and choosing it undoes the two newest steps.
TEST(FastEditDocument, TheUndoPopupsEntriesFollowTheMode)
{
    for (const bool fastEdit : {true, false}) {
        SCOPED_TRACE(fastEdit ? "fast edit" : "in place");
        ModeDocument m(kWaveKinds[1], fastEdit);
        ASSERT_NE(m.doc, nullptr);
        QMenu* edit = m.program.frame->menuBar()->addMenu(QStringLiteral("&Edit"));
        edit->addAction(m.program.frame->CommandAction(DocCmd::kMute));
        QByteArray afterFirst;
        for (const uint32_t from : {10u, 100u, 200u}) {
            m.Select(from, from + 40);
            TestMessages().Answer({Msg::IdYes});
            m.program.Run(DocCmd::kMute);
            if (afterFirst.isEmpty()) afterFirst = DataBytes(m.path);
        }
        TestMessages().Clear();
        m.program.frame->UpdateMenu(edit);  // asks Mute's state: the popup is rebuilt
        QMenu* popup = edit->actions().front()->menu();
        ASSERT_NE(popup, nullptr);
        const QList<QAction*> items = popup->actions();
        ASSERT_EQ(items.size(), fastEdit ? 1 : 3);
        ASSERT_EQ(UiMainFrame::CommandIdOf(items.value(1, items[0])), DocCmd::kUndoStepFirst + 1);
        if (fastEdit) {
            EXPECT_EQ(items[0]->text(), QStringLiteral("Undo Last Edit"));
        }
        items.value(1, items[0])->trigger();
        if (fastEdit) {
            EXPECT_EQ(m.doc->Source().Edits().GetEditIndex(), 2) << "one edit dropped";
            EXPECT_EQ(m.doc->Source().Edits().GetCutList()->GetLength(),
                      m.doc->GetView()->SourcePane().GetLength());
            m.doc->SetModifiedFlag(false);
        } else {
            EXPECT_EQ(m.doc->Undo().GetCount(), 1);
            EXPECT_TRUE(DataBytes(m.path) == afterFirst);
        }
    }
}

TEST(FastEditDocument, AFailedEditTellsAndLeavesTheDocumentAsItWas)
{
    EditProgram program;
    program.shell.singleFile = true;
    const QString path = WriteKindWave("take.wav", kWaveKinds[0]);
    CWavorDoc* doc = program.OpenSelecting(path, 100, 200);
    ASSERT_NE(doc, nullptr);
    program.Run(DocCmd::kCopy);
    // The temp folder goes away: no edit can write its file.
    QDir(TempFolder()).removeRecursively();
    ASSERT_TRUE(QFile::copy(path, TempFolder()));  // a file where the folder was
    TestMessages().Clear();
    program.Run(DocCmd::kMute);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->Source().Edits().GetEditIndex(), 0);
    EXPECT_FALSE(TestMessages().Texts().empty());
    QFile::remove(TempFolder());
    QDir().mkpath(TempFolder());
}

namespace {

// Installs a shell status for the length of a scope.
struct ShellStatusScope {
    IShellStatus* previous;
    explicit ShellStatusScope(IShellStatus* status) : previous(SetShellStatus(status)) {}
    ~ShellStatusScope() { SetShellStatus(previous); }
};

// Files of the folder whose names contain `part`.
QStringList FilesNamed(const QString& folder, const QString& part)
{
    return QDir(folder).entryList({QStringLiteral("*") + part + QStringLiteral("*")}, QDir::Files);
}

}  // namespace

TEST(FastEditDocument, AMuteEndsWithTheStatusBarBackOnReady)
{
    struct LastStatus final : IShellStatus {
        int id = -1;
        void SetStatusText(const QString&) override { id = -1; }
        void SetStatusTextId(int stringId) override { id = stringId; }
        void BeginStatusProgress(int64_t, int64_t) override {}
        void SetStatusProgress(int64_t) override {}
        void EndStatusProgress() override { id = kStringReady; }
        int SetProgressDlgPos(int64_t) override { return 0; }
        void BeginProgress(int64_t, int64_t) override {}
        void EndProgress() override { id = kStringReady; }
    } status;
    EditProgram program;
    program.shell.singleFile = true;
    CWavorDoc* doc = program.OpenSelecting(WriteKindWave("busy.wav", kWaveKinds[1]), 40, 400);
    ASSERT_NE(doc, nullptr);
    const ShellStatusScope scope(&status);
    program.Run(DocCmd::kMute);
    ASSERT_EQ(doc->Source().Edits().GetEditIndex(), 1);
    EXPECT_EQ(status.id, kStringReady) << "not left on \"Please Wait...\"";
}

TEST(FastEditDocument, AStoppedSaveLeavesTheRecordingTheSessionAndTheEdits)
{
    struct Case {
        const char* name;
        bool ontoRecording;  // Save Source, else Save Source As a new file
        const char* folder;  // of its own: the session of the other case lives on
    };
    for (const Case c : {Case{"save source", true, "onto"}, Case{"save source as", false, "as"}}) {
        SCOPED_TRACE(c.name);
        EditProgram program;
        program.shell.singleFile = true;
        const QString folder = TestPath(QString::fromLatin1(c.folder));
        QDir().mkpath(folder);
        // More than one piece of the render: the stop comes part-way.
        const QString path =
            WriteKindWave(QString::fromLatin1(c.folder) + "/long.wav", kWaveKinds[1], 400000);
        const QString target = folder + "/saved.wav";
        const QByteArray original = DataBytes(path);
        CWavorDoc* doc = program.Open(path);
        ASSERT_NE(doc, nullptr);
        const uint32_t block = 4;
        EditProgram::Select(*doc, 1000 * block, 9000 * block);
        program.Run(DocCmd::kMute);
        EditProgram::Select(*doc, 20000 * block, 30000 * block);
        program.Run(DocCmd::kCut);
        ASSERT_EQ(doc->Source().Edits().GetEditIndex(), 2);
        const QString session = CWaveUtils::SessionFileNameFor(path);
        const QByteArray sessionBytes = ReadFileBytes(session);
        ASSERT_FALSE(sessionBytes.isEmpty());
        const int temps = program.TempWaveCount();
        EditDialogServices hooks;
        hooks.saveWave = [&](EditDialogServices::SaveChoice& choice) {
            choice.path = target;
            return true;
        };
        SetEditDialogServices(hooks);
        const auto save = [&] {
            return c.ontoRecording ? doc->SaveSource() : doc->SaveSourceAs(false);
        };

        StopAtFirstProgress stopper;
        {
            ShellStatusScope scope(&stopper);
            TestMessages().Clear();
            EXPECT_FALSE(save());
        }
        EXPECT_EQ(stopper.reports, 1) << "stopped after the first piece";
        EXPECT_FALSE(TestMessages().Texts().empty()) << "the user is told";
        EXPECT_TRUE(DataBytes(path) == original) << "the recording as it was";
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_TRUE(FilesNamed(folder, "_render").isEmpty()) << "no partial file";
        EXPECT_TRUE(FilesNamed(folder, "_sesTmp").isEmpty()) << "no backup";
        EXPECT_EQ(ReadFileBytes(session), sessionBytes) << "the session as it was";
        EXPECT_EQ(program.TempWaveCount(), temps);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->Source().Edits().GetEditIndex(), 2);

        // The document goes on: one more edit, then a save that runs to its end.
        g_bAbort = 0;
        EditProgram::Select(*doc, 100 * block, 200 * block);
        program.Run(DocCmd::kCut);
        EXPECT_EQ(doc->Source().Edits().GetEditIndex(), 3);
        const uint32_t length = doc->GetView()->SourcePane().GetLength();
        EXPECT_TRUE(save());
        const QByteArray saved = DataBytes(c.ontoRecording ? path : target);
        EXPECT_EQ(uint32_t(saved.size()), length);
        EXPECT_EQ(saved.size(), original.size() - 10100 * qsizetype(block));
        // Frames in front of the first edit are the recording's own.
        EXPECT_TRUE(saved.left(100 * block) == original.left(100 * block));
        EXPECT_EQ(c.ontoRecording, !doc->IsModified());
        doc->SetModifiedFlag(false);
    }
}

// A Save Source that fails (a full disk: a file-size limit stands in) is told once, naming the
// recording and the system's reason; the recording and the queued edits stay.
TEST(FastEditDocument, AFailedSaveIsToldOnceWithTheFileAndItsCause)
{
    EditProgram program;
    program.shell.singleFile = true;
    const QString path = WriteKindWave("full.wav", kWaveKinds[1], 20000);
    CWavorDoc* doc = program.Open(path);
    ASSERT_NE(doc, nullptr);
    EditProgram::Select(*doc, 400 * 4, 4000 * 4);
    program.Run(DocCmd::kCut);
    ASSERT_EQ(doc->Source().Edits().GetEditIndex(), 1);
    const QByteArray original = DataBytes(path);
    TestMessages().Clear();
    {
        const FileSizeLimit full(4096);
        EXPECT_FALSE(doc->SaveSource());
    }
    const std::vector<QString> texts = TestMessages().Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].contains(QFileInfo(path).canonicalFilePath())) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(QString::fromLocal8Bit(std::strerror(EFBIG))));
    EXPECT_TRUE(DataBytes(path) == original);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->Source().Edits().GetEditIndex(), 1);
    doc->SetModifiedFlag(false);
}

// Cut with nothing selected takes the whole recording (nothing selected means the whole file);
// Save Source then asks before it writes a file with no audio over the recording, which holds
// audio: No (the default) keeps the recording and the edits, Yes writes the empty file.
TEST(FastEditDocument, SavingAnEmptyEditOverARecordingWithAudioAsksFirst)
{
    struct Case {
        const char* name;
        int answer;  // 0: no answer given, the box's default
        bool written;
    };
    const Case cases[] = {
        {"no", Msg::IdNo, false}, {"the default", 0, false}, {"yes", Msg::IdYes, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditProgram program;
        program.shell.singleFile = true;
        const QString path = WriteKindWave(QString("whole %1.wav").arg(c.name), kWaveKinds[1]);
        const QByteArray original = DataBytes(path);
        CWavorDoc* doc = program.Open(path);
        ASSERT_NE(doc, nullptr);
        CWaveDisp& pane = doc->GetView()->SourcePane();
        EditProgram::Select(*doc, 0, pane.GetLength());  // nothing selected
        TestMessages().Answer({Msg::IdYes});
        program.Run(DocCmd::kCut);
        ASSERT_EQ(doc->Source().Edits().GetCutList()->GetLength(), 0) << "the whole file was cut";
        TestMessages().Clear();
        if (c.answer != 0) TestMessages().Answer({c.answer});
        EXPECT_EQ(doc->SaveSource(), c.written);
        const std::vector<MessageRequest>& shown = TestMessages().Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, LoadStringId(kStringAskSaveEmptyOverAudio).arg(doc->PathName()));
        EXPECT_EQ(shown[0].style & Msg::ButtonsMask, unsigned(Msg::YesNo));
        EXPECT_EQ(DataBytes(path).size(), c.written ? 0 : original.size());
        EXPECT_NE(doc->IsModified(), c.written);
        EXPECT_EQ(doc->Source().Edits().GetEditIndex(), 1) << "the edit stays queued";
        if (!c.written) {
            TestMessages().Clear();  // a recording with no audio is written over without a word
            doc->SetModifiedFlag(false);
        }
    }
}

TEST(FastEditDocument, RebuildPeakFileRebuildsEachFileFromItselfNeverFromTheEditedStream)
{
    EditProgram program;
    program.shell.singleFile = true;
    const QString path = WriteKindWave("peaks.wav", kWaveKinds[1], 20000);
    const QString copy = WriteKindWave("peaks copy.wav", kWaveKinds[1], 20000);
    ASSERT_EQ(CPeakFile().BuildFromWave(copy, 0, 0, nullptr, nullptr), 0);
    CWavorDoc* doc = program.OpenSelecting(path, 400, 12000);
    ASSERT_NE(doc, nullptr);
    program.Run(DocCmd::kCut);
    ASSERT_EQ(doc->Source().Edits().GetEditIndex(), 1);
    program.Run(DocCmd::kRebuildPeakFile);
    const QString peaks = CWaveUtils::PeakFileNameOf(path);
    EXPECT_TRUE(CPeakFile().IsUpToDate(path, peaks));
    EXPECT_TRUE(ReadFileBytes(peaks).mid(peakfile::kHeaderBytes) ==
                ReadFileBytes(CWaveUtils::PeakFileNameOf(copy)).mid(peakfile::kHeaderBytes));
    EXPECT_EQ(doc->Source().Edits().GetEditIndex(), 1);
    EXPECT_EQ(doc->GetView()->SourcePane().GetLength(), uint32_t(20000 * 4 - 11600));
}

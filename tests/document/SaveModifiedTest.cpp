// tests/document/SaveModifiedTest.cpp — SaveModified: what the document asks before it closes, in
// both modes, and the files that each answer leaves on disk.
#include "DocumentTestProgram.h"

#include "document/DocumentCommandIds.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringTable.h"
#include "platform/profile/Profile.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

enum class Mode { TwoFiles, SingleFile };

// One table row: the state set up before SaveModified runs, then what must hold after it. tempDest
// and destLeft are read in two-file mode alone, so their false in a single-file row claims nothing
// about the disk.
struct SaveCase {
    const char* name;
    Mode mode;
    bool modified;
    bool tempDest;    // two files: a destination exists; is it a temp wave?
    bool cutList;     // single file: a cut list is attached
    bool askSession;  // "AskSaveCutList"
    bool progress;    // a long operation reports progress
    std::vector<int> answers;
    std::vector<QString> dialog;  // file dialog answers ("" cancels)
    // Expected:
    bool result;
    int firstMessageId;  // 0: nothing asked
    size_t messages;
    bool destLeft;
    bool savedLeft;
    std::optional<bool> sessionKept;  // how the cut list was ended; nullopt: not ended
    bool modifiedAfter;
};

constexpr int Yes = Msg::IdYes, No = Msg::IdNo, Cancel = Msg::IdCancel;
constexpr Mode TwoFiles = Mode::TwoFiles, SingleFile = Mode::SingleFile;
const std::nullopt_t none = std::nullopt;

// clang-format off
const SaveCase kCases[] = {
 // name                                   mode        mod    temp   cut    ask    prog   answers      dialog          result msgId  n  dest   saved  session mod
 {"two files, unmodified temp dest",       TwoFiles,   false, true,  false, false, false, {},          {},             true,  0,    0, true,  false, none,  false},
 {"two files, modified user dest",         TwoFiles,   true,  false, false, false, false, {},          {},             true,  0,    0, true,  false, none,  true},
 {"two files, temp dest, No deletes it",   TwoFiles,   true,  true,  false, false, false, {No},        {},             true,  62050, 1, false, false, none,  false},
 {"two files, temp dest, Cancel",          TwoFiles,   true,  true,  false, false, false, {Cancel},    {},             false, 62050, 1, true,  false, none,  true},
 {"two files, Yes, dialog cancelled",      TwoFiles,   true,  true,  false, false, false, {Yes},       {""},           true,  62050, 1, true,  false, none,  true},
 {"two files, Yes, moved to saved.wav",    TwoFiles,   true,  true,  false, false, false, {Yes},       {"saved.wav"},  true,  62050, 1, false, true,  none,  false},
 {"operation in progress",                 TwoFiles,   true,  true,  false, false, true,  {},          {},             false, 1451, 1, true,  false, none,  true},
 {"single, unmodified, session dropped",   SingleFile, false, false, true,  false, false, {},          {},             true,  0,    0, false, false, false, false},
 {"single, unmodified, session kept",      SingleFile, false, false, true,  true,  false, {},          {},             true,  0,    0, false, false, true,  false},
 {"single, No, not asked about session",   SingleFile, true,  false, true,  false, false, {No},        {},             true,  302,  1, false, false, false, true},
 {"single, No, session kept on Yes",       SingleFile, true,  false, true,  true,  false, {No, Yes},   {},             true,  302,  2, false, false, true,  true},
 {"single, No, session dropped on No",     SingleFile, true,  false, true,  true,  false, {No, No},    {},             true,  302,  2, false, false, false, true},
 {"single, Cancel",                        SingleFile, true,  false, true,  true,  false, {Cancel},    {},             false, 302,  1, false, false, none,  true},
 {"single, Yes, save cancelled keeps it",  SingleFile, true,  false, false, false, false, {Yes},       {""},           false, 302,  1, false, false, none,  true},
 {"single, Yes, saved as saved.wav",       SingleFile, true,  false, false, false, false, {Yes},       {"saved.wav"},  true,  302,  1, false, true,  none,  true},
};
// clang-format on

}  // namespace

// A row builds its files and flags, calls SaveModified once, then compares messages, files, cut
// list and modified flag. With answers {No, Yes} the No goes to message 302 and the Yes to the
// question about the session, which makes two messages; with askSession off, the same No ends the
// session as dropped after one message.
TEST(SaveModified, AsksAndLeavesTheFilesEachAnswerCallsFor)
{
    for (const SaveCase& c : kCases) {
        SCOPED_TRACE(c.name);
        DocumentTestProgram program;
        program.shell.singleFile = c.mode == SingleFile;
        CWavorDoc* doc = program.Open(WriteWave("take.wav"));
        ASSERT_NE(doc, nullptr);
        const QString dest = WriteWave("ovtmp1.wav");
        const QString destPeaks = WritePeakFileFor(dest);
        const QString saved = TestPath("saved.wav");
        QFile::remove(saved);  // one test folder serves every row
        QFile::remove(TestPath("saved.pkf"));
        // Without this call ovtmp1.wav belongs to no document, which is why the check on it
        // further down is limited to two-file rows.
        if (c.mode == TwoFiles) {
            doc->SetDestination(dest, c.tempDest);
        }
        RecordingCutList cutList;
        if (c.cutList) doc->Source().Edits().SetCutList(&cutList);
        program.shell.askSaveCutList = c.askSession;
        program.shell.progressActive = c.progress;
        // An empty name is passed on unchanged because it stands for a cancelled dialog; putting
        // it through TestPath could turn it into a path. Other names are placed in the test
        // folder.
        for (const QString& f : c.dialog)
            program.shell.fileAnswers.push_back(f.isEmpty() ? f : TestPath(f));
        // Set after the destination and the cut list, so the row's value holds whatever those
        // calls did to the flag.
        doc->SetModifiedFlag(c.modified);
        TestMessages().Clear();
        TestMessages().Answer({});
        for (int a : c.answers) TestMessages().Answer({a});

        EXPECT_EQ(doc->SaveModified(), c.result);

        // An ASSERT rather than an EXPECT: front() below would be undefined on an empty list.
        ASSERT_EQ(TestMessages().Shown().size(), c.messages);
        // The fill for message 302 is PathName read after the call. The row that saves as
        // saved.wav therefore passes only if the document's path name still equals the one the
        // question showed.
        if (c.firstMessageId) {
            // A temp destination is named by the recording it belongs to, not by its temp name.
            const QString fill = c.firstMessageId == 62050 ? "take.wav" : doc->PathName();
            const MessageRequest& first = TestMessages().Shown().front();
            EXPECT_EQ(first.text.toStdString(),
                      FormatString1(LoadStringId(c.firstMessageId), fill).toStdString());
            // Message 1451 refuses the close and its row supplies no answer, so the caption and
            // the Yes/No/Cancel buttons are checked for the save questions alone. The mask drops
            // style bits that do not select buttons.
            if (c.firstMessageId != 1451) {
                EXPECT_EQ(first.caption.toStdString(), "Save File");
                EXPECT_EQ(first.style & Msg::ButtonsMask, unsigned(Msg::YesNoCancel));
            }
        }
        if (c.mode == TwoFiles) {
            EXPECT_EQ(QFile::exists(dest), c.destLeft);
            EXPECT_EQ(QFile::exists(destPeaks), c.destLeft) << "the peak file follows its wave";
        }
        EXPECT_EQ(QFile::exists(saved), c.savedLeft);
        // LastPath has to hold the full path of the saved file, not just its folder.
        if (c.savedLeft) {
            EXPECT_EQ(GetProfileString("Wavor", "LastPath", "").toStdString(), saved.toStdString());
        }
        EXPECT_TRUE(QFile::exists(doc->PathName())) << "the recording is never touched";
        // This tests whether the optional has a value, not the value itself: a row with false
        // enters the branch and expects exactly one reset, recorded as false. A second reset would
        // fail the comparison too.
        if (c.sessionKept) {
            EXPECT_EQ(cutList.resets, std::vector<bool>{*c.sessionKept});
        } else {
            EXPECT_TRUE(cutList.resets.empty());
        }
        EXPECT_EQ(doc->IsModified(), c.modifiedAfter);
        // cutList is declared after program and so is destroyed before it. Detaching it here keeps
        // the document from holding a pointer to a dead object while it is torn down.
        doc->Source().Edits().SetCutList(nullptr);
    }
}

// Both answers are given to the same window, so the test also shows that a cancelled close leaves
// a document that can still be closed.
TEST(SaveModified, ClosingTheFrameAsksAndCancelKeepsTheWindow)
{
    DocumentTestProgram program;
    CWavorDoc* doc = program.Open(WriteWave("take.wav"));
    ASSERT_NE(doc, nullptr);
    const QString dest = SetTempDestination(*doc);
    doc->SetModifiedFlag(true);
    // The pointer is good for the second close because Cancel refused the first one. It is not
    // used after the second.
    UiChildFrame* frame = doc->Frames().first();

    TestMessages().Answer({Msg::IdCancel});
    EXPECT_FALSE(frame->close());
    // Flushed before the count, here and below, so that a removal put off to the event loop would
    // already show.
    DocumentTestProgram::Flush();
    EXPECT_EQ(program.app.Documents().size(), 1);

    TestMessages().Answer({Msg::IdNo});
    EXPECT_TRUE(frame->close());
    DocumentTestProgram::Flush();
    EXPECT_TRUE(program.app.Documents().isEmpty());
    EXPECT_FALSE(QFile::exists(dest));
}

// Close Source closes as every other close does: one question about the unsaved temp
// destination, and the answer is obeyed.
TEST(SaveModified, CloseSourceAsksOnceAndObeysTheAnswer)
{
    DocumentTestProgram program;
    CWavorDoc* doc = program.Open(WriteWave("take.wav"));
    ASSERT_NE(doc, nullptr);
    const QString dest = SetTempDestination(*doc);
    doc->SetModifiedFlag(true);
    // Cleared so that the count below covers the questions of this one command.
    TestMessages().Clear();
    TestMessages().Answer({Cancel});
    // True here means that the command was handled, not that the document closed: Cancel and No
    // both give it.
    EXPECT_TRUE(RouteCommand(*program.frame, DocCmd::kCloseSource));
    DocumentTestProgram::Flush();
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_EQ(program.app.Documents().size(), 1) << "Cancel keeps the window";
    EXPECT_TRUE(QFile::exists(dest));

    // Without this the question answered with Cancel would still be listed, and the count after
    // the second command would be 2.
    TestMessages().Clear();
    TestMessages().Answer({No});
    EXPECT_TRUE(RouteCommand(*program.frame, DocCmd::kCloseSource));
    DocumentTestProgram::Flush();
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_EQ(TestMessages().Texts().front(),
              "Do you want to save the new file: the destination of take.wav, not yet saved?");
    EXPECT_TRUE(program.app.Documents().isEmpty());
    EXPECT_FALSE(QFile::exists(dest)) << "No drops the temp wave";
}

// tests/platform/controls/DialogsTest.cpp — the tests of Dialogs.
#include "ControlsTestHelpers.h"
#include "platform/controls/Confirmation.h"
#include "platform/controls/DirDialog.h"
#include "platform/controls/DirEdit.h"
#include "platform/messages/MessageBox.h"
#include "platform/ui/SubclassControl.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

// Drives the folder picker and the confirmation dialog without a user: tests set or type text,
// press keys or call OnOpen, then read the dialog's path, result and recorded messages. The
// fixture builds a small tree with two folders and one file, so a typed name can meet a folder, a
// file or nothing. Where a question will come up, its answer is queued before the action that asks
// it. A result of 0 means the dialog has not been closed.
struct PickerFixture : testing::Test {
    PickerFixture()
    {
        root = TestFolder() + "/tree";
        QDir().mkpath(root + "/Music");
        QDir().mkpath(root + "/Windows");
        WriteFileBytes(root + "/notes.txt", "x");
    }
    void TypeInFolderEdit(CDirDialog& dlg, const QString& text)
    {
        // Characters are sent as single key presses, so completion and the slash act as they do
        // for a user; setText in other tests skips that.
        dlg.FolderEdit()->clear();
        TypeText(dlg.FolderEdit(), text);
    }
    QString root;
};

TEST_F(PickerFixture, OpensOnTheInitialFolderWithItsControls)
{
    CDirDialog dlg(root + "/Music/../Music");
    EXPECT_EQ(dlg.windowTitle(), "Select Folder");
    // The ".." is resolved, and the path ends in a slash.
    EXPECT_EQ(dlg.GetPath(), root + "/Music/");
    EXPECT_EQ(dlg.FolderEdit()->text(), root + "/Music/");
    EXPECT_EQ(FindControl(&dlg, CDirDialog::kFolderEditId), dlg.FolderEdit());
    EXPECT_EQ(FindControl(&dlg, CDirDialog::kOpenButtonId), dlg.OpenButton());
    EXPECT_TRUE(dlg.OpenButton()->isDefault());
    CDirDialog missing(root + "/Music/not/there");
    EXPECT_EQ(missing.GetPath(), root + "/Music/");  // the nearest existing folder above
}

TEST_F(PickerFixture, OpenOnAFileKeepsTheDialogOpen)
{
    CDirDialog dlg(root);
    // A relative name is taken from the current folder, here the root of the tree.
    dlg.FolderEdit()->setText("notes.txt");
    dlg.OnOpen();
    EXPECT_EQ(TestMessages().Texts(),
              std::vector<QString>{"notes.txt\nThis is a file not a directory."});
    EXPECT_EQ(dlg.result(), 0);  // not closed
    EXPECT_EQ(dlg.GetPath(), root + "/");
}

TEST_F(PickerFixture, OpenCreatesAMissingFolderOnYes)
{
    CDirDialog dlg(root);
    dlg.FolderEdit()->setText("New/Deeper");
    TestMessages().Answer({Msg::IdYes});
    dlg.OnOpen();
    // One yes creates both levels, New and Deeper.
    EXPECT_TRUE(QFileInfo(root + "/New/Deeper").isDir());
    EXPECT_EQ(dlg.result(), Msg::IdOk);
    EXPECT_EQ(dlg.GetPath(), root + "/New/Deeper/");
}

TEST_F(PickerFixture, FailedCreationSaysWhyAndStaysOpen)
{
    CDirDialog dlg(root);
    // notes.txt is a file, so no folder can be created below it, whatever rights the user has.
    dlg.FolderEdit()->setText("notes.txt/sub");
    TestMessages().Answer({Msg::IdYes});
    dlg.OnOpen();
    // The question comes first and the failure second; ASSERT guards the index 1 used next.
    ASSERT_EQ(TestMessages().Shown().size(), 2u);
    EXPECT_EQ(TestMessages().Shown()[1].text, "You do not have permission\nto create this folder.");
    EXPECT_EQ(dlg.result(), 0);
}

TEST_F(PickerFixture, EnterNavigatesAndNoCreatesNothing)
{
    CDirDialog dlg(root);
    TypeInFolderEdit(dlg, "Windows");
    // Open is the default button, yet Enter in the edit must only move to the folder and leave the
    // dialog open.
    PressKey(dlg.FolderEdit(), Qt::Key_Return, "\r");
    EXPECT_EQ(dlg.CurrentFolder(), root + "/Windows");
    EXPECT_EQ(dlg.FolderEdit()->text(), root + "/Windows/");
    EXPECT_EQ(dlg.result(), 0);
    // The first Enter made Windows the current folder, so this name means Windows/ghost.
    TypeInFolderEdit(dlg, "ghost");
    TestMessages().Answer({Msg::IdNo});
    PressKey(dlg.FolderEdit(), Qt::Key_Return, "\r");
    EXPECT_FALSE(QFileInfo::exists(root + "/Windows/ghost"));
    EXPECT_EQ(dlg.CurrentFolder(), root + "/Windows");
}

TEST_F(PickerFixture, TypingCompletesAndASlashShowsTheFolder)
{
    CDirDialog dlg(root);
    TypeInFolderEdit(dlg, "Mu");
    EXPECT_EQ(dlg.FolderEdit()->text(), "Music");
    // The completed part is selected, so the next typed character replaces it.
    EXPECT_EQ(dlg.FolderEdit()->selectedText(), "sic");
    // Moves to the end and drops the selection; otherwise the slash would replace "sic" and leave
    // "Mu/".
    dlg.FolderEdit()->end(false);
    TypeText(dlg.FolderEdit(), "/");
    EXPECT_EQ(dlg.CurrentFolder(), root + "/Music");
    EXPECT_EQ(dlg.FolderEdit()->text(), "Music/");  // typed relative: the wording stays
    dlg.FolderEdit()->clear();
    TypeText(dlg.FolderEdit(), "/");  // a slash alone: the root
    EXPECT_EQ(dlg.CurrentFolder(), "/");
}

TEST_F(PickerFixture, CancelGivesIdCancel)
{
    CDirDialog dlg(root);
    // A valid folder waits in the edit, so the result shows that Escape does not accept it.
    dlg.FolderEdit()->setText("Music");
    PressKey(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), Msg::IdCancel);
}

TEST(Confirmation, EachButtonGivesItsAnswer)
{
    // clang-format off
    struct Case { int id; int result; };
    // The results are plain numbers, so renumbering the answer constants fails here.
    const Case cases[] = {{CConfirmation::kYesId, 6}, {CConfirmation::kYesToAllId, 1025},
                          {CConfirmation::kNoId, 7}, {CConfirmation::kNoToAllId, 1026},
                          {CConfirmation::kCancelId, 2}};
    // clang-format on
    for (const Case& c : cases) {
        // Each case gets a new dialog, since a result would stay from the button before.
        CConfirmation dlg;
        dlg.SetMessage("Overwrite the preset Vinyl?", "Presets");
        EXPECT_EQ(dlg.windowTitle(), "Presets");
        auto* question = qobject_cast<QLabel*>(FindControl(&dlg, CConfirmation::kQuestionId));
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->text(), "Overwrite the preset Vinyl?");
        auto* button = qobject_cast<QPushButton*>(FindControl(&dlg, c.id));
        ASSERT_NE(button, nullptr) << c.id;
        // Shown first, so that being hidden afterwards proves the click closed it.
        dlg.show();
        button->click();
        EXPECT_EQ(dlg.result(), c.result) << button->text().toStdString();
        EXPECT_FALSE(dlg.isVisible());
    }
}

TEST(Confirmation, EscapeCancels)
{
    CConfirmation dlg;
    dlg.show();
    PressKey(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), CConfirmation::kCancel);
}

}  // namespace

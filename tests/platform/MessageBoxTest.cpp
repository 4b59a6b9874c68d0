// tests/platform/MessageBoxTest.cpp — the tests of MessageBox.
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

// Checks the string table, the filling of its texts, and the answers message boxes give without a
// user. The recorder behind TestMessages() stands in as the handler: it keeps the text, caption
// and style of each box and returns scripted answers first, then the default button. The last
// tests take the handler away and check the answer for a box closed without a button.
TEST(StringTable, KnownAndUnknownIds)
{
    EXPECT_EQ(LoadStringId(203), "Ready");
    EXPECT_TRUE(HasStringId(404));
    EXPECT_FALSE(HasStringId(-5));
    EXPECT_TRUE(LoadStringId(999999).isEmpty());
}

TEST(StringTable, FillReplacesEveryPercentOneAndNothingElse)
{
    EXPECT_EQ(FormatString1("%1 and %1, 100%2 %", "x"), "x and x, 100%2 %");
    EXPECT_EQ(FormatString1("no place", "x"), "no place");
}

TEST(MessageBox, ByIdFillsTheTextAndUsesTheApplicationCaption)
{
    EXPECT_EQ(
        ShowMessageId(kStringCannotStartProgram, Msg::Ok | Msg::IconInformation, "/usr/bin/lame"),
        Msg::IdOk);
    // Stops here if no box was recorded, since the next line takes a reference to the first one.
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    const MessageRequest& r = TestMessages().Shown()[0];
    EXPECT_EQ(r.text, "ERROR: Could not start the external program /usr/bin/lame");
    EXPECT_EQ(r.caption, "Wavor");
    EXPECT_EQ(r.style, unsigned(Msg::Ok | Msg::IconInformation));
}

TEST(MessageBox, ScriptedAnswersThenDefaultButtons)
{
    // One scripted answer serves one box. The later calls fall back to the default button, which
    // is the first unless the style says otherwise: Yes, then the third button, Cancel, then the
    // second of Retry and Cancel.
    TestMessages().Answer({Msg::IdNo});
    EXPECT_EQ(ShowMessage("Save?", Msg::YesNoCancel, "Caption"), Msg::IdNo);
    EXPECT_EQ(ShowMessage("Save?", Msg::YesNoCancel), Msg::IdYes);
    EXPECT_EQ(ShowMessage("Save?", Msg::YesNoCancel | Msg::DefButton3), Msg::IdCancel);
    EXPECT_EQ(ShowMessage("Retry?", Msg::RetryCancel | Msg::DefButton2), Msg::IdCancel);
    EXPECT_EQ(TestMessages().Shown()[0].caption, "Caption");
}

TEST(MessageBox, WithoutAHandlerTheDefaultAnswers)
{
    // The handler is shared by the whole program, so the previous one must be put back, or later
    // tests would record nothing.
    IMessageBoxHandler* previous = SetMessageBoxHandler(nullptr);
    EXPECT_EQ(ShowMessage("unattended", Msg::OkCancel | Msg::DefButton2), Msg::IdCancel);
    SetMessageBoxHandler(previous);
    EXPECT_TRUE(TestMessages().Shown().empty());
}

TEST(MessageBox, ABoxClosedWithoutAButtonAnswersCancelOrNoWhateverItsDefault)
{
    // Closing gives Cancel where the style has it, otherwise No, Abort or Ok. The default button
    // plays no part: plain YesNo defaults to Yes but closes as No, and AbortRetryIgnore with its
    // second button as default still closes as Abort.
    struct Case {
        unsigned style;
        int closed;
    };
    // clang-format off
    const Case cases[] = {
        {Msg::YesNo, Msg::IdNo},                          {Msg::YesNo | Msg::DefButton2, Msg::IdNo},
        {Msg::YesNoCancel, Msg::IdCancel},                {Msg::YesNoCancel | Msg::DefButton2, Msg::IdCancel},
        {Msg::OkCancel, Msg::IdCancel},                   {Msg::RetryCancel, Msg::IdCancel},
        {Msg::AbortRetryIgnore | Msg::DefButton2, Msg::IdAbort}, {Msg::Ok | Msg::IconError, Msg::IdOk},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(ClosedAnswer(c.style), c.closed);
    }
}

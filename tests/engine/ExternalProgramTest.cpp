// tests/engine/ExternalProgramTest.cpp — the tests of ExternalProgram.
#include "engine/ExternalProgram.h"
#include "platform/messages/MessageBox.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QFile>

TEST(RunExternalProgram, StartsAndWaits)
{
    EXPECT_EQ(RunExternalProgram("/bin/true", {}, true), 0);
    EXPECT_TRUE(TestMessages().Shown().empty());
}

TEST(RunExternalProgram, ArgumentsReachTheProgramIntact)
{
    const QString out = TestFolder() + "/out 'x'.txt";
    const QString argument = "a b \"c\" 'd' $HOME;`e`";
    // sh runs only its fixed script; the text and the file name come in as $1 and $2.
    ASSERT_EQ(RunExternalProgram("/bin/sh",
                                 {"-c", "printf %s \"$1\" > \"$2\"", "sh", argument, out}, true),
              0);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), argument);
}

TEST(RunExternalProgram, WithoutWaitingItStillStarts)
{
    EXPECT_EQ(RunExternalProgram("/bin/true", {"x y"}, false), 0);
    EXPECT_TRUE(TestMessages().Shown().empty());
}

TEST(RunExternalProgram, AMissingProgramIsReported)
{
    const QString missing = TestFolder() + "/no such program";
    for (bool wait : {true, false}) {
        SCOPED_TRACE(wait);
        TestMessages().Clear();
        EXPECT_EQ(RunExternalProgram(missing, {"x"}, wait), 1);
        ASSERT_EQ(TestMessages().Shown().size(), 1u);
        const MessageRequest& box = TestMessages().Shown()[0];
        EXPECT_EQ(box.text, "ERROR: Could not start the external program " + missing);
        EXPECT_EQ(box.style, unsigned(Msg::Ok | Msg::IconInformation));
    }
}

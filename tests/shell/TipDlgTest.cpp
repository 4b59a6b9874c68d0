// tests/shell/TipDlgTest.cpp — the tips file reader and the tip of the day window: which lines
// are tips, long lines in pieces, wrapping to the first tip, a file without tips, the stored
// position and time stamp, the start-up check box, and the Help menu command.
#include "engine/ShellServices.h"
#include "platform/profile/Profile.h"
#include "shell/MainFrame.h"
#include "shell/Splash.h"
#include "shell/TipDlg.h"
#include "shell/TipFile.h"
#include "shell/WavorCommandIds.h"
#include "tests/shell/TestApplication.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString kTipSection = QStringLiteral("Tip");

QString TipsFile(const QByteArray& text, const char* name = "tips.txt")
{
    QDir().mkpath(TestFolder() + "/tips");
    const QString path = TestFolder() + "/tips/" + name;
    WriteFileBytes(path, text);
    return path;
}

// Every tip Next gives, in order, until it repeats the first or gives none.
std::vector<QString> TipsOf(const QString& path, int most = 10)
{
    CTipFile file;
    EXPECT_TRUE(file.Open(path));
    std::vector<QString> tips;
    QString tip;
    while (int(tips.size()) < most && file.Next(tip) == CTipFile::Read::kTip) {
        if (!tips.empty() && tip == tips.front()) break;
        tips.push_back(tip);
    }
    return tips;
}

class TipDlg : public testing::Test {
protected:
    void SetUp() override
    {
        DeleteProfileSection(kTipSection);
        TestMessages().Clear();
    }
};

TEST(TipFile, OnlyPlainLinesAreTipsAndLongLinesComeInPieces)
{
    const QByteArray longLine = QByteArray(1500, 'x') + "\n";
    struct Case {
        const char* name;
        QByteArray text;
        std::vector<QString> tips;
    };
    const Case cases[] = {
        {"skipped lines", "; a comment\n\n  two blanks\n\ttab\nPlain tip\n", {"Plain tip\n"}},
        {"line ends kept, CR LF as LF", "One\r\nTwo", {"One\n", "Two"}},
        {"1500 characters", "A\n" + longLine, {"A\n", QString(999, 'x'), QString(501, 'x') + "\n"}},
        {"a piece that starts with a blank is skipped",
         "B\n" + QByteArray(999, 'y') + "  rest\n",
         {"B\n", QString(999, 'y')}},
        {"Windows-1252 when not UTF-8", "caf\xe9\n", {QString::fromUtf8("café\n")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TipsOf(TipsFile(c.text)), c.tips);
    }
}

TEST(TipFile, AfterTheLastTipComesTheFirstAndAFileWithoutTipsEnds)
{
    CTipFile file;
    ASSERT_TRUE(file.Open(TipsFile("First\nSecond\n; end\n")));
    QString tip;
    for (const char* expected : {"First\n", "Second\n", "First\n", "Second\n"}) {
        ASSERT_EQ(file.Next(tip), CTipFile::Read::kTip);
        EXPECT_EQ(tip, expected);
    }
    CTipFile empty;
    ASSERT_TRUE(empty.Open(TipsFile("; only comments\n\n   \n", "none.txt")));
    EXPECT_EQ(empty.Next(tip), CTipFile::Read::kNoTip);
    EXPECT_TRUE(tip.isEmpty());
    EXPECT_FALSE(CTipFile().Open(TestFolder() + "/tips/missing.txt"));
}

TEST_F(TipDlg, EachWindowMovesOnByOneTipAndANewFileStartsAgain)
{
    const QString path = TipsFile("One\nTwo\nThree\n");
    for (const char* expected : {"One\n", "Two\n", "Three\n", "One\n"}) {
        CTipDlg dialog(nullptr, path);  // built, never shown: the position still moves on
        EXPECT_EQ(dialog.TipText(), expected);
    }
    EXPECT_EQ(GetProfileInt(kTipSection, "FilePos", -1), 4);
    // Another file (another time stamp) starts at its first tip and stores its own stamp.
    WriteProfileString(kTipSection, "TimeStamp", "Thu Jan  1 00:00:00 1970");
    {
        CTipDlg dialog(nullptr, path);
        EXPECT_EQ(dialog.TipText(), "One\n");
        dialog.OnNextTip();
        EXPECT_EQ(dialog.TipText(), "Two\n");
    }
    CTipFile file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(GetProfileString(kTipSection, "TimeStamp"), file.TimeStamp());
    EXPECT_EQ(GetProfileInt(kTipSection, "FilePos", -1), 8);
}

TEST_F(TipDlg, APositionPastTheEndIsReportedOnce)
{
    const QString path = TipsFile("One\n");
    CTipFile file;
    ASSERT_TRUE(file.Open(path));
    WriteProfileString(kTipSection, "TimeStamp", file.TimeStamp());
    WriteProfileInt(kTipSection, "FilePos", 5000);
    CTipDlg dialog(nullptr, path);
    EXPECT_TRUE(dialog.TipText().isEmpty());
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(TestMessages().Texts()[0], "Trouble reading the tips file");
    dialog.OnNextTip();
    EXPECT_EQ(dialog.TipText(), "One\n");
}

TEST_F(TipDlg, AMissingFileSaysSoAndStoresOnlyTheCheckBox)
{
    {
        CTipDlg dialog(nullptr, TestFolder() + "/tips/absent.txt");
        EXPECT_EQ(dialog.TipText(), "Tips file does not exist in the prescribed directory");
        EXPECT_FALSE(dialog.NextButton()->isEnabled());
        EXPECT_TRUE(dialog.ShowAtStartup());
        dialog.StartupBox()->setChecked(false);
        dialog.accept();
    }
    EXPECT_EQ(GetProfileInt(kTipSection, "StartUp", -1), 1);
    EXPECT_EQ(GetProfileInt(kTipSection, "FilePos", -1), -1);
    EXPECT_EQ(GetProfileString(kTipSection, "TimeStamp", "none"), "none");
}

TEST_F(TipDlg, CloseStoresTheCheckBoxAndEscapeStoresNothing)
{
    const QString path = TipsFile("One\n");
    WriteProfileInt(kTipSection, "StartUp", 1);
    {
        CTipDlg dialog(nullptr, path);
        EXPECT_FALSE(dialog.ShowAtStartup());
        EXPECT_FALSE(dialog.StartupBox()->isChecked());
        dialog.StartupBox()->setChecked(true);
        dialog.reject();  // Escape
    }
    EXPECT_EQ(GetProfileInt(kTipSection, "StartUp", -1), 1);
    {
        CTipDlg dialog(nullptr, path);
        dialog.StartupBox()->setChecked(true);
        dialog.accept();
    }
    EXPECT_EQ(GetProfileInt(kTipSection, "StartUp", -1), 0);
}

TEST_F(TipDlg, TheHelpMenuCommandsOpenTheWindow)
{
    auto app = StartTestApplication();
    ASSERT_NE(app, nullptr);
    for (unsigned command : {AppCmd::kTipOfTheDay, AppCmd::kTipOfTheDay2}) {
        SCOPED_TRACE(command);
        QString seen;
        QTimer::singleShot(0, [&seen] {
            if (auto* tip = qobject_cast<CTipDlg*>(QApplication::activeModalWidget())) {
                seen = tip->windowTitle();
                tip->reject();
            }
        });
        EXPECT_TRUE(app->GetMainFrame()->TriggerCommand(command));
        EXPECT_EQ(seen, "Tip of the Day");
    }
    EndTestApplication(app);
}

TEST_F(TipDlg, StartUpShowsATipOnlyWhenTheSettingAndTheCommandLineAllowIt)
{
    struct Case {
        const char* name;
        int startUp;
        QStringList arguments;
        bool shown;
    };
    const Case cases[] = {
        {"allowed", 0, {}, true},
        {"switched off", 1, {}, false},
        {"no splash on the command line", 0, {QStringLiteral("--no-splash")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteProfileInt(kTipSection, "StartUp", c.startUp);
        WriteProfileInt(kSectionWavor, "ShowSplash", 0);
        bool shown = false;
        // The tip comes from the event loop once the main window has been painted.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&shown] {
            if (auto* tip = qobject_cast<CTipDlg*>(QApplication::activeModalWidget())) {
                shown = true;
                tip->reject();
            }
        });
        watch.start(0);
        auto app = std::make_unique<CWavorApp>();
        CWavorApp::StartOptions options;
        options.arguments = c.arguments;
        EXPECT_TRUE(app->InitInstance(options));
        for (int turn = 0; turn < 50 && !shown; ++turn)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        watch.stop();
        EXPECT_EQ(shown, c.shown);
        CSplashWnd::HideSplashScreen();
        CSplashWnd::EnableSplash(true);
        EndTestApplication(app);
    }
}

}  // namespace

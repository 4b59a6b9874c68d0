// tests/shell/ProgramCommandLineTest.cpp — the real program binary started as from a terminal
// without any display (no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM): help, version, a
// usage error and the desktop entry are answered there, and the program ends; a window system
// plug-in that is asked for a display would abort the process instead. A start of the program
// itself says in one line that there is no display and ends with 1, unless the program already
// runs: then its files, "file:" URLs and names starting with ':' among them, are handed over to
// it, also when DISPLAY names a display that is not there.
#include "platform/profile/Profile.h"
#include "shell/ProgramIcon.h"
#include "shell/SingleInstance.h"
#include "tests/shell/HandOverFixture.h"
#include "tests/support/EventWait.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int exitCode = -1;
    bool crashed = true;
    QString out;
    QString err;
};

// The test's own home: nothing the run writes leaves the test folder.
QString TestHome()
{
    return TestFolder() + "/home";
}

// The settings file the program started by RunProgram reads (a running program's key).
QString ProgramSettingsFile()
{
    return TestHome() + "/config/" + kProfileOrganisation + "/" + kProfileApplication + ".ini";
}

// Runs the program without a display, with the variables of `set` ("NAME=value") added, and
// turns this thread's event loop meanwhile (a running program of the test answers there).
ProgramRun RunProgram(const QStringList& arguments, const QStringList& set = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    const QString home = TestHome();
    QDir().mkpath(home);
    environment.insert("HOME", home);
    environment.insert("XDG_DATA_HOME", home + "/data");
    environment.insert("XDG_CONFIG_HOME", home + "/config");
    environment.insert("XDG_CACHE_HOME", home + "/cache");
    for (const QString& variable : set)
        environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(TestFolder());
    program.start(QStringLiteral(WAVOR32_PROGRAM), arguments);
    ProgramRun run;
    if (!WaitUntil([&program] { return program.state() == QProcess::NotRunning; }, 60000)) {
        program.kill();
        program.waitForFinished();
        return run;
    }
    run.crashed = program.exitStatus() != QProcess::NormalExit;
    run.exitCode = program.exitCode();
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

}  // namespace

TEST(ProgramCommandLine, HelpVersionAndUsageErrorsAreAnsweredWithoutADisplay)
{
    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        QString outStart;  // what standard output starts with (when all goes well)
        QString errPart;   // what standard error contains (on an error)
    };
    const Case cases[] = {
        {"help", {"--help"}, 0, "Usage: Wavor32 [option...] [file...]\n", ""},
        {"help among files", {"a.wav", "-h", "b.wav"}, 0, "Usage: Wavor32", ""},
        {"version", {"--version"}, 0, "Wavor Audio Restoration Tools ", ""},
        {"unknown option", {"--frobnicate", "a.wav"}, 2, "", "unknown option '--frobnicate'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = RunProgram(c.arguments);
        ASSERT_FALSE(run.crashed) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        if (c.errPart.isEmpty()) {
            EXPECT_TRUE(run.out.startsWith(c.outStart)) << run.out.toStdString();
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        } else {
            EXPECT_TRUE(run.err.contains(c.errPart)) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains("Wavor32 --help")) << "says where the usage is";
            EXPECT_TRUE(run.out.isEmpty()) << "a usage error prints nothing on standard output";
        }
    }
    EXPECT_FALSE(QFileInfo::exists(TestFolder() + "/home/config")) << "no settings were made";
}

TEST(ProgramCommandLine, InstallsTheDesktopEntryWithItsIconAndSaysWhatItWrote)
{
    const ProgramRun run = RunProgram({"--install-desktop-entry"});
    ASSERT_FALSE(run.crashed) << run.err.toStdString();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString data = TestFolder() + "/home/data";
    const QString entryPath = data + "/applications/Wavor32.desktop";
    const QString svgPath = data + "/icons/hicolor/scalable/apps/Wavor32.svg";
    const QString pngPath = data + "/icons/hicolor/48x48/apps/Wavor32.png";
    for (const QString& path : {entryPath, svgPath, pngPath})
        EXPECT_TRUE(run.out.contains("Installed " + path + "\n")) << run.out.toStdString();

    const QString entry = ReadFileText(entryPath);
    const auto field = [&entry](const QString& key) {
        return entry.section("\n" + key + "=", 1).section('\n', 0, 0);
    };
    EXPECT_EQ(field("Icon"), "Wavor32");
    EXPECT_EQ(field("Exec"),
              "\"" + QFileInfo(QStringLiteral(WAVOR32_PROGRAM)).canonicalFilePath() + "\" %F");
    // The audio the program opens, each type once, and nothing else: not every XML file, nor
    // the video types whose sound it does not open as a file of its own.
    const QStringList types = field("MimeType").split(';', Qt::SkipEmptyParts);
    EXPECT_TRUE(field("MimeType").endsWith(';'));
    for (const char* type : {"audio/mpeg", "audio/x-ms-wma", "audio/x-aiff", "audio/mp2"})
        EXPECT_TRUE(types.contains(type)) << type;
    EXPECT_TRUE(types.contains("audio/x-wav") || types.contains("audio/wav"));
    for (const QString& type : types) {
        EXPECT_TRUE(type.startsWith("audio/")) << type.toStdString();
        EXPECT_EQ(types.count(type), 1) << type.toStdString();
    }

    EXPECT_EQ(ReadFileBytes(svgPath), ProgramIconSvg());
    for (const int size : kProgramIconSizes) {
        const QImage png(
            QStringLiteral("%1/icons/hicolor/%2x%2/apps/Wavor32.png").arg(data).arg(size));
        EXPECT_EQ(png.size(), QSize(size, size)) << size;
    }
    const QImage png48(pngPath);
    EXPECT_GT(qAlpha(png48.pixel(24, 24)), 0) << "the drawing is there";
    EXPECT_EQ(qAlpha(png48.pixel(0, 0)), 0) << "transparent around its rounded corners";
    EXPECT_FALSE(QFileInfo::exists(TestFolder() + "/home/config")) << "the program did not start";
}

TEST(ProgramCommandLine, AStartWithoutADisplaySaysSoInOneLineAndEndsWithOne)
{
    struct Case {
        const char* name;
        QStringList arguments;
        QStringList set;
        QString says;
    };
    const Case cases[] = {
        {"a file", {"a.wav"}, {}, "there is no display"},
        {"no file", {}, {}, "there is no display"},
        {"X11 asked for by name", {"-platform", "xcb", "a.wav"}, {}, "there is no display"},
        {"Wayland asked for", {"a.wav"}, {"QT_QPA_PLATFORM=wayland"}, "there is no display"},
        {"a display named that is not there",
         {"a.wav"},
         {"DISPLAY=:65000"},
         "the display ':65000' cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = RunProgram(c.arguments, c.set);
        ASSERT_FALSE(run.crashed) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith("Wavor32: " + c.says)) << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith("so no window can open.\n")) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << "one line: " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(TestHome() + "/config")) << "no settings were made";
}

namespace {

// The paths the program, started with the arguments and the variables of `set`, hands over to
// a running program of the test's (the start must end with 0 and say nothing).
QList<QStringList> HandedOverByAStart(const QStringList& arguments, QStringList set = {})
{
    RuntimeDirGuard guard;
    UseTestRuntimeFolder();
    CSingleInstance running(ProgramSettingsFile());
    EXPECT_TRUE(running.BecomePrimary());
    QList<QStringList> received;
    running.SetReceiver([&received](const QStringList& paths) { received.append(paths); });
    set.append("XDG_RUNTIME_DIR=" + qEnvironmentVariable("XDG_RUNTIME_DIR"));
    const ProgramRun run = RunProgram(arguments, set);
    EXPECT_FALSE(run.crashed) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    EXPECT_TRUE(WaitUntil([&received] { return !received.isEmpty(); }, 10000));
    return received;
}

}  // namespace

TEST(ProgramCommandLine, AStartWithoutADisplayHandsItsFilesAndUrlsToTheRunningProgram)
{
    const QStringList expected = {QString::fromUtf8(u8"/music/take 1 été.wav"),
                                  TestFolder() + "/b.wav", "/c.wav"};
    EXPECT_EQ(HandedOverByAStart({"file:///music/take%201%20%C3%A9t%C3%A9.wav", "b.wav",
                                  "file://localhost/c.wav"}),
              QList<QStringList>{expected});
}

// A name the user gives always names a file: one starting with ':' (which Qt's file classes
// would take for a resource of the program) is a file of the current folder, like any other
// relative name, whether or not it exists yet.
TEST(ProgramCommandLine, ANameStartingWithAColonIsAFileOfTheCurrentFolder)
{
    WriteFileBytes(TestFolder() + "/:take.wav", QByteArray("RIFF"));
    const QString here = TestFolder();
    const QStringList expected = {here + "/:take.wav", here + "/:/icons/new.wav", here + "/-x.wav",
                                  here + "/take two.wav"};
    EXPECT_EQ(HandedOverByAStart({":take.wav", "--", ":/icons/new.wav", "-x.wav", "take two.wav"}),
              QList<QStringList>{expected});
}

// A display that is named but not there (a forwarded display gone stale) does not keep the
// files from the program already running on the user's own display: the hand-over comes first,
// before any window system is started.
TEST(ProgramCommandLine, AStartWithADisplayThatIsNotThereStillHandsItsFilesOver)
{
    EXPECT_EQ(HandedOverByAStart({"b.wav"}, {"DISPLAY=:65000"}),
              QList<QStringList>{{TestFolder() + "/b.wav"}});
}

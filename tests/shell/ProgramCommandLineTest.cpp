// tests/shell/ProgramCommandLineTest.cpp — the real program binary started as from a terminal
// without any display (no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM): help, version, a
// usage error and the desktop entry are answered there, and the program ends; a window system
// plug-in that is asked for a display would abort the process instead.
#include "shell/ProgramIcon.h"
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

ProgramRun RunProgram(const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // Nothing the run writes leaves the test folder.
    const QString home = TestFolder() + "/home";
    QDir().mkpath(home);
    environment.insert("HOME", home);
    environment.insert("XDG_DATA_HOME", home + "/data");
    environment.insert("XDG_CONFIG_HOME", home + "/config");
    environment.remove("XDG_RUNTIME_DIR");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(WAVOR32_PROGRAM), arguments);
    ProgramRun run;
    if (!program.waitForFinished(60000)) {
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

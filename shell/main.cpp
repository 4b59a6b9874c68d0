// shell/main.cpp — the program's start: the command line is read before anything else, and
// help, version, the desktop entry and a usage error are answered there, without a display. A
// start while the program already runs hands its files to that program and ends, before any
// window system is started (whatever DISPLAY names); otherwise a start without a display says
// so in one line, and a start with one builds the adapter library first (freed last), the Qt
// application with the program's message boxes and preset-name question installed, then the
// application object's start-up, the event loop and the shut-down.
#include "AdapterLoader.h"
#include "CommandLine.h"
#include "DesktopEntry.h"
#include "DisplayCheck.h"
#include "SingleInstance.h"
#include "WavorApp.h"
#include "filters/widgets/PresetNamePrompt.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/profile/Profile.h"
#include "platform/ui/QtMessageBoxHandler.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

QStringList ArgumentsAfterProgramName(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments.append(QFile::decodeName(argv[i]));
    return arguments;
}

void Print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

int InstallDesktopEntryAndSay()
{
    const DesktopInstallResult result =
        InstallDesktopEntry({}, QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    for (const QString& file : result.files)
        Print(stdout, QStringLiteral("Installed %1\n").arg(file));
    if (result.failed.isEmpty()) return 0;
    Print(stderr, QStringLiteral("Wavor32: could not write %1\n").arg(result.failed));
    return 1;
}

// The answer to a command line that asks for something other than the program; -1 for a start.
int AnswerWithoutDisplay(const CommandLine& line)
{
    switch (line.action) {
        case CommandLine::Action::Help:
            Print(stdout, CommandLine::UsageText());
            return 0;
        case CommandLine::Action::Version:
            Print(stdout, CommandLine::VersionText());
            return 0;
        case CommandLine::Action::InstallDesktopEntry:
            return InstallDesktopEntryAndSay();
        case CommandLine::Action::UsageError:
            Print(stderr, line.ErrorText());
            return CommandLine::kUsageErrorExitCode;
        case CommandLine::Action::Start:
            break;
    }
    return -1;
}

// The application object's argc and argv: the program's name and Qt's own options only, so
// that no file name is taken for one of them. Lives as long as the application object.
class ToolkitArguments {
public:
    ToolkitArguments(const char* program, const QStringList& options)
    {
        m_words.emplace_back(program);
        for (const QString& option : options) m_words.push_back(QFile::encodeName(option));
        for (QByteArray& word : m_words) m_pointers.push_back(word.data());
        m_pointers.push_back(nullptr);
        m_count = int(m_words.size());
    }
    int& Count() { return m_count; }
    char** Values() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_words;
    std::vector<char*> m_pointers;
    int m_count = 0;
};

// The names the toolkit and the stored files go by.
void NameTheApplication()
{
    QCoreApplication::setOrganizationName(kProfileOrganisation);
    // The name the toolkit shows where a window has no title of its own; the settings file and
    // the folders keep the stored name (kProfileApplication), which they build themselves.
    QCoreApplication::setApplicationName(QLatin1String(kProgramName));
}

// The program already runs: the files go to it and this start ends (0 when it took them, 1 when
// it does not answer); -1 when no program runs. Done before any window system is started, so
// that a display that is missing or cannot be opened (a stale forwarded DISPLAY) never keeps
// the files from the program that runs on the user's own display.
int HandOverToRunningProgram(ToolkitArguments& toolkit, const QStringList& paths)
{
    const QCoreApplication core(toolkit.Count(), toolkit.Values());
    NameTheApplication();
    const CSingleInstance instance(ProfileFilePath());
    if (!instance.PrimaryRunsElsewhere()) return -1;
    if (instance.HandOver(paths)) return 0;
    qWarning("Wavor32 is already running but does not answer; not starting a second copy.");
    return 1;
}

// The application object, or the end of the process with one line when its window system
// cannot be started.
std::unique_ptr<QApplication> StartToolkit(ToolkitArguments& toolkit, const QStringList& options)
{
    const DisplayCheck check(options);
    return std::make_unique<QApplication>(toolkit.Count(), toolkit.Values());
}

}  // namespace

int main(int argc, char* argv[])
{
    const QStringList arguments = ArgumentsAfterProgramName(argc, argv);
    const CommandLine line = CommandLine::Parse(arguments);
    if (const int answered = AnswerWithoutDisplay(line); answered >= 0) return answered;

    ToolkitArguments toolkit(argv[0], line.toolkitArguments);
    if (const int handedOver = HandOverToRunningProgram(toolkit, line.paths); handedOver >= 0)
        return handedOver;
    if (const QString missing = DisplayCheck::MissingDisplay(line.toolkitArguments);
        !missing.isEmpty()) {
        Print(stderr, missing);
        return DisplayCheck::kNoDisplayExitCode;
    }
    const std::unique_ptr<QApplication> app = StartToolkit(toolkit, line.toolkitArguments);
    NameTheApplication();
    // The desktop entry --install-desktop-entry writes: desktops take the windows' icon and
    // name from it.
    QGuiApplication::setDesktopFileName(
        QFileInfo(QLatin1String(kDesktopEntryFileName)).completeBaseName());
    CSingleInstance instance(ProfileFilePath());
    if (instance.ServerName().isEmpty()) {
        qWarning(
            "Wavor32 cannot make its private runtime folder (XDG_RUNTIME_DIR or the "
            "user's cache folder); not starting.");
        return 1;
    }
    if (!instance.BecomePrimary()) {
        if (instance.HandOver(line.paths)) return 0;
        qWarning("Wavor32 is already running but does not answer; not starting a second copy.");
        return 1;
    }
    CFxlinkLoader adapterLibrary;  // after QApplication: the program's folder is known
    QtMessageBoxHandler messageBoxes;
    SetMessageBoxHandler(&messageBoxes);
    // Settings that cannot be saved are told (on the GUI thread, whichever thread saved).
    SetProfileSaveFailureHandler([](const QString& file, int error) {
        const QString cause = QString::fromLocal8Bit(std::strerror(error));
        QMetaObject::invokeMethod(
            qApp,
            [file, cause] {
                ShowMessage(LoadStringId(kStringSettingsNotSaved).arg(file, cause),
                            Msg::Ok | Msg::IconWarning);
            },
            Qt::QueuedConnection);
    });
    CPresetNamePrompt presetNamePrompt;
    SetPresetNamePrompt(&presetNamePrompt);

    int exitCode = 0;
    {
        CWavorApp wavorApp;
        CWavorApp::StartOptions options;
        options.arguments = arguments;
        if (wavorApp.InitInstance(options)) {
            instance.SetReceiver(
                [&wavorApp](const QStringList& paths) { wavorApp.OnHandedOverFiles(paths); });
            exitCode = QApplication::exec();
            // The main window has closed: files that still arrive are not opened.
            instance.SetReceiver({});
            exitCode = std::max(exitCode, wavorApp.ExitInstance());
        }
    }
    SetPresetNamePrompt(nullptr);
    SetProfileSaveFailureHandler(nullptr);
    SetMessageBoxHandler(nullptr);
    return exitCode;
}

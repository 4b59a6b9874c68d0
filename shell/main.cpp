// shell/main.cpp — the program's start: a start while the program already runs hands its file
// to that program and ends; otherwise the adapter library first (freed last), the Qt
// application with the program's message boxes and preset-name question installed, then the
// application object's start-up, the event loop and the shut-down.
#include "AdapterLoader.h"
#include "CommandLine.h"
#include "SingleInstance.h"
#include "WavorApp.h"
#include "filters/widgets/PresetNamePrompt.h"
#include "platform/profile/Profile.h"
#include "platform/ui/QtMessageBoxHandler.h"

#include <QApplication>
#include <algorithm>
#include <cstring>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(kProfileOrganisation);
    QApplication::setApplicationName(kProfileApplication);
    const QStringList arguments = QApplication::arguments().mid(1);
    CSingleInstance instance(ProfileFilePath());
    if (instance.ServerName().isEmpty()) {
        qWarning(
            "Wavor32 cannot make its private runtime folder (XDG_RUNTIME_DIR or the "
            "user's cache folder); not starting.");
        return 1;
    }
    if (!instance.BecomePrimary()) {
        const QString path = CommandLine::Parse(arguments).path;
        if (instance.HandOver(path.isEmpty() ? QStringList() : QStringList{path})) return 0;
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
                ShowMessage(
                    QStringLiteral("ERROR: The settings could not be saved in %1: %2\nChanges "
                                   "to the settings are lost until the file can be written.")
                        .arg(file, cause),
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
            exitCode = std::max(exitCode, wavorApp.ExitInstance());
        }
    }
    SetPresetNamePrompt(nullptr);
    SetProfileSaveFailureHandler(nullptr);
    SetMessageBoxHandler(nullptr);
    return exitCode;
}

// shell/main.cpp — the program's start: the adapter library first (freed last), the Qt
// application with the program's message boxes and preset-name question installed, then the
// application object's start-up, the event loop and the shut-down.
#include "AdapterLoader.h"
#include "WavorApp.h"
#include "filters/dialogs/PresetNamePrompt.h"
#include "platform/profile/Profile.h"
#include "platform/ui/QtMessageBoxHandler.h"

#include <QApplication>
#include <algorithm>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(kProfileOrganisation);
    QApplication::setApplicationName(kProfileApplication);
    CFxlinkLoader adapterLibrary;  // after QApplication: the program's folder is known
    QtMessageBoxHandler messageBoxes;
    SetMessageBoxHandler(&messageBoxes);
    CPresetNamePrompt presetNamePrompt;
    SetPresetNamePrompt(&presetNamePrompt);

    int exitCode = 0;
    {
        CWavorApp wavorApp;
        CWavorApp::StartOptions options;
        options.arguments = QApplication::arguments().mid(1);
        if (wavorApp.InitInstance(options)) {
            exitCode = QApplication::exec();
            exitCode = std::max(exitCode, wavorApp.ExitInstance());
        }
    }
    SetPresetNamePrompt(nullptr);
    SetMessageBoxHandler(nullptr);
    return exitCode;
}

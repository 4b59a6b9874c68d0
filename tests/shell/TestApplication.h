// tests/shell/TestApplication.h — the whole program started as a user starts it, for tests that
// drive it through its menus: temp files in "<test folder>/temp", no splash window. Header only:
// for the test executables that link the shell.
#pragma once
#include "engine/ShellServices.h"
#include "platform/profile/Profile.h"
#include "shell/WavorApp.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QEvent>

#include <memory>

// The started program, or null when its start failed. `arguments`: more of its command line.
inline std::unique_ptr<CWavorApp> StartTestApplication(const QStringList& arguments = {})
{
    QDir().mkpath(TestFolder() + "/temp");
    WriteProfileString(kSectionWavor, "TempPath", TestFolder() + "/temp");
    WriteProfileInt(kSectionWavor, "ShowSplash", 0);
    auto app = std::make_unique<CWavorApp>();
    CWavorApp::StartOptions options;
    options.arguments = QStringList{QStringLiteral("--no-splash")} + arguments;
    if (!app->InitInstance(options)) return nullptr;
    return app;
}

// Ends the program and lets the windows it closed be deleted.
inline void EndTestApplication(std::unique_ptr<CWavorApp>& app)
{
    app.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

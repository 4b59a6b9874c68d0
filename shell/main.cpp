// shell/main.cpp — starts the Qt application with the program's message boxes installed.
#include "platform/profile/Profile.h"
#include "platform/ui/QtMessageBoxHandler.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(kProfileOrganisation);
    QApplication::setApplicationName(kProfileApplication);
    QtMessageBoxHandler messageBoxes;
    SetMessageBoxHandler(&messageBoxes);

    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Tarsel75"));
    frame.resize(1024, 720);
    frame.show();
    return QApplication::exec();
}

// bench/MinimalWindow.cpp — minimal_window: the least a Qt Widgets program does before its first
// window is on the screen (the application, one QMainWindow shown), then it quits. The reference
// that bench/startup_compare.sh sets the program's own start-up against.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    // Quits at the event loop's first turn, when the shown window has been painted.
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}

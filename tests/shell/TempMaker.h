// tests/shell/TempMaker.h — runs the temp_maker program (TempMakerMain.cpp): another Wavor that
// makes temp files as the program does, then runs until Kill() (SIGKILL, as a crash or a power
// cut ends it). The audio it writes is TempMakerRamp (TempMakerRamp.h).
#pragma once
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/types.h>

class TempMaker {
public:
    // Starts the program on the temp folder with the job's arguments; Files() is empty when it
    // failed. `environment` replaces the test's own when not empty. With a launcher (a program
    // and its arguments, such as "unshare -pf --kill-child", that forks and runs the program as
    // its one child), the program runs under it, and Kill() kills the program itself.
    TempMaker(const QString& folder, const QStringList& job,
              const QProcessEnvironment& environment = {}, const QStringList& launcher = {})
        : m_launched(!launcher.isEmpty())
    {
        if (!environment.isEmpty()) m_process.setProcessEnvironment(environment);
        const QStringList args = QStringList{folder} + job;
        if (m_launched)
            m_process.start(
                launcher[0],
                launcher.mid(1) + QStringList{QStringLiteral(TEMP_MAKER_PROGRAM)} + args);
        else
            m_process.start(QStringLiteral(TEMP_MAKER_PROGRAM), args);
        if (!m_process.waitForStarted(60000)) return;
        for (;;) {
            while (!m_process.canReadLine())
                if (!m_process.waitForReadyRead(60000)) return;
            const QString line = QString::fromLocal8Bit(m_process.readLine()).chopped(1);
            if (line == QLatin1String("ready")) break;
            m_made << line;
        }
        m_ready = true;
    }
    ~TempMaker() { Kill(); }
    bool Ready() const { return m_ready; }
    const QStringList& Files() const { return m_made; }
    pid_t Pid() const { return pid_t(m_process.processId()); }
    // What the program wrote on its error stream (its messages, with no window to show them).
    QString Errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }
    // Kills the program; true once it is gone (a launcher ends once its child has).
    bool Kill()
    {
        if (m_process.state() == QProcess::NotRunning) return true;
        ::kill(m_launched ? ChildOf(Pid()) : Pid(), SIGKILL);
        return m_process.waitForFinished(60000);
    }

private:
    // The one child of the process (the launcher's); the process itself when it has none.
    static pid_t ChildOf(pid_t pid)
    {
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
        if (!children.open(QIODevice::ReadOnly)) return pid;
        const pid_t child = pid_t(children.readAll().trimmed().split(' ').value(0).toInt());
        return child > 0 ? child : pid;
    }

    bool m_launched = false;
    QProcess m_process;
    QStringList m_made;
    bool m_ready = false;
};

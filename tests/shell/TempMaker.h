// tests/shell/TempMaker.h — runs the temp_maker program (TempMakerMain.cpp): another Wavor that
// makes temp files as the program does, then runs until Kill() (SIGKILL, as a crash or a power
// cut ends it). The audio it writes is TempMakerRamp (TempMakerRamp.h).
#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/types.h>

class TempMaker {
public:
    // Starts the program on the temp folder with the job's arguments; Files() is empty when it
    // failed. `environment` replaces the test's own when not empty.
    TempMaker(const QString& folder, const QStringList& job,
              const QProcessEnvironment& environment = {})
    {
        if (!environment.isEmpty()) m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(TEMP_MAKER_PROGRAM), QStringList{folder} + job);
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
    // Kills the program; true once it is gone.
    bool Kill()
    {
        if (m_process.state() == QProcess::NotRunning) return true;
        ::kill(Pid(), SIGKILL);
        return m_process.waitForFinished(60000);
    }

private:
    QProcess m_process;
    QStringList m_made;
    bool m_ready = false;
};

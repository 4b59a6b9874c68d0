// tests/engine/TempHolder.h — runs the temp_holder program (TempHolderMain.cpp) as another
// running program that holds one temp wave in a folder, until End() or destruction.
#pragma once
#include <QProcess>
#include <QString>

class TempHolder {
public:
    // Starts the program on the folder; Wave() is empty when it did not start.
    explicit TempHolder(const QString& folder)
    {
        m_process.start(QStringLiteral(TEMP_HOLDER_PROGRAM), {folder});
        if (m_process.waitForStarted() && m_process.waitForReadyRead(60000))
            m_wave = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    ~TempHolder() { End(); }
    const QString& Wave() const { return m_wave; }
    // Ends the program and waits for it; true when it ended cleanly.
    bool End()
    {
        if (m_process.state() == QProcess::NotRunning) return true;
        m_process.closeWriteChannel();
        return m_process.waitForFinished(60000) && m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
    QString m_wave;
};

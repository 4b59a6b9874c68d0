// shell/SingleInstance.h — one running program per settings file. The first process to start
// holds a lock file named after the settings file and listens on a local socket of the same
// name; a later start finds the lock taken, hands its file paths to the running program over
// the socket and ends, so two processes never write one settings file. A lock left by a
// program that died is taken over (QLockFile's stale-lock rule).
//
// Wire format: a QDataStream (Qt 6.4) holding one QStringList of absolute paths; the running
// program answers one byte when it has taken them. GUI thread for the primary side; HandOver
// blocks and may run on any thread.
#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

class CSingleInstance final : public QObject {
public:
    // key: what makes two starts "the same program", the settings file's path.
    explicit CSingleInstance(const QString& key);
    ~CSingleInstance() override;

    // True when this process now is the running program (lock held, socket listening).
    bool BecomePrimary();
    // Sends the paths to the running program; true when it confirmed them within the time.
    bool HandOver(const QStringList& paths, int timeoutMs = 5000) const;
    // Called on the GUI thread with the paths of each later start.
    void SetReceiver(std::function<void(const QStringList&)> receiver);

    const QString& ServerName() const { return m_serverName; }

private:
    void OnNewConnection();
    void ReadRequest(QLocalSocket* socket);

    QString m_serverName;
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    std::function<void(const QStringList&)> m_receiver;
};

// shell/SingleInstance.cpp
#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;
constexpr char kAck = 1;
constexpr int kConnectRetryMs = 50;

QString KeyHash(const QString& key)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

}  // namespace

CSingleInstance::CSingleInstance(const QString& key)
    : m_serverName(QStringLiteral("Wavor32-%1").arg(KeyHash(key))),
      m_lockPath(QDir::tempPath() + QStringLiteral("/%1.lock").arg(m_serverName))
{
}

CSingleInstance::~CSingleInstance() = default;

bool CSingleInstance::BecomePrimary()
{
    if (m_server) return true;
    auto lock = std::make_unique<QLockFile>(m_lockPath);
    lock->setStaleLockTime(0);  // only a dead owner makes the lock stale
    if (!lock->tryLock(0)) return false;
    m_lock = std::move(lock);
    QLocalServer::removeServer(m_serverName);  // a socket file left by a program that died
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        // Still the only program of this settings file (the lock says so); later starts
        // simply cannot hand over their files.
        qWarning("Wavor32: cannot listen for later starts: %s",
                 qPrintable(m_server->errorString()));
        return true;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] { OnNewConnection(); });
    return true;
}

void CSingleInstance::SetReceiver(std::function<void(const QStringList&)> receiver)
{
    m_receiver = std::move(receiver);
}

void CSingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        if (socket->bytesAvailable() > 0) ReadRequest(socket);
    }
}

void CSingleInstance::ReadRequest(QLocalSocket* socket)
{
    QDataStream in(socket);
    in.setVersion(kStreamVersion);
    in.startTransaction();
    QStringList paths;
    in >> paths;
    if (!in.commitTransaction()) return;  // the rest is still on its way
    socket->write(&kAck, 1);
    socket->flush();
    if (m_receiver) m_receiver(paths);
}

bool CSingleInstance::HandOver(const QStringList& paths, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The running program may still be starting: try again until the time is up.
    for (;;) {
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(int(deadline.remainingTime()))) break;
        if (deadline.hasExpired()) return false;
        QThread::msleep(kConnectRetryMs);
    }
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << paths;
    socket.write(request);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(int(deadline.remainingTime()))) return false;
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == kAck;
}

// shell/SingleInstance.cpp
#include "SingleInstance.h"

#include "HandOverRequest.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

constexpr char kAck = 1;
constexpr int kConnectRetryMs = 50;

QString KeyHash(const QString& key)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

// The folder, made with mode 0700 when missing, when it is private afterwards; else empty.
QString MadePrivateFolder(const QString& path)
{
    if (path.isEmpty()) return {};
    ::mkdir(QFile::encodeName(path).constData(), 0700);  // an existing one is checked below
    return IsPrivateFolder(path) ? path : QString();
}

// Paths a start sends are absolute ('/' first: a name starting with ':' is no resource of ours
// but a relative name); anything else is dropped, the rest made clean.
QStringList AbsoluteCleanPaths(const QStringList& paths)
{
    QStringList clean;
    for (const QString& path : paths)
        if (path.startsWith(u'/')) clean.append(QDir::cleanPath(path));
    return clean;
}

}  // namespace

bool IsPrivateFolder(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QString PrivateRuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && IsPrivateFolder(runtime)) return QDir::cleanPath(runtime);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache)) return {};
    return MadePrivateFolder(QDir::cleanPath(cache + QStringLiteral("/Wavor32-runtime")));
}

bool PeerIsThisUser(qintptr socketDescriptor)
{
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return socketDescriptor >= 0 &&
           ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::geteuid();
}

CSingleInstance::CSingleInstance(const QString& key)
{
    const QString folder = PrivateRuntimeFolder();
    if (folder.isEmpty()) return;
    m_serverName = folder + QStringLiteral("/Wavor32-%1").arg(KeyHash(key));
    m_lockPath = m_serverName + QStringLiteral(".lock");
}

CSingleInstance::~CSingleInstance() = default;

bool CSingleInstance::BecomePrimary()
{
    if (m_server) return true;
    if (m_serverName.isEmpty()) return false;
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

bool CSingleInstance::PrimaryRunsElsewhere() const
{
    if (m_server || m_serverName.isEmpty()) return false;
    QLockFile lock(m_lockPath);
    lock.setStaleLockTime(0);  // only a dead owner makes the lock stale
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    return lock.error() == QLockFile::LockFailedError;
}

void CSingleInstance::SetReceiver(std::function<void(const QStringList&)> receiver)
{
    m_receiver = std::move(receiver);
    if (m_receiver && !m_queued.isEmpty()) DeliverLater();
}

void CSingleInstance::DeliverLater()
{
    QMetaObject::invokeMethod(this, &CSingleInstance::DeliverQueued, Qt::QueuedConnection);
}

void CSingleInstance::DeliverQueued()
{
    if (m_delivering) return;
    m_delivering = true;
    while (m_receiver && !m_queued.isEmpty()) {
        const auto receiver = m_receiver;  // SetReceiver may replace it while it runs
        receiver(m_queued.takeFirst());
    }
    m_delivering = false;
}

void CSingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();  // another user's process: nothing it sends is read
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        if (socket->bytesAvailable() > 0) ReadRequest(socket);
    }
}

void CSingleInstance::ReadRequest(QLocalSocket* socket)
{
    QStringList paths;
    qsizetype consumed = 0;
    const HandOverParse parse =
        ParseHandOverRequest(socket->peek(socket->bytesAvailable()), paths, consumed);
    if (parse == HandOverParse::Incomplete) return;  // the rest is still on its way
    if (parse == HandOverParse::Refused) {
        socket->abort();
        return;
    }
    socket->skip(consumed);
    socket->write(&kAck, 1);
    socket->flush();
    m_queued.append(AbsoluteCleanPaths(paths));
    DeliverLater();
}

bool CSingleInstance::HandOver(const QStringList& paths, int timeoutMs) const
{
    if (m_serverName.isEmpty()) return false;
    const QDeadlineTimer deadline(timeoutMs);
    // A request holds at most kMaxHandOverPaths; more files go in several, in their order. No
    // files at all still sends one (the running program comes forward).
    qsizetype at = 0;
    do {
        if (!SendRequest(paths.mid(at, kMaxHandOverPaths), deadline)) return false;
        at += kMaxHandOverPaths;
    } while (at < paths.size());
    return true;
}

bool CSingleInstance::SendRequest(const QStringList& paths, const QDeadlineTimer& deadline) const
{
    QLocalSocket socket;
    // The running program may still be starting: try again until the time is up.
    for (;;) {
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(int(deadline.remainingTime()))) break;
        if (deadline.hasExpired()) return false;
        QThread::msleep(kConnectRetryMs);
    }
    if (!PeerIsThisUser(socket.socketDescriptor())) return false;  // never tell another user
    socket.write(EncodeHandOverRequest(paths));
    if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(int(deadline.remainingTime()))) return false;
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == kAck;
}

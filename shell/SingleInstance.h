// shell/SingleInstance.h — one running program per settings file. The first process to start
// holds a lock file named after the settings file and listens on a local socket of the same
// name; a later start finds the lock taken, hands its file paths to the running program over
// the socket and ends, so two processes never write one settings file. A lock left by a
// program that died is taken over (QLockFile's stale-lock rule).
//
// Lock and socket live in the user's private runtime folder (PrivateRuntimeFolder), never
// under a name in a shared folder, and each side checks that the process at the other end of
// the socket runs as this user before it reads or sends a path. Wire format: see
// HandOverRequest.h; the running program answers one byte when it has taken the paths. GUI
// thread for the primary side; HandOver blocks and may run on any thread.
//
// The receiver never runs inside a socket's signal: it opens files and shows message boxes,
// whose event loops deliver the peer's disconnect, and a socket freed there would be returned
// into. The socket handler only reads, answers and queues the paths; they are given to the
// receiver from the event loop afterwards, one request at a time (a request that arrives while
// the receiver shows a box waits until it returns).
#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QDeadlineTimer;
class QLocalServer;
class QLocalSocket;
class QLockFile;

// True when path is a folder (not a link to one) owned by this process's user that no other
// user may list, enter or write (mode 0700 or narrower).
bool IsPrivateFolder(const QString& path);

// The user's private folder for per-user state: XDG_RUNTIME_DIR when it is set, absolute and a
// private folder; else "Wavor32-runtime" in the user's cache folder, made with mode 0700 when
// missing. Empty when neither is a private folder (such a folder is never used).
QString PrivateRuntimeFolder();

// True when the process at the other end of the connected local socket runs as this
// process's user (its credentials as the kernel recorded them at connect time).
bool PeerIsThisUser(qintptr socketDescriptor);

class CSingleInstance final : public QObject {
public:
    // key: what makes two starts "the same program", the settings file's path.
    explicit CSingleInstance(const QString& key);
    ~CSingleInstance() override;

    // True when this process now is the running program (lock held, socket listening).
    bool BecomePrimary();
    // True when another living process is the running program (holds the lock), without
    // becoming it: for a start that cannot become it (no display) and only hands over.
    bool PrimaryRunsElsewhere() const;
    // Sends the paths to the running program (in as many requests as they need); true when it
    // confirmed them all within the time.
    bool HandOver(const QStringList& paths, int timeoutMs = 5000) const;
    // Called on the GUI thread, from the event loop, with the paths of each later start, in
    // the order they came. Paths handed over before there is a receiver (while the program is
    // still starting) are held and given to the receiver once it is set and the loop turns;
    // an empty receiver (the program ending) holds them for good.
    void SetReceiver(std::function<void(const QStringList&)> receiver);

    // The socket's full path; empty when there is no private runtime folder (then neither
    // side works, and the program says so rather than share a name with other users).
    const QString& ServerName() const { return m_serverName; }

private:
    bool SendRequest(const QStringList& paths, const QDeadlineTimer& deadline) const;
    void OnNewConnection();
    void ReadRequest(QLocalSocket* socket);
    void DeliverLater();
    // Gives the queued requests to the receiver; does nothing while a delivery runs (the
    // running one takes what arrives meanwhile).
    void DeliverQueued();

    QString m_serverName;
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    std::function<void(const QStringList&)> m_receiver;
    QList<QStringList> m_queued;  // requests answered, not yet given to the receiver
    bool m_delivering = false;    // the receiver is running
};

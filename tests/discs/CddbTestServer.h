// tests/discs/CddbTestServer.h — a tiny HTTP server of the test's own on 127.0.0.1 that
// answers CDDB commands from a function, records every request line, and can stay silent
// (accepts and reads, never answers) or drip (a line at a time, never ending) to test the
// client's deadline and cancel. It serves on its own
// thread, since the client blocks the test's thread; it stops when destroyed.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CddbTestServer {
public:
    // The decoded CDDB command ("cddb query 08000203 3 150 250 270 4") -> the CDDB response
    // text (lines ending in CR LF).
    using Answer = std::function<QByteArray(const QString& command)>;

    explicit CddbTestServer(Answer answer, bool silent = false);
    // A server that drips: after the request it sends the HTTP header and then one line of a
    // CDDB reply every dripMs, never ending it, until the client goes or the server stops.
    static std::unique_ptr<CddbTestServer> Dripping(int dripMs);
    ~CddbTestServer();
    CddbTestServer(const CddbTestServer&) = delete;
    CddbTestServer& operator=(const CddbTestServer&) = delete;

    int Port() const { return m_port; }
    // The request lines ("GET /~cddb/cddb.cgi?cmd=... HTTP/1.0") and commands so far.
    QStringList RequestLines() const;
    QStringList Commands() const;

    // A port on 127.0.0.1 that nothing listens on.
    static int ClosedPort();

private:
    void Serve();
    void Handle(int client);

    void Drip(int client);

    Answer m_answer;
    bool m_silent;
    std::atomic<int> m_dripMs{0};  // set after the serving thread started
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QStringList m_requestLines;
    QStringList m_commands;
    std::thread m_thread;
};

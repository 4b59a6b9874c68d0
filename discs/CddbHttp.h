// discs/CddbHttp.h — one HTTP/1.0 GET for CDDB, bounded as a whole: the connection, the request
// and the reply share one deadline, a reply larger than its cap is refused, and a cancel flag
// that another thread sets ends the exchange within a tenth of a second. Blocking, for a worker
// thread; name resolution is the system's (its own timeouts apply).
#pragma once
#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>

struct CddbHttpRequest {
    QString host;  // where to connect: the server, or the proxy
    int port = 80;
    QByteArray target;    // the request target: a path with query, or a whole URL for a proxy
    QByteArray hostName;  // the Host header
    std::chrono::steady_clock::time_point deadline;
    const std::atomic<bool>* cancel = nullptr;
    qsizetype maxBytes = 1 << 20;  // the reply, headers included
};

// The reply's body after a 200 status; false with a text that says what failed.
bool CddbHttpGet(const CddbHttpRequest& request, QByteArray& body, QString& error);
// The body of a whole HTTP reply (status line, headers, an empty line, the body; lines end with
// "\r\n" or "\n"): what follows the first empty line, when the status is 200. False with a
// text that says why otherwise (no HTTP status line, no end of the headers, another status).
bool CddbHttpBody(const QByteArray& reply, QByteArray& body, QString& error);

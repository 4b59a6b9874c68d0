// discs/CddbHttp.cpp — a bounded HTTP GET over a non-blocking socket.
#include "CddbHttp.h"

#include <QList>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Fetches one HTTP reply over a plain socket without blocking past the request's deadline.
// CddbHttpGet connects, sends the request text, collects the reply until the server closes the
// connection, and hands the whole of it to CddbHttpBody, which checks the status and cuts off the
// headers. The socket is non-blocking, so the time is spent in CddbWaitFor, which the connect,
// send and receive steps share. Each step returns failure with its own error text, and the first
// failure ends the exchange.
constexpr int kSliceMs = 100;  // how soon a cancel is seen

enum class Wait { Ready, TimedOut, Cancelled, Failed };

// Waits for `events` on the socket in slices until the deadline, watching the cancel flag.
Wait CddbWaitFor(int fd, short events, const CddbHttpRequest& r)
{
    // The cancel flag is tested before the clock, so a cancelled request reports the cancel even
    // when its deadline has passed too. With 250 ms left the poll lasts 100 ms; with 30 ms left it
    // lasts 30. A slice that ends without an event, or a signal (EINTR), just goes round again.
    for (;;) {
        if (r.cancel && r.cancel->load()) return Wait::Cancelled;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              r.deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return Wait::TimedOut;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, int(std::min<long long>(left, kSliceMs)));
        if (n > 0) return Wait::Ready;
        if (n < 0 && errno != EINTR) return Wait::Failed;
    }
}

// The default case reads errno, so for Wait::Failed this must run right after the failing call,
// before anything else can change errno.
QString CddbWaitText(Wait w)
{
    switch (w) {
        case Wait::TimedOut:
            return QStringLiteral("The CDDB server did not answer in time.");
        case Wait::Cancelled:
            return QStringLiteral("The CDDB lookup was cancelled.");
        default:
            return QStringLiteral("The connection to the CDDB server failed: %1")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
}

// Closes the descriptor when the scope ends. It can be copied, but two copies holding the same
// descriptor would both close it, so keep a single owner; -1 means there is nothing to close.
struct FdCloser {
    int fd = -1;
    ~FdCloser()
    {
        if (fd >= 0) ::close(fd);
    }
};

// A connected socket to the request's host, or -1 with the error.
int CddbConnect(const CddbHttpRequest& r, QString& error)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // AF_UNSPEC above admits both IPv4 and IPv6 addresses; the numeric flag below fits because the
    // port is passed as digits, not as a service name.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const QByteArray host = r.host.toUtf8();
    const QByteArray port = QByteArray::number(r.port);
    if (const int rc = ::getaddrinfo(host.constData(), port.constData(), &hints, &found); rc != 0) {
        error = QStringLiteral("The CDDB server %1 cannot be found: %2")
                    .arg(r.host, QString::fromLocal8Bit(gai_strerror(rc)));
        return -1;
    }
    // Frees the address list on every return below; the loop only walks it through the raw
    // pointer.
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> list(found, &::freeaddrinfo);
    // The text for addresses that fail at once; a later failure replaces it with a more exact one.
    // It is set before any attempt, so callers must go by the returned descriptor and not by
    // whether the text is empty.
    error = QStringLiteral("The CDDB server %1 cannot be reached.").arg(r.host);
    for (addrinfo* a = found; a; a = a->ai_next) {
        const int fd =
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        // Closes this attempt's socket on each continue or return until the descriptor is handed
        // over below.
        FdCloser guard{fd};
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            // EINPROGRESS is the normal answer of a non-blocking connect; any other error moves on
            // to the next address.
            if (errno != EINPROGRESS) continue;
            const Wait w = CddbWaitFor(fd, POLLOUT, r);
            if (w != Wait::Ready) {
                error = CddbWaitText(w);
                // The deadline and the cancel flag cover all addresses together, so trying another
                // one after either would be pointless.
                if (w == Wait::Cancelled || w == Wait::TimedOut) return -1;
                continue;
            }
            // A socket becomes writable when the connect has ended, whether it worked or not;
            // SO_ERROR tells which.
            int soError = 0;
            socklen_t len = sizeof soError;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0 || soError != 0) {
                error = QStringLiteral("The CDDB server %1 cannot be reached: %2")
                            .arg(r.host, QString::fromLocal8Bit(std::strerror(soError)));
                continue;
            }
        }
        // Ownership passes to the caller, so the guard must let go before it is destroyed.
        guard.fd = -1;
        return fd;
    }
    return -1;
}

bool CddbSendAll(int fd, const QByteArray& bytes, const CddbHttpRequest& r, QString& error)
{
    // send may take only part of the bytes, so `sent` moves on by what was taken and the rest
    // waits for the socket again.
    for (qsizetype sent = 0; sent < bytes.size();) {
        const Wait w = CddbWaitFor(fd, POLLOUT, r);
        if (w != Wait::Ready) {
            error = CddbWaitText(w);
            return false;
        }
        // MSG_NOSIGNAL turns a connection closed by the server into an error return; otherwise
        // SIGPIPE could end the program.
        const ssize_t n =
            ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) {
            error = CddbWaitText(Wait::Failed);
            return false;
        }
        sent += n;
    }
    return true;
}

bool CddbReceiveAll(int fd, const CddbHttpRequest& r, QByteArray& reply, QString& error)
{
    char buffer[16384];
    for (;;) {
        const Wait w = CddbWaitFor(fd, POLLIN, r);
        if (w != Wait::Ready) {
            error = CddbWaitText(w);
            return false;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n < 0) {
            error = CddbWaitText(Wait::Failed);
            return false;
        }
        // The server closing the connection marks the end of the reply; no Content-Length is
        // looked at.
        if (n == 0) return true;
        // Tested before appending, so the reply never grows past the cap; exactly maxBytes is
        // still accepted.
        if (reply.size() + n > r.maxBytes) {
            error = QStringLiteral("The CDDB server's reply is too long (more than %1 bytes).")
                        .arg(r.maxBytes);
            return false;
        }
        reply.append(buffer, qsizetype(n));
    }
}

// Where the body starts: after the first empty line ("\r\n" or "\n" right after a line break);
// -1 when the headers never end.
qsizetype CddbBodyStart(const QByteArray& reply)
{
    // For "HTTP/1.0 200 OK\r\n\r\nabc" the first line break is at 16, the '\r' at 17 is skipped,
    // the '\n' at 18 closes the empty line, and the body starts at 19.
    for (qsizetype at = reply.indexOf('\n'); at >= 0; at = reply.indexOf('\n', at + 1)) {
        qsizetype next = at + 1;
        if (next < reply.size() && reply.at(next) == '\r') ++next;
        if (next < reply.size() && reply.at(next) == '\n') return next + 1;
    }
    return -1;
}

}  // namespace

bool CddbHttpBody(const QByteArray& reply, QByteArray& body, QString& error)
{
    const qsizetype start = CddbBodyStart(reply);
    const QByteArray status = reply.left(reply.indexOf('\n')).trimmed();
    const QList<QByteArray> parts = status.split(' ');
    // The start is tested first, so a reply without a complete header block is refused whatever
    // its first line says; the size test protects parts[1].
    if (start < 0 || parts.size() < 2 || !parts[0].startsWith("HTTP/")) {
        error = QStringLiteral("The CDDB server's reply is not HTTP.");
        return false;
    }
    if (parts[1] != "200") {
        // The status line comes from the server, so only its first 200 bytes go into the message.
        error = QStringLiteral("The CDDB server answered: %1")
                    .arg(QString::fromLatin1(status.left(200)));
        return false;
    }
    body = reply.mid(start);
    return true;
}

bool CddbHttpGet(const CddbHttpRequest& request, QByteArray& body, QString& error)
{
    FdCloser socket{CddbConnect(request, error)};
    if (socket.fd < 0) return false;
    // HTTP/1.0 without a keep-alive request lets the server close after its reply, which is what
    // CddbReceiveAll waits for.
    const QByteArray text = "GET " + request.target + " HTTP/1.0\r\nHost: " + request.hostName +
                            "\r\nUser-Agent: Tarsel/6.0\r\nAccept: text/plain\r\n\r\n";
    QByteArray reply;
    return CddbSendAll(socket.fd, text, request, error) &&
           CddbReceiveAll(socket.fd, request, reply, error) && CddbHttpBody(reply, body, error);
}

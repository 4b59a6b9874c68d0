// tests/discs/CddbTestServer.cpp
#include "CddbTestServer.h"

#include <QUrl>
#include <QUrlQuery>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kPollMs = 20;

int BindLoopback(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// The CDDB command of a request line's target: its "cmd" parameter with "+" as blanks, runs
// of blanks as one.
QString CddbCommandOf(const QByteArray& requestLine)
{
    const QList<QByteArray> parts = requestLine.split(' ');
    if (parts.size() < 2) return {};
    const QUrl url(QString::fromLatin1(parts[1]));
    QString query = url.query(QUrl::FullyEncoded);
    query.replace(QLatin1Char('+'), QLatin1String("%20"));
    return QUrlQuery(query).queryItemValue(QStringLiteral("cmd"), QUrl::FullyDecoded).simplified();
}

}  // namespace

CddbTestServer::CddbTestServer(Answer answer, bool silent)
    : m_answer(std::move(answer)), m_silent(silent)
{
    m_listener = BindLoopback(m_port);
    ::listen(m_listener, 8);
    m_thread = std::thread(&CddbTestServer::Serve, this);
}

CddbTestServer::~CddbTestServer()
{
    m_stop.store(true);
    m_thread.join();
    ::close(m_listener);
}

std::unique_ptr<CddbTestServer> CddbTestServer::Dripping(int dripMs)
{
    auto server = std::make_unique<CddbTestServer>(Answer{}, true);
    server->m_dripMs.store(dripMs);
    return server;
}

void CddbTestServer::Drip(int client)
{
    QByteArray next =
        "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n"
        "211 Found inexact matches, list follows (until terminating `.')\r\n";
    for (int line = 0; !m_stop.load(); ++line) {
        if (::send(client, next.constData(), size_t(next.size()), MSG_NOSIGNAL) <= 0) return;
        next = "misc 0000000" + QByteArray::number(line % 10) + " Drip / Drop\r\n";
        for (int waited = 0; waited < m_dripMs && !m_stop.load(); waited += kPollMs) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, kPollMs) > 0) {
                char buffer[256];
                if (::recv(client, buffer, sizeof buffer, 0) <= 0) return;  // the client went
            }
        }
    }
}

int CddbTestServer::ClosedPort()
{
    int port = 0;
    const int fd = BindLoopback(port);
    ::close(fd);
    return port;
}

QStringList CddbTestServer::RequestLines() const
{
    std::lock_guard lock(m_mutex);
    return m_requestLines;
}

QStringList CddbTestServer::Commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

void CddbTestServer::Serve()
{
    while (!m_stop.load()) {
        pollfd p{m_listener, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0) continue;
        Handle(client);
        ::close(client);
    }
}

void CddbTestServer::Handle(int client)
{
    QByteArray request;
    while (!request.contains("\r\n\r\n") && !m_stop.load()) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, qsizetype(n));
    }
    const QByteArray line = request.left(request.indexOf("\r\n"));
    const QString command = CddbCommandOf(line);
    {
        std::lock_guard lock(m_mutex);
        m_requestLines.append(QString::fromLatin1(line));
        m_commands.append(command);
    }
    if (m_dripMs > 0) {
        Drip(client);
        return;
    }
    if (m_silent) {
        while (!m_stop.load()) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, kPollMs) > 0) {
                char buffer[256];
                if (::recv(client, buffer, sizeof buffer, 0) <= 0) return;  // the client gave up
            }
        }
        return;
    }
    const QByteArray reply =
        "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + m_answer(command);
    for (qsizetype sent = 0; sent < reply.size();) {
        const ssize_t n =
            ::send(client, reply.constData() + sent, size_t(reply.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += n;
    }
}

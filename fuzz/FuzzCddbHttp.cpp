// Fuzzed bytes as a CDDB server's whole HTTP reply: the body taken is what follows the first
// empty line of the reply (found here line by line), and only after a status line "HTTP/... 200";
// a refusal says why.
#include "FuzzSupport.h"

#include "discs/CddbHttp.h"

#include <QList>

namespace {

// The index after the first line that is empty or holds only "\r"; -1 when there is none.
qsizetype AfterFirstEmptyLine(const QByteArray& reply)
{
    qsizetype start = 0;
    bool first = true;
    for (qsizetype end = reply.indexOf('\n'); end >= 0; end = reply.indexOf('\n', start)) {
        const QByteArray line = reply.mid(start, end - start);
        if (!first && (line.isEmpty() || line == "\r")) return end + 1;
        first = false;
        start = end + 1;
    }
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray reply(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray body;
    QString error;
    if (!CddbHttpBody(reply, body, error)) {
        FuzzCheck(!error.isEmpty(), "a refused reply says why");
        return 0;
    }
    const QList<QByteArray> status = reply.left(reply.indexOf('\n')).trimmed().split(' ');
    FuzzCheck(status.size() >= 2 && status[0].startsWith("HTTP/") && status[1] == "200",
              "a body comes only with status 200");
    const qsizetype start = AfterFirstEmptyLine(reply);
    FuzzCheck(start >= 0 && body == reply.mid(start), "the body follows the first empty line");
    return 0;
}

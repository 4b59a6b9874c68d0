// shell/HandOverRequest.cpp
#include "HandOverRequest.h"

#include <QDataStream>
#include <QIODevice>

namespace {

// Writes and reads the list of paths one start passes to another: a 32-bit count, then for each
// path a byte length and its UTF-16 units, high byte first. The parser keeps nothing between
// calls, so after Incomplete the caller passes the whole request again with more bytes added.
constexpr quint32 kNullString = 0xFFFFFFFF;

// Moves at only on success; with fewer than four bytes left it stays where it was.
bool ReadUInt32(const QByteArray& bytes, qsizetype& at, quint32& value)
{
    if (bytes.size() - at < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | quint8(bytes[at + i]);
    at += 4;
    return true;
}

}  // namespace

QByteArray EncodeHandOverRequest(const QStringList& paths)
{
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << paths;
    return request;
}

HandOverParse ParseHandOverRequest(const QByteArray& bytes, QStringList& paths, qsizetype& consumed)
{
    paths.clear();
    consumed = 0;
    qsizetype at = 0;
    quint32 count = 0;
    if (!ReadUInt32(bytes, at, count)) return HandOverParse::Incomplete;
    if (count > kMaxHandOverPaths) return HandOverParse::Refused;
    QStringList read;
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        if (!ReadUInt32(bytes, at, length)) return HandOverParse::Incomplete;
        if (length == kNullString) {
            read.append(QString());
            continue;
        }
        // Checked before waiting for the text, so a length that can never fit is refused at once
        // instead of staying Incomplete.
        if ((length & 1) != 0 || qsizetype(length) > kMaxHandOverBytes - at)
            return HandOverParse::Refused;
        if (bytes.size() - at < qsizetype(length)) return HandOverParse::Incomplete;
        QString text(qsizetype(length / 2), Qt::Uninitialized);
        for (qsizetype u = 0; u < text.size(); ++u)
            text[u] =
                QChar(char16_t(quint8(bytes[at + 2 * u]) << 8 | quint8(bytes[at + 2 * u + 1])));
        at += length;
        read.append(text);
    }
    // Set only here, so the other results leave an empty list and zero consumed.
    paths = read;
    consumed = at;
    return HandOverParse::Complete;
}

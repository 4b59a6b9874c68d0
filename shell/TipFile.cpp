// shell/TipFile.cpp — reading the tips file (see TipFile.h).
#include "TipFile.h"

#include "filters/framework/IniFile.h"
#include "platform/riff/RegularFile.h"

#include <QDateTime>
#include <QFileInfo>

#include <ctime>

bool CTipFile::Open(const QString& path)
{
    m_file.close();
    m_path = path;  // for TimeStamp: a file opened by its descriptor has no name
    return riff::OpenRegularFile(m_file, path, kMaxFileBytes);
}

QString CTipFile::TimeStamp() const
{
    const QFileInfo info(m_path);
    QDateTime time = info.birthTime();
    if (!time.isValid()) time = info.lastModified();
    const std::time_t seconds = std::time_t(time.toSecsSinceEpoch());
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local);
    return QString::fromLatin1(text).trimmed();
}

bool CTipFile::Seek(int64_t offset)
{
    return offset >= 0 && offset <= m_file.size() && m_file.seek(offset);
}

bool CTipFile::ReadPiece(QByteArray& piece)
{
    // QIODevice::readLine reads at most maxSize - 1 bytes, so a longer line comes in pieces.
    piece = m_file.readLine(kPieceChars + 1);
    return !piece.isEmpty();
}

bool CTipFile::IsTipLine(const QByteArray& piece)
{
    const char first = piece.front();
    return first != ' ' && first != '\t' && first != '\n' && first != '\r' && first != ';';
}

CTipFile::Read CTipFile::Next(QString& tip)
{
    tip.clear();
    if (!IsOpen()) return Read::kNoTip;
    bool wrapped = false;
    QByteArray piece;
    for (;;) {
        if (ReadPiece(piece)) {
            if (IsTipLine(piece)) {
                // Shown as read, line end included; a CR LF end reads as the line end alone.
                if (piece.endsWith("\r\n")) piece.remove(piece.size() - 2, 1);
                tip = DecodeStoredText(piece);
                return Read::kTip;
            }
            continue;
        }
        // End of the file: the tips repeat from the first one, once per call.
        if (wrapped) return Read::kNoTip;
        if (!m_file.seek(0)) return Read::kSeekFailed;
        wrapped = true;
    }
}

// discs/CdRipNames.cpp
#include "CdRipNames.h"

#include "engine/WaveMarker.h"

#include <QDir>

namespace {

QChar RipNameReplacement(QChar c)
{
    switch (c.unicode()) {
        case '<':
            return QLatin1Char('(');
        case '>':
            return QLatin1Char(')');
        case ':':
            return QLatin1Char('_');
        case '"':
            return QLatin1Char(' ');
        case '/':
        case '?':
        case '\\':
            return QLatin1Char('-');
        default:
            break;
    }
    if (c.category() == QChar::Other_Control) return QLatin1Char('_');
    return c;
}

bool RipNameTrimmed(QChar c)
{
    return c == QLatin1Char('.') || c.isSpace();
}

}  // namespace

QString SanitizeRipName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) out.append(RipNameReplacement(c));
    qsizetype begin = 0, end = out.size();
    while (begin < end && RipNameTrimmed(out[begin])) ++begin;
    while (end > begin && RipNameTrimmed(out[end - 1])) --end;
    out = out.mid(begin, end - begin);
    return out.isEmpty() ? QStringLiteral("_") : out;
}

QString RipDestinationFolder(const QString& basePath, const QString& artist,
                             const QString& diskTitle, bool useDiskNames)
{
    QString folder = QDir::cleanPath(basePath);
    if (!useDiskNames) return folder;
    if (!artist.trimmed().isEmpty()) folder += QLatin1Char('/') + SanitizeRipName(artist);
    if (!diskTitle.trimmed().isEmpty()) folder += QLatin1Char('/') + SanitizeRipName(diskTitle);
    return QDir::cleanPath(folder);
}

QByteArray RipMarkerLabel(const QString& title)
{
    QByteArray label;
    for (qsizetype i = 0; i < title.size();) {
        // A surrogate pair is one character: it goes whole or not at all.
        const qsizetype n = title[i].isHighSurrogate() && i + 1 < title.size() ? 2 : 1;
        const QByteArray piece = title.mid(i, n).toUtf8();
        if (label.size() + piece.size() > kWaveMarkerLabelChars - 1) break;
        label += piece;
        i += n;
    }
    return label;
}

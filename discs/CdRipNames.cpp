// discs/CdRipNames.cpp
#include "CdRipNames.h"

#include "engine/WaveMarker.h"

#include <QDir>

namespace {

// Turns track, artist and disc titles into path components and marker labels. SanitizeRipName
// swaps characters, trims, cuts to the byte limit and trims again; RipFileName and
// RipDestinationFolder build on it, so a separator or ".." in a title does not survive into a
// path. Sizes are counted in UTF-8 bytes, not in QChars, and nothing here touches the disk or
// keeps state.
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

QString RipNameTrim(const QString& name)
{
    qsizetype begin = 0, end = name.size();
    while (begin < end && RipNameTrimmed(name[begin])) ++begin;
    while (end > begin && RipNameTrimmed(name[end - 1])) --end;
    const QString out = name.mid(begin, end - begin);
    return out.isEmpty() ? QStringLiteral("_") : out;
}

}  // namespace

QString CutToUtf8Bytes(const QString& text, qsizetype maxBytes)
{
    qsizetype bytes = 0, i = 0;
    while (i < text.size()) {
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        // "é" takes 2 bytes, "€" 3 and a surrogate pair 4, so "aé" with a limit of 2 gives "a".
        const qsizetype n = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes + n > maxBytes) break;
        bytes += n;
        i += pair ? 2 : 1;
    }
    return text.left(i);
}

QString SanitizeRipName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) out.append(RipNameReplacement(c));
    // The first trim keeps leading blanks from using up the byte limit; the second removes a dot
    // or blank that the cut left at the end.
    return RipNameTrim(CutToUtf8Bytes(RipNameTrim(out), kRipNameMaxBytes));
}

QString RipFileName(const QString& name, const QString& extension)
{
    // ".wav" leaves 251 bytes for the name.
    const qsizetype room = kRipNameMaxBytes - extension.toUtf8().size();
    return RipNameTrim(CutToUtf8Bytes(SanitizeRipName(name), room)) + extension;
}

QString RipDestinationFolder(const QString& basePath, const QString& artist,
                             const QString& diskTitle, bool useDiskNames)
{
    QString folder = QDir::cleanPath(basePath);
    if (!useDiskNames) return folder;
    if (!artist.trimmed().isEmpty()) folder += QLatin1Char('/') + SanitizeRipName(artist);
    if (!diskTitle.trimmed().isEmpty()) folder += QLatin1Char('/') + SanitizeRipName(diskTitle);
    // A base of "/" has become "//Artist" by now; cleaning again makes it "/Artist".
    return QDir::cleanPath(folder);
}

QByteArray RipMarkerLabel(const QString& title)
{
    return CutToUtf8Bytes(title, kWaveMarkerLabelChars - 1).toUtf8();
}

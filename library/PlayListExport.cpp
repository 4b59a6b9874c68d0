// library/PlayListExport.cpp — CXMLPlayList::Export: a cue sheet or an M3U list of the entries
// for other programs, or a tab-separated table with each file's length. Cue sheets and M3U
// lists are UTF-8 with LF line ends (M3U8 is the same text under its own extension); the table
// keeps CR LF. The file is written whole beside the old one and renamed over it.
#include "XmlPlayList.h"

#include "TrackNames.h"

#include "engine/PathHelpers.h"
#include "engine/WaveFileHeader.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/riff/AbsolutePath.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr int kMaxCueTracks = 99;  // track numbers of a cue sheet have two digits

bool WriteWhole(const QString& path, const QString& text)
{
    QSaveFile file(AbsoluteCleanPath(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = text.toUtf8();
    return file.write(bytes) == bytes.size() && file.commit();
}

// "mm:ss.sss" of whole milliseconds.
QString MinutesSeconds(int64_t ms)
{
    return QString::asprintf("%02lld:%05.3f", static_cast<long long>(ms / 60000),
                             double(ms % 60000) / 1000.0);
}

int64_t LengthMs(const QString& path)
{
    uint32_t dataBytes = 0;
    int channels = 0, rate = 0;
    double seconds = 0;
    if (wavefile::GetFileInfo(path, dataBytes, channels, rate, nullptr, nullptr, true, &seconds,
                              nullptr) != 0)
        return 0;
    return int64_t(seconds * 1000.0);
}

// The FILE type a cue sheet gives the file, by its extension.
QString CueFileType(const QString& path)
{
    const QString extension = FileExtensionOf(path).toLower();
    if (extension == QLatin1String("mp3")) return QStringLiteral("MP3");
    if (extension == QLatin1String("aif") || extension == QLatin1String("aiff") ||
        extension == QLatin1String("aifc"))
        return QStringLiteral("AIFF");
    return QStringLiteral("WAVE");
}

// The first entry the list cannot name, empty when it can name them all: neither a cue sheet
// nor an M3U list can escape a line end, and a cue sheet (`quoted`) has no '"' inside its quotes.
QString UnwritableEntry(const QStringList& entries, bool quoted)
{
    for (const QString& entry : entries)
        if (entry.contains(QLatin1Char('\n')) || entry.contains(QLatin1Char('\r')) ||
            (quoted && entry.contains(QLatin1Char('"'))))
            return entry;
    return {};
}

// A cue sheet's quoted text cannot hold '"' or a line end: those become "'" and a space.
QString CueQuoted(QString text)
{
    text.replace(QLatin1Char('"'), QLatin1Char('\''));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// An M3U line cannot hold a line end.
QString M3uLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

int RefuseExport(const QString& path, const QString& reason)
{
    ShowMessage(LoadStringId(kStringPlaylistNotWritten).arg(path, reason),
                Msg::Ok | Msg::IconError);
    return 1;
}

}  // namespace

CXMLPlayList::ExportFormat CXMLPlayList::ExportFormatOf(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("cue")) return ExportFormat::CueSheet;
    if (extension == QLatin1String("m3u")) return ExportFormat::M3u;
    if (extension == QLatin1String("m3u8")) return ExportFormat::M3u8;
    return ExportFormat::Table;
}

int CXMLPlayList::Export(const QString& path, ExportFormat format)
{
    switch (format) {
        case ExportFormat::CueSheet:
            return ExportCueSheet(path);
        case ExportFormat::M3u:
        case ExportFormat::M3u8:
            return ExportM3u(path);
        case ExportFormat::Table:
            return ExportTable(path);
    }
    return 1;
}

int CXMLPlayList::ExportCueSheet(const QString& path) const
{
    if (m_entries.size() > kMaxCueTracks)
        return RefuseExport(path, QStringLiteral("a cue sheet holds at most %1 tracks and the "
                                                 "playlist has %2. Export it as an M3U list.")
                                      .arg(kMaxCueTracks)
                                      .arg(m_entries.size()));
    if (const QString bad = UnwritableEntry(m_entries, true); !bad.isEmpty())
        return RefuseExport(path, QStringLiteral("a cue sheet cannot name the file %1.").arg(bad));
    QString text;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const QString& entry = m_entries[i];
        const TrackNames names = TrackNamesOf(entry);
        text += QStringLiteral("FILE \"%1\" %2\n").arg(entry, CueFileType(entry));
        text += QString::asprintf("  TRACK %02d AUDIO\n", int(i + 1));
        text += QStringLiteral("    INDEX 01 00:00:00\n");
        text += QStringLiteral("    TITLE %1\n").arg(CueQuoted(names.title));
        if (!names.performer.isEmpty())
            text += QStringLiteral("    PERFORMER %1\n").arg(CueQuoted(names.performer));
    }
    if (!WriteWhole(path, text)) {
        ShowMessageId(kStringCannotCreateCueSheet);
        return 1;
    }
    return 0;
}

int CXMLPlayList::ExportM3u(const QString& path) const
{
    if (const QString bad = UnwritableEntry(m_entries, false); !bad.isEmpty())
        return RefuseExport(path, QStringLiteral("an M3U list cannot name the file %1.").arg(bad));
    QString text = QStringLiteral("#EXTM3U\n");
    for (const QString& entry : m_entries) {
        // Whole seconds, rounded; -1 says "unknown" (a file that is gone or unreadable).
        const int64_t ms = LengthMs(entry);
        const TrackNames names = TrackNamesOf(entry);
        const QString shown = names.performer.isEmpty()
                                  ? names.title
                                  : names.performer + QStringLiteral(" - ") + names.title;
        text += QStringLiteral("#EXTINF:%1,%2\n%3\n")
                    .arg(ms > 0 ? (ms + 500) / 1000 : -1)
                    .arg(M3uLine(shown), entry);
    }
    if (!WriteWhole(path, text))
        return RefuseExport(path, QStringLiteral("the file could not be created. Check the file "
                                                 "name and the folder's permissions."));
    return 0;
}

int CXMLPlayList::ExportTable(const QString& path) const
{
    QString text = QStringLiteral("Track\tTitle\tLength\tFilePath\r\n");
    int64_t totalMs = 0;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const QString& entry = m_entries[i];
        const int64_t ms = LengthMs(entry);
        totalMs += ms;
        text += QStringLiteral("%1\t%2\t%3\t%4\r\n")
                    .arg(i + 1)
                    .arg(FileTitleOf(entry), MinutesSeconds(ms), entry);
    }
    text += QStringLiteral("Total Playing Time: ") + MinutesSeconds(totalMs);
    if (!WriteWhole(path, text)) {
        ShowMessageId(kStringCannotCreatePlaylistText);
        return -1;
    }
    return 0;
}

// library/PlayListImport.cpp — CXMLPlayList::Import: XML playlists, wave lists (.wls), M3U
// files and cue sheets. Text files are UTF-8, or Windows-1252 when they are not valid UTF-8;
// lines lose a trailing CR; relative entries resolve against the list file's folder (the
// process's current folder is never changed), and every entry is made clean.
#include "XmlPlayList.h"

#include "RegularFileRead.h"
#include "XmlText.h"

#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/riff/AbsolutePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

// No real list comes near these; beyond them a file is refused before it costs seconds and
// hundreds of megabytes.
constexpr qint64 kMaxListBytes = qint64(64) << 20;
constexpr qsizetype kMaxListLines = 500'000;

void ShowTooLarge(const QString& path)
{
    ShowMessage(LoadStringId(kStringPlaylistTooLarge).arg(path), Msg::Ok | Msg::IconError);
}

// The message of a list file that could not be read.
void ShowReadError(OutsideFileError error, const QString& path)
{
    if (error == OutsideFileError::TooLarge)
        ShowTooLarge(path);
    else
        ShowMessageId(kStringCannotReadPlaylistFile);
}

QString DecodeText(const QByteArray& bytes)
{
    const std::string_view raw(bytes.constData(), size_t(bytes.size()));
    if (xml::IsValidUtf8(raw)) return QString::fromUtf8(bytes);
    return QString::fromStdString(xml::SingleByteToUtf8(raw, xml::XmlEncoding::Windows1252));
}

// The file's lines, without line ends (LF, CR LF); false after showing why not.
bool ReadLines(const QString& path, QStringList& lines)
{
    QByteArray bytes;
    QString reason;
    const OutsideFileError error = ReadRegularFile(path, kMaxListBytes, bytes, reason);
    if (error != OutsideFileError::None) {
        ShowReadError(error, path);
        return false;
    }
    if (bytes.count('\n') >= kMaxListLines) {
        ShowTooLarge(path);
        return false;
    }
    lines = DecodeText(bytes).split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    return true;
}

QString WithoutLeadingSpace(const QString& line)
{
    qsizetype i = 0;
    while (i < line.size() && line[i].isSpace()) ++i;
    return line.mid(i);
}

// An M3U line names a file unless it is a comment or directive ('#').
QString M3uEntry(const QString& line)
{
    return line.startsWith(QLatin1Char('#')) ? QString() : line;
}

// A cue sheet names its files in FILE "name" TYPE lines.
QString CueSheetEntry(const QString& line)
{
    const QString word = line.section(QLatin1Char(' '), 0, 0);
    if (word.compare(QLatin1String("FILE"), Qt::CaseInsensitive) != 0) return {};
    const qsizetype open = line.indexOf(QLatin1Char('"'), word.size());
    const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char('"'), open + 1);
    if (close < 0) return {};
    return line.mid(open + 1, close - open - 1);
}

}  // namespace

void CXMLPlayList::AppendEntry(const QDir& folder, const QString& entry)
{
    // A blank entry names no file (it would otherwise become the list's folder itself). Only a
    // leading '/' makes an entry absolute: Qt would also take ":name" as one of the program's
    // own built-in resources, which a list file must never reach.
    if (entry.trimmed().isEmpty()) return;
    if (entry.startsWith(QLatin1Char('/')))
        m_entries.append(QDir::cleanPath(entry));
    else
        m_entries.append(QDir::cleanPath(folder.absolutePath() + QLatin1Char('/') + entry));
}

int CXMLPlayList::Import(const QString& path)
{
    const QString file = AbsoluteCleanPath(path);
    const QString extension = QFileInfo(file).suffix().toLower();
    if (extension == QLatin1String("xml")) return LoadFile(file) ? 1 : 0;
    if (extension == QLatin1String("wls")) {
        int result = 0;
        ReadWaveList(file, result);
        return result;
    }
    if (extension == QLatin1String("m3u") || extension == QLatin1String("m3u8"))
        return ReadTextList(file, M3uEntry) ? 1 : 0;
    if (extension == QLatin1String("cue")) return ReadTextList(file, CueSheetEntry) ? 1 : 0;
    return 0;
}

bool CXMLPlayList::ReadWaveList(const QString& path, int& result)
{
    result = 1;
    if (!QFileInfo::exists(path)) return true;
    QFile file;
    QString reason;
    const qint64 maxBytes = kWaveListHeaderBytes + kMaxListLines * qint64(kWaveListRecordBytes);
    const OutsideFileError error = OpenRegularFile(path, maxBytes, file, reason);
    if (error != OutsideFileError::None) {
        ShowReadError(error, path);
        result = 0;
        return false;
    }
    m_entries.clear();
    const qint64 size = file.size();
    if (size < kWaveListRecordBytes) return true;
    const QByteArray header = file.read(kWaveListHeaderBytes);
    if (header.size() < kWaveListHeaderBytes ||
        std::memcmp(header.constData(), kWaveListHeader, sizeof kWaveListHeader) != 0) {
        ShowMessageId(kStringCannotReadPlaylistFile);
        result = 0;
        return false;
    }
    const QDir folder = QFileInfo(path).absoluteDir();
    const qint64 attempts = size / kWaveListRecordBytes;
    for (qint64 i = 0; i < attempts; ++i) {
        const QByteArray record = file.read(kWaveListRecordBytes);
        if (record.size() < kWaveListRecordBytes) break;
        const qsizetype end = record.indexOf('\0');
        AppendEntry(folder, DecodeText(end < 0 ? record : record.left(end)));
    }
    return true;
}

bool CXMLPlayList::ReadTextList(const QString& path, QString (*entryOf)(const QString& line))
{
    QStringList lines;
    if (!ReadLines(path, lines)) return false;
    m_entries.clear();
    const QDir folder = QFileInfo(path).absoluteDir();
    for (const QString& line : lines) AppendEntry(folder, entryOf(WithoutLeadingSpace(line)));
    return true;
}

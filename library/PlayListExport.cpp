// library/PlayListExport.cpp — CXMLPlayList::Export: a cue sheet of the entries or a
// tab-separated table with each file's length. Lines end in CR LF; the file is written whole
// beside the old one and renamed over it.
#include "XmlPlayList.h"

#include "engine/PathHelpers.h"
#include "engine/WaveIO.h"
#include "platform/messages/MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr int kCannotCreateCueSheet = 32954;
constexpr int kCannotCreateTable = 405;

bool WriteWhole(const QString& path, const QString& text)
{
    QSaveFile file(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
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
    if (CWaveIO::GetFileInfo(path, dataBytes, channels, rate, nullptr, nullptr, true, &seconds,
                             nullptr) != 0)
        return 0;
    return int64_t(seconds * 1000.0);
}

}  // namespace

int CXMLPlayList::Export(const QString& path, bool asCueSheet)
{
    return asCueSheet ? ExportCueSheet(path) : ExportTable(path);
}

int CXMLPlayList::ExportCueSheet(const QString& path) const
{
    QString text;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const QString& entry = m_entries[i];
        text += QStringLiteral("FILE \"%1\" WAVE\r\n").arg(entry);
        text += QString::asprintf("  TRACK %2d AUDIO\r\n", int(i + 1));
        text += QStringLiteral("    INDEX 01 00:00:00\r\n");
        text += QStringLiteral("    TITLE %1\r\n").arg(FileTitleOf(entry));
    }
    if (!WriteWhole(path, text)) {
        ShowMessageId(kCannotCreateCueSheet);
        return 1;
    }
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
        ShowMessageId(kCannotCreateTable);
        return -1;
    }
    return 0;
}

// dialogs/batch/BatchFile.cpp — batch files and wave lists.
#include "BatchFile.h"

#include "library/XmlText.h"

#include <QDir>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

constexpr char kBatchWaveListHeader[] = "Wavor WaveList Ver 1.00 1997";
constexpr qsizetype kBatchWaveListHeaderBytes = 192, kBatchWaveListRecordBytes = 524;

QString BatchDecodeText(const QByteArray& bytes)
{
    const std::string_view raw(bytes.constData(), size_t(bytes.size()));
    if (xml::IsValidUtf8(raw)) return QString::fromUtf8(bytes);
    return QString::fromStdString(xml::SingleByteToUtf8(raw, xml::XmlEncoding::Windows1252));
}

template <class T>
void BatchPut(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

template <class T>
bool BatchTake(const QByteArray& bytes, qsizetype& at, T& value)
{
    if (bytes.size() - at < qsizetype(sizeof(T))) return false;
    value = qFromLittleEndian<T>(bytes.constData() + at);
    at += qsizetype(sizeof(T));
    return true;
}

}  // namespace

QByteArray ArchiveString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const auto length = uint64_t(utf8.size());
    QByteArray out;
    if (length < 0xFF) {
        BatchPut(out, uint8_t(length));
    } else if (length < 0xFFFE) {
        BatchPut(out, uint8_t(0xFF));
        BatchPut(out, uint16_t(length));
    } else {
        BatchPut(out, uint8_t(0xFF));
        BatchPut(out, uint16_t(0xFFFF));
        BatchPut(out, uint32_t(length));
    }
    return out + utf8;
}

bool ReadArchiveString(const QByteArray& bytes, qsizetype& at, QString& text)
{
    qsizetype pos = at;
    uint8_t shortLength = 0;
    if (!BatchTake(bytes, pos, shortLength)) return false;
    uint64_t length = shortLength;
    if (shortLength == 0xFF) {
        uint16_t mid = 0;
        if (!BatchTake(bytes, pos, mid)) return false;
        length = mid;
        if (mid == 0xFFFF) {
            uint32_t wide = 0;
            if (!BatchTake(bytes, pos, wide)) return false;
            length = wide;
        }
    }
    if (uint64_t(bytes.size() - pos) < length) return false;
    text = BatchDecodeText(bytes.mid(pos, qsizetype(length)));
    at = pos + qsizetype(length);
    return true;
}

QByteArray WriteBatchFile(const BatchSettings& s)
{
    QByteArray out = ArchiveString(QString::fromLatin1(kBatchFileHeader));
    BatchPut(out, int32_t(s.type));
    BatchPut(out, int32_t(s.rangeMode));
    for (const double seconds : {s.firstSeconds, s.lastSeconds, s.fromSeconds, s.toSeconds})
        BatchPut(out, seconds);
    out += ArchiveString(s.preset);
    BatchPut(out, int32_t(s.files.size()));
    for (const QString& file : s.files) out += ArchiveString(file);
    return out;
}

BatchRead ReadBatchFile(const QByteArray& bytes, BatchSettings& out)
{
    qsizetype at = 0;
    QString header;
    if (!ReadArchiveString(bytes, at, header) || header != QLatin1String(kBatchFileHeader))
        return BatchRead::kOtherHeader;
    BatchSettings s;
    int32_t type = 0, mode = 0, count = 0;
    if (!BatchTake(bytes, at, type) || !BatchTake(bytes, at, mode)) return BatchRead::kDamaged;
    for (double* seconds : {&s.firstSeconds, &s.lastSeconds, &s.fromSeconds, &s.toSeconds})
        if (!BatchTake(bytes, at, *seconds)) return BatchRead::kDamaged;
    if (mode < 0 || mode > 3) return BatchRead::kDamaged;  // it picks one of four buttons
    for (const double seconds : {s.firstSeconds, s.lastSeconds, s.fromSeconds, s.toSeconds})
        if (!std::isfinite(seconds)) return BatchRead::kDamaged;
    if (!ReadArchiveString(bytes, at, s.preset) || !BatchTake(bytes, at, count))
        return BatchRead::kDamaged;
    // Every path takes at least its one-byte length: a count beyond the bytes left is damage.
    if (count < 0 || count > bytes.size() - at) return BatchRead::kDamaged;
    for (int32_t i = 0; i < count; ++i) {
        QString path;
        if (!ReadArchiveString(bytes, at, path)) return BatchRead::kDamaged;
        s.files << path;
    }
    s.type = type;
    s.rangeMode = mode;
    out = std::move(s);
    return BatchRead::kLoaded;
}

bool ReadWaveListFile(const QByteArray& bytes, const QString& folder, QStringList& out)
{
    if (bytes.size() < kBatchWaveListHeaderBytes ||
        std::memcmp(bytes.constData(), kBatchWaveListHeader, sizeof kBatchWaveListHeader) != 0)
        return false;
    QStringList paths;
    const qsizetype records = bytes.size() / kBatchWaveListRecordBytes;
    qsizetype at = kBatchWaveListHeaderBytes;
    for (qsizetype i = 0; i < records; ++i, at += kBatchWaveListRecordBytes) {
        if (bytes.size() - at < kBatchWaveListRecordBytes) break;  // a partial last record
        const QByteArray record = bytes.mid(at, kBatchWaveListRecordBytes);
        const qsizetype end = record.indexOf('\0');
        const QString entry = BatchDecodeText(end < 0 ? record : record.left(end));
        if (entry.isEmpty()) continue;
        paths << (entry.startsWith(u'/') ? QDir::cleanPath(entry)
                                         : QDir::cleanPath(folder + u'/' + entry));
    }
    out = paths;
    return true;
}

// engine/TempFileHolds.cpp — per-process records of held temp waves and what each is, each
// guarded by flock().
#include "TempFileHolds.h"

#include "PathHelpers.h"
#include "WorkFiles.h"

#include "platform/riff/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

const QString kRecordPrefix = QStringLiteral(".ovheld-");
// A record names the few files one process made; a larger one is no record of ours.
constexpr qint64 kMaxRecordBytes = qint64(1) << 20;

// clang-format off
struct KindWord { TempFileKind kind; const char* word; };
constexpr KindWord kKindWords[] = {
    {TempFileKind::Unknown,      "unknown"},
    {TempFileKind::Copy,         "copy"},
    {TempFileKind::Take,         "take"},
    {TempFileKind::Destination,  "destination"},
    {TempFileKind::SessionAudio, "session"},
};
// clang-format on

QByteArray WordOf(TempFileKind kind)
{
    for (const KindWord& k : kKindWords)
        if (k.kind == kind) return k.word;
    return "unknown";
}

TempFileKind KindOf(const QByteArray& word)
{
    for (const KindWord& k : kKindWords)
        if (word == k.word) return k.kind;
    return TempFileKind::Unknown;  // a kind of a later version: kept
}

QByteArray Encoded(const QString& path)
{
    return QFile::encodeName(path).toPercentEncoding("/");
}

QString Decoded(const QByteArray& field)
{
    return QFile::decodeName(QByteArray::fromPercentEncoding(field));
}

QByteArray LineOf(const QString& path, const TempFileUse& use)
{
    return WordOf(use.kind) + '\t' + Encoded(path) + '\t' + Encoded(use.owner) + '\n';
}

using Entry = LeftTempRecord::Entry;

// The entries of a record's text, one per path as its last line says.
QList<Entry> ParseRecord(const QByteArray& text)
{
    QList<Entry> entries;
    QHash<QString, qsizetype> indexOf;
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast();  // what follows the last '\n': empty, or a line cut short
    for (const QByteArray& line : lines) {
        if (line.isEmpty()) continue;
        Entry entry;
        if (line.startsWith('/')) {
            entry.path = QString::fromUtf8(line);  // an earlier version's record: a bare path
        } else {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() < 2 || fields[1].isEmpty()) continue;
            entry.use.kind = KindOf(fields[0]);
            entry.path = Decoded(fields[1]);
            if (fields.size() > 2) entry.use.owner = Decoded(fields[2]);
        }
        const auto found = indexOf.constFind(entry.path);
        if (found != indexOf.cend()) {
            entries[*found].use = entry.use;
            continue;
        }
        indexOf.insert(entry.path, entries.size());
        entries << entry;
    }
    return entries;
}

QList<Entry> ReadRecord(int fd)
{
    QFile record;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size > kMaxRecordBytes) return {};
    if (!record.open(::dup(fd), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return {};
    record.seek(0);
    return ParseRecord(record.read(st.st_size));
}

QString OwnRecordName()
{
    return kRecordPrefix + QString::number(::getpid());
}

// This process's open, locked records by folder (they stay open until the process ends), and
// the use last written for each path.
struct OwnRecords {
    QMutex mutex;
    QHash<QString, int> fdByFolder;
    QHash<QString, TempFileUse> written;
};

OwnRecords& Records()
{
    static OwnRecords records;
    return records;
}

int OpenOwnRecord(const QString& folder)
{
    const QByteArray path = QFile::encodeName(JoinPath(folder, OwnRecordName()));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// A record of the folder other than this process's own, opened for reading; `live` says whether
// a running process holds its lock, `ours` whether this account owns it.
struct OtherRecord {
    QString path;
    int fd = -1;
    bool live = false;
    bool ours = false;
};

// The records in the folder but the one this process holds. A record under this process's name
// that it has not opened yet was left by an ended program of the same number (the numbers
// start again at each boot): it is another's.
QStringList OtherRecordPaths(const QString& folder)
{
    bool ownOpen = false;
    {
        OwnRecords& records = Records();
        QMutexLocker lock(&records.mutex);
        ownOpen = records.fdByFolder.contains(folder);
    }
    QStringList paths;
    const QStringList names =
        QDir(folder).entryList({kRecordPrefix + '*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (!ownOpen || name != OwnRecordName()) paths << JoinPath(folder, name);
    return paths;
}

// Opens the record; with `lockWhenLeft` a record nobody holds stays locked by the descriptor.
OtherRecord OpenOtherRecord(const QString& path, bool lockWhenLeft)
{
    OtherRecord record{path, riff::OpenRegularFile(path, kMaxRecordBytes)};
    if (record.fd < 0) return record;
    struct stat st {};
    record.ours = ::fstat(record.fd, &st) == 0 && st.st_uid == ::geteuid();
    const int lock = lockWhenLeft ? LOCK_EX : LOCK_SH;
    record.live = ::flock(record.fd, lock | LOCK_NB) != 0;
    if (!record.live && !lockWhenLeft) ::flock(record.fd, LOCK_UN);
    return record;
}

template <typename Visit>
void ForEachOtherRecord(const QString& folder, Visit visit)
{
    for (const QString& path : OtherRecordPaths(folder)) {
        const OtherRecord record = OpenOtherRecord(path, false);
        if (record.fd < 0) continue;
        visit(record, ReadRecord(record.fd));
        ::close(record.fd);
    }
}

// What this process recorded of the files in the folder.
QHash<QString, TempFileUse> OwnUsesIn(const QString& folder)
{
    QHash<QString, TempFileUse> uses;
    OwnRecords& records = Records();
    QMutexLocker lock(&records.mutex);
    for (auto it = records.written.cbegin(); it != records.written.cend(); ++it)
        if (ParentFolderOf(it.key()) == folder) uses.insert(it.key(), it.value());
    return uses;
}

}  // namespace

bool HoldTempFile(const QString& path, const TempFileUse& use)
{
    const QString folder = ParentFolderOf(path);
    OwnRecords& records = Records();
    QMutexLocker lock(&records.mutex);
    const auto written = records.written.constFind(path);
    if (written != records.written.cend() && *written == use) return true;
    auto found = records.fdByFolder.find(folder);
    if (found == records.fdByFolder.end()) {
        const int fd = OpenOwnRecord(folder);
        if (fd < 0) return false;
        found = records.fdByFolder.insert(folder, fd);
    }
    if (!WriteAll(found.value(), LineOf(path, use))) return false;
    records.written.insert(path, use);
    return true;
}

bool HoldTempFileLike(const QString& path, const QString& from)
{
    TempFileUse use;
    {
        OwnRecords& records = Records();
        QMutexLocker lock(&records.mutex);
        const auto found = records.written.constFind(from);
        if (found == records.written.cend()) return true;
        use = *found;
    }
    return HoldTempFile(path, use);
}

QStringList TempFilesHeldElsewhere(const QString& folder)
{
    QStringList held;
    ForEachOtherRecord(folder, [&](const OtherRecord& record, const QList<Entry>& entries) {
        if (!record.live) return;
        for (const Entry& entry : entries) held << entry.path;
    });
    return held;
}

QStringList TempFilesHeldHere(const QString& folder)
{
    return OwnUsesIn(folder).keys();
}

QStringList TempFilesRecordedElsewhere(const QString& folder)
{
    QStringList recorded;
    ForEachOtherRecord(folder, [&](const OtherRecord&, const QList<Entry>& entries) {
        for (const Entry& entry : entries) recorded << entry.path;
    });
    return recorded;
}

QHash<QString, TempFileUse> RecordedTempFileUses(const QString& folder)
{
    QHash<QString, TempFileUse> uses;
    const auto add = [&uses](const Entry& entry) {
        const auto found = uses.constFind(entry.path);
        if (found == uses.cend())
            uses.insert(entry.path, entry.use);
        else if (!(*found == entry.use))
            uses[entry.path] = TempFileUse{};  // two records disagree: nothing is known
    };
    ForEachOtherRecord(folder, [&](const OtherRecord& record, const QList<Entry>& entries) {
        if (record.ours)
            for (const Entry& entry : entries) add(entry);
    });
    const QHash<QString, TempFileUse> own = OwnUsesIn(folder);
    for (auto it = own.cbegin(); it != own.cend(); ++it) add({it.key(), it.value()});
    return uses;
}

LeftTempRecord::LeftTempRecord(QString path, int fd, QList<Entry> entries)
    : m_path(std::move(path)), m_fd(fd), m_entries(std::move(entries))
{
}

LeftTempRecord::~LeftTempRecord()
{
    if (m_fd >= 0) ::close(m_fd);
}

std::vector<std::unique_ptr<LeftTempRecord>> LeftTempRecord::TakeAll(const QString& folder)
{
    std::vector<std::unique_ptr<LeftTempRecord>> taken;
    for (const QString& path : OtherRecordPaths(folder)) {
        const OtherRecord record = OpenOtherRecord(path, true);
        if (record.fd < 0) continue;
        if (record.live || !record.ours) {
            ::close(record.fd);
            continue;
        }
        taken.emplace_back(new LeftTempRecord(path, record.fd, ReadRecord(record.fd)));
    }
    return taken;
}

bool LeftTempRecord::Keep(const QList<Entry>& kept)
{
    if (kept.isEmpty()) return QFile::remove(m_path) || !QFile::exists(m_path);
    QByteArray text;
    for (const Entry& entry : kept) text += LineOf(entry.path, entry.use);
    if (!ReplaceFileWith(m_path, text)) return false;
    m_entries = kept;
    return true;
}

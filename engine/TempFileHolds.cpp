// engine/TempFileHolds.cpp — per-process records of held temp waves and what each is, each
// guarded by flock().
#include "TempFileHolds.h"

#include "PathHelpers.h"
#include "WorkFiles.h"

#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/messages/SystemErrorText.h"
#include "platform/riff/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <optional>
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

bool HoldsControlCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

// An absolute path as the program writes one: clean (no "..", ".", doubled or trailing '/'),
// free of control characters (a NUL would cut it short on its way to the system).
bool IsPlainAbsolutePath(const QString& path)
{
    return path.startsWith(u'/') && QDir::cleanPath(path) == path && !HoldsControlCharacter(path);
}

// The entry of a line, when the line speaks of a temp wave directly in the folder (clean).
std::optional<Entry> EntryOfLine(const QByteArray& line, const QString& folder)
{
    Entry entry;
    if (line.startsWith('/')) {
        entry.path = QString::fromUtf8(line);  // an earlier version's record: a bare path
    } else {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 2 || fields[1].isEmpty()) return std::nullopt;
        entry.use.kind = KindOf(fields[0]);
        entry.path = Decoded(fields[1]);
        if (fields.size() > 2) entry.use.owner = Decoded(fields[2]);
    }
    if (!IsPlainAbsolutePath(entry.path) || ParentFolderOf(entry.path) != folder ||
        !IsHandedOutTempWaveName(FileNameOf(entry.path)))
        return std::nullopt;
    if (!IsPlainAbsolutePath(entry.use.owner)) entry.use.owner.clear();  // shown only: a name
    return entry;
}

QList<Entry> ReadRecord(int fd, const QString& folder)
{
    QFile record;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size > kMaxRecordBytes) return {};
    if (!record.open(::dup(fd), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return {};
    record.seek(0);
    return ParseTempRecord(record.read(st.st_size), folder);
}

// This process's open, locked records by folder (they stay open until the process ends), and
// the use last written for each path.
struct OwnRecord {
    int fd = -1;
    QString name;
};
struct OwnRecords {
    QMutex mutex;
    QHash<QString, OwnRecord> byFolder;
    QHash<QString, TempFileUse> written;
};

OwnRecords& Records()
{
    static OwnRecords records;
    return records;
}

// A name no other process has: the number tells a reader whose it is, the token keeps two
// processes of one number (a later boot, another pid namespace) apart.
QString NewOwnRecordName()
{
    const quint64 token = QRandomGenerator::system()->generate64();
    return kRecordPrefix + QString::number(::getpid()) + u'-' +
           QString::number(token, 16).rightJustified(16, u'0');
}

// Creates and locks a record of this process in the folder; -1 (errno set) when it cannot.
OwnRecord OpenOwnRecord(const QString& folder)
{
    constexpr int kTries = 8;  // a clash of two random tokens is all but impossible
    for (int i = 0; i < kTries; ++i) {
        OwnRecord record{-1, NewOwnRecordName()};
        const QByteArray path = QFile::encodeName(JoinPath(folder, record.name));
        record.fd = ::open(path.constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_APPEND | O_CLOEXEC, 0600);
        if (record.fd < 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        if (::flock(record.fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(record.fd);
            errno = error;
            return {};
        }
        return record;
    }
    return {};
}

// The first record of this process that cannot be written is told, on the GUI thread: the
// caller may be a device thread, and holds the records' lock.
void TellRecordNotWritten(const QString& folder, int error)
{
    static std::atomic<bool> told{false};
    if (told.exchange(true)) return;
    const QString text =
        LoadStringId(kStringTempRecordNotWritten).arg(folder, SystemErrorText(error));
    const auto show = [text] { ShowMessage(text, Msg::Ok | Msg::IconWarning); };
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
    else
        show();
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

// The records in the folder but the one this process holds.
QStringList OtherRecordPaths(const QString& folder)
{
    QString own;
    {
        OwnRecords& records = Records();
        QMutexLocker lock(&records.mutex);
        own = records.byFolder.value(QDir::cleanPath(folder)).name;
    }
    QStringList paths;
    const QStringList names =
        QDir(folder).entryList({kRecordPrefix + '*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (name != own) paths << JoinPath(folder, name);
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
        visit(record, ReadRecord(record.fd, folder));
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
    const QString folder = QDir::cleanPath(ParentFolderOf(path));
    OwnRecords& records = Records();
    QMutexLocker lock(&records.mutex);
    const auto written = records.written.constFind(path);
    if (written != records.written.cend() && *written == use) return true;
    auto found = records.byFolder.find(folder);
    if (found == records.byFolder.end()) {
        const OwnRecord record = OpenOwnRecord(folder);
        if (record.fd < 0) {
            TellRecordNotWritten(folder, errno);
            return false;
        }
        found = records.byFolder.insert(folder, record);
    }
    if (!WriteAll(found->fd, LineOf(path, use))) {
        TellRecordNotWritten(folder, errno ? errno : EIO);
        return false;
    }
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
        taken.emplace_back(new LeftTempRecord(path, record.fd, ReadRecord(record.fd, folder)));
    }
    return taken;
}

bool LeftTempRecord::Keep(const QList<Entry>& kept)
{
    if (kept.isEmpty()) return QFile::remove(m_path) || !QFile::exists(m_path);
    if (!ReplaceFileWith(m_path, TempRecordText(kept))) return false;
    m_entries = kept;
    return true;
}

QList<Entry> ParseTempRecord(const QByteArray& text, const QString& folder)
{
    const QString cleanFolder = QDir::cleanPath(folder);
    QList<Entry> entries;
    QHash<QString, qsizetype> indexOf;
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast();  // what follows the last '\n': empty, or a line cut short
    for (const QByteArray& line : lines) {
        const std::optional<Entry> entry = EntryOfLine(line, cleanFolder);
        if (!entry) continue;
        const auto found = indexOf.constFind(entry->path);
        if (found != indexOf.cend()) {
            entries[*found].use = entry->use;
            continue;
        }
        indexOf.insert(entry->path, entries.size());
        entries << *entry;
    }
    return entries;
}

QByteArray TempRecordText(const QList<Entry>& entries)
{
    QByteArray text;
    for (const Entry& entry : entries) text += LineOf(entry.path, entry.use);
    return text;
}

bool IsHandedOutTempWaveName(const QString& fileName)
{
    static const QRegularExpression kHandedOut(
        QStringLiteral("^ovtmp[0-9]+(_part[0-9]+)?\\.[wW][aA][vV]$"));
    return kHandedOut.match(fileName).hasMatch();
}

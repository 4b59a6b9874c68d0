// shell/TempFileCleaner.cpp
#include "TempFileCleaner.h"

#include "document/KeptSessions.h"
#include "document/SessionFiles.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveUtils.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/riff/AbsolutePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The extension after the last dot; empty when there is none or the only dot comes first.
QString TempExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? QString() : name.mid(dot + 1);
}

QString Canonical(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? AbsoluteCleanPath(path) : canonical;
}

QSet<QString> CanonicalSet(const QStringList& paths, bool withPeakFiles)
{
    QSet<QString> set;
    for (const QString& path : paths) {
        if (path.isEmpty()) continue;
        set.insert(Canonical(path));
        if (withPeakFiles) set.insert(Canonical(CWaveUtils::PeakFileNameOf(path)));
    }
    return set;
}

bool IsPeakFile(const QString& path)
{
    return TempExtension(path).compare(u"pkf", Qt::CaseInsensitive) == 0;
}

// The temp waves and peak files in the folder, as the header says.
QFileInfoList TempFilesIn(const QString& tempFolder)
{
    QFileInfoList files;
    const QFileInfoList entries =
        QDir(tempFolder)
            .entryInfoList({QStringLiteral("ovtmp*")}, QDir::Files | QDir::Hidden | QDir::System |
                                                           QDir::NoSymLinks | QDir::CaseSensitive);
    for (const QFileInfo& entry : entries) {
        const QString ext = TempExtension(entry.fileName());
        if (entry.isFile() && (ext.compare(u"wav", Qt::CaseInsensitive) == 0 ||
                               ext.compare(u"pkf", Qt::CaseInsensitive) == 0))
            files << entry;
    }
    return files;
}

bool IsUserAudio(TempFileKind kind)
{
    return kind == TempFileKind::Take || kind == TempFileKind::Destination ||
           kind == TempFileKind::SessionAudio;
}

// A wave the program's reader opens, with at least one whole frame: a temp wave of unknown kind
// that holds audio may be a take of an earlier version, saved nowhere else.
bool HoldsAudio(const QString& path)
{
    uint32_t bytes = 0;
    int channels = 0, rate = 0, align = 0;
    return wavefile::GetFileInfo(path, bytes, channels, rate, &align, nullptr, true, nullptr,
                                 nullptr) == 0 &&
           align > 0 && bytes >= uint32_t(align);
}

// A file of unknown kind counts as user audio when it is a wave that holds audio.
bool IsUserAudio(TempFileKind kind, const QString& wave)
{
    return kind == TempFileKind::Unknown ? HoldsAudio(wave) : IsUserAudio(kind);
}

// The kind recorded for a temp wave or, for a peak file, for the wave it belongs to.
QHash<QString, TempFileKind> KindsByCanonicalPath(const QString& tempFolder)
{
    QHash<QString, TempFileKind> kinds;
    const QHash<QString, TempFileUse> uses = RecordedTempFileUses(tempFolder);
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        kinds.insert(Canonical(it.key()), it.value().kind);
        kinds.insert(Canonical(CWaveUtils::PeakFileNameOf(it.key())), it.value().kind);
    }
    return kinds;
}

// --- the start-up clean-up ---

using Entry = LeftTempRecord::Entry;

// What the start knows before it judges a record's files.
struct StartFacts {
    QSet<QString> held;        // running programs' files, with their peak files
    QSet<QString> journalled;  // what the journalled sessions name now
    // What the ended programs' records say of each file; Unknown where two disagree.
    QHash<QString, TempFileUse> uses;
};

QHash<QString, TempFileUse> UsesOf(const std::vector<std::unique_ptr<LeftTempRecord>>& records)
{
    QHash<QString, TempFileUse> uses;
    for (const auto& record : records)
        for (const Entry& entry : record->Entries()) {
            const auto found = uses.constFind(entry.path);
            uses[entry.path] =
                found == uses.cend() || *found == entry.use ? entry.use : TempFileUse{};
        }
    return uses;
}

enum class Verdict { Gone, Delete, Offer, Keep };

// This account's own regular file (not a link); errno-free: a file that cannot be looked at is
// not ours to judge.
bool IsOwnRegularFile(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// The session's audio goes when the session reads now and does not name it.
bool SessionNoLongerNames(const QString& session, const QString& canonicalPath)
{
    if (session.isEmpty()) return false;
    const QStringList named = FilesOfSessionFile(session);
    return !named.isEmpty() && !CanonicalSet(named, false).contains(canonicalPath);
}

// A file of unknown kind (an earlier version's, or one two records disagree on) is offered when
// it holds audio, and kept otherwise.
Verdict Judge(const Entry& entry, const StartFacts& facts)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(entry.path).constData(), &st) != 0)
        return errno == ENOENT ? Verdict::Gone : Verdict::Keep;
    const QString canonical = Canonical(entry.path);
    if (!IsOwnRegularFile(st) || facts.held.contains(canonical) ||
        facts.journalled.contains(canonical))
        return Verdict::Keep;
    switch (entry.use.kind) {
        case TempFileKind::Copy:
            return Verdict::Delete;
        case TempFileKind::SessionAudio:
            return SessionNoLongerNames(entry.use.owner, canonical) ? Verdict::Delete
                                                                    : Verdict::Keep;
        case TempFileKind::Take:
        case TempFileKind::Destination:
            return Verdict::Offer;
        case TempFileKind::Unknown:
            break;
    }
    return HoldsAudio(entry.path) ? Verdict::Offer : Verdict::Keep;
}

// Removes the peak file beside a wave that is gone, when it is this account's regular file.
void RemovePeakFileOf(const QString& wave, const StartFacts& facts, QStringList& deleted)
{
    const QString peak = CWaveUtils::PeakFileBesideOf(wave);
    struct stat st {};
    if (::lstat(QFile::encodeName(peak).constData(), &st) != 0 || !IsOwnRegularFile(st) ||
        facts.held.contains(Canonical(peak)))
        return;
    if (QFile::remove(peak)) deleted << peak;
}

void Settle(LeftTempRecord& record, const StartFacts& facts, LeftoverCleanUp& result)
{
    QList<Entry> kept;
    for (const Entry& entry : record.Entries()) {
        switch (Judge({entry.path, facts.uses.value(entry.path)}, facts)) {
            case Verdict::Gone:
                RemovePeakFileOf(entry.path, facts, result.deleted);
                break;
            case Verdict::Delete:
                if (!QFile::remove(entry.path)) {
                    kept << entry;
                    break;
                }
                result.deleted << entry.path;
                RemovePeakFileOf(entry.path, facts, result.deleted);
                break;
            case Verdict::Offer:
                // A take's recorder has ended: the audio it wrote after its last header update
                // belongs to the take before anything reads its length.
                if (facts.uses.value(entry.path).kind == TempFileKind::Take)
                    wavefile::RecoverTakeTail(entry.path);
                result.offered << RecoverableTempFile{entry.path, entry.use};
                kept << entry;
                break;
            case Verdict::Keep:
                kept << entry;
                break;
        }
    }
    if (kept.size() != record.Entries().size()) record.Keep(kept);
}

// The temp waves in the folder that no record names (made by a version that kept no records, or
// by a program whose record could not be written) and that hold audio, as files of unknown kind.
QList<Entry> UnrecordedAudio(const QString& tempFolder)
{
    QSet<QString> recorded = CanonicalSet(TempFilesRecordedElsewhere(tempFolder), false);
    recorded.unite(CanonicalSet(RecordedTempFileUses(tempFolder).keys(), false));
    QList<Entry> found;
    for (const QFileInfo& file : TempFilesIn(tempFolder))
        if (IsHandedOutTempWaveName(file.fileName()) &&
            !recorded.contains(Canonical(file.filePath())) && HoldsAudio(file.filePath()))
            found << Entry{file.filePath(), {}};
    return found;
}

}  // namespace

TempFilesToDelete FindTempFilesToDelete(const QString& tempFolder, const QStringList& filesInUse)
{
    TempFilesToDelete found;
    if (tempFolder.isEmpty()) return found;
    // What any running program holds stays, this one's own included: its documents' undo
    // copies, its clipboard's wave, its takes and results, its sessions' audio.
    const QSet<QString> inUse = CanonicalSet(
        filesInUse + TempFilesHeldElsewhere(tempFolder) + TempFilesHeldHere(tempFolder), true);
    const QHash<QString, TempFileKind> kinds = KindsByCanonicalPath(tempFolder);
    QList<QFileInfo> peaks;
    QSet<QString> userAudioPeaks;  // the peak files of the user audio: they go with their wave
    for (const QFileInfo& entry : TempFilesIn(tempFolder)) {
        const QString canonical = Canonical(entry.filePath());
        if (inUse.contains(canonical)) continue;
        if (IsPeakFile(entry.filePath())) {
            peaks << entry;
            continue;
        }
        const TempFileKind kind = kinds.value(canonical, TempFileKind::Unknown);
        const bool userAudio = IsUserAudio(kind, entry.filePath());
        (userAudio ? found.userAudio : found.other) << entry.filePath();
        if (userAudio) userAudioPeaks.insert(Canonical(CWaveUtils::PeakFileBesideOf(canonical)));
    }
    for (const QFileInfo& entry : peaks) {
        const QString canonical = Canonical(entry.filePath());
        const bool userAudio = userAudioPeaks.contains(canonical) ||
                               IsUserAudio(kinds.value(canonical, TempFileKind::Unknown));
        (userAudio ? found.userAudio : found.other) << entry.filePath();
    }
    return found;
}

QString DescribeUserAudio(const QStringList& files, const QString& tempFolder)
{
    const QHash<QString, TempFileKind> kinds = KindsByCanonicalPath(tempFolder);
    QString text;
    for (const QString& path : files) {
        if (IsPeakFile(path)) continue;  // it goes with its wave
        const QFileInfo file(path);
        text += QStringLiteral("%1: %2, %3\n")
                    .arg(file.fileName(),
                         TempFileKindText(kinds.value(Canonical(path), TempFileKind::Unknown)),
                         QLocale().formattedDataSize(file.size()));
    }
    return text;
}

QStringList DeleteFiles(const QStringList& files)
{
    QStringList deleted;
    for (const QString& path : files)
        if (QFile::remove(path)) deleted << path;
    return deleted;
}

QStringList DeleteTempFiles(const QString& tempFolder, const QStringList& filesInUse)
{
    const TempFilesToDelete found = FindTempFilesToDelete(tempFolder, filesInUse);
    return DeleteFiles(found.other + found.userAudio);
}

LeftoverCleanUp DeleteLeftoverTempFiles(const QString& tempFolder)
{
    LeftoverCleanUp result;
    if (tempFolder.isEmpty()) return result;
    // What running programs hold is read before the ended programs' records are taken (locked):
    // a taken record would read as held. A program that ends in between only keeps its files.
    StartFacts facts;
    facts.held = CanonicalSet(TempFilesHeldElsewhere(tempFolder), true);
    const std::vector<std::unique_ptr<LeftTempRecord>> left = LeftTempRecord::TakeAll(tempFolder);
    const QList<Entry> unrecorded = UnrecordedAudio(tempFolder);
    if (left.empty() && unrecorded.isEmpty()) return result;
    facts.journalled = CanonicalSet(FilesOfJournalledSessions(), false);
    facts.uses = UsesOf(left);
    for (const auto& record : left) Settle(*record, facts, result);
    for (const Entry& entry : unrecorded)
        if (Judge(entry, facts) == Verdict::Offer)
            result.offered << RecoverableTempFile{entry.path, entry.use};
    return result;
}

QString TempFileKindText(TempFileKind kind)
{
    switch (kind) {
        case TempFileKind::Take:
            return LoadStringId(kStringTempKindTake);
        case TempFileKind::Destination:
            return LoadStringId(kStringTempKindDestination);
        case TempFileKind::SessionAudio:
            return LoadStringId(kStringTempKindSessionAudio);
        case TempFileKind::Unknown:
            return LoadStringId(kStringTempKindUnknown);
        case TempFileKind::Copy:
            break;
    }
    return LoadStringId(kStringTempKindOther);
}

// engine/TempFileHolds.h — which temp waves each program made, and what each one is. Every temp
// wave name a program hands out is added to a record of its own in that temp folder, with what
// the file is for, at once, before the file is written: so that whenever the program ends (a
// kill, a power cut), the next start knows an undo copy from a take. A record's name is its
// process's alone, ".ovheld-<pid>-<random token>" (process numbers repeat: at each boot, and in
// every pid namespace of a container), and it is created new (never an older file under that
// name, never through a link); earlier versions' ".ovheld-<pid>" records are still read. The
// program keeps its record open with an exclusive flock() for as long as it runs; the lock ends
// with the process, however it ends. A record that cannot be made or written is told to the user
// once. Delete All Temp Files of one program never deletes what another running program holds;
// the record of a program that ended stays until the start-up clean-up has settled each file it
// names (shell/TempFileCleaner.h).
//
// A record holds one line per file, ended by '\n': "<kind>\t<path>\t<owner>", the path and the
// owner percent-encoded. Records of earlier versions hold the bare absolute path on a line; they
// read as files of unknown kind. A later line for a path replaces what an earlier one said (each
// session file written names its audio again, with itself as the owner). A line not ended by
// '\n' (a write cut short) is not read. A record speaks only of files the program makes in its
// own folder: a line whose path is not an absolute, clean path of a temp wave name the program
// hands out ("ovtmp<n>.wav", a take's part "ovtmp<n>_part<k>.wav") directly in the record's
// folder, or that holds a control character, is ignored; an owner that is not an absolute, clean
// path free of control characters is dropped.
// Thread-safe.
#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// What a temp file is, for the start-up clean-up.
enum class TempFileKind {
    Unknown,       // made by an earlier version, or by code that does not say: never removed
    Copy,          // an instance's undo step or clipboard copy: garbage once the instance is gone
    Take,          // a recording: offered for recovery
    Destination,   // the output of a run or a generator, an unsaved document: offered
    SessionAudio,  // an edit of a fast-edit session: kept while the session names it
};

struct TempFileUse {
    TempFileKind kind = TempFileKind::Unknown;
    // The session file for SessionAudio; the document the output was made from for a
    // Destination (may be empty); empty otherwise.
    QString owner;
    bool operator==(const TempFileUse& other) const = default;
};

// Adds the path (an absolute path of a file in its folder) with its use to this process's record
// of that folder, creating and locking the record on first use; a path whose use this process
// already recorded as the same is not written again. False when the record cannot be written;
// the first such failure of the process is told to the user (queued to the GUI thread, so that
// any thread may hold a file).
bool HoldTempFile(const QString& path, const TempFileUse& use = {});

// A file made from one this process recorded (a take's next part) is recorded with the same
// use; nothing is written when `from` is not in this process's records. False when the record
// cannot be written.
bool HoldTempFileLike(const QString& path, const QString& from);

// The paths recorded in the folder by running programs other than this process.
QStringList TempFilesHeldElsewhere(const QString& folder);

// The paths this process's own record of the folder names: every temp wave it made there.
QStringList TempFilesHeldHere(const QString& folder);

// The paths named by every record in the folder but this process's own (running programs and
// programs that ended): names that are not handed out again while a record names them.
QStringList TempFilesRecordedElsewhere(const QString& folder);

// What the records of this account in the folder (this process's own included) say each file
// is; a path two records describe differently reads as Unknown.
QHash<QString, TempFileUse> RecordedTempFileUses(const QString& folder);

// The record of a program that ended, locked by this process while the object lives (so that
// two starts at once do not settle one record twice). Only records of this account are taken.
class LeftTempRecord {
public:
    struct Entry {
        QString path;
        TempFileUse use;
    };
    ~LeftTempRecord();
    LeftTempRecord(const LeftTempRecord&) = delete;
    LeftTempRecord& operator=(const LeftTempRecord&) = delete;

    // The records in the folder whose program ended, each locked.
    static std::vector<std::unique_ptr<LeftTempRecord>> TakeAll(const QString& folder);

    // One entry per path, as the record's last line for it says.
    const QList<Entry>& Entries() const { return m_entries; }
    const QString& Path() const { return m_path; }
    // The record then names only `kept` (it is removed when that is empty). False when it could
    // not be written; the record is then as it was.
    bool Keep(const QList<Entry>& kept);

private:
    LeftTempRecord(QString path, int fd, QList<Entry> entries);
    QString m_path;
    int m_fd = -1;
    QList<Entry> m_entries;
};

// The entries a record's text gives when the record lies in `folder`, one per path as its last
// line for it says, in the order of their first lines; lines the header says are ignored are.
QList<LeftTempRecord::Entry> ParseTempRecord(const QByteArray& text, const QString& folder);

// The text of a record that names the entries: the lines HoldTempFile writes.
QByteArray TempRecordText(const QList<LeftTempRecord::Entry>& entries);

// True for a file name the program hands out for temp waves: "ovtmp<n>.wav" or a take's part
// "ovtmp<n>_part<k>.wav" (the extension in any letter case).
bool IsHandedOutTempWaveName(const QString& fileName);

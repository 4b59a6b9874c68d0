// engine/WorkFiles.h — the files the program writes beside a user's file before it replaces that
// file by renaming (edit work copies, Save As and filter outputs, file copies). They all take one
// hidden form, ".<file name>.wavor-work-<process id>-<serial>[.<extension>]", so that what a
// killed process left behind can be recognised: every folder that received one is listed in a
// journal in the user's data folder (entered when its first work file is made, so a run that
// makes none writes nothing; not synced, see Journal), and RemoveLeftoverWorkFiles (run at
// start-up and by "Delete All Temp Files") deletes those whose process is gone. A work file is
// locked (flock) while its WorkFile lives; a locked file, or one of a running process, is never
// removed.
// GUI thread only.
#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>

class WorkFile {
public:
    WorkFile() = default;
    ~WorkFile();  // removes the file unless it replaced its target
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    // Creates a new, empty work file beside `target` (in its folder, with its extension) and
    // locks it. False when the folder takes no new file (Error() holds the system's reason).
    bool Create(const QString& target);
    // The same, but the work file is a second name (a hard link) of `source` rather than a new
    // file: a copy that costs nothing, for a backup that keeps the old bytes. False (Error()
    // holds the reason; EPERM or EOPNOTSUPP where the file system has no links) otherwise.
    // Its permissions are the source's own: replace with keepTargetMode false.
    bool CreateLinkTo(const QString& target, const QString& source);
    // Takes the file now under Path() again, for a writer that renamed its own finished file
    // over that name (the descriptor held the file it replaced). False when it is gone or
    // not a regular file.
    bool Reopen();
    // A stdio stream ("w+b") over a descriptor of its own to the work file, for writers that
    // write through stdio; the caller closes it before ReplaceTarget. Null (errno set) when
    // none can be had.
    std::FILE* OpenStream();
    // Fills the work file with the bytes of the regular file `source` (a pipe or device is
    // refused, never waited on). False on an open, read or write failure.
    bool CopyFrom(const QString& source);
    // The same from a descriptor open for reading, which stays the caller's.
    bool CopyFrom(int source);
    // Writes the work file to disk, gives it the target's permissions (and owner where the
    // system allows; with keepTargetMode false it keeps its own), renames it over the target
    // and writes the folder to disk. False (the work file stays, the target is as it was) when
    // the data cannot be written or the rename fails.
    bool ReplaceTarget(bool keepTargetMode = true);
    // For a file that must not replace anything (a wave decoded beside its source): writes the
    // work file to disk and renames it to the target only when nothing exists under that name,
    // not even a dangling symbolic link. False (Error() EEXIST when the name is taken; the work
    // file stays) otherwise.
    bool MoveToNewTarget();
    // Deletes the work file now.
    void Remove();

    const QString& Path() const { return m_path; }
    const QString& Target() const { return m_target; }
    int Descriptor() const { return m_fd; }  // open read-write, holds the lock
    int Error() const { return m_error; }    // errno of the last failure, 0 when none

private:
    bool Make(const QString& target, const QString& linkSource);
    bool SyncData();  // the work file's bytes on the disk; false (m_error set) otherwise
    void Placed();
    QString m_target;
    QString m_path;
    int m_fd = -1;
    int m_error = 0;
};

// Writes a whole small file (a session, a list) as a new file beside `path` that replaces it
// only when written and on the disk; a symbolic link under the name is replaced, never
// followed. False (the old file as it was, *error the errno) on failure.
bool ReplaceFileWith(const QString& path, const QByteArray& bytes, int* error = nullptr);

// Opens a file the program keeps beside a user's file (a peak file, a work file) as it stands,
// for reading or for writing in place (`flags` O_RDONLY, O_RDWR, ..., O_CREAT to make a missing
// one), without blocking: never through a symbolic link (errno ELOOP), never a pipe or device
// (EINVAL, ENXIO; EISDIR for a folder). A blocking descriptor, or -1.
int OpenOwnFile(const QString& path, int flags);
// Whether OpenOwnFile's errno says that something other than a regular file (a link, a pipe, a
// device, a folder) stands under the name.
bool IsForeignEntryError(int error);

// The work-file form: true for ".<name>.wavor-work-<pid>-<serial>[.<ext>]"; pid receives the
// process id it names.
bool IsWorkFileName(const QString& fileName, qint64* pid = nullptr);
// The user's file a work file at `path` stands for (its folder and the name inside the work
// file's name, which keeps the first 150 characters of a longer one); `path` itself when it
// is no work file. For messages, which name the user's file.
QString WorkFileTargetOf(const QString& path);

// Deletes the leftover work files of processes that are gone from every folder of the journal
// (files of this process, locked files and files of running processes stay) and drops the
// folders that hold none any more (the journal is written only when a folder left it, and not
// made when there is none). Returns the paths deleted.
QStringList RemoveLeftoverWorkFiles();

// The journal's path: "WorkFolders.txt" in the program's folder of the user's data folder.
QString WorkFolderJournal();

// Whether the program may write into an existing file: the user can write it and it is not
// marked read-only (some write permission bit set), which even an administrator respects.
bool IsWritableFile(const QString& path);

// The file a path stands for: a symbolic link's final target when it exists, else the path
// itself (absolute and clean).
QString ResolvedFilePath(const QString& path);

// dialogs/record/RecordTake.h — the record window's take: the temporary file (or a timed
// recording's file) the captures go into, whether the window started it, what it has counted
// as recorded and at which byte rate, and what becomes of it: saved under the user's name,
// discarded on Close, or deleted.
//
// Save first checks every name it will write (the chosen file, or each "_partN" name of a
// split take): an existing one is replaced only after the user agrees, and one open as a
// document is refused (string 1442) before anything is touched. Each take file is then renamed
// over its target; the replaced file's peak and session files go only once that worked, so a
// failed rename keeps both the old file and the take. GUI thread only.
#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QWidget;

class CRecordTake final {
public:
    // Save's file dialog opens over `dialogParent`.
    explicit CRecordTake(QWidget* dialogParent);

    const QString& Name() const { return m_strTakeName; }
    bool Started() const { return m_bTakeStarted; }
    uint32_t RecordedBytes() const { return m_nRecordedBytes; }

    // A timed start records into `path` (an empty path: into the take as it is). False, after a
    // message, when the window holds a take of another name or the file is open as a document:
    // either would lose the user's audio.
    bool UseTimedFile(const QString& path);
    // A new temporary name when there is none (not in feed-through, which writes the live input
    // file). The name keeps its case: file names are case-sensitive here.
    void EnsureName(bool feedThru);

    // A capture opens the take: appending when it was started and holds counted data.
    bool Appends() const { return m_bTakeStarted && m_nRecordedBytes != 0; }
    void SetByteRate(uint32_t byteRate) { m_nTakeByteRate = byteRate; }
    void MarkStarted() { m_bTakeStarted = true; }
    void AddRecorded(uint32_t bytes) { m_nRecordedBytes += bytes; }
    void Rewind() { m_nRecordedBytes = 0; }
    // The take file's data length as recorded; false when the file cannot be read.
    bool ForwardToEnd();
    // "mm:ss" of `bytes` at the take's byte rate (44.1 kB/s before a capture set one).
    QString TimeOf(uint32_t bytes) const;

    // Whether the take has recorded sound: counted here, or in its files (a rewound take keeps
    // its data until the next Record writes over it). Read while the transport is stopped.
    bool HoldsAudio() const;
    // Says how many files a split take became (string 1499), asks for a name and moves the take
    // there; false when the user cancels or the move fails (the take kept). The saved name becomes
    // the take's.
    bool Save();
    // Close: a take with sound is deleted once the user agrees (question 292; false: kept); an
    // empty take the window made goes without a question.
    bool Discard();
    void Delete();

    // Test seam: the save dialog (path in: proposal; out: the choice; false = cancelled).
    void SetChooseSaveFile(std::function<bool(QString& path)> choose);

private:
    QStringList Files() const;
    static QStringList TargetNames(const QString& chosen, int parts);
    bool ConfirmTargets(const QStringList& targets) const;
    bool MoveTo(const QStringList& targets, QString& result) const;
    static QString FolderOf(const QString& lastPath);
    bool ChooseSaveFile(QString& path) const;

    QWidget* m_dialogParent;
    QString m_strTakeName;
    uint32_t m_nTakeByteRate = 0;
    uint32_t m_nRecordedBytes = 0;
    bool m_bTakeStarted = false;
    std::function<bool(QString& path)> m_chooseSaveFile;
};

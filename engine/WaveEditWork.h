// engine/WaveEditWork.h — the work copy through which range edits change a wave file: the
// file is copied beside itself (same folder, so the final rename is atomic; a symbolic link's
// target is the file edited), the edit writes into the copy, and only a finished edit renames
// the copy over the file, with the file's permissions, after writing it to disk. The chunks
// after the data chunk (cue, LIST ...) are taken off the copy while the edit works, so that
// the data may grow, and put back behind the new data at the end, their cue points moved with
// the audio and the fact count following the data (WaveChunkMoves.h). A copy that is not
// committed is removed, so a failure at any point leaves the original as it was.
#pragma once
#include "WaveChunkMoves.h"
#include "WorkFiles.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class WaveEditWork {
public:
    explicit WaveEditWork(const QString& target);
    WaveEditWork(const WaveEditWork&) = delete;
    WaveEditWork& operator=(const WaveEditWork&) = delete;

    // Copies the target (when it exists and copyTarget is set) to a new work file beside it;
    // without copyTarget the work file starts out empty, for an edit that writes the whole
    // file anew. False when the target is held open by a reader of this process other than
    // `owner` (the edit's own reader of the target), is read-only, or the copy cannot be made
    // (the user is told).
    bool Prepare(const void* owner = nullptr, bool copyTarget = true);
    const QString& Path() const { return m_work.Path(); }
    // An edit that moves audio (a cut, an insert) says how before Commit: the cue points after
    // the data follow it. Without it they stay where they were.
    void MoveCuePoints(FrameMove move);
    // An undo gives the chunks after the data back as they were before the edit it undoes.
    void RestoreChunksAfterData(QByteArray chunks);
    // Puts the chunks after the data back and renames the work copy over the target; false
    // (work copy removed, the user told) when that fails.
    bool Commit();

private:
    bool ReportUnusable() const;
    bool FinishChunks();

    QString m_target;
    WorkFile m_work;
    // What followed the data chunk (with its pad byte) in the target, and the target's layout
    // (end 0: no wave was copied).
    QByteArray m_trailer;
    WaveDataEnd m_layout;
    FrameMove m_cueMove;
};

// Tells that the file at `path` cannot be changed: that it lies on a read-only file system
// when it does (61945), else that it is marked read-only (61940).
void ShowReadOnlyFile(const QString& path);

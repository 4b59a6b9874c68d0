// document/DocDestination.h — CDocDestination, the second wave of an audio document: its path
// (empty: none), whether it is a temp wave the program made and nobody has saved yet, and the
// sample buffer that reads it. Every change of the destination goes through it, so the buffer
// always reads the file the path names and a destination that goes takes its temp state along.
// GUI thread only.
#pragma once
#include "engine/WaveBuffer.h"

#include <QString>

class CDocDestination {
public:
    const QString& Path() const { return m_path; }
    bool IsEmpty() const { return m_path.isEmpty(); }
    bool IsTemp() const { return m_bTemp; }
    CWaveBuffer& Buffer() { return m_buffer; }
    const CWaveBuffer& Buffer() const { return m_buffer; }

    // Names the destination (empty: none) and its temp state; the buffer takes the name.
    void Set(const QString& path, bool temp);
    // No destination: the path and the temp state both go.
    void Drop() { Set(QString(), false); }

    // Reads `path`'s format into the buffer and makes it the destination (not temp). 0, or the
    // open's error, with the destination there was kept, its format read again.
    int Open(const QString& path);
    // The destination saved as `target`: nothing to copy for the same file; a temp wave is moved
    // there (a name the user picks instead when asked comes back in target), any other copied
    // with its peak file. Either way it is no temp wave any more. False when nothing was saved.
    bool SaveCopy(QString& target);
    // A temp destination moved to `target`, which becomes the destination. False when the move
    // failed (the destination stays).
    bool MoveTo(QString& target);
    // Deletes the destination's file and peak file and drops it.
    void DeleteFiles();

private:
    QString m_path;
    bool m_bTemp = false;
    CWaveBuffer m_buffer{4096, 4096};
};

// engine/WaveTargetFile.h — a new wave written under a name without ever leaving half a file
// there, nor writing through a link planted under that name: the wave goes into a work file
// beside the name (WorkFiles.h), which takes the name only when the whole wave is written. A
// failed, stopped or killed write leaves what was there before (and a killed one a hidden work
// file that the next start removes). Used by conversions that decode beside their source,
// extractions, rips and renders. GUI thread only.
#pragma once
#include "WorkFiles.h"
#include "WaveFormat.h"

#include <QString>

class CWaveBuffer;

class WaveTargetFile {
public:
    // What happens to a file (or link) that exists under the name.
    enum class Existing {
        KeepIt,   // the wave takes a free numbered name instead (MakeUniqueFileName)
        Replace,  // the finished wave replaces it (a link itself, never the link's target)
    };

    WaveTargetFile() = default;
    ~WaveTargetFile();  // an unfinished wave is removed
    WaveTargetFile(const WaveTargetFile&) = delete;
    WaveTargetFile& operator=(const WaveTargetFile&) = delete;

    // Opens `buffer` for writing the wave `name` in `format` (kWriteCreate plus `extraMode`,
    // such as kWriteUnbuffered). With tempFallback a folder that takes no new file sends the
    // wave to the temp folder under its file name (a free name there). `name` receives the name the
    // finished wave will have. kWaveOk or the buffer's error (kWaveErrCannotWrite when no file
    // could be made).
    int Open(CWaveBuffer& buffer, QString& name, WAVEFORMATEX& format, Existing existing,
             bool tempFallback, int extraMode = 0);
    // Closes the wave's chunks and the buffer and, when `complete` and everything was written,
    // puts the wave under its name. False (nothing left behind) otherwise.
    bool Finish(CWaveBuffer& buffer, bool complete);
    // Removes the unfinished wave (the buffer must be closed first).
    void Abandon() { m_work.Remove(); }

    const QString& WorkPath() const { return m_work.Path(); }

private:
    bool CreateWork(QString& name, bool tempFallback);

    WorkFile m_work;
    Existing m_existing = Existing::KeepIt;
};

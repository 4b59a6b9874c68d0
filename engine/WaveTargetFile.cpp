// engine/WaveTargetFile.cpp — a new wave put under its name only when complete (see the header).
#include "WaveTargetFile.h"

#include "TempNames.h"
#include "WaveBuffer.h"
#include "WaveErrors.h"

WaveTargetFile::~WaveTargetFile()
{
    Abandon();
}

bool WaveTargetFile::CreateWork(QString& name, bool tempFallback)
{
    const auto create = [&](const QString& wanted, bool keepExisting) {
        const QString free = keepExisting ? FreeFileName(wanted) : wanted;
        if (free.isEmpty() || !m_work.Create(free)) return false;
        name = free;
        return true;
    };
    // A folder that takes no new file (read-only media, a folder of another user, a name
    // whose folder is no folder) sends the wave to a free name in the temp folder.
    if (create(name, m_existing == Existing::KeepIt)) return true;
    if (!tempFallback) return false;
    QString moved = name;
    MoveIntoTempFolder(moved);
    m_existing = Existing::KeepIt;
    return create(moved, true);
}

int WaveTargetFile::Open(CWaveBuffer& buffer, QString& name, WAVEFORMATEX& format,
                         Existing existing, bool tempFallback, int extraMode)
{
    m_existing = existing;
    if (!CreateWork(name, tempFallback)) return kWaveErrCannotWrite;
    const int result = buffer.OpenForWrite(m_work.Path(), format, kWriteCreate | extraMode);
    if (result != kWaveOk) Abandon();
    return result;
}

bool WaveTargetFile::Finish(CWaveBuffer& buffer, bool complete)
{
    const bool closed = buffer.CloseChunks(riff::kDirty) == kWaveOk;
    buffer.Close();
    const bool placed =
        complete && closed && !m_work.Path().isEmpty() &&
        (m_existing == Existing::KeepIt ? m_work.MoveToNewTarget() : m_work.ReplaceTarget());
    Abandon();
    return placed;
}

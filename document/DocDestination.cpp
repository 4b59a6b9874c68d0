// document/DocDestination.cpp — CDocDestination: the destination's path, temp state and buffer,
// changed together.
#include "DocDestination.h"

#include "engine/WaveIO.h"
#include "engine/WaveUtils.h"

#include <QFile>
#include <QFileInfo>

void CDocDestination::Set(const QString& path, bool temp)
{
    m_path = path;
    m_bTemp = temp;
    if (m_buffer.GetFileName() == path) return;
    // Renaming closes the buffer's file: a device thread playing it stops first.
    CWaveIO& transport = CWaveIO::Transport();
    if (transport.GetBuffer() == &m_buffer && !transport.IsStopped()) transport.Stop();
    m_buffer.SetFileName(path);
}

int CDocDestination::Open(const QString& path)
{
    const int result = m_buffer.OpenForRead(path, false);
    m_buffer.Close();
    if (result == 0) {
        Set(path, false);
        return 0;
    }
    m_buffer.SetFileName(m_path);  // keep the destination there was, with its format
    if (!m_path.isEmpty()) {
        m_buffer.OpenForRead(m_path, false);
        m_buffer.Close();
    }
    return result;
}

bool CDocDestination::SaveCopy(QString& target)
{
    if (QFileInfo(m_path) == QFileInfo(target)) {
        m_bTemp = false;
        return true;
    }
    if (!m_bTemp) return CWaveUtils().CopyWaveFile(m_path, target) != 0;
    // A temp destination moves to its name rather than being copied and deleted.
    if (!CWaveUtils().MoveWaveFile(m_path, target, true)) return false;
    m_bTemp = false;
    return true;
}

bool CDocDestination::MoveTo(QString& target)
{
    if (!CWaveUtils().MoveWaveFile(m_path, target, true)) return false;
    Set(target, false);
    return true;
}

void CDocDestination::DeleteFiles()
{
    QFile::remove(m_path);
    QFile::remove(CWaveUtils::PeakFileNameOf(m_path));
    Drop();
}

// engine/WaveBufferFastEdit.cpp — CWaveBuffer's fast-edit and marker delegation: in fast edit
// each operation forwards to the document's cut list; otherwise it works on the buffer's own
// file and its peak file, or does nothing.
#include "WaveBuffer.h"

#include "CutListPeaks.h"
#include "PeakFile.h"
#include "WaveIO.h"
#include "WaveUtils.h"

namespace {

ICutListPeaks* FastEditPeaks(ICutListSource* cutList)
{
    return dynamic_cast<ICutListPeaks*>(cutList);
}

}  // namespace

int CWaveBuffer::GetEditIndex() const
{
    return UsesCutList() ? m_cutList->GetEditIndex() : -1;
}

bool CWaveBuffer::ResetCutList(bool keepFiles)
{
    if (!UsesCutList()) return false;
    m_cutList->Reset(keepFiles);
    return true;
}

void CWaveBuffer::SelectEditLevel(int index)
{
    if (UsesCutList()) m_cutList->SelectEditLevel(index);
}

void CWaveBuffer::DiscardEditsFrom(int index)
{
    if (UsesCutList()) m_cutList->DiscardEditsFrom(index);
}

void CWaveBuffer::ShowEditHistory(bool on)
{
    if (m_cutList) m_cutList->ShowEditHistory(UsesCutList() && on);
}

bool CWaveBuffer::RenderCutList(const QString& path)
{
    return UsesCutList() && m_cutList->RenderToFile(path);
}

void CWaveBuffer::RebuildEditPeaks()
{
    if (UsesCutList()) m_cutList->RebuildPeakFiles();
}

bool CWaveBuffer::InsertFile(const QString& path, uint32_t position)
{
    if (UsesCutList()) return m_cutList->AddInsertEdit(path, position) == 0;
    return CWaveUtils().InsertFileAt(m_fileName, position, path) != 0;
}

bool CWaveBuffer::AppendSegment(const QString& path, uint32_t start, uint32_t end)
{
    if (!UsesCutList()) return false;
    return m_cutList->AddPasteOverEdit(path, start, end) != 0;
}

bool CWaveBuffer::AddFilterEdit(const QString& path, uint32_t start, uint32_t end,
                                const QString& label, uint32_t offset)
{
    if (!UsesCutList()) return false;
    return m_cutList->AddFilterEdit(path, start, end, label, offset) != 0;
}

bool CWaveBuffer::AddResizingEdit(const QString& path, uint32_t start, uint32_t end,
                                  const QString& label, uint32_t offset)
{
    if (!UsesCutList()) return false;
    uint32_t length = 0;
    int channels = 0, rate = 0;
    if (CWaveIO::GetFileInfo(path, length, channels, rate, nullptr, nullptr, true, nullptr,
                             nullptr) != 0)
        return true;
    return m_cutList->AddResizingEdit(path, start, end, start + length, label, offset) != 0;
}

int CWaveBuffer::ReadEditPeaks(void* out, int bytes)
{
    ICutListPeaks* peaks = UsesCutList() ? FastEditPeaks(m_cutList) : nullptr;
    return peaks ? peaks->ReadPeaks(out, bytes) : 0;
}

bool CWaveBuffer::SeekEditPeaks(uint32_t peakOffset)
{
    ICutListPeaks* peaks = UsesCutList() ? FastEditPeaks(m_cutList) : nullptr;
    return peaks && peaks->SeekPeaks(peakOffset);
}

int CWaveBuffer::GetEditPeakMax(uint32_t start, uint32_t end)
{
    return UsesCutList() ? m_cutList->GetPeakMax(start, end) : 0;
}

bool CWaveBuffer::SetMarkers(const WAVEMARKER* markers, int count)
{
    if (UsesCutList()) return m_cutList->SetMarkers(markers, count);
    return CPeakFile().WriteMarkers(m_fileName, markers, count);
}

bool CWaveBuffer::GetMarkers(WAVEMARKER* markers, int* count)
{
    if (!UsesCutList()) return CPeakFile().ReadMarkers(m_fileName, markers, count);
    m_cutList->GetMarkers(markers, count);
    return true;
}

void CWaveBuffer::ScaleMarkerPositions(WAVEMARKER* markers, int count,
                                       const WAVEFORMATEX& newFormat) const
{
    if (!markers || m_format.nAvgBytesPerSec == 0) return;
    for (int i = 0; i < count; ++i) {
        const uint64_t scaled = uint64_t(uint32_t(markers[i].position)) *
                                newFormat.nAvgBytesPerSec / m_format.nAvgBytesPerSec;
        markers[i].position = int32_t(uint32_t(scaled));
    }
}

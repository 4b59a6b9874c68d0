// engine/FastEdit.cpp — a buffer's fast-edit and marker delegation: in fast edit each
// operation forwards to the document's cut list; otherwise it works on the buffer's own file
// and its peak file, or does nothing.
#include "FastEdit.h"

#include "CutListPeaks.h"
#include "CutListWaveSource.h"
#include "InPlaceCut.h"
#include "PeakFile.h"
#include "WaveBuffer.h"
#include "WaveFileHeader.h"
#include "WaveUtils.h"

namespace {

ICutListPeaks* FastEditPeaks(ICutListSource* cutList)
{
    return dynamic_cast<ICutListPeaks*>(cutList);
}

}  // namespace

void CFastEdit::SetCutList(ICutListSource* cutList)
{
    const auto lock = m_buffer.FileSource().Lock();
    m_cutList = cutList;
    m_cutListSource.reset(cutList ? new CCutListWaveSource(*cutList, m_buffer.GetWaveFormat())
                                  : nullptr);
}

int CFastEdit::GetEditIndex() const
{
    return UsesCutList() ? m_cutList->GetEditIndex() : -1;
}

bool CFastEdit::ResetCutList(bool keepFiles)
{
    if (!UsesCutList()) return false;
    m_cutList->Reset(keepFiles);
    return true;
}

void CFastEdit::SelectEditLevel(int index)
{
    if (UsesCutList()) m_cutList->SelectEditLevel(index);
}

void CFastEdit::DiscardEditsFrom(int index)
{
    if (UsesCutList()) m_cutList->DiscardEditsFrom(index);
}

void CFastEdit::ShowEditHistory(bool on)
{
    if (m_cutList) m_cutList->ShowEditHistory(UsesCutList() && on);
}

bool CFastEdit::RenderCutList(const QString& path)
{
    return UsesCutList() && m_cutList->RenderToFile(path);
}

void CFastEdit::RebuildEditPeaks()
{
    if (UsesCutList()) m_cutList->RebuildPeakFiles();
}

bool CFastEdit::InsertFile(const QString& path, uint32_t position, const QString& label)
{
    if (UsesCutList()) return m_cutList->AddInsertEdit(path, position, label) == 0;
    return CWaveUtils().InsertFileAt(m_buffer.GetFileName(), position, path) != 0;
}

bool CFastEdit::AppendSegment(const QString& path, uint32_t start, uint32_t end,
                              const QString& label)
{
    if (!UsesCutList()) return false;
    return m_cutList->AddPasteOverEdit(path, start, end, label) != 0;
}

bool CFastEdit::AddFilterEdit(const QString& path, uint32_t start, uint32_t end,
                              const QString& label, uint32_t offset)
{
    if (!UsesCutList()) return false;
    return m_cutList->AddFilterEdit(path, start, end, label, offset) != 0;
}

bool CFastEdit::AddResizingEdit(const QString& path, uint32_t start, uint32_t end,
                                const QString& label, uint32_t offset)
{
    if (!UsesCutList()) return false;
    uint32_t length = 0;
    int channels = 0, rate = 0;
    if (wavefile::GetFileInfo(path, length, channels, rate, true) != 0) return true;
    return m_cutList->AddResizingEdit(path, start, end, start + length, label, offset) != 0;
}

int CFastEdit::CutRange(uint32_t start, uint32_t end)
{
    if (!UsesCutList()) return CutWaveInPlace(m_buffer, start, end);
    m_buffer.AlignToBlock(start, &end);
    return m_cutList->AddCutEdit(start, end) == 0 ? 1 : 0;
}

int CFastEdit::ReadEditPeaks(void* out, int bytes)
{
    ICutListPeaks* peaks = UsesCutList() ? FastEditPeaks(m_cutList) : nullptr;
    return peaks ? peaks->ReadPeaks(out, bytes) : 0;
}

bool CFastEdit::SeekEditPeaks(uint32_t peakOffset)
{
    ICutListPeaks* peaks = UsesCutList() ? FastEditPeaks(m_cutList) : nullptr;
    return peaks && peaks->SeekPeaks(peakOffset);
}

int CFastEdit::GetEditPeakMax(uint32_t start, uint32_t end)
{
    return UsesCutList() ? m_cutList->GetPeakMax(start, end) : 0;
}

bool CFastEdit::SetMarkers(const WAVEMARKER* markers, int count)
{
    if (UsesCutList()) return m_cutList->SetMarkers(markers, count);
    return CPeakFile().WriteMarkers(m_buffer.GetFileName(), markers, count);
}

bool CFastEdit::GetMarkers(WAVEMARKER* markers, int* count)
{
    if (!UsesCutList()) return CPeakFile().ReadMarkers(m_buffer.GetFileName(), markers, count);
    m_cutList->GetMarkers(markers, count);
    return true;
}

void CFastEdit::ScaleMarkerPositions(WAVEMARKER* markers, int count,
                                     const WAVEFORMATEX& newFormat) const
{
    const uint32_t bytesPerSecond = m_buffer.GetWaveFormat().nAvgBytesPerSec;
    if (!markers || bytesPerSecond == 0) return;
    for (int i = 0; i < count; ++i) {
        const uint64_t scaled =
            uint64_t(uint32_t(markers[i].position)) * newFormat.nAvgBytesPerSec / bytesPerSecond;
        markers[i].position = int32_t(uint32_t(scaled));
    }
}

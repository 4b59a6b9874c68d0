// document/CutListPeaks.cpp — the cut list's markers and the peak values of the edited stream.
// Stream position p has the peak offset 2 p / (204 x bytes per sample), rounded down to whole
// left/right pairs (2 x channels bytes); a segment's values come from its entry's array from the
// peak offset of its file offset on, so the waveform is drawn without reading audio.
#include "CutList.h"

#include "engine/PeakFile.h"
#include "engine/PeakFileFormat.h"

#include <algorithm>
#include <cstring>

uint32_t CCutList::PeakOffsetOf(uint32_t position) const
{
    return peakfile::PeakBytesBefore(position, BytesPerSample(),
                                     2 * std::max<int>(m_format.nChannels, 1),
                                     uint32_t(m_framesPerPeak));
}

bool CCutList::SeekPeaks(uint32_t peakOffset)
{
    m_peakOffset = 0;
    m_peakSegment = 0;
    if (m_segments.empty()) return false;
    for (size_t i = 0; i < m_segments.size(); ++i) {
        const CQueEdit& s = m_segments[i];
        if (PeakOffsetOf(s.start) <= peakOffset && peakOffset < PeakOffsetOf(s.end)) {
            m_peakSegment = int(i);
            m_peakOffset = peakOffset;
            return true;
        }
    }
    m_peakSegment = int(m_segments.size());
    return false;
}

int CCutList::ReadPeaks(void* destination, int bytes)
{
    auto* out = static_cast<char*>(destination);
    const int unit = 2 * std::max<int>(m_format.nChannels, 1);
    int done = 0;
    while (done < bytes && m_peakSegment >= 0 && size_t(m_peakSegment) < m_segments.size()) {
        const CQueEdit& s = m_segments[size_t(m_peakSegment)];
        const uint32_t lo = PeakOffsetOf(s.start);
        uint32_t hi = PeakOffsetOf(s.end);
        if (hi == lo && s.end > s.start) hi = lo + uint32_t(unit);  // a tiny segment: one pair
        if (m_peakOffset < lo) m_peakOffset = lo;
        if (m_peakOffset >= hi) {
            ++m_peakSegment;
            continue;
        }
        const int take = int(std::min<uint32_t>(uint32_t(bytes - done), hi - m_peakOffset));
        const uint64_t from = uint64_t(PeakOffsetOf(s.offset)) + (m_peakOffset - lo);
        const uint64_t held = s.peaks ? uint64_t(s.peaks->size()) * 2 : 0;
        const int copied = from < held ? int(std::min<uint64_t>(uint64_t(take), held - from)) : 0;
        if (copied > 0)
            std::memcpy(out + done, reinterpret_cast<const char*>(s.peaks->data()) + from,
                        size_t(copied));
        std::memset(out + done + copied, 0, size_t(take - copied));  // past the array: silence
        done += take;
        m_peakOffset += uint32_t(take);
    }
    std::memset(out + done, 0, size_t(bytes - done));
    return bytes;
}

int CCutList::GetPeakMax(uint32_t start, uint32_t end)
{
    const uint32_t perPeak = uint32_t(m_framesPerPeak) * uint32_t(std::max(BytesPerSample(), 1));
    const uint32_t count = end > start ? (end - start) / perPeak : 0;
    int16_t largest = 0;
    if (count > 0 && SeekPeaks(2 * (start / perPeak))) {
        std::vector<int16_t> values(count);
        ReadPeaks(values.data(), int(std::min<uint64_t>(uint64_t(count) * 2, INT32_MAX)));
        for (int16_t v : values) largest = std::max(largest, v);
    }
    m_lastPeakMax = int(largest) * 256;
    return m_lastPeakMax;
}

// Markers ----------------------------------------------------------------------------------------

bool CCutList::SetMarkers(const WAVEMARKER* markers, int count)
{
    if (m_currentIndex < 0 || size_t(m_currentIndex) >= m_history.size()) return false;
    CQueEdit& entry = m_history[size_t(m_currentIndex)];
    const int n = markers ? std::clamp(count, 0, kMaxWaveMarkers) : 0;
    entry.markers.assign(markers, markers + n);
    for (WAVEMARKER& m : entry.markers) m.label[kWaveMarkerLabelChars - 1] = '\0';
    if (m_readOnly) return false;
    return CPeakFile().WriteEntryMarkers(entry, entry.markers.data(), n);
}

void CCutList::GetMarkers(WAVEMARKER* markers, int* count)
{
    if (m_currentIndex < 0 || size_t(m_currentIndex) >= m_history.size() || !count) return;
    const std::vector<WAVEMARKER>& table = m_history[size_t(m_currentIndex)].markers;
    if (markers) std::copy(table.begin(), table.end(), markers);
    *count = int(table.size());
}

void CCutList::RebuildPeakFiles()
{
    std::vector<WAVEMARKER> markers;
    if (m_currentIndex >= 0 && size_t(m_currentIndex) < m_history.size())
        markers = m_history[size_t(m_currentIndex)].markers;
    const int count = int(markers.size());
    CloseSourceFiles();
    for (const CQueEdit& e : m_history)
        if (e.kind != CQueEdit::kCut && !e.file.isEmpty())
            CPeakFile().BuildFromWave(e.file, 0, 0, markers.empty() ? nullptr : markers.data(),
                                      &count);
    LoadAllPeaks();
    Rebuild();
}

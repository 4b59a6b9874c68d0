// document/WaveDispData.cpp — how a CWaveDisp binds a wave and fills the display values of its
// visible range: at most 2048 values per channel, from the peak file (one peak per 204 frames)
// once at least 204 x 2048 frames are visible, otherwise from the samples themselves, each value
// the sample of largest magnitude (sign kept) of its share of the range.
#include "WaveDisp.h"

#include "DisplayReader.h"

#include "engine/PeakFile.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/profile/Profile.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kReadBlockSamples = 4096;
constexpr int kMsgCannotRead = 123;

bool DontUsePeakFile()
{
    return GetProfileInt(kSectionWavor, QStringLiteral("DontUsePeakFile"), 0) != 0;
}

// Samples read directly before the rest of a long range is left silent ("DispLimit", millions).
int64_t DirectReadLimit()
{
    const int millions = GetProfileInt(kSectionWavor, QStringLiteral("DispLimit"), 3);
    return int64_t(millions < 0 ? 3 : millions) * 1'000'000;
}

// Keeps the value of larger magnitude, sign included.
void KeepLarger(int16_t& stored, int32_t sample)
{
    const int16_t v = int16_t(std::clamp(sample >> 8, -32768, 32767));
    if (std::abs(int(v)) > std::abs(int(stored))) stored = v;
}

}  // namespace

int CWaveDisp::AttachBuffer(CWaveBuffer* buffer, bool readData)
{
    const QString previousName = m_strFileName;
    m_pBuffer = buffer;
    m_bReadData = readData;
    if (!buffer) {
        Clear();
        return 0;
    }
    m_strFileName = buffer->GetFileName();
    m_strPeakFileName = buffer->GetPeakFileName();
    m_nLength = std::max<uint32_t>(buffer->GetDataLength(), 1);
    m_nChannels = std::max(buffer->GetChannels(), 1);
    m_nRate = std::max(buffer->GetSampleRate(), 1);
    m_nBlockAlign = std::max(buffer->GetBlockAlign(), 1);
    m_nBitsPerSample = buffer->GetBitsPerSample();
    m_nBytesPerSample = std::max((m_nBitsPerSample + 7) / 8, 1);
    m_nFormatTag = buffer->GetFormatTag();
    if (m_pHost)
        m_pHost->SetFormatText((m_nChannels == 1 ? QStringLiteral("Mono, ")
                                                 : QStringLiteral("Stereo, ")) +
                               QString::asprintf("%4.1fkHz", m_nRate / 1000.0));
    m_nValueCount = m_nChannels * kValuesPerChannel;
    m_values.assign(size_t(m_nValueCount) + 1, 0);
    m_nSelStart = 0;
    m_nSelEnd = m_nLength;

    // Another wave brings its own markers; the same wave keeps a table that could not be saved.
    if (m_strFileName != previousName || !m_markerSet.AreMarkersHeldInMemory()) {
        m_markerSet.Reset();
        m_markerSet.LoadMarkers();
    }
    // A stale peak file is rebuilt; the markers it held were read above and go into the new one.
    if (!CPeakFile().IsUpToDate(m_strFileName, m_strPeakFileName)) UpdatePeakFile(0, 0);
    m_spectrogram.ResetSpectrogramRange();
    SetVisibleRange(0, 0);
    InvalidateHost();
    return 0;
}

void CWaveDisp::Clear()
{
    m_nLength = 1;
    m_nSelStart = 0, m_nSelEnd = 1;
    m_nVisStart = 0, m_nVisEnd = 1;
    m_nValueCount = 0;
    m_values.clear();
    m_nVertZoom = 100;
    m_nVertOffset = 0;
    m_strFileName.clear();
    m_strPeakFileName.clear();
    m_nRate = 1;
    m_nChannels = 1;
    m_bReadData = true;
    m_nZoomCount = 0;
    m_markerSet.Reset();
    m_pBuffer = nullptr;
    if (m_pHost) {
        m_pHost->SetFormatText(QString());
        m_pHost->SetScrollBar(0, kScrollRange);
    }
    SyncSliders();
    InvalidateHost();
}

void CWaveDisp::SetVisibleRange(uint32_t start, uint32_t end)
{
    if (!m_pBuffer || m_strFileName.isEmpty()) return;
    m_nVisStart = std::min(start, m_nLength);
    m_nVisEnd = end == 0 ? m_nLength : std::min(end, m_nLength);
    if (m_bSpectrogram) {
        m_spectrogram.MarkSpectrogramStale();
    } else if (!m_bReadData) {
        std::fill(m_values.begin(), m_values.end(), int16_t(0));
        if (m_nVisEnd == 0) m_nVisEnd = m_nLength;
        return;
    } else {
        int count = m_nChannels * kValuesPerChannel;
        m_values.assign(size_t(count) + 1, 0);
        ReadDisplayData(m_values.data(), &count, &m_nVisStart, &m_nVisEnd);
        m_nValueCount = count;
        m_markerSet.LoadMarkers();
    }
    if (m_pHost) {
        const int page = int(uint64_t(m_nVisEnd - std::min(m_nVisStart, m_nVisEnd)) *
                             kScrollRange / m_nLength);
        const int position = int(uint64_t(m_nVisStart) * kScrollRange / m_nLength);
        m_pHost->SetScrollBar(position, page);
    }
}

int CWaveDisp::ReadDisplayData(int16_t* values, int* count, uint32_t* start, uint32_t* end)
{
    if (*end == 0) *end = m_nLength;
    *end = std::min(*end, m_nLength);
    const uint32_t align = uint32_t(std::max(m_nBlockAlign, 1));
    *start -= *start % align;
    *end -= *end % align;
    m_nValuesReduced = 0;
    const uint64_t samples = (*end - std::min(*start, *end)) / uint32_t(m_nBytesPerSample);
    if (!DontUsePeakFile() && samples >= uint64_t(kFramesPerPeak) * uint64_t(*count)) {
        m_nValuesReduced = 1;
        // The table comes back in a scratch copy: the pane's own is loaded separately so that
        // one held in memory is not overwritten.
        CMarkerSet::Table scratch = m_markerSet.Records();
        int scratchCount = m_markerSet.AreMarkersHeldInMemory() ? m_markerSet.GetMarkerCount() : 0;
        return CPeakFile().ReadDisplayPeaks(m_pBuffer, values, count, start, end, scratch.data(),
                                            &scratchCount);
    }
    return ReadSamplesForDisplay(values, count, start, end);
}

int CWaveDisp::ReadSamplesForDisplay(int16_t* values, int* count, uint32_t* start, uint32_t* end)
{
    CDisplayReader reader(*m_pBuffer);
    const int opened = reader.Open();
    if (opened != 0) {
        CWaveUtils().ReportError(unsigned(opened), m_strFileName);
        return 0;
    }
    std::fill(values, values + *count, int16_t(0));
    m_pBuffer->AlignToBlock(*start, end);
    int64_t n = (*end - std::min(*start, *end)) / uint32_t(m_nBytesPerSample);
    m_nValuesReduced = 1;
    if (n < *count) {
        m_nValuesReduced = 0;
        if (n < 16 * m_nChannels) {
            n = 16 * m_nChannels;
            *end = *start + uint32_t(n * m_nBytesPerSample);
        }
    }
    if (n / 8 < *count) m_nValuesReduced = 0;
    *count = int(std::min<int64_t>(*count, n));

    if (!reader.Seek(*start)) {
        ShowMessageId(kMsgCannotRead, Msg::Ok | Msg::IconWarning);
        return 0;
    }
    if (n == 0) return 1;
    const double ratio = double(*count) / double(n);
    const int64_t limit = DontUsePeakFile() ? DirectReadLimit() : INT64_MAX;
    const bool stereo = m_nChannels == 2;
    std::vector<int32_t> block(kReadBlockSamples);
    for (int64_t m = 0; m < n && m < limit;) {
        const int want = int(std::min<int64_t>(kReadBlockSamples, n - m));
        const int got = reader.Read(block.data(), want);
        if (got != want) break;  // a short read keeps the values read so far
        for (int i = 0; i < got; i += stereo ? 2 : 1) {
            if (stereo) {
                const int index = 2 * int(ratio * 0.5 * double(m + i));
                if (index + 1 >= *count || i + 1 >= got) continue;
                KeepLarger(values[index], block[size_t(i)]);
                KeepLarger(values[index + 1], block[size_t(i) + 1]);
            } else {
                const int index = int(ratio * double(m + i));
                if (index < *count) KeepLarger(values[index], block[size_t(i)]);
            }
        }
        m += got;
    }
    return 1;
}

int CWaveDisp::UpdatePeakFile(uint32_t start, uint32_t end)
{
    if (!m_pBuffer || DontUsePeakFile()) return 0;
    CPeakFile peaks;
    const int count = m_markerSet.GetMarkerCount();
    const int result =
        peaks.BuildFilePeaks(m_pBuffer, start, end, m_markerSet.Records().data(), &count);
    if (result == 0) {
        m_nPeakMax = peaks.GetMaxPeak();
        m_markerSet.MarkStoredInPeakFile();  // the table is in the new header
    }
    return result;
}

// document/WaveDispData.cpp — how a CWaveDisp binds a wave, sets its visible range (reading the
// display values of it) and rebuilds the wave's peak file.
#include "WaveDisp.h"

#include "engine/PeakFile.h"
#include "engine/WaveBuffer.h"
#include "engine/SettingKeys.h"

#include <algorithm>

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
    m_format.Assign(*buffer);
    if (m_pHost)
        m_pHost->SetFormatText(
            (m_format.GetChannels() == 1 ? QStringLiteral("Mono, ") : QStringLiteral("Stereo, ")) +
            QString::asprintf("%4.1fkHz", m_format.GetSampleRate() / 1000.0));
    m_displayValues.Reset();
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
    m_displayValues.Clear();
    m_zoom.Reset();
    m_strFileName.clear();
    m_strPeakFileName.clear();
    m_format.Clear();
    m_bReadData = true;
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
        m_displayValues.Zero();
        if (m_nVisEnd == 0) m_nVisEnd = m_nLength;
        return;
    } else {
        m_displayValues.Read(&m_nVisStart, &m_nVisEnd);
        m_markerSet.LoadMarkers();
    }
    if (m_pHost) {
        const int page =
            int(uint64_t(m_nVisEnd - std::min(m_nVisStart, m_nVisEnd)) * kScrollRange / m_nLength);
        const int position = int(uint64_t(m_nVisStart) * kScrollRange / m_nLength);
        m_pHost->SetScrollBar(position, page);
    }
}

int CWaveDisp::UpdatePeakFile(uint32_t start, uint32_t end)
{
    if (!m_pBuffer || settings::kDontUsePeakFile.Read() != 0) return 0;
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

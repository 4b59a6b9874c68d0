// document/WaveDispMarkers.cpp — CWaveDisp's marker table: up to 100 records kept sorted by
// position (unsigned), labelled "01", "02", ... unless the user names them, and written into the
// header of the wave's peak file after every change. A table read from outside is clamped to
// 0..100 records with every label terminated inside its field.
#include "WaveDisp.h"

#include "engine/PeakFile.h"
#include "engine/SettingKeys.h"
#include "engine/WaveBuffer.h"
#include "platform/messages/MessageBox.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMaxLabelChars = kWaveMarkerLabelChars - 1;

void StoreLabel(WAVEMARKER& marker, const QByteArray& utf8)
{
    QByteArray text = utf8.left(kMaxLabelChars);
    std::memset(marker.label, 0, sizeof marker.label);
    std::memcpy(marker.label, text.constData(), size_t(text.size()));
}

QString LabelText(const WAVEMARKER& marker)
{
    return QString::fromUtf8(marker.label, int(qstrnlen(marker.label, kMaxLabelChars)));
}

}  // namespace

void CWaveDisp::ClampMarkerTable()
{
    m_nMarkerCount = std::clamp<int32_t>(m_nMarkerCount, 0, kMaxWaveMarkers);
    for (WAVEMARKER& marker : m_markers) marker.label[kMaxLabelChars] = '\0';
    if (m_nSelectedMarker >= m_nMarkerCount) m_nSelectedMarker = -1;
}

void CWaveDisp::LoadMarkers()
{
    // A table that could not be saved stays as the user left it for the rest of the session.
    if (m_bMarkersInMemory || !m_pBuffer || m_strFileName.isEmpty()) return;
    int count = 0;
    std::array<WAVEMARKER, kMaxWaveMarkers> table{};
    // In fast edit the markers are the cut list's current entry's.
    const bool read = m_pBuffer->IsFastEdit() && m_pBuffer->GetCutList()
                          ? m_pBuffer->GetMarkers(table.data(), &count)
                          : CPeakFile().ReadMarkers(m_strFileName, table.data(), &count);
    if (read) {
        m_markers = table;
        m_nMarkerCount = count;
    }
    ClampMarkerTable();
}

void CWaveDisp::AddMarker(uint32_t pos)
{
    if (m_nMarkerCount >= kMaxWaveMarkers) return;
    WAVEMARKER& record = m_markers[size_t(m_nMarkerCount)];
    for (int n = m_nMarkerCount + 1;; ++n) {
        const QByteArray label = QByteArray::number(n).rightJustified(2, '0');
        const bool taken = std::any_of(m_markers.begin(), m_markers.begin() + m_nMarkerCount,
                                       [&](const WAVEMARKER& m) { return label == m.label; });
        if (taken) continue;
        record.position = int32_t(pos);
        StoreLabel(record, label);
        break;
    }
    ++m_nMarkerCount;
    SortMarkers();
}

void CWaveDisp::RemoveMarkerRecord(int i)
{
    std::move(m_markers.begin() + i + 1, m_markers.begin() + m_nMarkerCount, m_markers.begin() + i);
    --m_nMarkerCount;
    m_markers[size_t(m_nMarkerCount)] = WAVEMARKER{};
    if (m_nSelectedMarker >= m_nMarkerCount) m_nSelectedMarker = -1;
}

bool CWaveDisp::DeleteMarker(int i)
{
    if (i == -1) {
        m_nMarkerCount = 0;
        m_nSelectedMarker = -1;
        SaveMarkers();
        return true;
    }
    if (i < 0 || i >= m_nMarkerCount) return false;
    RemoveMarkerRecord(i);
    SortMarkers();
    return true;
}

bool CWaveDisp::MoveMarker(int i, uint32_t pos)
{
    if (i < 0 || i >= m_nMarkerCount) return false;
    m_markers[size_t(i)].position = int32_t(pos);
    SortMarkers();
    return true;
}

void CWaveDisp::SortMarkers()
{
    std::stable_sort(m_markers.begin(), m_markers.begin() + m_nMarkerCount,
                     [](const WAVEMARKER& a, const WAVEMARKER& b) {
                         return uint32_t(a.position) < uint32_t(b.position);
                     });
    SaveMarkers();
}

void CWaveDisp::RenumberMarkers()
{
    for (int i = 0; i < m_nMarkerCount; ++i)
        StoreLabel(m_markers[size_t(i)], QByteArray::number(i + 1).rightJustified(2, '0'));
    SaveMarkers();
}

bool CWaveDisp::SetMarkerLabel(int i, const QString& text)
{
    if (i < 0 || i >= m_nMarkerCount) return false;
    QByteArray utf8 = text.isEmpty() ? QByteArray::number(i) : text.toUtf8();
    // Cut at a character boundary so that the stored label stays valid UTF-8.
    if (utf8.size() > kMaxLabelChars) {
        int cut = kMaxLabelChars;
        while (cut > 0 && (uint8_t(utf8[cut]) & 0xC0) == 0x80) --cut;
        utf8.truncate(cut);
    }
    StoreLabel(m_markers[size_t(i)], utf8);
    SaveMarkers();
    InvalidateHost();
    return true;
}

uint32_t CWaveDisp::GetMarkerPosition(int i) const
{
    if (i < 0 || i >= m_nMarkerCount || i >= kMaxWaveMarkers) return 0;
    return uint32_t(m_markers[size_t(i)].position);
}

QString CWaveDisp::GetMarkerLabel(int i) const
{
    if (i < 0 || i >= m_nMarkerCount) return {};
    return LabelText(m_markers[size_t(i)]);
}

void CWaveDisp::SelectMarker(int i)
{
    if (i >= -1 && i < m_nMarkerCount) m_nSelectedMarker = i;
}

void CWaveDisp::DeleteMarkersBetween(uint32_t a, uint32_t b)
{
    for (int i = 0; i < m_nMarkerCount;) {
        const uint32_t pos = uint32_t(m_markers[size_t(i)].position);
        if (a < pos && pos < b)
            DeleteMarker(i);  // the next record moved into place i: look at it again
        else
            ++i;
    }
}

void CWaveDisp::RemoveMarkersInCut(uint32_t first, uint32_t last)
{
    for (int i = 0; i < m_nMarkerCount;) {
        const uint32_t pos = uint32_t(m_markers[size_t(i)].position);
        if (first < pos && pos < last)
            RemoveMarkerRecord(i);
        else
            ++i;
    }
    // A marker on the cut's last byte marks audio that now starts at `first`: it moves too, so
    // the table stays in position order.
    for (int i = 0; i < m_nMarkerCount; ++i) {
        WAVEMARKER& marker = m_markers[size_t(i)];
        if (uint32_t(marker.position) >= last && last > first)
            marker.position = int32_t(uint32_t(marker.position) - (last - first));
    }
    SaveMarkers();
}

void CWaveDisp::ShiftMarkersAfter(uint32_t pos, uint32_t length)
{
    for (int i = 0; i < m_nMarkerCount; ++i) {
        WAVEMARKER& marker = m_markers[size_t(i)];
        if (uint32_t(marker.position) > pos)
            marker.position = int32_t(uint32_t(marker.position) + length);
    }
    SaveMarkers();
}

std::vector<WAVEMARKER> CWaveDisp::GetMarkerTable() const
{
    return {m_markers.begin(), m_markers.begin() + m_nMarkerCount};
}

void CWaveDisp::SetMarkerTable(const std::vector<WAVEMARKER>& table)
{
    m_nMarkerCount = int32_t(std::min<size_t>(table.size(), m_markers.size()));
    std::copy_n(table.begin(), m_nMarkerCount, m_markers.begin());
    if (m_nSelectedMarker >= m_nMarkerCount) m_nSelectedMarker = -1;
    SortMarkers();
    SaveMarkers();
}

bool CWaveDisp::SaveMarkers()
{
    if (m_strFileName.isEmpty()) return false;
    // In fast edit the table goes with the cut list's current entry (and its file's peak file).
    const bool fastEdit = m_pBuffer && m_pBuffer->IsFastEdit() && m_pBuffer->GetCutList();
    const bool saved =
        fastEdit ? m_pBuffer->SetMarkers(m_markers.data(), m_nMarkerCount)
                 : CPeakFile().WriteMarkers(m_strFileName, m_markers.data(), m_nMarkerCount);
    if (saved) {
        m_bMarkersInMemory = false;
        return true;
    }
    if (fastEdit) return false;  // the entry keeps the table; its peak file may be read-only
    m_bMarkersInMemory = true;
    TellMarkersNotSaved();
    return false;
}

void CWaveDisp::TellMarkersNotSaved()
{
    if (m_bToldMarkersNotSaved) return;
    m_bToldMarkersNotSaved = true;
    ShowMessage(QStringLiteral("The markers could not be saved in the peak file of \"%1\" (the "
                               "file or its folder may be read-only). They are kept until this "
                               "window is closed.")
                    .arg(m_strFileName),
                Msg::Ok | Msg::IconWarning);
}

int CWaveDisp::UpdatePeakFile(uint32_t start, uint32_t end)
{
    if (!m_pBuffer || settings::kDontUsePeakFile.Read() != 0) return 0;
    CPeakFile peaks;
    const int count = m_nMarkerCount;
    const int result = peaks.BuildFilePeaks(m_pBuffer, start, end, m_markers.data(), &count);
    if (result == 0) {
        m_nPeakMax = peaks.GetMaxPeak();
        m_bMarkersInMemory = false;  // the table is in the new header
    }
    return result;
}

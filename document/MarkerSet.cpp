// document/MarkerSet.cpp — a pane's marker table: up to 100 records kept sorted by position
// (unsigned), labelled "01", "02", ... unless the user names them, and written into the header
// of the wave's peak file after every change. A table read from outside is clamped to 0..100
// records with every label terminated inside its field.
#include "MarkerSet.h"

#include "WaveDisp.h"

#include "engine/PeakFile.h"
#include "engine/WaveBuffer.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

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

void CMarkerSet::ClampMarkerTable()
{
    m_nCount = std::clamp<int32_t>(m_nCount, 0, kMaxWaveMarkers);
    for (WAVEMARKER& marker : m_markers) marker.label[kMaxLabelChars] = '\0';
    if (m_nSelected >= m_nCount) m_nSelected = -1;
}

void CMarkerSet::Reset()
{
    m_bInMemory = false;
    m_nCount = 0;
    m_markers.fill(WAVEMARKER{});
    m_nSelected = -1;
}

void CMarkerSet::LoadMarkers()
{
    // A table that could not be saved stays as the user left it for the rest of the session.
    CWaveBuffer* const buffer = m_pane.GetBuffer();
    const QString fileName = m_pane.GetFileName();
    if (m_bInMemory || !buffer || fileName.isEmpty()) return;
    int count = 0;
    Table table{};
    // In fast edit the markers are the cut list's current entry's.
    const bool read = buffer->Edits().UsesCutList()
                          ? buffer->Edits().GetMarkers(table.data(), &count)
                          : CPeakFile().ReadMarkers(fileName, table.data(), &count);
    if (read) {
        m_markers = table;
        m_nCount = count;
    }
    ClampMarkerTable();
}

void CMarkerSet::AddMarker(uint32_t pos)
{
    if (m_nCount >= kMaxWaveMarkers) return;
    WAVEMARKER& record = m_markers[size_t(m_nCount)];
    for (int n = m_nCount + 1;; ++n) {
        const QByteArray label = QByteArray::number(n).rightJustified(2, '0');
        const bool taken = std::any_of(m_markers.begin(), m_markers.begin() + m_nCount,
                                       [&](const WAVEMARKER& m) { return label == m.label; });
        if (taken) continue;
        record.position = int32_t(pos);
        StoreLabel(record, label);
        break;
    }
    ++m_nCount;
    SortMarkers();
}

void CMarkerSet::RemoveMarkerRecord(int i)
{
    std::move(m_markers.begin() + i + 1, m_markers.begin() + m_nCount, m_markers.begin() + i);
    --m_nCount;
    m_markers[size_t(m_nCount)] = WAVEMARKER{};
    if (m_nSelected >= m_nCount) m_nSelected = -1;
}

bool CMarkerSet::DeleteMarker(int i)
{
    if (i == -1) {
        m_nCount = 0;
        m_nSelected = -1;
        SaveMarkers();
        return true;
    }
    if (i < 0 || i >= m_nCount) return false;
    RemoveMarkerRecord(i);
    SortMarkers();
    return true;
}

bool CMarkerSet::MoveMarker(int i, uint32_t pos)
{
    if (i < 0 || i >= m_nCount) return false;
    m_markers[size_t(i)].position = int32_t(pos);
    SortMarkers();
    return true;
}

void CMarkerSet::SortMarkers()
{
    std::stable_sort(m_markers.begin(), m_markers.begin() + m_nCount,
                     [](const WAVEMARKER& a, const WAVEMARKER& b) {
                         return uint32_t(a.position) < uint32_t(b.position);
                     });
    SaveMarkers();
}

void CMarkerSet::RenumberMarkers()
{
    for (int i = 0; i < m_nCount; ++i)
        StoreLabel(m_markers[size_t(i)], QByteArray::number(i + 1).rightJustified(2, '0'));
    SaveMarkers();
}

bool CMarkerSet::SetMarkerLabel(int i, const QString& text)
{
    if (i < 0 || i >= m_nCount) return false;
    QByteArray utf8 = text.isEmpty() ? QByteArray::number(i) : text.toUtf8();
    // Cut at a character boundary so that the stored label stays valid UTF-8.
    if (utf8.size() > kMaxLabelChars) {
        int cut = kMaxLabelChars;
        while (cut > 0 && (uint8_t(utf8[cut]) & 0xC0) == 0x80) --cut;
        utf8.truncate(cut);
    }
    StoreLabel(m_markers[size_t(i)], utf8);
    SaveMarkers();
    m_pane.InvalidateHost();
    return true;
}

uint32_t CMarkerSet::GetMarkerPosition(int i) const
{
    if (i < 0 || i >= m_nCount || i >= kMaxWaveMarkers) return 0;
    return uint32_t(m_markers[size_t(i)].position);
}

QString CMarkerSet::GetMarkerLabel(int i) const
{
    if (i < 0 || i >= m_nCount) return {};
    return LabelText(m_markers[size_t(i)]);
}

void CMarkerSet::SelectMarker(int i)
{
    if (i >= -1 && i < m_nCount) m_nSelected = i;
}

void CMarkerSet::DeleteMarkersBetween(uint32_t a, uint32_t b)
{
    for (int i = 0; i < m_nCount;) {
        const uint32_t pos = uint32_t(m_markers[size_t(i)].position);
        if (a < pos && pos < b)
            DeleteMarker(i);  // the next record moved into place i: look at it again
        else
            ++i;
    }
}

void CMarkerSet::RemoveMarkersInCut(uint32_t first, uint32_t last)
{
    for (int i = 0; i < m_nCount;) {
        const uint32_t pos = uint32_t(m_markers[size_t(i)].position);
        if (first < pos && pos < last)
            RemoveMarkerRecord(i);
        else
            ++i;
    }
    // A marker on the cut's last byte marks audio that now starts at `first`: it moves too, so
    // the table stays in position order.
    for (int i = 0; i < m_nCount; ++i) {
        WAVEMARKER& marker = m_markers[size_t(i)];
        if (uint32_t(marker.position) >= last && last > first)
            marker.position = int32_t(uint32_t(marker.position) - (last - first));
    }
    SaveMarkers();
}

void CMarkerSet::ShiftMarkersAfter(uint32_t pos, uint32_t length)
{
    for (int i = 0; i < m_nCount; ++i) {
        WAVEMARKER& marker = m_markers[size_t(i)];
        if (uint32_t(marker.position) > pos)
            marker.position = int32_t(uint32_t(marker.position) + length);
    }
    SaveMarkers();
}

std::vector<WAVEMARKER> CMarkerSet::GetMarkerTable() const
{
    return {m_markers.begin(), m_markers.begin() + m_nCount};
}

void CMarkerSet::SetMarkerTable(const std::vector<WAVEMARKER>& table)
{
    m_nCount = int32_t(std::min<size_t>(table.size(), m_markers.size()));
    std::copy_n(table.begin(), m_nCount, m_markers.begin());
    if (m_nSelected >= m_nCount) m_nSelected = -1;
    SortMarkers();
    SaveMarkers();
}

bool CMarkerSet::SaveMarkers()
{
    const QString fileName = m_pane.GetFileName();
    if (fileName.isEmpty()) return false;
    // In fast edit the table goes with the cut list's current entry (and its file's peak file).
    CWaveBuffer* const buffer = m_pane.GetBuffer();
    const bool fastEdit = buffer && buffer->Edits().UsesCutList();
    const bool saved = fastEdit ? buffer->Edits().SetMarkers(m_markers.data(), m_nCount)
                                : CPeakFile().WriteMarkers(fileName, m_markers.data(), m_nCount);
    if (saved) {
        m_bInMemory = false;
        return true;
    }
    if (fastEdit) return false;  // the entry keeps the table; its peak file may be read-only
    m_bInMemory = true;
    TellMarkersNotSaved();
    return false;
}

void CMarkerSet::TellMarkersNotSaved()
{
    if (m_bToldNotSaved) return;
    m_bToldNotSaved = true;
    ShowMessage(LoadStringId(kStringMarkersNotSaved).arg(m_pane.GetFileName()),
                Msg::Ok | Msg::IconWarning);
}

// document/MarkerSet.h — CMarkerSet, the marker table of a waveform pane: up to 100 records kept
// sorted by position (unsigned), labelled "01", "02", ... unless the user names them, and kept
// in the header of the wave's peak file (in fast edit, with the cut list's current entry). It
// reads the wave and its file name from the pane that owns it. GUI thread only.
#pragma once
#include "engine/WaveMarker.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class CWaveDisp;

class CMarkerSet {
public:
    using Table = std::array<WAVEMARKER, kMaxWaveMarkers>;

    explicit CMarkerSet(const CWaveDisp& pane) : m_pane(pane) {}
    CMarkerSet(const CMarkerSet&) = delete;
    CMarkerSet& operator=(const CMarkerSet&) = delete;

    void AddMarker(uint32_t pos);
    bool DeleteMarker(int i);  // -1: all of them
    bool MoveMarker(int i, uint32_t pos);
    void SortMarkers();
    void RenumberMarkers();
    bool SetMarkerLabel(int i, const QString& text);
    uint32_t GetMarkerPosition(int i) const;
    QString GetMarkerLabel(int i) const;
    void SelectMarker(int i);
    int GetSelectedMarker() const { return m_nSelected; }
    int GetMarkerCount() const { return m_nCount; }
    void DeleteMarkersBetween(uint32_t a, uint32_t b);
    void RemoveMarkersInCut(uint32_t first, uint32_t last);
    void ShiftMarkersAfter(uint32_t pos, uint32_t length);
    // The whole table (undo keeps it with each step); setting it stores it in the peak file.
    std::vector<WAVEMARKER> GetMarkerTable() const;
    void SetMarkerTable(const std::vector<WAVEMARKER>& table);
    // Writes signature, table and count into the peak file. False when it cannot be written;
    // the table then stays in memory for the rest of the session (the user is told once).
    bool SaveMarkers();
    // Reads the table again from where SaveMarkers keeps it (a fast-edit level has its own).
    void LoadMarkers();
    bool AreMarkersHeldInMemory() const { return m_bInMemory; }

    // For the pane: all records (the first GetMarkerCount() in use), an empty table (a wave
    // was bound or released), and a table written into a rebuilt peak file's header.
    const Table& Records() const { return m_markers; }
    void Reset();
    void MarkStoredInPeakFile() { m_bInMemory = false; }

private:
    void ClampMarkerTable();
    void RemoveMarkerRecord(int i);
    void TellMarkersNotSaved();

    const CWaveDisp& m_pane;
    Table m_markers{};
    int32_t m_nCount = 0;
    int m_nSelected = -1;
    bool m_bInMemory = false;  // a save failed: the table is not re-read this session
    bool m_bToldNotSaved = false;
};

// document/DisplayValues.h — CDisplayValues, the values a waveform pane draws for its visible
// range: at most 2048 per channel, interleaved by channel, from the peak file (one peak per 204
// frames) once at least 204 x 2048 frames are visible, otherwise from the samples themselves,
// each value the sample of largest magnitude (sign kept) of its share of the range. It reads the
// wave and the marker table from the pane that owns it. GUI thread only.
#pragma once
#include <cstdint>
#include <vector>

class CWaveDisp;

class CDisplayValues {
public:
    static constexpr int kValuesPerChannel = 2048;
    static constexpr uint32_t kFramesPerPeak = 204;

    explicit CDisplayValues(const CWaveDisp& pane) : m_pane(pane) {}
    CDisplayValues(const CDisplayValues&) = delete;
    CDisplayValues& operator=(const CDisplayValues&) = delete;

    void Reset();  // a full set of zero values for the pane's channels
    void Clear();  // no values
    void Zero();   // the values stay as many, all zero
    // Reads the values of [*start, *end) (0: the data length), both ends adjusted in place as
    // ReadDisplayData does.
    void Read(uint32_t* start, uint32_t* end);

    bool AreValuesReduced() const { return m_nReduced != 0; }
    const std::vector<int16_t>& DisplayValues() const { return m_values; }
    int GetValueCount() const { return m_nCount; }

    int ReadDisplayData(int16_t* values, int* count, uint32_t* start, uint32_t* end);
    int ReadSamplesForDisplay(int16_t* values, int* count, uint32_t* start, uint32_t* end);

private:
    const CWaveDisp& m_pane;
    std::vector<int16_t> m_values;
    int m_nCount = 0;
    int m_nReduced = 1;
};

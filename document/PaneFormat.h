// document/PaneFormat.h — CPaneFormat, the wave format of the wave a pane shows (channels,
// rate, sample size, block align, format tag) and the conversions between bytes and time that
// follow from it. GUI thread only.
#pragma once
#include <cstdint>

class CWaveBuffer;

class CPaneFormat {
public:
    // Takes the format of a bound wave; nothing below 1 where it would divide.
    void Assign(const CWaveBuffer& buffer);
    void Clear();  // rate and channels back to 1, as for a pane without a wave

    int GetBytesPerSample() const { return m_nBytesPerSample; }
    int GetBitsPerSample() const { return m_nBitsPerSample; }
    int GetBlockAlign() const { return m_nBlockAlign; }
    int GetChannels() const { return m_nChannels; }
    int GetSampleRate() const { return m_nRate; }
    int GetFormatTag() const { return m_nFormatTag; }  // 1 integer PCM, 3 float

    double BytesToSeconds(uint32_t bytes) const;
    uint32_t SecondsToBytes(double seconds) const;
    uint32_t MsToBytes(double ms) const;
    // The byte count of a time span as the selection and snapping round it.
    uint32_t BytesForMs(double ms) const;

private:
    int m_nRate = 1, m_nChannels = 1, m_nBlockAlign = 2, m_nBytesPerSample = 2,
        m_nBitsPerSample = 16, m_nFormatTag = 1;
};

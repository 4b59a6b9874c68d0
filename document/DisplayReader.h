// document/DisplayReader.h — how a waveform pane reads the samples of the wave it shows: through
// a reader of its own on the wave file, so that a playback of the document's buffer on a device
// thread never sees that buffer's file closed or moved under it; in fast edit through the
// document's buffer, whose cut list assembles the edited stream. Closes what it opened when it
// goes. GUI thread only.
#pragma once
#include <cstdint>
#include <memory>

class CWaveBuffer;

class CDisplayReader {
public:
    explicit CDisplayReader(CWaveBuffer& shown);
    ~CDisplayReader();
    CDisplayReader(const CDisplayReader&) = delete;
    CDisplayReader& operator=(const CDisplayReader&) = delete;

    int Open();                         // 0, or the wave engine's code of the failed open
    bool Seek(uint32_t position);       // bytes from the start of the data
    int Read(int32_t* out, int count);  // up to count samples (24-bit); the number read

private:
    CWaveBuffer& m_shown;
    std::unique_ptr<CWaveBuffer> m_own;  // null in fast edit
    CWaveBuffer* m_reader = nullptr;     // open while not null
};

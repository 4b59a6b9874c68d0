// engine/WaveFile.h — CWaveFile, a WAV file as a wave source: the open RIFF file with its RIFF
// chunk and the chunk being read or written (the "fmt " chunk while a header is written, then
// "data"). Reads stop at the end of the data chunk unless the chunk is being written. A
// CWaveBuffer reads through it as through any source; its writers and the in-place cut reach the
// RIFF file and the chunks through the accessors.
#pragma once
#include "WaveSource.h"
#include "platform/riff/RiffFile.h"

#include <memory>

class CWaveFile final : public IWaveSource {
public:
    CWaveFile();  // no file open: the writers open or create one through File()

    // Opens an existing PCM or float WAV (wavefile::OpenPcmWave) for reading, or for reading and
    // writing. Null on failure, with the wave engine's code in result.
    static std::unique_ptr<CWaveFile> Open(const QString& path, riff::OpenMode mode, int& result);

    riff::RiffFile& File() { return *m_file; }
    riff::RiffChunk& RiffChunk() { return m_riffChunk; }
    riff::RiffChunk& DataChunk() { return m_dataChunk; }
    const riff::RiffChunk& DataChunk() const { return m_dataChunk; }

    // IWaveSource
    WAVEFORMATEX Format() const override { return m_format; }
    uint32_t DataLength() const override { return m_dataChunk.size; }
    int Read(void* dst, int byteCount) override;
    int64_t Seek(int64_t offset, int origin) override;
    int64_t Position() const override;
    int FileType() const override;

private:
    std::unique_ptr<riff::RiffFile> m_file;
    riff::RiffChunk m_riffChunk;
    riff::RiffChunk m_dataChunk;
    WAVEFORMATEX m_format;
};

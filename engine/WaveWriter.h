// engine/WaveWriter.h — CWaveWriter, the writing side of a CWaveBuffer: it creates a new WAV or
// reuses an existing one (appending after or overwriting its data), writes raw bytes, runs the
// buffered path that stores samples straight into the file's I/O buffer, finishes the chunks,
// writes silence, counts the data bytes of the current output file and names its continuation
// files. Writers refuse bytes that would take a file past 4 GB - 2, the most a RIFF size can
// count, and tell the user once per file.
//
// The file it writes is the buffer's WAV source, owned by the buffer and attached here while it
// is open. Results are the wave engine's codes (engine/WaveErrors.h): 0 success.
#pragma once
#include "WaveFormat.h"
#include "platform/riff/RiffFile.h"

#include <QString>

#include <cstdint>

class CWaveFile;

// Open modes of CWaveBuffer::OpenForWrite (combine one mode with kWriteUnbuffered).
enum WriteMode : int {
    kWriteAppend = 0,      // reuse a matching file, append after its data
    kWriteCreate = 1,      // always create (replaces the file)
    kWriteOverwrite = 2,   // reuse a matching file, overwrite from the start of its data
    kWriteUnbuffered = 4,  // flag: no I/O buffer
};

// Data bytes written to one output file before WriteSample continues in "<name>_part<n>.wav".
constexpr uint32_t kOutputPartBytes = 2147000000u;

class CWaveWriter {
public:
    // The WAV being written (the buffer's source) or null; the I/O buffer is forgotten.
    void Attach(CWaveFile* file);
    bool IsAttached() const { return m_file != nullptr; }

    // Opening (the buffer attaches a fresh CWaveFile first). Whether an existing file can take
    // the output: a WAV of the same channels and rate.
    static bool Matches(const QString& path, const WAVEFORMATEX& format);
    int Create(const QString& path, const WAVEFORMATEX& format);  // 0 or 108
    // Opens an existing WAV at the end of its data (kWriteAppend) or at its start; format
    // receives the file's own. 0, 104 or 108.
    int Reuse(const QString& path, WAVEFORMATEX& format, int mode);
    // Whether the file is written without an I/O buffer (kWriteUnbuffered); set before the open.
    void SetUnbuffered(bool unbuffered) { m_unbuffered = unbuffered; }
    bool IsUnbuffered() const { return m_unbuffered; }
    // After a successful open: the file's I/O buffering, and the file the 4 GB report names.
    void Started(const QString& path);

    // ~8 KB I/O buffer of whole frames of blockAlign bytes; 0 or 108.
    int BeginBufferedWrite(int blockAlign);
    int PutSample16(int16_t value);  // 1 to continue, 0 on failure or stop request
    // riff::kDirty in bufferFlags writes the last partial buffer; in dataFlags (for a reused
    // file) rewrites the data and RIFF sizes. 0 or 108.
    int FinishWrite(unsigned bufferFlags, unsigned dataFlags);
    int CloseChunks(unsigned flags);  // after unbuffered writes; 0 or 108
    // The RIFF and data sizes in the file brought up to the bytes written so far, the chunks
    // left open for more (a take being recorded: cut short after this, it is a whole file for
    // any tool). Bytes in the I/O buffer are not counted. 0 or 108.
    int WriteSizesSoFar();
    int WriteRaw(const void* bytes, int count);  // bytes written
    // seconds of silent frames of the format through the I/O buffer, sizes rewritten: 1 or 0.
    int WriteSilence(const WAVEFORMATEX& format, double seconds);

    // The buffered path: the I/O buffer (begin is null until BeginBufferedWrite), and moving
    // its filled part to the file (false on a write failure or at the size limit).
    riff::DirectBuffer& Buffer() { return m_fileBuffer; }
    bool AdvanceBuffer();

    // Data bytes of the current output file, and the continuation files past the part limit.
    uint32_t GetBytesWritten() const { return m_bytesWritten; }
    void AddBytesWritten(uint32_t bytes) { m_bytesWritten += bytes; }
    void SetPartLimit(uint32_t bytes) { m_partLimit = bytes; }
    bool IsPartFull() const { return m_bytesWritten > m_partLimit; }
    int GetPartCounter() const { return m_partCounter; }
    void CountPart() { ++m_partCounter; }
    // The next continuation of file: "<name without extension>_part<counter + 1>.wav".
    QString NextPartName(const QString& file) const;

private:
    riff::RiffFile& File();
    riff::RiffChunk& RiffChunk();
    riff::RiffChunk& DataChunk();
    bool FitsInWave(int64_t bytes);
    bool WriteSilentFrames(const WAVEFORMATEX& format, double frames);

    CWaveFile* m_file = nullptr;
    riff::DirectBuffer m_fileBuffer;
    bool m_unbuffered = false;
    QString m_writePath;               // the file being written
    bool m_sizeLimitReported = false;  // the 4 GB limit was reported for that file
    uint32_t m_bytesWritten = 0;
    uint32_t m_partLimit = kOutputPartBytes;
    int m_partCounter = 0;
};

// engine/WaveSource.h — IWaveSource, what a CWaveBuffer reads: a stream of PCM bytes in one
// format, with a length, a position and (where the source allows) seeking. The WAV file, the
// MP3 and WMA decoders and the fast-edit cut list implement it; a buffer holds one and forwards
// its reads, seeks and position to it.
//
// Which source opens a file is chosen by the file's type (CWaveUtils::GetFileType) in one
// table: the engine reads WAV files itself, and the codec library (engine/codecs) registers
// its sources and file-information readers at start-up (InstallCodecSources). A new kind of
// source is one class and one row there.
//
// Threads: a source is used by one thread at a time; CWaveBuffer serialises the calls of the
// GUI thread and a device's play thread with its own lock.
#pragma once
#include "WaveFormat.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

class IWaveSource {
public:
    virtual ~IWaveSource() = default;

    virtual WAVEFORMATEX Format() const = 0;
    // Bytes of PCM the source holds (an estimate where the source knows no better).
    virtual uint32_t DataLength() const = 0;
    // Up to byteCount bytes from the position: the bytes delivered, 0 at the end, -1 when the
    // source cannot be read.
    virtual int Read(void* dst, int byteCount) = 0;
    // origin 0 from the data start, 1 from the position, 2 from the end: the new position, or
    // -1 when the source cannot move there.
    virtual int64_t Seek(int64_t offset, int origin) = 0;
    virtual int64_t Position() const = 0;  // bytes from the data start
    // Whether raw blocks may be read straight into a buffer's block (WMA yields none).
    virtual bool ReadsRawBlocks() const { return true; }
    // CWaveUtils::FileType of what is read (the cut list reads WAV files).
    virtual int FileType() const = 0;
};

// The file-information reader of a type: as wavefile::GetFileInfo (null outs are not wanted);
// quiet: tell the user nothing on failure.
using WaveInfoReader = int (*)(const QString& path, uint32_t& dataBytes, int& channels, int& rate,
                               int* blockAlign, int* bits, double* seconds, QString* formatName,
                               bool quiet);
// Opens a file of the type as a source; result gets the wave engine's code (0 on success).
using WaveSourceOpener = std::unique_ptr<IWaveSource> (*)(const QString& path, bool readOnly,
                                                          int& result);

// One row of the source table. A row of the WAV type is asked for the information of a WAV
// file the engine cannot read itself (a compressed format); open may be null for types that are
// only converted, never read directly.
struct WaveSourceEntry {
    int fileType;
    WaveSourceOpener open;
    WaveInfoReader info;
};

// Adds rows; a type registered again replaces its row. Called at start-up, before any reading.
void RegisterWaveSources(const WaveSourceEntry* rows, size_t count);
// The row of a type; open and info are null when nothing is registered for it.
WaveSourceEntry FindWaveSource(int fileType);

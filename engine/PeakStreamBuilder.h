// engine/PeakStreamBuilder.h — CPeakStreamBuilder builds a wave's peak file from the wave's data
// bytes while they are written, so that a render need not read its output again. The result is
// byte for byte the file CPeakFile::BuildFromWave makes of the finished wave: the same scanner
// (CPeakBlockScanner, 204-frame blocks), the same header and markers.
//
// The peaks go into a new file beside the peak file, which replaces it only at Commit, without
// waiting for the disk (the wave it follows is not synced either; see CPeakSink); a build that
// is abandoned, fails or is destroyed unfinished leaves the old peak file (or none) and no
// partial file. Commit after the wave is closed and under its final name: the peak file's time
// must not be older than the wave's, or the display takes it for stale and builds it again.
#pragma once
#include "WaveFormat.h"
#include "WaveMarker.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

class CPeakBlockScanner;
class CPeakSink;

class CPeakStreamBuilder {
public:
    CPeakStreamBuilder();
    ~CPeakStreamBuilder();  // abandons a build not committed
    CPeakStreamBuilder(const CPeakStreamBuilder&) = delete;
    CPeakStreamBuilder& operator=(const CPeakStreamBuilder&) = delete;

    // Starts the peak file `peakName` of a wave in `format` with the markers (null table:
    // none; the count is clamped to 0..100). False, and no build, when the new file cannot be
    // created beside it (memory, a folder that refuses it).
    bool Begin(const QString& peakName, const WAVEFORMATEX& format, const WAVEMARKER* markers,
               int markerCount);
    bool IsActive() const { return m_sink != nullptr; }
    // The wave's data bytes in order, in pieces of any size.
    void Add(const void* bytes, size_t count);
    // Instead of the bytes of whole blocks: their values out of a peak file of the same frames
    // and the raw bytes of the last one's completing frame (CPeakBlockScanner::KnownBlocks).
    void AddKnownBlocks(const int16_t* values, size_t blocks, const void* lastFrame);
    // Whether the bytes so far end where a block ends (then known blocks may follow).
    bool AtBlockStart() const;
    // Finishes the file and puts it in place of the peak file. False when a write failed: the
    // old peak file is then left as it was.
    bool Commit();
    void Abandon();  // removes the new file

private:
    std::unique_ptr<CPeakSink> m_sink;
    std::unique_ptr<CPeakBlockScanner> m_scanner;
    QByteArray m_header;
};

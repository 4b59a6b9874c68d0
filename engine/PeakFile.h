// engine/PeakFile.h — CPeakFile builds, partly rebuilds, checks and reads a wave's peak file
// (layout in PeakFileFormat.h): one 16-bit peak per channel for each block of 204 frames, and
// the wave's marker table. A short-lived object per use; it keeps no file open between calls.
//
// Peak blocks overlap by one frame: block 0 covers frames 0..203 of the range built, block k
// (k >= 1) frames 204k-1..204k+203. A tail of 102 frames or more gives one more peak. A peak is
// the largest |sample| (24-bit scale) shifted right by 8, saturated at 32767.
//
// A peak file is stale (rebuilt by the display read) when it is missing, older than its wave,
// shorter than its header, holds a marker count outside 0..100, or holds more or fewer peaks
// than a whole build of its (PCM) wave gives. A whole build writes a new
// file beside the old one and renames it over; a range rebuild patches the file in place.
#pragma once
#include "WaveFormat.h"
#include "WaveMarker.h"

#include <QString>

#include <cstdint>

class CWaveBuffer;
struct CutListEntry;

class CPeakFile {
public:
    CPeakFile();
    virtual ~CPeakFile();

    // Largest sample magnitude (24-bit units) of the whole peak blocks of the last build.
    int GetMaxPeak() const { return m_maxPeak; }

    // Writes signature, marker table and count into the wave's existing peak file, keeping its
    // peak values. False when the file cannot be opened (a missing file is not created). A
    // link, pipe or device under the peak file's name is never written through: a whole build
    // with these markers replaces it (false when that fails).
    bool WriteMarkers(const QString& waveName, const WAVEMARKER* markers, int count);
    // Replaces the wave's peak file with one that holds the markers (null table: none; the
    // count is clamped to 0..100) and no peaks, dated at the epoch: every reader takes it for
    // stale (older than the wave), and the first that needs the peaks builds them from the wave
    // keeping these markers (the display when it shows the wave, a fast-edit session when it
    // opens it). For a writer that has just put a new wave in place and leaves its peaks to be
    // built when they are needed. The file is written new and on the disk before it takes the
    // name. False (*error the errno, when given) when that fails: the old peak file then stays
    // with its markers, dated as stale, since its peaks describe another wave.
    bool WriteMarkersForRebuild(const QString& waveName, const WAVEMARKER* markers, int count,
                                int* error = nullptr);
    // Reads the table (100 records) and count. False for null outputs, an unreadable, short or
    // corrupt file, and an old or foreign signature (after message 217).
    bool ReadMarkers(const QString& waveName, WAVEMARKER* markers, int* count);
    // True when the peak file is not stale (see above); equal modification times count as up
    // to date.
    bool IsUpToDate(const QString& waveName, const QString& peakName);

    // Builds the peaks of the byte range [start, end) of the buffer's wave data (end 0: to the
    // end), widened by about one peak block on each side, and rewrites the header with the
    // markers (null table: none; `markerCount` must point to a valid count). Without a usable
    // peak file the peaks are built from the wave's start. 0 on success (also for a null
    // buffer), -1 when memory, the peak file or the wave's position fails, or the nonzero
    // result of reopening the wave. Leaves the wave closed. (A buffer in fast edit gives the
    // edited stream's peaks.)
    int BuildPeaks(CWaveBuffer* buffer, uint32_t start, uint32_t end, const WAVEMARKER* markers,
                   const int* markerCount);
    // The peak file of the buffer's own file: BuildPeaks, but in fast edit, where the buffer
    // reads the edited stream (no file), the whole peak file built from the file itself. What
    // the display and the commands use, so that a peak file never describes other audio.
    int BuildFilePeaks(CWaveBuffer* buffer, uint32_t start, uint32_t end, const WAVEMARKER* markers,
                       const int* markerCount);
    // BuildPeaks over a buffer of block and history length 4096 made for the file.
    int BuildFromWave(const QString& waveName, uint32_t start, uint32_t end,
                      const WAVEMARKER* markers, const int* markerCount);
    // Rebuilds the whole peak file keeping its present markers (none when they cannot be read).
    // True when the build failed.
    bool RebuildKeepingMarkers(CWaveBuffer* buffer);

    // Fills out[0 .. *outCount) with the largest peak magnitudes of [*start, *end), the range
    // spread evenly over the values (stereo: left/right pairs). End 0 or past the data means
    // the data length; both ends are rounded down to the block align (3 counts as 6) in place.
    // *outCount is lowered to the number of stored peak values when it asks for more. A stale
    // peak file is rebuilt first with the caller's markers, or, when the caller has none, with
    // those the old file holds. With a table, the file's markers and count are returned in it.
    // In fast edit the values come from the cut list's peaks (ICutListPeaks). 1 or 0 (failure).
    int ReadDisplayPeaks(CWaveBuffer* buffer, int16_t* out, int* outCount, uint32_t* start,
                         uint32_t* end, WAVEMARKER* markers, int* markerCount);

    // Fast-edit entries. WriteEntryMarkers: WriteMarkers on the entry's file. LoadEntryPeaks
    // brings the entry's markers and (but for a cut, kind 0) the peak values of its file from
    // the start up to offset + newEnd - start in, rebuilding a stale peak file first. Peak
    // lengths count whole left/right pairs; a shortfall of at most 8 bytes repeats the last
    // byte. False (after message 1414) when the peak file cannot be built or read; the
    // entry then holds no peaks.
    bool WriteEntryMarkers(const CutListEntry& entry, const WAVEMARKER* markers, int count);
    bool LoadEntryPeaks(CutListEntry& entry, const WAVEFORMATEX& format, uint32_t framesPerPeak);

    uint32_t m_samplesPerPeak;  // frames per peak block: 204
    double m_rms = 0;           // RMS of all samples read by the last build (24-bit scale)

private:
    int m_maxPeak = 0;
};

// engine/PeakFileFormat.h — the layout of a wave's peak file (".pkf"), little-endian:
//   0      16 bytes  signature GUID {F6071F42-320A-11D3-B064-82D91BE8D74D}, in-memory order
//   16     26000     100 marker records of 260 bytes: int32 position, char[256] label
//   26016  4         int32 number of markers in use
//   26020  ...       int16 peaks: one per channel per block of 204 frames (left then right)
// Shared by CPeakFile and the fast-edit cut list, which keeps peak arrays of its entries.
#pragma once
#include "WaveMarker.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class QIODevice;

namespace peakfile {

constexpr int kSignatureBytes = 16;
constexpr int kMarkerRecordBytes = 4 + kWaveMarkerLabelChars;                // 260
constexpr int64_t kMarkerTableOffset = kSignatureBytes;                      // 16
constexpr int64_t kMarkerTableBytes = kMaxWaveMarkers * kMarkerRecordBytes;  // 26000
constexpr int64_t kCountOffset = kMarkerTableOffset + kMarkerTableBytes;     // 26016
constexpr int64_t kHeaderBytes = kCountOffset + 4;                           // 26020: peak data
constexpr uint32_t kFramesPerPeak = 204;
constexpr int kReadChunkBytes = 4096;  // wave bytes per read, before block rounding

// The 16 signature bytes as written.
extern const unsigned char kSignature[kSignatureBytes];

// True when the first three GUID fields match; the last eight bytes are not compared.
bool SignatureMatches(const unsigned char* bytes);

// The number of peak bytes that stand for the wave bytes before `position`:
// floor(2 position / (framesPerPeak x bytesPerSample)), rounded down to a multiple of
// `unitBytes` (2 x channels for the peak file: whole left/right pairs). 0 for a zero divisor.
uint32_t PeakBytesBefore(uint32_t position, int bytesPerSample, int unitBytes,
                         uint32_t framesPerPeak = kFramesPerPeak);

// The 26020 header bytes: signature, the first `count` markers of `markers` (clamped to
// 0..100; the rest of the table zero) and the count. A null table writes count 0.
QByteArray EncodeHeader(const WAVEMARKER* markers, int count);

enum class HeaderStatus {
    Ok,
    Short,         // fewer than 26020 bytes
    BadSignature,  // not a peak file of this format
    BadCount,      // marker count outside 0..100
};

// Reads the header from the device's current position. Markers and count (either may be null)
// are filled only when the result is Ok; labels come back NUL-terminated.
HeaderStatus ReadHeader(QIODevice& device, WAVEMARKER* markers, int32_t* count);
HeaderStatus DecodeHeader(const QByteArray& bytes, WAVEMARKER* markers, int32_t* count);
// The markers the peak file `peakName` holds (its table up to its count), read quietly; none
// when it is missing, no regular file, or its header is not sound. A rebuild of a stale peak
// file that is given no markers keeps these: they are the wave's only copy of its markers.
std::vector<WAVEMARKER> StoredMarkers(const QString& peakName);
// The markers a stale peak file is rebuilt with: the `count` given (clamped to 0..100), or when
// none are given, those the old file holds (StoredMarkers), or when it holds none, those of
// `besideName` (a peak file beside a wave whose own is kept in the temp folder: one written
// there while its folder could still be written).
std::vector<WAVEMARKER> MarkersForRebuild(const QString& peakName, const WAVEMARKER* given,
                                          int count, const QString& besideName = QString());

// Tells the user once per peak file name (the display asks again at every paint) that the
// file cannot be written (message 61905, naming it) or read ("permission denied" when that is
// the cause).
void ReportPeakFileOnce(const QString& peakName, bool permissions, bool writing);
// Tells the user once per wave that its markers cannot be kept beside it (its folder takes no
// new file) and that they go, with its peaks, to `peakName` in the temp folder.
void ReportPeaksKeptElsewhereOnce(const QString& waveName, const QString& peakName);

}  // namespace peakfile

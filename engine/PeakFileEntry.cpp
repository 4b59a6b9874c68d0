// engine/PeakFileEntry.cpp — CPeakFile's fast-edit part: a cut-list entry's markers and peak
// values from the peak file of the entry's wave.
#include "CutListEntry.h"
#include "PeakFile.h"
#include "PeakFileFormat.h"
#include "WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/riff/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cstdint>

namespace {

// Fills a cut-list entry from its wave's peak file, rebuilding that file first when it is out of
// date. The header supplies the markers and leaves the file positioned at the peaks, so it has to
// be read first. A failed load drops the entry's peaks and tells the user.
constexpr int64_t kEntryPeakRepeatLimit = 8;  // bytes of shortfall filled by repetition

bool PeakEntryFail(CutListEntry& entry)
{
    entry.peaks.reset();
    ShowMessageId(kStringNoPeakFileEntry, Msg::Ok);
    return false;
}

}  // namespace

bool CPeakFile::WriteEntryMarkers(const CutListEntry& entry, const WAVEMARKER* markers, int count)
{
    return WriteMarkers(entry.file, markers, count);
}

bool CPeakFile::LoadEntryPeaks(CutListEntry& entry, const WAVEFORMATEX& format,
                               uint32_t framesPerPeak)
{
    const int bytesPerSample = (format.wBitsPerSample + 7) / 8;
    const int unit = 2 * std::max<int>(format.nChannels, 1);
    // Wave bytes up to the entry's end: offset 1000, start 400, newEnd 900 give 1500. An end
    // before the start counts as an empty entry, leaving just the offset; 64 bits keep the sum
    // from wrapping.
    const uint64_t used =
        uint64_t(entry.offset) + entry.newEnd - std::min(entry.start, entry.newEnd);
    // For 16-bit stereo at 204 frames per peak, 81600 wave bytes give 400 peak bytes.
    const uint32_t length = peakfile::PeakBytesBefore(
        uint32_t(std::min<uint64_t>(used, UINT32_MAX)), bytesPerSample, unit, framesPerPeak);
    const QString peakName = CWaveUtils::PeakFileNameOf(entry.file);
    if (!IsUpToDate(entry.file, peakName)) {
        // Fetched before the build replaces the old file, whose markers are used when the entry
        // has none.
        const std::vector<WAVEMARKER> kept =
            peakfile::MarkersForRebuild(peakName, entry.markers.data(), int(entry.markers.size()));
        const int count = int(kept.size());
        if (BuildFromWave(entry.file, 0, 0, kept.data(), &count) != 0) return PeakEntryFail(entry);
    }
    QFile file;
    if (!riff::OpenRegularFile(file, peakName)) return PeakEntryFail(entry);
    std::vector<WAVEMARKER> table(kMaxWaveMarkers);
    int32_t count = 0;
    const peakfile::HeaderStatus status = peakfile::ReadHeader(file, table.data(), &count);
    if (status == peakfile::HeaderStatus::BadSignature) ShowMessageId(kStringOldPeakFormat);
    if (status != peakfile::HeaderStatus::Ok) return PeakEntryFail(entry);
    table.resize(size_t(std::clamp(count, 0, kMaxWaveMarkers)));
    entry.markers = std::move(table);
    // An entry of kind 0 takes the markers but holds no peaks.
    if (entry.kind == 0) {
        entry.peaks.reset();
        return true;
    }
    auto peaks = std::make_shared<std::vector<int16_t>>(length / 2);
    const int64_t got = file.read(reinterpret_cast<char*>(peaks->data()), int64_t(length / 2) * 2);
    const int64_t shortfall = int64_t(length / 2) * 2 - std::max<int64_t>(got, 0);
    if (shortfall > kEntryPeakRepeatLimit) return PeakEntryFail(entry);
    auto* bytes = reinterpret_cast<unsigned char*>(peaks->data());
    // With 6 of 8 bytes read, bytes 6 and 7 copy byte 5. Starting at 1 or later keeps i - 1 valid
    // when nothing was read; byte 0 is then the vector's initial zero.
    for (int64_t i = std::max<int64_t>(got, 1); i < int64_t(length / 2) * 2; ++i)
        bytes[i] = bytes[i - 1];
    entry.peaks = std::move(peaks);
    return true;
}

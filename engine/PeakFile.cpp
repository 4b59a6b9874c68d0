// engine/PeakFile.cpp — CPeakFile: marker table access, the up-to-date test and the peak build.
// A build reads the wave in chunks of 64 KB into a CPeakBlockScanner (the running maximum of
// each channel over blocks of 204 frames), which writes the peaks through a CPeakSink.
#include "PeakFile.h"

#include "FileRangeCopy.h"
#include "PeakBlockScanner.h"
#include "PeakFileFormat.h"
#include "PeakSink.h"
#include "WaveBuffer.h"
#include "WaveFileHeader.h"
#include "WaveUtils.h"
#include "WorkFiles.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/riff/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using peakfile::HeaderStatus;
using peakfile::kHeaderBytes;

namespace {

constexpr int kBuildReadBytes = 1 << 16;  // wave bytes per read

std::filesystem::path FsPath(const QString& name)
{
    return std::filesystem::path(QFile::encodeName(name).toStdString());
}

// Dates an open peak file at the epoch, older than any wave: every reader takes it for stale.
// The access time is kept. False (errno set) when the system refuses.
bool DateAsStale(int fd)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
    return ::futimens(fd, times) == 0;
}

// Replaces the peak file with a new one of these bytes, dated as stale, whole and on the disk
// before it takes the name. 0, or the errno of the step that failed (the old file as it was).
int ReplaceWithStaleFile(const QString& peakName, const QByteArray& bytes)
{
    WorkFile work;
    const auto reason = [&work] { return work.Error() != 0 ? work.Error() : EIO; };
    if (!work.Create(peakName)) return reason();
    if (const int error = FileRangeCopy::Write(work.Descriptor(), bytes.constData(), bytes.size()))
        return error;
    if (!DateAsStale(work.Descriptor())) return errno;
    if (!work.ReplaceTarget(false)) return reason();
    return 0;
}

HeaderStatus ReadFileHeader(const QString& peakName, WAVEMARKER* markers, int32_t* count)
{
    QFile file;
    if (!riff::OpenRegularFile(file, peakName)) return HeaderStatus::Short;
    return peakfile::ReadHeader(file, markers, count);
}

struct ByteRange {
    uint32_t start;
    uint32_t end;
};

// The range widened by one peak block before (to 0 at most) and one mono block after (never
// past the data), then out to whole peak blocks of the file's grid, so that a range rebuild
// computes exactly the blocks a whole build does.
ByteRange WidenRange(const CWaveBuffer& buffer, uint32_t start, uint32_t end, uint32_t frames)
{
    const uint32_t length = buffer.GetDataLength();
    const uint64_t after = uint64_t(frames) * uint64_t(buffer.GetBytesPerSample());
    const uint64_t before = after * uint64_t(std::max(buffer.GetChannels(), 1));
    const uint64_t grid = uint64_t(frames) * uint64_t(std::max(buffer.GetBlockAlign(), 1));
    uint64_t wideEnd = uint64_t(end == 0 ? length : end) + after;
    uint64_t wideStart = start > before ? start - before : 0;
    wideStart -= wideStart % grid;
    wideEnd = (wideEnd + grid - 1) / grid * grid;
    if (wideStart > wideEnd || wideEnd > length) wideEnd = length;
    uint32_t alignedStart = uint32_t(wideStart);
    uint32_t alignedEnd = uint32_t(wideEnd);
    buffer.AlignToBlock(alignedStart, &alignedEnd);
    return {std::min(alignedStart, alignedEnd), alignedEnd};
}

// Seeds the scanner with the frame before a range that starts inside the data, and leaves the
// buffer at the range start. False when the buffer cannot seek or read there.
bool SeedFromFrameBefore(CWaveBuffer& buffer, uint32_t start, CPeakBlockScanner& scanner)
{
    const int align = buffer.GetBlockAlign();
    if (start < uint32_t(align) || align <= 0) return buffer.Seek(start, 0) >= 0;
    std::vector<int32_t> frame(size_t(std::max(buffer.GetChannels(), 1)), 0);
    if (buffer.Seek(start - uint32_t(align), 0) < 0 ||
        buffer.ReadSamplesTo(frame.data(), int(frame.size())) != align)
        return false;
    scanner.Seed(frame.data());
    return buffer.Seek(start, 0) >= 0;
}

// A range update may patch the file in place only when it is a sound peak file holding peak
// data up to the range's start; anything else is rebuilt from the wave's start.
bool CanPatch(const QString& peakName, int64_t startOffset)
{
    const QFileInfo info(peakName);
    if (info.isSymLink() || !info.isFile() || !info.isWritable() || info.size() < startOffset)
        return false;
    return ReadFileHeader(peakName, nullptr, nullptr) == HeaderStatus::Ok;
}

// Whether the peak file's length is that of a whole build of the wave's data: one value per
// channel for each block of frames, and one more for a tail of half a block or more. A peak
// file written for other audio (another length of the same name) is stale. True when the wave
// is no PCM wave whose length can be read: its peak file is judged by its time alone.
bool LengthFitsWave(const QString& waveName, const QString& peakName, uint32_t framesPerPeak)
{
    if (CWaveUtils::GetFileType(waveName) != CWaveUtils::kTypeWav) return true;
    uint32_t dataBytes = 0;
    int channels = 0, rate = 0, align = 0, bits = 0;
    if (wavefile::GetFileInfo(waveName, dataBytes, channels, rate, &align, &bits, true, nullptr,
                              nullptr) != 0)
        return true;
    if (channels <= 0 || bits <= 0 || align != channels * ((bits + 7) / 8) || framesPerPeak == 0)
        return true;  // compressed samples: no frame count to judge by
    const uint32_t frames = dataBytes / uint32_t(align);
    const uint32_t tail = frames % framesPerPeak;
    const uint64_t blocks = frames / framesPerPeak + (tail > 0 && tail >= framesPerPeak / 2);
    return QFileInfo(peakName).size() == kHeaderBytes + int64_t(blocks) * 2 * channels;
}

// Reads [range) into the scanner, which converts as the buffer's ReadSamples does.
void ScanRange(CWaveBuffer& buffer, ByteRange range, CPeakBlockScanner& scanner)
{
    std::vector<char> bytes(kBuildReadBytes);
    for (uint32_t pos = range.start; pos < range.end;) {
        const int want = int(std::min<uint64_t>(bytes.size(), range.end - pos));
        const int got = buffer.ReadRaw(bytes.data(), want);
        if (got <= 0) break;
        scanner.Bytes(bytes.data(), size_t(got));
        pos += uint32_t(got);
    }
}

}  // namespace

CPeakFile::CPeakFile() : m_samplesPerPeak(peakfile::kFramesPerPeak) {}

CPeakFile::~CPeakFile() = default;

// Markers and staleness ----------------------------------------------------------------------

bool CPeakFile::WriteMarkers(const QString& waveName, const WAVEMARKER* markers, int count)
{
    // The peak file is patched in place only when it is a regular file of its own. A link
    // (perhaps planted beside the wave, pointing at another file), a pipe or a device under its
    // name is never written through: a new peak file holding these markers replaces it.
    QFile file;
    const int fd = OpenOwnFile(CWaveUtils::PeakFileNameOf(waveName), O_RDWR);
    if (fd < 0)  // a missing file is not created
        return IsForeignEntryError(errno) && BuildFromWave(waveName, 0, 0, markers, &count) == 0;
    if (!file.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    const QByteArray header = peakfile::EncodeHeader(markers, count);
    return file.write(header) == header.size();
}

bool CPeakFile::WriteMarkersForRebuild(const QString& waveName, const WAVEMARKER* markers,
                                       int count, int* error)
{
    const QString peakName = CWaveUtils::PeakFileNameOf(waveName);
    const int failure = ReplaceWithStaleFile(peakName, peakfile::EncodeHeader(markers, count));
    if (failure == 0) return true;
    // The old peak file holds the only copy of its markers: it stays, dated as stale so that
    // its peaks, which describe the wave the new one replaced, are built again.
    if (const int fd = OpenOwnFile(peakName, O_RDONLY); fd >= 0) {
        DateAsStale(fd);
        ::close(fd);
    }
    if (error) *error = failure;
    return false;
}

bool CPeakFile::ReadMarkers(const QString& waveName, WAVEMARKER* markers, int* count)
{
    if (!markers || !count) return false;
    int32_t stored = 0;
    switch (ReadFileHeader(CWaveUtils::PeakFileNameOf(waveName), markers, &stored)) {
        case HeaderStatus::Ok:
            *count = stored;
            return true;
        case HeaderStatus::BadSignature:
            ShowMessageId(kStringOldPeakFormat, Msg::Ok);
            return false;
        default:
            return false;
    }
}

bool CPeakFile::IsUpToDate(const QString& waveName, const QString& peakName)
{
    // Only a regular file of our own counts: a link, a pipe or a device under the peak file's
    // name (the link's time is its target's) is replaced by a new build.
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(FsPath(peakName), error)))
        return false;
    const auto peakTime = std::filesystem::last_write_time(FsPath(peakName), error);
    if (error) return false;
    const auto waveTime = std::filesystem::last_write_time(FsPath(waveName), error);
    if (error || waveTime > peakTime) return false;
    // An old or foreign signature is not staleness: the readers report it (message 217).
    const HeaderStatus status = ReadFileHeader(peakName, nullptr, nullptr);
    if (status == HeaderStatus::BadSignature) return true;
    return status == HeaderStatus::Ok && LengthFitsWave(waveName, peakName, m_samplesPerPeak);
}

// Building -----------------------------------------------------------------------------------

int CPeakFile::BuildPeaks(CWaveBuffer* buffer, uint32_t start, uint32_t end,
                          const WAVEMARKER* markers, const int* markerCount)
{
    if (!buffer) return 0;
    CPeakSink sink;
    if (!sink.Allocate()) return -1;
    // In fast edit a read-only reopen would reset the cut list; read the edited stream as it is.
    if (const int result = buffer->Reopen(!buffer->Edits().IsFastEdit())) return result;

    const int bytesPerSample = buffer->GetBytesPerSample();
    const int unit = 2 * std::max(buffer->GetChannels(), 1);  // one peak per channel
    ByteRange range = WidenRange(*buffer, start, end, m_samplesPerPeak);
    const QString peakName = buffer->GetPeakFileName();
    const bool whole = range.start == 0 && range.end == buffer->GetDataLength();
    const bool inPlace =
        !whole &&
        CanPatch(peakName, kHeaderBytes + peakfile::PeakBytesBefore(range.start, bytesPerSample,
                                                                    unit, m_samplesPerPeak));
    if (!inPlace) range.start = 0;
    if (!sink.Open(peakName, inPlace)) {
        peakfile::ReportPeakFileOnce(peakName, sink.PermissionRefused(), true);
        buffer->Close();
        return -1;
    }
    const uint64_t expected =
        peakfile::PeakBytesBefore(range.end - range.start, bytesPerSample, unit, m_samplesPerPeak);
    const int64_t offset = kHeaderBytes + peakfile::PeakBytesBefore(range.start, bytesPerSample,
                                                                    unit, m_samplesPerPeak);
    CPeakBlockScanner scanner(buffer->GetWaveFormat(), m_samplesPerPeak, sink);
    if (!SeedFromFrameBefore(*buffer, range.start, scanner)) {
        sink.Abandon();
        buffer->Close();
        return -1;
    }
    sink.WriteAt(0, peakfile::EncodeHeader(markers, markerCount ? *markerCount : 0));
    sink.Seek(offset);

    m_maxPeak = 0;
    ScanRange(*buffer, range, scanner);
    scanner.Finish();
    const uint64_t written = sink.PeakBytesWritten();
    if (written > 0 && written < expected) {
        // The data ends before its header says: fill the missing peaks with silence.
        const uint64_t missing =
            std::min<uint64_t>((expected - written) / 2, CPeakSink::kValuesPerWrite);
        for (uint64_t i = 0; i < missing; ++i) sink.Append(0);
        ShowMessageId(kStringInconsistentSize, Msg::Ok);
    }
    buffer->Close();
    const bool stored = sink.Finish();
    if (!stored) peakfile::ReportPeakFileOnce(peakName, sink.PermissionRefused(), true);
    if (stored && peakName != CWaveUtils::PeakFileBesideOf(buffer->GetFileName()))
        peakfile::ReportPeaksKeptElsewhereOnce(buffer->GetFileName(), peakName);
    m_maxPeak = scanner.MaxPeak();
    m_rms = scanner.Rms();
    return stored ? 0 : -1;
}

int CPeakFile::BuildFilePeaks(CWaveBuffer* buffer, uint32_t start, uint32_t end,
                              const WAVEMARKER* markers, const int* markerCount)
{
    if (buffer && buffer->Edits().IsFastEdit())
        return BuildFromWave(buffer->GetFileName(), 0, 0, markers, markerCount);
    return BuildPeaks(buffer, start, end, markers, markerCount);
}

int CPeakFile::BuildFromWave(const QString& waveName, uint32_t start, uint32_t end,
                             const WAVEMARKER* markers, const int* markerCount)
{
    CWaveBuffer buffer(4096, 4096);
    buffer.SetFileName(waveName);
    return BuildPeaks(&buffer, start, end, markers, markerCount);
}

bool CPeakFile::RebuildKeepingMarkers(CWaveBuffer* buffer)
{
    if (!buffer) return false;
    // Read quietly: an old signature is the very reason for a rebuild.
    const std::vector<WAVEMARKER> kept = peakfile::StoredMarkers(buffer->GetPeakFileName());
    const int count = int(kept.size());
    return BuildFilePeaks(buffer, 0, 0, kept.data(), &count) != 0;
}

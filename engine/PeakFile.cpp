// engine/PeakFile.cpp — CPeakFile: marker table access, the up-to-date test and the peak build.
// A build reads the wave in chunks of about 4 KB, keeps the running maximum of each channel
// over blocks of 204 frames and writes the peaks in blocks of 4096 values.
#include "PeakFile.h"

#include "PeakFileFormat.h"
#include "WaveBuffer.h"
#include "WaveUtils.h"
#include "platform/messages/MessageBox.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>
#include <vector>

using peakfile::HeaderStatus;
using peakfile::kHeaderBytes;

namespace {

constexpr int kOutputValues = 4096;  // peak values per write
constexpr int kMsgInconsistentSize = 468;

std::filesystem::path FsPath(const QString& name)
{
    return std::filesystem::path(QFile::encodeName(name).toStdString());
}

HeaderStatus ReadFileHeader(const QString& peakName, WAVEMARKER* markers, int32_t* count)
{
    QFile file(peakName);
    if (!file.open(QIODevice::ReadOnly)) return HeaderStatus::Short;
    return peakfile::ReadHeader(file, markers, count);
}

// The peak file of a build, opened either in place (a range update) or as a new file that
// replaces the old one when finished. Collects peak values and writes them 4096 at a time.
class PeakSink {
public:
    bool Allocate()
    {
        try {
            m_values.reserve(kOutputValues);
            m_bytes.reserve(2 * kOutputValues);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    bool PermissionRefused() const
    {
        return m_file && m_file->error() == QFileDevice::PermissionsError;
    }

    bool Open(const QString& name, bool inPlace)
    {
        if (inPlace) {
            m_file = std::make_unique<QFile>(name);
            return m_file->open(QIODevice::ReadWrite);
        }
        auto save = std::make_unique<QSaveFile>(name);
        save->setDirectWriteFallback(true);  // a folder we may not create files in
        m_save = save.get();
        m_file = std::move(save);
        return m_file->open(QIODevice::WriteOnly);
    }

    void WriteAt(int64_t offset, const QByteArray& bytes)
    {
        m_ok = m_ok && m_file->seek(offset) && m_file->write(bytes) == bytes.size();
    }

    void Seek(int64_t offset) { m_ok = m_ok && m_file->seek(offset); }

    void Append(int16_t value)
    {
        m_values.push_back(value);
        if (int(m_values.size()) == kOutputValues) Flush();
    }

    void Flush()
    {
        m_bytes.clear();
        m_bytes.resize(2 * m_values.size());
        for (size_t i = 0; i < m_values.size(); ++i)
            qToLittleEndian<qint16>(m_values[i], m_bytes.data() + 2 * i);
        m_ok = m_ok &&
               m_file->write(m_bytes.data(), int64_t(m_bytes.size())) == int64_t(m_bytes.size());
        m_written += m_bytes.size();
        m_values.clear();
    }

    uint64_t PeakBytesWritten() const { return m_written + 2 * m_values.size(); }

    // Writes what is left and closes; a new file replaces the old one only when all went well.
    bool Finish()
    {
        Flush();
        if (m_save) {
            if (!m_ok) {
                m_save->cancelWriting();
                m_save->commit();
                return false;
            }
            return m_save->commit();
        }
        m_file->close();
        return m_ok;
    }

    void Abandon()
    {
        if (m_save) {
            m_save->cancelWriting();
            m_save->commit();
        } else {
            m_file->close();
        }
    }

private:
    std::unique_ptr<QFileDevice> m_file;
    QSaveFile* m_save = nullptr;  // m_file when a new file is written
    std::vector<int16_t> m_values;
    std::vector<char> m_bytes;
    uint64_t m_written = 0;
    bool m_ok = true;
};

// Running maxima over blocks of 204 frames. The frame that completes a block also seeds the
// next block's maxima, so consecutive blocks share one frame.
class BlockScanner {
public:
    BlockScanner(int channels, uint32_t framesPerBlock, PeakSink& sink)
        : m_channels(channels),
          m_framesPerBlock(std::max<uint32_t>(framesPerBlock, 1)),
          m_max(size_t(channels), 0),
          m_sink(sink)
    {
    }

    void Frames(const int32_t* samples, int frameCount)
    {
        while (frameCount > 0) {
            const int run =
                int(std::min<uint32_t>(uint32_t(frameCount), m_framesPerBlock - m_counter));
            Accumulate(samples, run);
            samples += size_t(run) * size_t(m_channels);
            frameCount -= run;
            m_counter += uint32_t(run);
            if (m_counter < m_framesPerBlock) continue;
            for (int c = 0; c < m_channels; ++c)
                m_maxPeak = std::max(m_maxPeak, std::min<int64_t>(m_max[size_t(c)], INT32_MAX));
            Emit();
            Seed(samples - m_channels);  // the completing frame also opens the next block
            m_counter = 0;
        }
    }

    // A tail of at least half a block gives one more peak; it does not count for the maximum.
    // The frame before a block that starts a range rebuild: it seeds the maxima as the frame
    // that completed the previous block would have in a whole build, without being counted.
    void Seed(const int32_t* frame)
    {
        for (int c = 0; c < m_channels; ++c) m_max[size_t(c)] = std::abs(int64_t(frame[c]));
    }

    void Finish()
    {
        if (m_counter >= m_framesPerBlock / 2 && m_counter > 0) Emit();
    }

    int MaxPeak() const { return int(m_maxPeak); }
    double Rms() const
    {
        return m_samples ? std::sqrt(double(m_sumSquares) / double(m_samples)) : 0.0;
    }

private:
    // Maxima and squares of a run of frames inside one block. The squares are summed exactly in
    // integers: no rounding, and no chain of floating-point additions to wait on.
    void Accumulate(const int32_t* samples, int frames)
    {
        const size_t n = size_t(frames) * size_t(m_channels);
        for (int c = 0; c < m_channels; ++c) {
            int64_t peak = m_max[size_t(c)];
            unsigned __int128 squares = 0;
            for (size_t i = size_t(c); i < n; i += size_t(m_channels)) {
                const int64_t s = samples[i];
                peak = std::max(peak, s < 0 ? -s : s);
                squares += uint64_t(s * s);
            }
            m_max[size_t(c)] = peak;
            m_sumSquares += squares;
        }
        m_samples += n;
    }

    void Emit()
    {
        for (int c = 0; c < m_channels; ++c)
            m_sink.Append(int16_t(std::min<int64_t>(m_max[size_t(c)] >> 8, 32767)));
    }

    int m_channels;
    uint32_t m_framesPerBlock;
    std::vector<int64_t> m_max;  // per channel, 24-bit scale
    uint32_t m_counter = 0;      // frames in the current block
    int64_t m_maxPeak = 0;
    unsigned __int128 m_sumSquares = 0;
    uint64_t m_samples = 0;
    PeakSink& m_sink;
};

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
bool SeedFromFrameBefore(CWaveBuffer& buffer, uint32_t start, BlockScanner& scanner)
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
    if (!info.isFile() || !info.isWritable() || info.size() < startOffset) return false;
    return ReadFileHeader(peakName, nullptr, nullptr) == HeaderStatus::Ok;
}

// Wave bytes per read: whole blocks (24-bit mono counted as 6 bytes) that the buffer can hold.
int ReadChunkBytes(const CWaveBuffer& buffer)
{
    const int align = buffer.GetBlockAlign() == 3 ? 6 : std::max(buffer.GetBlockAlign(), 1);
    const int64_t room = std::min<int64_t>(
        buffer.GetRawBufferBytes(),
        (buffer.GetArrayLast() - buffer.GetBlockStart() - 8) * buffer.GetBytesPerSample());
    const int64_t bytes = std::min<int64_t>(peakfile::kReadChunkBytes, room);
    return int(bytes / align * align);
}

// Reads [range) through the buffer's sample conversion into the scanner.
void ScanRange(CWaveBuffer& buffer, ByteRange range, BlockScanner& scanner)
{
    const int bytesPerSample = buffer.GetBytesPerSample();
    const int channels = buffer.GetChannels();
    const int chunk = ReadChunkBytes(buffer);
    if (bytesPerSample <= 0 || channels <= 0 || chunk <= 0) return;
    for (uint32_t pos = range.start; pos < range.end;) {
        const int want = int(std::min<uint64_t>(uint64_t(chunk), range.end - pos));
        const int got = buffer.ReadSamples(want / bytesPerSample);
        if (got <= 0) break;
        scanner.Frames(buffer.GetBlockStart(), got / bytesPerSample / channels);
        pos += uint32_t(got);
    }
}

}  // namespace

CPeakFile::CPeakFile() : m_samplesPerPeak(peakfile::kFramesPerPeak) {}

CPeakFile::~CPeakFile() = default;

// Markers and staleness ----------------------------------------------------------------------

bool CPeakFile::WriteMarkers(const QString& waveName, const WAVEMARKER* markers, int count)
{
    QFile file(CWaveUtils::PeakFileNameOf(waveName));
    if (!file.exists() || !file.open(QIODevice::ReadWrite)) return false;  // never creates
    const QByteArray header = peakfile::EncodeHeader(markers, count);
    return file.write(header) == header.size();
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
            ShowMessageId(peakfile::kMsgOldPeakFormat, Msg::Ok);
            return false;
        default:
            return false;
    }
}

bool CPeakFile::IsUpToDate(const QString& waveName, const QString& peakName)
{
    std::error_code error;
    const auto peakTime = std::filesystem::last_write_time(FsPath(peakName), error);
    if (error) return false;
    const auto waveTime = std::filesystem::last_write_time(FsPath(waveName), error);
    if (error || waveTime > peakTime) return false;
    // An old or foreign signature is not staleness: the readers report it (message 217).
    const HeaderStatus status = ReadFileHeader(peakName, nullptr, nullptr);
    return status == HeaderStatus::Ok || status == HeaderStatus::BadSignature;
}

// Building -----------------------------------------------------------------------------------

int CPeakFile::BuildPeaks(CWaveBuffer* buffer, uint32_t start, uint32_t end,
                          const WAVEMARKER* markers, const int* markerCount)
{
    if (!buffer) return 0;
    PeakSink sink;
    if (!sink.Allocate()) return -1;
    // In fast edit a read-only reopen would reset the cut list; read the edited stream as it is.
    if (const int result = buffer->Reopen(!buffer->IsFastEdit())) return result;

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
    BlockScanner scanner(std::max(buffer->GetChannels(), 1), m_samplesPerPeak, sink);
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
        const uint64_t missing = std::min<uint64_t>((expected - written) / 2, kOutputValues);
        for (uint64_t i = 0; i < missing; ++i) sink.Append(0);
        ShowMessageId(kMsgInconsistentSize, Msg::Ok);
    }
    buffer->Close();
    const bool stored = sink.Finish();
    if (!stored) peakfile::ReportPeakFileOnce(peakName, sink.PermissionRefused(), true);
    m_maxPeak = scanner.MaxPeak();
    m_rms = scanner.Rms();
    return stored ? 0 : -1;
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
    std::vector<WAVEMARKER> table(kMaxWaveMarkers);
    int32_t stored = 0;
    const bool kept =
        ReadFileHeader(buffer->GetPeakFileName(), table.data(), &stored) == HeaderStatus::Ok;
    const int count = kept ? stored : 0;
    return BuildPeaks(buffer, 0, 0, kept ? table.data() : nullptr, &count) != 0;
}

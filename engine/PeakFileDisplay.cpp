// engine/PeakFileDisplay.cpp — CPeakFile::ReadDisplayPeaks: the peaks of a byte range of the
// wave reduced to the number of values a waveform pane draws, each output value the largest
// magnitude of the stored peaks that fall on it. Stored peaks come from the peak file, or in
// fast edit from the cut list, which assembles them over the edited stream.
#include "PeakFile.h"

#include "CutListPeaks.h"
#include "PeakFileFormat.h"
#include "WaveBuffer.h"
#include "WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/riff/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

using peakfile::HeaderStatus;

namespace {

// Where the stored peak bytes come from.
class PeakSource {
public:
    virtual ~PeakSource() = default;
    virtual bool Seek(uint32_t peakOffset) = 0;          // bytes from the start of the peak data
    virtual int Read(char* destination, int bytes) = 0;  // bytes read, negative on failure
};

class FilePeakSource final : public PeakSource {
public:
    explicit FilePeakSource(QFile& file) : m_file(file) {}
    bool Seek(uint32_t peakOffset) override
    {
        return m_file.seek(peakfile::kHeaderBytes + peakOffset);
    }
    int Read(char* destination, int bytes) override { return int(m_file.read(destination, bytes)); }

private:
    QFile& m_file;
};

class CutListPeakSource final : public PeakSource {
public:
    explicit CutListPeakSource(ICutListPeaks& peaks) : m_peaks(peaks) {}
    bool Seek(uint32_t peakOffset) override { return m_peaks.SeekPeaks(peakOffset); }
    int Read(char* destination, int bytes) override
    {
        return std::min(m_peaks.ReadPeaks(destination, bytes), bytes);
    }

private:
    ICutListPeaks& m_peaks;
};

int16_t Magnitude(int16_t v)
{
    return int16_t(std::min(std::abs(int(v)), 32767));
}

// Maps `total` stored peak bytes onto out[0 .. count): the value group (one value per
// channel) at byte offset b goes to column floor(count / total x b / channels). Values past
// the end of what the source holds stay 0.
void ReducePeaks(PeakSource& source, uint32_t total, int channels, int chunkBytes, int16_t* out,
                 int count)
{
    const int group = 2 * channels;
    const int chunk = std::max(chunkBytes / group * group, group);
    const double factor = double(count) / double(total);
    std::vector<char> bytes(size_t(chunk), 0);
    for (uint32_t done = 0; done < total;) {
        const int want = int(std::min<uint64_t>(uint64_t(chunk), total - done));
        const int got = source.Read(bytes.data(), want);
        if (got <= 0) break;
        for (int i = 0; i + 1 < got; i += 2) {
            const uint32_t b = done + uint32_t(i);
            const uint32_t groupStart = b - b % uint32_t(group);
            const int channel = int(b % uint32_t(group)) / 2;
            const int64_t column = int64_t(std::floor(factor * groupStart / channels));
            const int64_t index = column * channels + channel;
            if (index < 0 || index >= count) continue;
            const int16_t raw = qFromLittleEndian<qint16>(bytes.data() + i);
            out[index] = std::max(out[index], Magnitude(raw));
        }
        done += uint32_t(got);
        if (got < want) break;
    }
}

// A stale file rebuilt with the caller's markers, or when the caller has none, with those the
// old file still holds (the wave's only copy of them).
int RebuildStale(CPeakFile& peaks, CWaveBuffer& buffer, const WAVEMARKER* markers,
                 const int* markerCount)
{
    const std::vector<WAVEMARKER> kept = peakfile::MarkersForRebuild(
        buffer.GetPeakFileName(), markers, markerCount ? *markerCount : 0,
        CWaveUtils::PeakFileBesideOf(buffer.GetFileName()));
    const int count = int(kept.size());
    return peaks.BuildFilePeaks(&buffer, 0, 0, kept.data(), &count);
}

}  // namespace

int CPeakFile::ReadDisplayPeaks(CWaveBuffer* buffer, int16_t* out, int* outCount, uint32_t* start,
                                uint32_t* end, WAVEMARKER* markers, int* markerCount)
{
    if (!buffer || !out || !outCount || !start || !end) return 0;
    const uint32_t length = buffer->GetDataLength();
    if (*end == 0 || *end > length) *end = length;
    const int align = buffer->GetBlockAlign() == 3 ? 6 : std::max(buffer->GetBlockAlign(), 1);
    *start -= *start % uint32_t(align);
    *end -= *end % uint32_t(align);
    *start = std::min(*start, *end);

    if (!IsUpToDate(buffer->GetFileName(), buffer->GetPeakFileName()) &&
        RebuildStale(*this, *buffer, markers, markerCount) < 0)
        return 0;

    QFile file;
    if (!riff::OpenRegularFile(file, buffer->GetPeakFileName())) {
        if (errno == EACCES) peakfile::ReportPeakFileOnce(buffer->GetPeakFileName(), true, false);
        return 0;
    }
    const int bytesPerSample = buffer->GetBytesPerSample();
    const int channels = std::max(buffer->GetChannels(), 1);
    const uint32_t total =
        peakfile::PeakBytesBefore(*end - *start, bytesPerSample, 2 * channels, m_samplesPerPeak);
    const uint32_t first =
        peakfile::PeakBytesBefore(*start, bytesPerSample, 2 * channels, m_samplesPerPeak);

    int32_t stored = 0;
    const HeaderStatus status = peakfile::ReadHeader(file, markers, &stored);
    if (status == HeaderStatus::BadSignature) ShowMessageId(kStringOldPeakFormat, Msg::Ok);
    if (status != HeaderStatus::Ok) return 0;
    if (markers && markerCount) *markerCount = stored;

    const CFastEdit& edits = buffer->Edits();
    ICutListPeaks* cutListPeaks =
        edits.IsFastEdit() ? dynamic_cast<ICutListPeaks*>(edits.GetCutList()) : nullptr;
    FilePeakSource fileSource(file);
    std::optional<CutListPeakSource> cutListSource;
    if (cutListPeaks) cutListSource.emplace(*cutListPeaks);
    PeakSource& source = cutListSource ? static_cast<PeakSource&>(*cutListSource) : fileSource;
    if (!source.Seek(first)) return 0;

    if (int64_t(*outCount) * 2 > int64_t(total)) *outCount = int(total / 2);
    *outCount = std::max(*outCount, 0);
    std::fill(out, out + *outCount, int16_t(0));
    if (*outCount > 0)
        ReducePeaks(source, total, channels, peakfile::kReadChunkBytes / align * align, out,
                    *outCount);
    return 1;
}

// document/DisplayValues.cpp — the display values of a pane's visible range, from the peak file
// or from the samples.
#include "DisplayValues.h"

#include "WaveDisp.h"

#include "DisplayReader.h"

#include "engine/PeakFile.h"
#include "engine/SettingKeys.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Fills a pane's value array for a byte range of its wave. Read sizes the array and calls
// ReadDisplayData, which trims the range to whole blocks and then takes peaks from the peak file
// for a long range or hands over to ReadSamplesForDisplay. Both write the adjusted range and value
// count back through their pointers, so callers must go on with those and not with what they
// passed in. m_nReduced records whether the values are condensed from many samples.
constexpr int kReadBlockSamples = 4096;

bool DontUsePeakFile()
{
    return settings::kDontUsePeakFile.Read() != 0;
}

// Samples read directly before the rest of a long range is left silent ("DispLimit", millions).
int64_t DirectReadLimit()
{
    return int64_t(settings::kDispLimit.Read()) * 1'000'000;
}

// Keeps the value of larger magnitude, sign included.
void KeepLarger(int16_t& stored, int32_t sample)
{
    // Drops a 24-bit sample to 16 bits, so 8388607 becomes 32767. The comparison is made in int
    // because the magnitude of -32768 does not fit int16_t; on a tie the earlier value stays.
    const int16_t v = int16_t(std::clamp(sample >> 8, -32768, 32767));
    if (std::abs(int(v)) > std::abs(int(stored))) stored = v;
}

}  // namespace

void CDisplayValues::Reset()
{
    m_nCount = m_pane.Format().GetChannels() * kValuesPerChannel;
    // The vector holds one element more than the count, so its size is not the number of values.
    m_values.assign(size_t(m_nCount) + 1, 0);
}

void CDisplayValues::Clear()
{
    m_nCount = 0;
    m_values.clear();
}

void CDisplayValues::Zero()
{
    std::fill(m_values.begin(), m_values.end(), int16_t(0));
}

void CDisplayValues::Read(uint32_t* start, uint32_t* end)
{
    // Passed in as the room available and returned as the number of values filled, which may be
    // smaller.
    int count = m_pane.Format().GetChannels() * kValuesPerChannel;
    m_values.assign(size_t(count) + 1, 0);
    ReadDisplayData(m_values.data(), &count, start, end);
    m_nCount = count;
}

int CDisplayValues::ReadDisplayData(int16_t* values, int* count, uint32_t* start, uint32_t* end)
{
    const uint32_t length = m_pane.GetLength();
    if (*end == 0) *end = length;
    *end = std::min(*end, length);
    const uint32_t align = uint32_t(std::max(m_pane.Format().GetBlockAlign(), 1));
    *start -= *start % align;
    *end -= *end % align;
    m_nReduced = 0;
    // The min keeps a start beyond the end from wrapping the unsigned difference; such a range
    // counts as 0 samples. Samples of all channels are counted, as in *count: stereo has 4096
    // values, so peaks are used from 204 x 4096 = 835584 samples, which is 417792 frames.
    const uint64_t samples =
        (*end - std::min(*start, *end)) / uint32_t(m_pane.Format().GetBytesPerSample());
    if (!DontUsePeakFile() && samples >= uint64_t(kFramesPerPeak) * uint64_t(*count)) {
        m_nReduced = 1;
        // The table comes back in a scratch copy: the pane's own is loaded separately so that
        // one held in memory is not overwritten.
        const CMarkerSet& markers = m_pane.Markers();
        CMarkerSet::Table scratch = markers.Records();
        int scratchCount = markers.AreMarkersHeldInMemory() ? markers.GetMarkerCount() : 0;
        return CPeakFile().ReadDisplayPeaks(m_pane.GetBuffer(), values, count, start, end,
                                            scratch.data(), &scratchCount);
    }
    return ReadSamplesForDisplay(values, count, start, end);
}

int CDisplayValues::ReadSamplesForDisplay(int16_t* values, int* count, uint32_t* start,
                                          uint32_t* end)
{
    CWaveBuffer& buffer = *m_pane.GetBuffer();
    CDisplayReader reader(buffer);
    const int opened = reader.Open();
    if (opened != 0) {
        CWaveUtils().ReportError(unsigned(opened), m_pane.GetFileName());
        return 0;
    }
    const int channels = m_pane.Format().GetChannels(),
              bytesPerSample = m_pane.Format().GetBytesPerSample();
    std::fill(values, values + *count, int16_t(0));
    buffer.AlignToBlock(*start, end);
    int64_t n = (*end - std::min(*start, *end)) / uint32_t(bytesPerSample);
    m_nReduced = 1;
    // With fewer samples than values each sample gets a value of its own, and *count shrinks to n
    // below. A very short range is widened to 16 frames: 10 stereo samples become 32, and *end
    // moves with them.
    if (n < *count) {
        m_nReduced = 0;
        if (n < 16 * channels) {
            n = 16 * channels;
            *end = *start + uint32_t(n * bytesPerSample);
        }
    }
    // Values count as reduced only from eight samples per value: 16384 samples for 2048 mono
    // values.
    if (n / 8 < *count) m_nReduced = 0;
    *count = int(std::min<int64_t>(*count, n));

    if (!reader.Seek(*start)) {
        ShowMessageId(kStringCannotReadWave, Msg::Ok | Msg::IconWarning);
        return 0;
    }
    if (n == 0) return 1;
    const double ratio = double(*count) / double(n);
    // The limit applies only when peak files are switched off. It is checked between blocks, so
    // reading may pass it by part of a block.
    const int64_t limit = DontUsePeakFile() ? DirectReadLimit() : INT64_MAX;
    const bool stereo = channels == 2;
    std::vector<int32_t> block(kReadBlockSamples);
    for (int64_t m = 0; m < n && m < limit;) {
        const int want = int(std::min<int64_t>(kReadBlockSamples, n - m));
        const int got = reader.Read(block.data(), want);
        if (got != want) break;  // a short read keeps the values read so far
        for (int i = 0; i < got; i += stereo ? 2 : 1) {
            if (stereo) {
                // Halving and doubling keeps the index even, so left samples land on even values
                // and right ones on odd. With 4096 values for 40960 samples the ratio is 0.1, and
                // sample 50 gives 2.5, cut to 2, so the pair goes to values 4 and 5.
                const int index = 2 * int(ratio * 0.5 * double(m + i));
                if (index + 1 >= *count || i + 1 >= got) continue;
                KeepLarger(values[index], block[size_t(i)]);
                KeepLarger(values[index + 1], block[size_t(i) + 1]);
            } else {
                const int index = int(ratio * double(m + i));
                if (index < *count) KeepLarger(values[index], block[size_t(i)]);
            }
        }
        m += got;
    }
    return 1;
}

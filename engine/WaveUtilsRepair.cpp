// engine/WaveUtilsRepair.cpp — repair of a short range of a wave file by gap interpolation: the
// range and the samples around it (eight times the range's bytes, at most 100,000 samples) are
// read, each chosen channel's run is rebuilt from its context, and the repaired samples (only
// those: the other channel keeps its bytes) are written into a work copy that replaces the file
// only when everything succeeded.
#include "WaveUtils.h"

#include "SampleBytes.h"
#include "WaveBuffer.h"
#include "WaveEditWork.h"
#include "dsp/GapInterpolation.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kRepairBlockSamples = 100000;
constexpr uint32_t kLongestRangeBytes = 25000;
constexpr uint32_t kContextPerRangeByte = 8;

// Channel choices of InterpolateRange besides 0 (both).
constexpr int kLeftChannel = 1;
constexpr int kRightChannel = 2;

}  // namespace

int CWaveUtils::InterpolateRange(const QString& fileName, uint32_t start, uint32_t end, int method,
                                 int channel) const
{
    if (end < start) return 0;
    CWaveBuffer file(kRepairBlockSamples, kRepairBlockSamples);
    if (const int result = file.OpenForRead(fileName, true); result != kWaveOk) {
        ReportError(unsigned(result));
        return 0;
    }
    file.AlignToBlock(start, &end);
    const uint32_t rangeBytes = end - start;
    if (rangeBytes > kLongestRangeBytes) return 0;
    const uint32_t length = file.GetDataLength();
    if (length < end) {
        ShowMessage(LoadStringId(kStringArraySizeMismatch), Msg::Ok | Msg::IconWarning);
        return 0;
    }
    const uint32_t bytesPerSample = uint32_t(file.GetBytesPerSample());
    const uint32_t wanted =
        std::min<uint32_t>(kContextPerRangeByte * rangeBytes, kRepairBlockSamples);
    uint32_t readStart = start - std::min(start, wanted * bytesPerSample / 2);
    file.AlignToBlock(readStart, nullptr);
    const int count = int(std::min<uint32_t>(wanted, (length - readStart) / bytesPerSample));
    // One spare word: the right channel's context end lies one word past the last frame.
    std::vector<int32_t> block(size_t(count) + 1, 0);
    std::vector<uint8_t> raw(size_t(count) * bytesPerSample);
    if (file.Seek(readStart, 0) < 0 ||
        file.ReadRaw(raw.data(), int(raw.size())) != int(raw.size())) {
        ReportError(kWaveErrRead, fileName);
        return 0;
    }
    RawToSamples(raw.data(), int(raw.size()), file.GetBitsPerSample(), block.data(),
                 file.GetFormatTag());
    const int stereo = file.GetChannels() == 2 ? 1 : 0;
    const int gapFirst = int((start - readStart) / bytesPerSample);
    const int gapLast = int((end - readStart) / bytesPerSample);
    int32_t* data = block.data();
    const auto repair = [&](int offset) {
        InterpolateGap(data + offset, data + count + offset, data + gapFirst + offset,
                       data + gapLast + offset, data + gapFirst + offset, method, stereo != 0,
                       int(file.GetSampleRate()));
    };
    if (!stereo) repair(0);
    if (stereo && channel != kRightChannel) repair(0);
    if (stereo && channel != kLeftChannel) repair(1);

    WaveEditWork work(fileName);
    if (!work.Prepare(&file)) return 0;
    CWaveBuffer out(kRepairBlockSamples, kRepairBlockSamples);
    WAVEFORMATEX format = file.GetWaveFormat();
    file.Close();
    const int runSamples = gapLast - gapFirst;
    uint8_t* runBytes = raw.data() + size_t(gapFirst) * bytesPerSample;
    // Only the repaired channel's samples change (gapFirst is a frame start: even is left).
    EncodeChangedSamples(file, data + gapFirst, runSamples, runBytes, [&](int i) {
        return !stereo || channel == 0 || (i % 2 == 0) == (channel == kLeftChannel);
    });
    if (out.OpenForWrite(work.Path(), format, kWriteOverwrite | kWriteUnbuffered) != kWaveOk ||
        out.Seek(start, 0) < 0 ||
        out.WriteRaw(runBytes, runSamples * int(bytesPerSample)) !=
            runSamples * int(bytesPerSample) ||
        out.CloseChunks(0) != kWaveOk) {
        out.Close();
        ReportError(kWaveErrWrite, fileName);
        return 0;
    }
    out.Close();
    return work.Commit() ? 1 : 0;
}

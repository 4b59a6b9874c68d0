// filters/basic/AverageFilter.cpp — running mean over the block loop's history.
#include "AverageFilter.h"

#include "filters/framework/FilterTypes.h"
#include "filters/shared/BlockSamples.h"

#include <algorithm>
#include <cstdint>

CAverageFilter::CAverageFilter()
{
    SetIdentity(FilterType::kAveraging, "Averaging", "Average");
    m_nParam[kSamples] = 2;
}

int CAverageFilter::Begin(CWaveBuffer&, CWaveBuffer&)
{
    return 1;
}

int CAverageFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    m_bChanged = false;
    const bool difference = m_nParam[kDifference] != 0;
    const int channels = std::max(input.GetChannels(), 1);
    const int32_t* start = input.GetBlockStart();
    // Mono: the n samples before the current one; stereo: the current frame and n - 1 before.
    // The window never reaches before the history the buffer holds.
    const int first = channels == 1 ? 1 : 0;
    const int64_t framesBack = (start - input.GetArrayStart()) / channels;
    const int n = int(std::clamp<int64_t>(
        m_nParam[kSamples], 1, std::clamp<int64_t>(framesBack - first + 1, 1, kMaxSamples)));
    std::ptrdiff_t index = 0;
    return ForEachBlockSample(input, output, [&](int32_t x, int channel) {
        const int32_t* here = start + index++;
        int64_t sum = 0;
        for (int k = first; k < first + n; ++k) sum += here[-std::ptrdiff_t(k) * channels];
        const int64_t mean = sum / n;  // truncates toward zero
        return OutputSample(x, double(difference ? mean - x : mean), channel);
    });
}

int CAverageFilter::End(CWaveBuffer&, CWaveBuffer&)
{
    return 1;
}

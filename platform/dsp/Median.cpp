// platform/dsp/Median.cpp — running median by a sorted copy of the window: each step removes
// the sample leaving and inserts the one entering by binary search.
#include "Median.h"

#include "DspStatus.h"

#include <algorithm>
#include <vector>

namespace {

// The input at position i, the edge sample for positions outside 0..length-1.
class ReplicatedInput {
public:
    ReplicatedInput(const std::int32_t* data, int length) : m_samples(data, data + length) {}
    std::int32_t operator()(long long i) const
    {
        const long long last = static_cast<long long>(m_samples.size()) - 1;
        return m_samples[static_cast<std::size_t>(std::clamp(i, 0LL, last))];
    }

private:
    std::vector<std::int32_t> m_samples;
};

void Remove(std::vector<std::int32_t>& sorted, std::int32_t value)
{
    sorted.erase(std::lower_bound(sorted.begin(), sorted.end(), value));
}

void Insert(std::vector<std::int32_t>& sorted, std::int32_t value)
{
    sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), value), value);
}

}  // namespace

int RunningMedian(std::int32_t* data, int length, int window)
{
    if (!data) return kDspNullPointer;
    if (length < 0 || window < 1) return kDspBadSize;
    const long long half = (window - 1) / 2;  // an even window loses one
    if (half == 0 || length == 0) return kDspOk;
    const ReplicatedInput input(data, length);
    std::vector<std::int32_t> sorted;
    sorted.reserve(static_cast<std::size_t>(2 * half + 1));
    for (long long i = -half; i <= half; ++i) sorted.push_back(input(i));
    std::sort(sorted.begin(), sorted.end());
    for (long long i = 0; i < length; ++i) {
        data[i] = sorted[static_cast<std::size_t>(half)];
        Remove(sorted, input(i - half));
        Insert(sorted, input(i + half + 1));
    }
    return kDspOk;
}

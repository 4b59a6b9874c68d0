// document/PaneSteps.cpp — position arithmetic of the marker, page and nudge commands.
#include "PaneSteps.h"

#include <algorithm>

namespace PaneSteps {

Range CentredOn(uint32_t position, uint32_t width, uint32_t length)
{
    width = std::min(width, length);
    const uint32_t half = width / 2;
    if (position < half) return {0, width};
    if (uint64_t(position) + half > length) return {length - width, length};
    return {position - half, position - half + width};
}

Range PageRight(Range visible, uint32_t length)
{
    const uint32_t width = std::min(visible.end - std::min(visible.start, visible.end), length);
    uint32_t start = visible.end;
    if (uint64_t(start) + width > length) start = length - width;
    return {start, start + width};
}

Range PageLeft(Range visible, uint32_t length)
{
    const uint32_t width = std::min(visible.end - std::min(visible.start, visible.end), length);
    if (visible.start < width) return {0, width};
    return {visible.start - width, visible.start};
}

uint32_t Nudged(uint32_t position, int64_t delta, uint32_t low, uint32_t high)
{
    const int64_t moved = int64_t(position) + delta;
    return uint32_t(std::clamp<int64_t>(moved, low, std::max(low, high)));
}

int StepIndex(int current, int direction, int count)
{
    if (count < 1) return -1;
    const int index = current + (direction >= 0 ? 1 : -1);
    if (index < 0 || index >= count) return direction >= 0 ? 0 : count - 1;
    return index;
}

}  // namespace PaneSteps

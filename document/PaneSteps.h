// document/PaneSteps.h — the position arithmetic of the document's marker, page and nudge
// commands, on unsigned byte positions that never run below 0 or past the wave's length.
#pragma once
#include <cstdint>

namespace PaneSteps {

struct Range {
    uint32_t start = 0, end = 0;
};

// The visible range of `width` bytes centred on `position`, kept inside [0, length).
Range CentredOn(uint32_t position, uint32_t width, uint32_t length);
// One page right or left: the same width, kept inside [0, length). A wave shorter than the
// width shows from 0.
Range PageRight(Range visible, uint32_t length);
Range PageLeft(Range visible, uint32_t length);
// A position moved by delta bytes (negative: back), kept inside [low, high].
uint32_t Nudged(uint32_t position, int64_t delta, uint32_t low, uint32_t high);
// The index after stepping from `current` by +1 or -1 through `count` markers, wrapping.
int StepIndex(int current, int direction, int count);

}  // namespace PaneSteps

// platform/dsp/Median.h — running median of 32-bit integers, in place.
// Each output sample is the median of the window inputs centred on it; an even window is reduced
// by one, so window 2 (like 1) leaves the data as it was. Near both ends the window reaches past
// the data, and the missing inputs count as copies of the first or last sample (edge
// replication): the first and last samples are kept, and every output lies between the smallest
// and largest input. Cost is about length x window element moves.
// Returns a DspStatus: kDspNullPointer for null data, kDspBadSize for length < 0 or window < 1.
#pragma once
#include <cstdint>

int RunningMedian(std::int32_t* data, int length, int window);

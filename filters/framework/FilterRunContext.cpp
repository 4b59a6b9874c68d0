// filters/framework/FilterRunContext.cpp — the run's reading position, asked of its source.
#include "FilterRunContext.h"

#include "engine/WaveBuffer.h"

uint32_t FilterRunContext::Position() const
{
    return source != nullptr ? source->BlockPosition() : rangeStart;
}

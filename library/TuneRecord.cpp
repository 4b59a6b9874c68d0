// library/TuneRecord.cpp — TUNERECORD.
#include "TuneRecord.h"

#include "engine/PathHelpers.h"

void TUNERECORD::Clear()
{
    *this = TUNERECORD();
    Bits = 0;
}

QString TUNERECORD::FullPath() const
{
    return JoinPath(Path, FileName);
}

// dialogs/batch/BatchTempFiles.h — where a batch result is written before it takes its name: a
// hidden work file beside the final name (WorkFiles.h: the one form whose leftovers the next
// start removes, even after a kill), which the operation writes, into it or by renaming its own
// finished file over it, and which replaces the final name only once the result is whole and on
// the disk, so that a failure, a stop or a kill leaves whatever had that name (the source above
// all).
#pragma once
#include "engine/WorkFiles.h"

// Puts the result over its name (work.Target()); false (the work file stays) when that fails.
bool BatchPlaceOver(WorkFile& work);
// A wave and its peak file together: the old peaks of the target go, those of the work file
// (if any) follow.
bool BatchPlaceWaveOver(WorkFile& work);
// Whether a work wave holds any audio: a run that wrote nothing leaves a bare header (or nothing).
bool BatchWaveHoldsAudio(const WorkFile& work);
// Removes a work wave and its peak file.
void BatchRemoveWave(WorkFile& work);

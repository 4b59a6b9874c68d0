// shell/RunSettings.cpp — the run settings written for the block loop.
#include "RunSettings.h"

#include "engine/RunGlobals.h"
#include "engine/WaveIO.h"

void ApplyRunSettings(ChannelMode mode, bool selective, uint32_t start, uint32_t end)
{
    CWaveIO::Transport().SetRunOptions(int(mode), selective);
    g_nSelStart = start;
    g_nSelEnd = end;
}

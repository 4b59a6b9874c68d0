// engine/BlockOutput.h — IBlockOutput, where a buffer's full blocks go in preview and live
// output, and the playing and live state its block reader follows. The transport (CWaveIO)
// implements it; whoever starts a preview, a live run or a filter run hands it to the buffers
// (CWaveBuffer::SetBlockOutput), so no buffer reaches the program-wide transport itself.
#pragma once
#include "TransportResult.h"

class CFlashbackStore;
class CWaveBuffer;

class IBlockOutput {
public:
    // Hands the buffer's block (read pointer to write pointer) over for playback, waiting while
    // the device has no room. final: the stream's last block. Done when taken.
    virtual TransportResult SubmitBlock(CWaveBuffer* buffer, bool final) = 0;
    virtual bool IsOutputPlaying() const = 0;           // the output plays (not paused)
    virtual int GetLiveMode() const = 0;                // nonzero: live feed-through
    virtual bool IsOutputRecordingOpen() const = 0;     // live output is written to its file now
    virtual CFlashbackStore* GetFlashback() const = 0;  // the live replay store, or null

protected:
    ~IBlockOutput() = default;
};

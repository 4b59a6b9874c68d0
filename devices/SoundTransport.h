// devices/SoundTransport.h — what the sound device calls back on the transport: meters and the
// end of playback from the play thread, the input meters, the record trigger, the part split and
// the live-mode switches from the capture thread. The program's device talks to the
// program-wide CWaveIO through ProgramTransport(); tests hand the device a stand-in.
#pragma once
#include <cstdint>

class CWaveBuffer;

class CSoundTransport {
public:
    virtual ~CSoundTransport() = default;
    // Play thread: each block as it is heard (bytes in the buffer's format); (null, 0, buffer)
    // on the GUI thread when the output stops.
    virtual void FeedMeters(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer) = 0;
    // GUI thread (the device queues it there): the file playback reached its end.
    virtual void Stop() = 0;
    // Capture thread, for every captured block.
    virtual void ScanInputPeaks(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer) = 0;
    // Capture thread: true when the captured block is to be written to the take file.
    virtual bool CheckRecordTrigger() = 0;
    // Capture thread: the take file passed kRecordPartBytes; false when the split failed.
    virtual bool StartNextRecordPart() = 0;
    // Capture thread: the multi-filter live preview runs.
    virtual bool IsLiveMode() = 0;
    // Capture thread, live mode: the input is to be written (input recording switched on and,
    // with the trigger on, triggered).
    virtual bool IsInputRecordingOpen() = 0;
    // Capture thread: the level trigger is open.
    virtual bool IsTriggered() = 0;
    // GUI thread, once: the capture stopped by itself because its take could not be written
    // (the device has told the user). A live run waiting for this input then ends.
    virtual void CaptureFailed() {}
};

// The program-wide transport (CWaveIO::Transport()) seen through this interface.
CSoundTransport& ProgramTransport();

// engine/TransportServices.h — what the transport CWaveIO needs of the windows above the engine:
// the window that owns a playback (cursor timer, end-of-play notice), the level meter bar, the
// spectrum analyser, the XY display and the live replay store. The windows implement these and
// install themselves on the transport; with none installed the transport skips that feeding.
//
// Threading: the owner and sink calls below are made on the GUI thread. The transport reaches the
// sinks from a device thread only through queued calls, and re-reads the installed sink when the
// call runs, so a sink that uninstalls itself (on the GUI thread) before it dies never receives a
// late call.
#pragma once
#include "WaveFormat.h"

#include <cstdint>
#include <vector>

class CWaveBuffer;

// Cursor timer of the owner window: id and period.
constexpr int kCursorTimerId = 1217;
constexpr int kCursorTimerMs = 50;
// Command the owner receives at the end of a playback with loop play on: "Play the selected file".
constexpr int kCmdPlaySelectedFile = 32780;

// The window that owns a playback. The transport is handed the owner as a QObject (the window
// itself) and reaches it through this interface when the object implements it; notices are
// queued on the owner, so they are dropped when the window is gone.
class CTransportOwner {
public:
    // Starts the owner's cursor timer (kCursorTimerId, kCursorTimerMs); the owner stops it.
    virtual void StartCursorTimer(int timerId, int periodMs) = 0;
    // End of playback with loop play off.
    virtual void OnEndOfPlay() = 0;
    // End of playback with loop play on: kCmdPlaySelectedFile.
    virtual void OnTransportCommand(int commandId) = 0;

protected:
    ~CTransportOwner() = default;
};

// The level meter bar (CVuMeter).
class CMeterSink {
public:
    virtual void Reset() = 0;  // a new playback starts
    // Peaks on the 24-bit scale of the last block played or captured; rate in Hz; flags 0.
    virtual void SetLevels(int left, int right, int sampleRate, int flags) = 0;
    virtual void Repaint() = 0;  // the playback stopped: repaint the resting meter

protected:
    ~CMeterSink() = default;
};

// The spectrum analyser (CSpectrum) and the XY display (CXYDisplay) take the blocks played or
// captured, converted to 24-bit samples (interleaved) with the block's format.
class CBlockSink {
public:
    virtual void TakeBlock(const std::vector<int32_t>& samples, const WAVEFORMATEX& format) = 0;
    // The playback stopped (the XY display resets its averages).
    virtual void OnOutputStopped() = 0;

protected:
    ~CBlockSink() = default;
};

// The live replay store of the multi-filter's live window (CFlashback); owned by the transport
// once handed over.
class CFlashbackStore {
public:
    virtual ~CFlashbackStore() = default;
    // Stores the block (read pointer to write pointer) in the ring; false without room.
    virtual bool Store(CWaveBuffer* block) = 0;
    virtual bool IsActive() const = 0;  // replaying
    // Fills its own block from the ring and hands it to the transport; false on failure.
    virtual bool PlayBlock() = 0;
};

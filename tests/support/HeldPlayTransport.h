// tests/support/HeldPlayTransport.h — the program's transport as a sound device sees it, with a
// gate at the play thread's next block: the tests' null devices play a minute in milliseconds,
// so a test that must see a playback running (its position, a press while it plays) holds it at
// its first block instead of hoping the file is long enough. Every call-back goes on to
// ProgramTransport(); only the held block waits. Hand it to the device as its transport.
#pragma once
#include "devices/SoundTransport.h"
#include "tests/support/Gate.h"

#include <memory>
#include <mutex>

class HeldPlayTransport final : public CSoundTransport {
public:
    // The next block the play thread feeds waits until Release.
    void HoldNextBlock();
    // Test thread: until the play thread waits at the held block.
    void WaitUntilHeld();
    // Lets the held block go on (also before it arrived, and when nothing is held). Call it
    // before anything that waits for the play thread: a stop joins that thread.
    void Release();

    void FeedMeters(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer) override;
    void Stop() override;
    void ScanInputPeaks(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer) override;
    bool CheckRecordTrigger() override;
    bool StartNextRecordPart() override;
    bool IsLiveMode() override;
    bool IsInputRecordingOpen() override;
    bool IsTriggered() override;
    void CaptureFailed() override;

private:
    std::shared_ptr<Gate> CurrentGate();

    CSoundTransport& m_program = ProgramTransport();
    std::mutex m_lock;
    std::shared_ptr<Gate> m_gate;  // of the last hold
    bool m_armed = false;          // the next fed block takes the gate
};

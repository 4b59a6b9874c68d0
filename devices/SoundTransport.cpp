// devices/SoundTransport.cpp — the device's call-backs forwarded to the program-wide transport.
#include "SoundTransport.h"

#include "engine/RunGlobals.h"
#include "engine/WaveIO.h"

namespace {

class CWaveIOTransport final : public CSoundTransport {
public:
    void FeedMeters(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer) override
    {
        CWaveIO::Transport().Meters().FeedMeters(raw, byteCount, buffer);
    }
    void Stop() override { CWaveIO::Transport().Stop(); }
    void ScanInputPeaks(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer) override
    {
        CWaveIO::Transport().Meters().ScanInputPeaks(raw, byteCount, buffer);
    }
    bool CheckRecordTrigger() override { return CWaveIO::Transport().CheckRecordTrigger(); }
    bool StartNextRecordPart() override
    {
        return CWaveIO::Transport().Takes().StartNextRecordPart();
    }
    bool IsLiveMode() override { return CWaveIO::Transport().GetLiveMode() != 0; }
    bool IsInputRecordingOpen() override
    {
        return CWaveIO::Transport().Takes().IsInputRecordingOpen();
    }
    bool IsTriggered() override { return CWaveIO::Transport().Trigger().IsTriggered(); }
    // Nothing fills the live input any more: a live run stops as the record window's Stop stops
    // it, and its end stops the window's capture.
    void CaptureFailed() override
    {
        if (CWaveIO::Transport().GetLiveMode() != 0 && g_bRunActive) g_bAbort = 1;
    }
};

}  // namespace

CSoundTransport& ProgramTransport()
{
    static CWaveIOTransport transport;
    return transport;
}

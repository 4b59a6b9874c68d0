// devices/SoundTransport.cpp — the device's call-backs forwarded to the program-wide transport.
#include "SoundTransport.h"

#include "engine/WaveIO.h"

namespace {

class CWaveIOTransport final : public CSoundTransport {
public:
    void FeedMeters(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer) override
    {
        CWaveIO::Transport().FeedMeters(raw, byteCount, buffer);
    }
    void Stop() override { CWaveIO::Transport().Stop(); }
    void ScanInputPeaks(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer) override
    {
        CWaveIO::Transport().ScanInputPeaks(raw, byteCount, buffer);
    }
    bool CheckRecordTrigger() override { return CWaveIO::Transport().CheckRecordTrigger(); }
    bool StartNextRecordPart() override { return CWaveIO::Transport().StartNextRecordPart(); }
    bool IsLiveMode() override { return CWaveIO::Transport().GetLiveMode() != 0; }
    bool IsInputRecordingOpen() override { return CWaveIO::Transport().IsInputRecordingOpen(); }
    bool IsTriggered() override { return CWaveIO::Transport().IsTriggered(); }
};

}  // namespace

CSoundTransport& ProgramTransport()
{
    static CWaveIOTransport transport;
    return transport;
}

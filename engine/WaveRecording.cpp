// engine/WaveRecording.cpp — the transport's recording side: opening the take and starting the
// capture, stopping it, the device's format test, and the check of every captured block against
// the level trigger. CheckRecordTrigger runs on the capture device's thread.
#include "WaveIO.h"

#include "SoundIO.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

namespace {

constexpr int kFormatRejected = 32;

}  // namespace

int CWaveIO::BeginRecordToFile(const QString& path, const WAVEFORMATEX& format, int mode)
{
    m_meters.ClearInputPeaks();
    if (m_takes.OpenTake(path, format, mode, GetLiveMode() != 0) != 0) {
        ShowMessageId(kStringCannotWriteWave, Msg::Ok);
        return 1;
    }

    CSoundIO* device = Device();
    int status = device ? device->InitInput() : kSoundFail;
    if (status >= 0) status = device->OpenInput(m_takes.GetRecordBuffer());
    if (status >= 0) status = device->StartInput();
    if (status < 0) {
        m_takes.AbandonTake();
        if (m_links.ThreadDriven())
            ShowMessageId(kStringRecordHardwareFailed, Msg::Ok | Msg::IconError);
        return 1;
    }
    return 0;
}

int CWaveIO::StopCapture()
{
    CSoundIO* device = Device();
    const int result = device ? device->StopInput() : 0;
    // An output that plays on after the take has ended is still playing.
    SetState(GetState() == kStatePlayingWhileRecording ? kStatePlaying : kStateStopped);
    return result;
}

uint32_t CWaveIO::GetCapturedBytes() const
{
    CSoundIO* device = Device();
    return device ? device->GetRecordedBytes() : 0;
}

int CWaveIO::TestDeviceFormat(const WAVEFORMATEX& format)
{
    CSoundIO* device = Device();
    if (!device) return kFormatRejected;
    WAVEFORMATEX asked = format;
    asked.cbSize = 0;
    const int answer = device->TestInputFormat(&asked);
    if (answer == 0) return 0;
    ShowMessage(device->GetInputErrorText(answer), Msg::Ok | Msg::IconWarning);
    return kFormatRejected;
}

bool CWaveIO::CheckRecordTrigger()
{
    const int state = GetState();
    const bool recording = state == kStateRecording || state == kStatePlayingWhileRecording;
    if (!m_trigger.IsTriggerOn() || !recording) return recording;
    int left = 0;
    int right = 0;
    m_meters.GetInputPeaks(left, right);
    // A marker goes where the take has got to (the device's count, read outside every lock).
    return m_trigger.CheckLevels(left, right, [this] { return GetCapturedBytes(); });
}

// engine/WaveIORecording.cpp — the transport's recording side: opening the take and starting the
// capture, stopping it, the device's format test, and the check of every captured block against
// the level trigger. CheckRecordTrigger runs on the capture device's thread.
#include "WaveIO.h"

#include "SoundIO.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

TransportResult CWaveIO::BeginRecordToFile(const QString& path, const WAVEFORMATEX& format,
                                           WriteMode mode)
{
    m_meters.ClearInputPeaks();
    if (m_takes.OpenTake(path, format, mode, GetLiveMode() != 0) != 0) {
        ShowMessageId(kStringCannotWriteWave, Msg::Ok);
        return TransportResult::FileFailed;
    }

    CSoundIO* device = Device();
    int status = device ? device->InitInput() : kSoundFail;
    if (status >= 0) status = device->OpenInput(m_takes.GetRecordBuffer());
    if (status >= 0) status = device->StartInput();
    if (status < 0) {
        m_takes.AbandonTake();
        if (m_links.ThreadDriven())
            ShowMessageId(kStringRecordHardwareFailed, Msg::Ok | Msg::IconError);
        return TransportResult::DeviceFailed;
    }
    return TransportResult::Done;
}

void CWaveIO::StopCapture()
{
    // A device's StopInput cannot fail: it writes what is left and closes the take.
    if (CSoundIO* device = Device()) device->StopInput();
    // An output that plays on after the take has ended is still playing.
    SetState(GetState() == State::PlayingWhileRecording ? State::Playing : State::Stopped);
}

uint32_t CWaveIO::GetCapturedBytes() const
{
    CSoundIO* device = Device();
    return device ? device->GetRecordedBytes() : 0;
}

TransportResult CWaveIO::TestDeviceFormat(const WAVEFORMATEX& format)
{
    CSoundIO* device = Device();
    if (!device) return TransportResult::FormatRejected;
    WAVEFORMATEX asked = format;
    asked.cbSize = 0;
    const int answer = device->TestInputFormat(&asked);
    if (answer == 0) return TransportResult::Done;
    ShowMessage(device->GetInputErrorText(answer), Msg::Ok | Msg::IconWarning);
    return TransportResult::FormatRejected;
}

bool CWaveIO::CheckRecordTrigger()
{
    const State state = GetState();
    const bool recording = state == State::Recording || state == State::PlayingWhileRecording;
    if (!m_trigger.IsTriggerOn() || !recording) return recording;
    int left = 0;
    int right = 0;
    m_meters.GetInputPeaks(left, right);
    // A marker goes where the take has got to (the device's count, read outside every lock).
    return m_trigger.CheckLevels(left, right, [this] { return GetCapturedBytes(); });
}

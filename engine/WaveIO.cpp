// engine/WaveIO.cpp — the transport's state and playback: file and range playback,
// block playback of a run's output, pause, resume, stop, skips, seek, scrub speed and the
// position texts. Device calls are never made while the play slot's lock is held, because a
// device thread may call back into the transport while the GUI thread waits for it to end.
#include "WaveIO.h"

#include "PathHelpers.h"
#include "RunGlobals.h"
#include "RunProgress.h"
#include "ShellServices.h"
#include "SoundIO.h"
#include "SystemInfo.h"
#include "WaveBuffer.h"
#include "WaveUtils.h"
#include "platform/messages/MessageBox.h"

#include <QDebug>
#include <QObject>

#include <chrono>
#include <thread>
#include <utility>

namespace {

constexpr int kPanLeftOnly = -10000;
constexpr int kPanRightOnly = 10000;
constexpr int kNormalSpeed = 1000;  // thousandths
constexpr auto kRetryPause = std::chrono::milliseconds(50);
constexpr int kOutputModeDevice = 8;  // blocks go to the sound device
constexpr int kOutputModeLive = 10;   // live output: blocks go to the device and the file
constexpr const char* kNoPositionText = "0:0:0";

// The state while a run's blocks play. A take being captured keeps recording
// (PlayingWhileRecording). A live run while the record window only monitors its input keeps
// Monitoring: the playback belongs to the run, and the window's Stop, which ends a capture in
// feed-through together with its run, must still find the capture running. Anything else plays.
CWaveIO::State BlockPlaybackState(CWaveIO::State state, bool live)
{
    using State = CWaveIO::State;
    if (state == State::Recording || state == State::PlayingWhileRecording)
        return State::PlayingWhileRecording;
    if (live && state == State::Monitoring) return State::Monitoring;
    return State::Playing;
}

}  // namespace

CWaveIO& CWaveIO::Transport()
{
    static CWaveIO transport;
    return transport;
}

int CWaveIO::CurrentPan() const
{
    if (g_bLeftOnly) return kPanLeftOnly;
    if (g_bRightOnly) return kPanRightOnly;
    return 0;
}

// State -----------------------------------------------------------------------------------------

bool CWaveIO::IsPlayingOrRecording() const
{
    const State state = GetState();
    return state == State::Playing || state == State::Recording;
}

bool CWaveIO::IsOutputPlaying() const
{
    const State state = GetState();
    return state == State::Playing || state == State::PlayingWhileRecording;
}

// Playback --------------------------------------------------------------------------------------

void CWaveIO::ReplacePlayBuffer(CWaveBuffer* next)
{
    bool stopOutput = false;
    {
        auto lock = m_play.Lock();
        if (m_play.Buffer() == next) return;
        const State state = GetState();
        stopOutput = m_play.IsOwn() && m_play.Buffer() &&
                     (state == State::Playing || state == State::Paused ||
                      state == State::PlayingWhileRecording);
    }
    // A buffer of ours that the device still reads is deleted only after the output stopped.
    if (CSoundIO* device = Device(); device && stopOutput) {
        device->StopOutput();
        device->NotifyStop();
    }
    auto lock = m_play.Lock();
    m_play.Set(next);
}

// A device that may still read the play buffer is stopped and its play thread joined before
// anything closes, reopens or replaces that buffer.
void CWaveIO::StopOutputReadingPlayBuffer()
{
    bool reading = false;
    {
        auto lock = m_play.Lock();
        const State state = GetState();
        reading = m_play.Buffer() && (state == State::Playing || state == State::Paused ||
                                      state == State::PlayingWhileRecording);
    }
    if (CSoundIO* device = Device(); device && reading) {
        device->StopOutput();
        device->NotifyStop();
    }
}

TransportResult CWaveIO::PlayFile(const QString& path, uint32_t start, uint32_t end, QObject* owner,
                                  bool fastEdit, int editLevel, const ICutListSource* edits)
{
    std::unique_ptr<ICutListSource> copy = fastEdit && edits ? edits->CloneReadOnly() : nullptr;
    if (copy && editLevel >= 0) copy->SelectEditLevel(editLevel);
    StopOutputReadingPlayBuffer();
    // File names compare exactly: Linux file systems are case-sensitive.
    if (CWaveBuffer* current = GetBuffer(); current && current->GetFileName() != path)
        ReplacePlayBuffer(nullptr);
    CWaveBuffer* buffer = nullptr;
    {
        auto lock = m_play.Lock();
        buffer = m_play.BufferOrOwn();
        buffer->Edits().SetFastEdit(fastEdit);
        buffer->SetFileName(path);
        buffer->Edits().SetCutList(copy.get());
        m_play.KeepCutList(std::move(copy));  // the copy before goes once nothing points at it
    }
    return PlayWithOutputStopped(buffer, start, end, owner);
}

TransportResult CWaveIO::PlayNotificationSound(const QString& path)
{
    const bool quiet = std::exchange(m_bQuietFailures, true);
    const TransportResult result = PlayFile(path, 0, 0, nullptr, false, 0);
    m_bQuietFailures = quiet;
    return result;
}

TransportResult CWaveIO::PlayBuffer(CWaveBuffer* buffer, uint32_t start, uint32_t end,
                                    QObject* owner)
{
    if (!buffer) return TransportResult::NothingToPlay;
    StopOutputReadingPlayBuffer();
    return PlayWithOutputStopped(buffer, start, end, owner);
}

TransportResult CWaveIO::PlayWithOutputStopped(CWaveBuffer* buffer, uint32_t start, uint32_t end,
                                               QObject* owner)
{
    ReplacePlayBuffer(buffer);
    {
        auto lock = m_play.Lock();
        m_play.SetOwner(owner);
    }
    if (const int code = buffer->Reopen(true); code != 0) {
        if (m_bQuietFailures)
            qWarning().noquote() << "Notification sound not played:" << buffer->GetFileName();
        else
            CWaveUtils().ReportError(unsigned(code), buffer->GetFileName());
        return TransportResult::FileFailed;
    }
    m_meters.ResetMeter();

    CSoundIO* device = Device();
    int status = device ? device->InitOutput(owner) : kSoundFail;
    if (status >= 0) status = device->OpenOutput(buffer, 0, 0);
    if (status >= 0) status = device->PlayRange(start, end);
    if (status < 0) {
        m_links.ReportDeviceFailure(status, Msg::IconWarning, m_bQuietFailures);
        Stop();
        return TransportResult::DeviceFailed;
    }
    // Playing while a take is captured keeps the capture counting (PlayingWhileRecording).
    const State state = GetState();
    const bool capturing = state == State::Recording || state == State::PlayingWhileRecording;
    SetState(capturing ? State::PlayingWhileRecording : State::Playing);
    m_links.StartCursorTimerOn(owner);
    device->SetPan(CurrentPan());
    return TransportResult::Done;
}

TransportResult CWaveIO::StartBlockPlayback(uint32_t length, CWaveBuffer* buffer)
{
    if (!buffer) return TransportResult::NothingToPlay;
    SetBuffer(buffer);
    CSoundIO* device = Device();
    if (!device) return TransportResult::DeviceFailed;
    int status = device->InitOutput(nullptr);
    if (status >= 0) status = device->OpenOutput(buffer, 1, m_links.PreRollBuffers());
    if (status < 0) {  // a preview that cannot play says so, as Play does
        m_links.ReportDeviceFailure(status, Msg::IconWarning, m_bQuietFailures);
        return TransportResult::DeviceFailed;
    }

    const bool live = GetLiveMode() != 0;
    buffer->SetBlockOutput(this);
    if (live) {
        buffer->SetOutputMode(kOutputModeLive);
    } else {
        buffer->Close();
        buffer->SetOutputMode(kOutputModeDevice);
    }
    m_meters.ResetMeter();
    buffer->ResetReadPosition();
    SetState(BlockPlaybackState(GetState(), live));

    if (device->StartBlockOutput(0, length) < 0) return TransportResult::DeviceFailed;
    if (!live) m_links.StartCursorTimerOn(m_links.GetMainWindow());
    device->SetPan(CurrentPan());
    return TransportResult::Done;
}

TransportResult CWaveIO::SubmitBlock(CWaveBuffer* buffer, bool final)
{
    CSoundIO* device = Device();
    if (!device) return TransportResult::DeviceFailed;
    for (;;) {
        const int status = device->WriteBlock(buffer, final);
        if (status >= 0) return TransportResult::Done;
        // Only a full device is worth waiting for; a refused block or a stopped output is not.
        if (status != kSoundNoRoom) return TransportResult::DeviceFailed;
        PumpMessages();
        if (g_bAbort.load()) return TransportResult::Stopped;
        if (m_links.ThreadDriven()) std::this_thread::sleep_for(kRetryPause);
    }
}

void CWaveIO::Pause()
{
    // A take being captured keeps its state: only the output pauses.
    if (GetState() != State::PlayingWhileRecording) SetState(State::Paused);
    if (CSoundIO* device = Device()) device->Pause();
}

void CWaveIO::TogglePause()
{
    if (GetState() == State::Paused)
        Resume();
    else if (GetState() == State::Playing)
        Pause();
}

void CWaveIO::Resume()
{
    if (GetState() != State::PlayingWhileRecording) SetState(State::Playing);
    if (CSoundIO* device = Device()) device->Resume();
    QPointer<QObject> owner;
    {
        auto lock = m_play.Lock();
        owner = m_play.Owner();
    }
    m_links.StartCursorTimerOn(owner);
}

void CWaveIO::Stop()
{
    if (CSoundIO* device = Device()) {
        device->StopOutput();
        device->NotifyStop();
    }
    QPointer<QObject> owner;
    {
        auto lock = m_play.Lock();
        if (GetLiveMode() == 0 && m_play.Buffer()) m_play.Buffer()->Close();
        owner = m_play.Owner();
    }
    // The end of a playback during a take leaves the take recording.
    SetState(GetState() == State::PlayingWhileRecording ? State::Recording : State::Stopped);
    m_links.PostEndOfPlay(owner, m_bLoopPlay.load());
}

void CWaveIO::SetPan(int pan)
{
    if (CSoundIO* device = Device()) device->SetPan(pan);
}

void CWaveIO::SetScrubSpeed(int speed, bool scrub)
{
    m_bScrub.store(scrub || speed != 0);
    const int playSpeed = speed == 0 ? kNormalSpeed : speed;
    m_nPlaySpeed.store(playSpeed);
    if (CSoundIO* device = Device()) {
        device->SetReverse(playSpeed < 0);
        device->SetSpeed(playSpeed);
    }
}

void CWaveIO::SkipBack()
{
    if (!IsPlayingOrRecording()) return;
    if (CSoundIO* device = Device()) device->SkipBack();
}

void CWaveIO::SkipForward()
{
    if (!IsPlayingOrRecording()) return;
    if (CSoundIO* device = Device()) device->SkipForward();
}

void CWaveIO::SeekPermille(int permille)
{
    if (!IsPlayingOrRecording()) return;
    if (CSoundIO* device = Device()) device->SeekPermille(permille);
}

uint32_t CWaveIO::GetPosition() const
{
    CSoundIO* device = Device();
    uint32_t position = device ? device->GetPlayPosition() : 0;
    // Block playback counts from the start of the run's range.
    if (g_bRunActive) position += CRunProgress::Program().Start();
    return position;
}

QString CWaveIO::GetPositionText() const
{
    WAVEFORMATEX format;
    {
        auto lock = m_play.Lock();
        if (!m_play.Buffer()) return QString::fromLatin1(kNoPositionText);
        format = m_play.Buffer()->GetWaveFormat();
    }
    return CWaveUtils::FormatPositionTime(GetPosition(), format);
}

void CWaveIO::SetBuffer(CWaveBuffer* buffer)
{
    ReplacePlayBuffer(buffer);
}

CWaveBuffer* CWaveIO::GetBuffer() const
{
    auto lock = m_play.Lock();
    return m_play.Buffer();
}

QObject* CWaveIO::GetOwner() const
{
    auto lock = m_play.Lock();
    return m_play.Owner().data();
}

void CWaveIO::ReleasePlayBuffer()
{
    ReplacePlayBuffer(nullptr);
}

// engine/WaveTransport.cpp — the transport's life, neighbours, state and playback: file and
// range playback, block playback of a run's output, pause, resume, stop, skips, seek, scrub
// speed and the position texts. Device calls are never made while m_lock is held, because a
// device thread may call back into the transport while the GUI thread waits for it to end.
#include "WaveIO.h"

#include "PathHelpers.h"
#include "RunGlobals.h"
#include "ShellServices.h"
#include "SoundIO.h"
#include "SystemInfo.h"
#include "WaveBuffer.h"
#include "WaveUtils.h"
#include "platform/messages/MessageBox.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <chrono>
#include <thread>
#include <utility>

namespace {

constexpr int kOwnedBlockLength = 4096;  // frames of a buffer the transport makes itself
constexpr int kPanLeftOnly = -10000;
constexpr int kPanRightOnly = 10000;
constexpr int kNormalSpeed = 1000;  // thousandths
constexpr auto kRetryPause = std::chrono::milliseconds(50);
constexpr int kOutputModeDevice = 8;  // blocks go to the sound device
constexpr int kOutputModeLive = 10;   // live output: blocks go to the device and the file
constexpr const char* kNoPositionText = "0:0:0";

// Milliseconds since the transport was first used: the default tick source.
uint32_t ProgramTicks()
{
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<uint32_t>(started.elapsed());
}

// The state while a run's blocks play. A take being captured keeps recording (248). A live run
// while the record window only monitors its input (111) keeps the monitoring state: the
// playback belongs to the run, and the window's Stop, which ends a capture in feed-through
// together with its run, must still find the capture running. Anything else plays (101).
int BlockPlaybackState(int state, bool live)
{
    if (state == CWaveIO::kStateRecording || state == CWaveIO::kStatePlayingWhileRecording)
        return CWaveIO::kStatePlayingWhileRecording;
    if (live && state == CWaveIO::kStateMonitoring) return CWaveIO::kStateMonitoring;
    return CWaveIO::kStatePlaying;
}

// Calls f on the owner when it implements CTransportOwner; the window may be gone.
template <typename F>
void WithOwner(const QPointer<QObject>& window, F f)
{
    if (auto* owner = dynamic_cast<CTransportOwner*>(window.data())) f(*owner);
}

}  // namespace

CWaveIO::CWaveIO() : m_ticks(&ProgramTicks), m_gui(std::make_unique<QObject>())
{
    // Queued calls to the windows run where the application's objects live.
    if (auto* app = QCoreApplication::instance()) m_gui->moveToThread(app->thread());
}

CWaveIO::~CWaveIO()
{
    if (m_pRecordBuffer) m_pRecordBuffer->Close();
    std::lock_guard lock(m_lock);
    DropPlayBuffer();
}

CWaveIO& CWaveIO::Transport()
{
    static CWaveIO transport;
    return transport;
}

// Neighbours ------------------------------------------------------------------------------------

void CWaveIO::SetSoundDevice(CSoundIO* device)
{
    m_pSoundIO.store(device);
}

void CWaveIO::SetMainWindow(QObject* mainWindow)
{
    std::lock_guard lock(m_lock);
    m_mainWindow = mainWindow;
}

void CWaveIO::SetDriverOptions(bool threadDriven, int preRollBuffers)
{
    m_bThreadDriven.store(threadDriven);
    m_nPreRollBuffers.store(preRollBuffers);
}

void CWaveIO::SetFlashback(std::unique_ptr<CFlashbackStore> store)
{
    m_pFlashback = std::move(store);
}

void CWaveIO::SetTickSource(std::function<uint32_t()> ticks)
{
    m_ticks = ticks ? std::move(ticks) : std::function<uint32_t()>(&ProgramTicks);
}

int CWaveIO::SetRunOptions(int channelMode, bool selective, int preRoll)
{
    g_nChannelMode = (channelMode >= 1 && channelMode <= 11) ? channelMode : 0;
    g_bSelectiveFiltering = selective;
    m_nRunPreRoll = preRoll;
    return 1;
}

void CWaveIO::PostToGui(std::function<void()> call)
{
    QMetaObject::invokeMethod(m_gui.get(), std::move(call), Qt::QueuedConnection);
}

void CWaveIO::StartCursorTimerOn(QObject* window)
{
    if (!window) return;
    QPointer<QObject> target(window);
    PostToGui([target] {
        WithOwner(target,
                  [](CTransportOwner& o) { o.StartCursorTimer(kCursorTimerId, kCursorTimerMs); });
    });
}

void CWaveIO::PostEndOfPlay(QObject* owner, bool loop)
{
    if (!owner) return;
    QPointer<QObject> target(owner);
    PostToGui([target, loop] {
        WithOwner(target, [loop](CTransportOwner& o) {
            if (loop)
                o.OnTransportCommand(kCmdPlaySelectedFile);
            else
                o.OnEndOfPlay();
        });
    });
}

int CWaveIO::CurrentPan() const
{
    if (g_bLeftOnly) return kPanLeftOnly;
    if (g_bRightOnly) return kPanRightOnly;
    return 0;
}

// Shows the device's text of a failure (thread-driven devices only; a notification sound's
// goes to the log); returns 1.
int CWaveIO::ReportDeviceFailure(int status, unsigned icon)
{
    CSoundIO* device = Device();
    if (!device || !ThreadDriven()) return 1;
    if (m_bQuietFailures)
        qWarning().noquote() << "Notification sound not played:" << device->GetErrorText(status);
    else
        ShowMessage(device->GetErrorText(status), Msg::Ok | icon);
    return 1;
}

// State -----------------------------------------------------------------------------------------

bool CWaveIO::IsPlayingOrRecording() const
{
    const int state = GetState();
    return state == kStatePlaying || state == kStateRecording;
}

bool CWaveIO::IsOutputPlaying() const
{
    const int state = GetState();
    return state == kStatePlaying || state == kStatePlayingWhileRecording;
}

// Playback --------------------------------------------------------------------------------------

void CWaveIO::DropPlayBuffer()
{
    if (m_bOwnsPlayBuffer && m_pPlayBuffer) {
        m_pPlayBuffer->Close();
        delete m_pPlayBuffer;
    }
    m_pPlayBuffer = nullptr;
    m_bOwnsPlayBuffer = false;
}

void CWaveIO::ReplacePlayBuffer(CWaveBuffer* next)
{
    bool stopOutput = false;
    {
        std::lock_guard lock(m_lock);
        if (m_pPlayBuffer == next) return;
        const int state = GetState();
        stopOutput = m_bOwnsPlayBuffer && m_pPlayBuffer &&
                     (state == kStatePlaying || state == kStatePaused ||
                      state == kStatePlayingWhileRecording);
    }
    // A buffer of ours that the device still reads is deleted only after the output stopped.
    if (CSoundIO* device = Device(); device && stopOutput) {
        device->StopOutput();
        device->NotifyStop();
    }
    std::lock_guard lock(m_lock);
    DropPlayBuffer();
    m_pPlayBuffer = next;
}

// A device that may still read the play buffer is stopped and its play thread joined before
// anything closes, reopens or replaces that buffer.
void CWaveIO::StopOutputReadingPlayBuffer()
{
    bool reading = false;
    {
        std::lock_guard lock(m_lock);
        const int state = GetState();
        reading = m_pPlayBuffer && (state == kStatePlaying || state == kStatePaused ||
                                    state == kStatePlayingWhileRecording);
    }
    if (CSoundIO* device = Device(); device && reading) {
        device->StopOutput();
        device->NotifyStop();
    }
}

int CWaveIO::PlayFile(const QString& path, uint32_t start, uint32_t end, QObject* owner,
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
        std::lock_guard lock(m_lock);
        if (!m_pPlayBuffer) {
            m_pPlayBuffer = new CWaveBuffer(kOwnedBlockLength, kOwnedBlockLength);
            m_bOwnsPlayBuffer = true;
        }
        buffer = m_pPlayBuffer;
        buffer->Edits().SetFastEdit(fastEdit);
        buffer->SetFileName(path);
        buffer->Edits().SetCutList(copy.get());
        m_pPlayCutList = std::move(copy);  // the copy before goes once nothing points at it
    }
    return PlayWithOutputStopped(buffer, start, end, owner, editLevel);
}

int CWaveIO::PlayNotificationSound(const QString& path)
{
    const bool quiet = std::exchange(m_bQuietFailures, true);
    const int result = PlayFile(path, 0, 0, nullptr, false, 0);
    m_bQuietFailures = quiet;
    return result;
}

int CWaveIO::PlayBuffer(CWaveBuffer* buffer, uint32_t start, uint32_t end, QObject* owner,
                        int editLevel)
{
    if (!buffer) return 1;
    StopOutputReadingPlayBuffer();
    return PlayWithOutputStopped(buffer, start, end, owner, editLevel);
}

int CWaveIO::PlayWithOutputStopped(CWaveBuffer* buffer, uint32_t start, uint32_t end,
                                   QObject* owner, int editLevel)
{
    ReplacePlayBuffer(buffer);
    {
        std::lock_guard lock(m_lock);
        m_owner = owner;
    }
    if (const int code = buffer->Reopen(true); code != 0) {
        if (m_bQuietFailures)
            qWarning().noquote() << "Notification sound not played:" << buffer->GetFileName();
        else
            CWaveUtils().ReportError(unsigned(code), buffer->GetFileName());
        return code;
    }
    (void)editLevel;  // a fast-edit level is chosen on the cut list's copy (PlayFile)
    PostToGui([this] {
        if (CMeterSink* meter = m_pMeterSink.load()) meter->Reset();
    });

    CSoundIO* device = Device();
    int status = device ? device->InitOutput(owner) : kSoundFail;
    if (status >= 0) status = device->OpenOutput(buffer, 0, 0);
    if (status >= 0) status = device->PlayRange(start, end);
    if (status < 0) {
        ReportDeviceFailure(status, Msg::IconWarning);
        Stop();
        return 1;
    }
    // Playing while a take is captured keeps the capture counting (248).
    const int state = GetState();
    const bool capturing = state == kStateRecording || state == kStatePlayingWhileRecording;
    SetState(capturing ? kStatePlayingWhileRecording : kStatePlaying);
    StartCursorTimerOn(owner);
    device->SetPan(CurrentPan());
    return 0;
}

int CWaveIO::StartBlockPlayback(const WAVEFORMATEX* format, uint32_t length, int preRoll,
                                CWaveBuffer* buffer)
{
    (void)format;   // the buffer carries the format
    (void)preRoll;  // the pre-roll comes from the driver options
    if (!buffer) return 1;
    SetBuffer(buffer);
    CSoundIO* device = Device();
    if (!device) return kSoundFail;
    int status = device->InitOutput(nullptr);
    if (status >= 0) status = device->OpenOutput(buffer, 1, m_nPreRollBuffers.load());
    if (status < 0) {  // a preview that cannot play says so, as Play does
        ReportDeviceFailure(status, Msg::IconWarning);
        return status;
    }

    const bool live = GetLiveMode() != 0;
    buffer->SetBlockOutput(this);
    if (live) {
        buffer->SetOutputMode(kOutputModeLive);
    } else {
        buffer->Close();
        buffer->SetOutputMode(kOutputModeDevice);
    }
    PostToGui([this] {
        if (CMeterSink* meter = m_pMeterSink.load()) meter->Reset();
    });
    buffer->ResetReadPosition();
    SetState(BlockPlaybackState(GetState(), live));

    if (device->StartBlockOutput(0, length) < 0) return 1;
    if (!live) {
        std::lock_guard lock(m_lock);
        StartCursorTimerOn(m_mainWindow.data());
    }
    device->SetPan(CurrentPan());
    return 0;
}

int CWaveIO::SubmitBlock(CWaveBuffer* buffer, bool final)
{
    CSoundIO* device = Device();
    if (!device) return 0;
    for (;;) {
        const int status = device->WriteBlock(buffer, final);
        if (status >= 0) return 1;
        // Only a full device is worth waiting for; a refused block or a stopped output is not.
        if (status != kSoundNoRoom) return 0;
        PumpMessages();
        if (g_bAbort.load()) return 0;
        if (ThreadDriven()) std::this_thread::sleep_for(kRetryPause);
    }
}

void CWaveIO::Pause()
{
    // A take being captured keeps its state: only the output pauses.
    if (GetState() != kStatePlayingWhileRecording) SetState(kStatePaused);
    if (CSoundIO* device = Device()) device->Pause();
}

void CWaveIO::Resume()
{
    if (GetState() != kStatePlayingWhileRecording) SetState(kStatePlaying);
    if (CSoundIO* device = Device()) device->Resume();
    std::lock_guard lock(m_lock);
    StartCursorTimerOn(m_owner.data());
}

void CWaveIO::Stop()
{
    if (CSoundIO* device = Device()) {
        device->StopOutput();
        device->NotifyStop();
    }
    QPointer<QObject> owner;
    {
        std::lock_guard lock(m_lock);
        if (GetLiveMode() == 0 && m_pPlayBuffer) m_pPlayBuffer->Close();
        owner = m_owner;
    }
    // The end of a playback during a take leaves the take recording.
    SetState(GetState() == kStatePlayingWhileRecording ? kStateRecording : kStateStopped);
    PostEndOfPlay(owner.data(), m_bLoopPlay.load());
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

int CWaveIO::SeekPermille(int permille)
{
    if (!IsPlayingOrRecording()) return 0;
    if (CSoundIO* device = Device()) device->SeekPermille(permille);
    return 0;
}

uint32_t CWaveIO::GetPosition() const
{
    CSoundIO* device = Device();
    uint32_t position = device ? device->GetPlayPosition() : 0;
    // Block playback counts from the start of the run's range.
    if (g_bRunActive) position += g_nSelStart;
    return position;
}

QString CWaveIO::GetPositionText() const
{
    WAVEFORMATEX format;
    {
        std::lock_guard lock(m_lock);
        if (!m_pPlayBuffer) return QString::fromLatin1(kNoPositionText);
        format = m_pPlayBuffer->GetWaveFormat();
    }
    return CWaveUtils::FormatPositionTime(GetPosition(), format);
}

void CWaveIO::SetBuffer(CWaveBuffer* buffer)
{
    ReplacePlayBuffer(buffer);
}

CWaveBuffer* CWaveIO::GetBuffer() const
{
    std::lock_guard lock(m_lock);
    return m_pPlayBuffer;
}

QObject* CWaveIO::GetOwner() const
{
    std::lock_guard lock(m_lock);
    return m_owner.data();
}

void CWaveIO::ReleasePlayBuffer()
{
    ReplacePlayBuffer(nullptr);
}

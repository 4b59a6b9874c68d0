// devices/AlsaDevice.h — CDirectSound, the thread-driven sound device, on ALSA. Playback: a
// play thread refills the ALSA stream segment by segment, from a file range through the play
// buffer's reader (forwards or backwards, with pan and speed applied) or from a ring of blocks
// the caller submits; positions come from the bytes handed over minus what the device still
// holds. Capture (CaptureThread): a capture thread drains whole segments of the ALSA capture
// stream into the take file, asking the transport for the input meters, the trigger and the
// part split.
//
// Devices are named by ALSA names (SetOutputGuid / SetInputGuid; empty = "default"). Statuses
// are the COM-style codes below; GetErrorText gives their texts. The threads never touch a
// window: the end of a file playback reaches the transport as a queued call on the GUI thread,
// and so does the capture write failure's message. The threads are stopped and joined by
// NotifyStop / StopInput and by the destructor.
#pragma once
#include "AlsaPcm.h"
#include "CaptureThread.h"
#include "PlayShaper.h"
#include "engine/SoundIO.h"
#include "engine/WaveFormat.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CSoundTransport;

// Device statuses (besides 0 and kSoundFail, the generic failure).
constexpr int kDsErrUnsupported = int(0x80004001u);
constexpr int kDsErrNoInterface = int(0x80004002u);
constexpr int kDsErrNoAggregation = int(0x80040110u);
constexpr int kDsErrOutOfMemory = int(0x8007000Eu);
constexpr int kDsErrInvalidParam = int(0x80070057u);
constexpr int kDsErrAllocated = int(0x8878000Au);
constexpr int kDsErrControlUnavail = int(0x8878001Eu);
constexpr int kDsErrInvalidCall = int(0x88780032u);
constexpr int kDsErrPrioLevelNeeded = int(0x88780046u);
constexpr int kDsErrBadFormat = int(0x88780064u);
constexpr int kDsErrNoDriver = int(0x88780078u);
constexpr int kDsErrAlreadyInitialized = int(0x88780082u);
constexpr int kDsErrBufferLost = int(0x88780096u);
constexpr int kDsErrOtherAppHasPrio = int(0x887800A0u);
constexpr int kDsErrUninitialized = int(0x887800AAu);

// The status of a negative ALSA (errno) result: busy = kDsErrAllocated, no such device =
// kDsErrNoDriver, refused parameters = kDsErrBadFormat, no memory, lost stream, others
// kSoundFail.
int StatusFromAlsa(int alsaError);

class CDirectSound final : public CSoundIO {
public:
    // transport: the call-back target (null = the program-wide transport). Not owned.
    explicit CDirectSound(CSoundTransport* transport = nullptr);
    ~CDirectSound() override;

    // CSoundIO
    int InitOutput(QObject* owner) override;
    int InitInput() override { return m_capture.Init(); }
    void NotifyStop() override;
    void SetReInitOnPlay(bool reInit) override { m_bReInitOnPlay = reInit; }
    int WriteBlock(CWaveBuffer* block, bool final) override;
    QString GetErrorText(int status) override;
    // No such capture device: says so and where to choose one; other statuses as GetErrorText.
    QString GetInputErrorText(int status) override;
    int OpenInput(CWaveBuffer* capture) override { return m_capture.Open(capture); }
    int OpenOutput(CWaveBuffer* play, int blockMode, int preRoll) override;
    int TestInputFormat(const WAVEFORMATEX* format) override
    {
        return m_capture.TestFormat(format);
    }
    uint32_t GetRecordedBytes() override { return m_capture.RecordedBytes(); }
    uint32_t GetPlayPosition() override;
    int PlayRange(uint32_t start, uint32_t end) override;
    int StartBlockOutput(uint32_t start, uint32_t end) override;
    int StopOutput() override;
    int Pause() override;
    void Resume() override;
    void SkipBack() override;
    void SkipForward() override;
    void SeekPermille(int permille) override;
    void SetPan(int pan) override;
    void SetSpeed(int speed) override;
    int StartInput() override { return m_capture.Start(); }
    int StopInput() override { return m_capture.Stop(); }
    void SetReverse(bool reverse) override;
    void SetOutputGuid(const QString& device) override { m_outputDevice = device; }
    void SetInputGuid(const QString& device) override { m_capture.SetDevice(device); }

    // How often InitOutput tries a busy device and how long it waits in between (10 and
    // 500 ms unless changed).
    void SetOpenRetry(int tries, int waitMs);
    // Where a take continues in the next part file (kRecordPartBytes unless changed).
    void SetPartBytes(uint32_t bytes) { m_capture.SetPartBytes(bytes); }

private:
    enum class PlayState { Idle, Playing, Paused, Finished };
    enum class Step { Idle, Busy, Progress };
    struct MeterBlock {
        int64_t deviceStart = 0;  // device bytes handed over before this block
        std::vector<uint8_t> bytes;
    };
    // Takes the play lock on behalf of a caller outside the play thread: the play thread steps
    // aside while one waits.
    class CallerLock {
    public:
        explicit CallerLock(CDirectSound& device);
        ~CallerLock();

    private:
        CDirectSound& m_device;
        std::unique_lock<std::mutex> m_lock;
    };

    static void Trace(const char* line);  // to the debug window while it is open

    // Play side (AlsaDevice.cpp, AlsaDevicePlayback.cpp); "Locked" = caller holds the play lock.
    int OpenPlaybackDevice();
    void StartPlayThread();
    void EndPlayThread();
    void PlayThreadMain();
    Step PlayStepLocked(std::unique_lock<std::mutex>& lock);
    bool RefillLocked();
    bool ReadFileLocked(std::vector<uint8_t>& source);
    bool TakeRingLocked(std::vector<uint8_t>& source);
    int ReadForwardLocked(uint8_t* dst, int length);
    int ReadBackwardLocked(uint8_t* dst, int length);
    Step FinishLocked();
    void UpdatePlayedLocked();
    void FeedDueMeters(std::unique_lock<std::mutex>& lock, bool all);
    void DropQueuedLocked();
    void ResetStreamLocked();
    void RequeueUnheardLocked();
    void RestartAtLocked(int64_t target);
    void PostTransportStop();
    uint32_t RangeLength() const;
    bool HasOutputLocked() const { return m_pPlay && m_bConfigured; }

    CSoundTransport* m_transport;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);  // queued calls check it
    bool m_bReInitOnPlay = false;
    QString m_outputDevice;  // ALSA name; empty = "default"
    int m_openTries = 10;
    int m_openWaitMs = 500;

    // Play side: guarded by m_playLock unless atomic.
    std::mutex m_playLock;
    std::condition_variable m_playWake;
    std::atomic<int> m_callersWaiting{0};
    std::thread m_playThread;
    bool m_playExit = false;
    AlsaPcm m_out;
    bool m_bConfigured = false;  // m_out has the play format
    PlayShaper m_shaper;
    CWaveBuffer* m_pPlay = nullptr;
    WAVEFORMATEX m_playFormat;
    bool m_blockMode = false;
    int m_preRollCount = 0;
    int m_preRollCountdown = 0;
    bool m_ringRunning = false;     // block mode: the ring is being played
    bool m_streamComplete = false;  // block mode: the last block has been submitted
    uint32_t m_segmentBytes = 0;
    uint32_t m_ringBytes = 0;
    std::vector<uint8_t> m_ring;  // block mode: submitted blocks in the play format
    uint32_t m_ringRead = 0;
    uint32_t m_ringWrite = 0;
    uint32_t m_ringQueued = 0;
    PlayState m_state = PlayState::Idle;
    bool m_pausedInDevice = false;
    bool m_endFlag = false;
    bool m_reverse = false;
    bool m_skipForward = false;
    bool m_skipBack = false;
    uint32_t m_readerPos = 0;
    int64_t m_sourceBytes = 0;       // source bytes taken since the range start (down in reverse)
    std::vector<uint8_t> m_pending;  // shaped bytes not yet handed to ALSA
    size_t m_pendingDone = 0;
    int64_t m_deviceBytes = 0;  // bytes handed to ALSA since the start
    std::deque<MeterBlock> m_meters;
    std::atomic<uint32_t> m_rangeStart{0};
    std::atomic<uint32_t> m_rangeEnd{0};
    std::atomic<int64_t> m_playedCount{0};
    std::atomic<int> m_playSerial{0};

    CaptureThread m_capture;  // the capture side, with its own thread and lock
};

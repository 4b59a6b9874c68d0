// engine/WaveIO.h — CWaveIO, the audio transport between the engine and the current sound
// device (CSoundIO): file and range playback, block playback of a filter run's output, recording
// into a take file (continued in part files near the size limit), the live feed-through switches,
// the level trigger with its markers, and meter feeding. One program-wide instance
// (CWaveIO::Transport()) owns the state every window asks about.
//
// The WAV header helpers are free functions in WaveFileHeader.h.
//
// Threads: the GUI thread drives the transport. The device's threads call FeedMeters,
// ScanInputPeaks, CheckRecordTrigger, IsInputRecordingOpen, StartNextRecordPart and Stop; a disc
// reading thread may drive block playback (StartBlockPlayback, SubmitBlock, Stop, SetBuffer).
// Fields shared with them are atomics or guarded by one mutex; windows are reached only through
// queued calls (TransportServices.h).
#pragma once
#include "BlockOutput.h"
#include "CutListSource.h"
#include "TransportServices.h"
#include "WaveFormat.h"
#include "WaveMarker.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CSoundIO;
class CWaveBuffer;
class QObject;

class CWaveIO : public IBlockOutput {
public:
    // Transport states.
    enum State : int {
        kStatePlaying = 101,
        kStatePaused = 102,
        kStateStopped = 103,
        kStateMonitoring = 111,  // capture running without writing (the record window)
        kStateRecording = 187,
        kStatePlayingWhileRecording = 248,
    };

    CWaveIO();
    virtual ~CWaveIO();  // deletes the recording buffer, an owned play buffer, the replay store
    CWaveIO(const CWaveIO&) = delete;
    CWaveIO& operator=(const CWaveIO&) = delete;

    // The program-wide transport, made at first use (on the GUI thread, after the application
    // object) and destroyed at exit.
    static CWaveIO& Transport();

    // Neighbours ---------------------------------------------------------------------------
    // The current sound device (owned by the application; null = none, every device call is
    // then skipped and reports failure).
    void SetSoundDevice(CSoundIO* device);
    CSoundIO* GetSoundDevice() const { return m_pSoundIO.load(); }
    // The main window: owner of block playback's cursor timer. Not owned.
    void SetMainWindow(QObject* mainWindow);
    // The driver setting (true: thread-driven device, which shows device error texts and sleeps
    // between block hand-over retries) and the pre-roll block count of block playback.
    void SetDriverOptions(bool threadDriven, int preRollBuffers);
    // Sinks (GUI thread; null uninstalls). The analyser sinks are fed only while shown / on.
    void SetMeterSink(CMeterSink* sink);
    void SetSpectrumSink(CBlockSink* sink);
    void SetSpectrumShown(bool shown);
    void SetXYSink(CBlockSink* sink);
    void SetXYOn(bool on);
    // The live replay store (owned from now on; null deletes the current one).
    void SetFlashback(std::unique_ptr<CFlashbackStore> store);
    CFlashbackStore* GetFlashback() const override { return m_pFlashback.get(); }
    // Milliseconds since start-up, for the trigger hold (tests install their own clock).
    void SetTickSource(std::function<uint32_t()> ticks);

    // Run options of a filter run: g_nChannelMode := mode when 1..11 (else 0),
    // g_bSelectiveFiltering := selective; the pre-roll is kept and not used. Returns 1.
    int SetRunOptions(int channelMode, bool selective, int preRoll);

    // State --------------------------------------------------------------------------------
    int GetState() const { return m_nState.load(); }
    void SetState(int state) { m_nState.store(state); }
    bool IsPlayingOrRecording() const;      // 101 or 187 (not 248)
    bool IsOutputPlaying() const override;  // 101 or 248: the output plays (not paused)
    bool IsStopped() const { return GetState() == kStateStopped; }
    void SetLiveMode(int live) { m_nLiveMode.store(live); }
    int GetLiveMode() const override { return m_nLiveMode.load(); }
    bool GetScrubFlag() const { return m_bScrub.load(); }
    int GetPlaySpeed() const { return m_nPlaySpeed.load(); }

    // Playback -----------------------------------------------------------------------------
    // Plays [start, end) of a file (end 0 = to the end) in a buffer of the transport's own
    // (kept while the same file is played again). As PlayBuffer. In fast edit with the
    // document's cut list (edits), the buffer reads a read-only copy of it at editLevel (a
    // negative level keeps the list's own), so the document may go on editing meanwhile.
    int PlayFile(const QString& path, uint32_t start, uint32_t end, QObject* owner, bool fastEdit,
                 int editLevel, const ICutListSource* edits = nullptr);
    // Plays [start, end) of a buffer (not owned). 0 playing; a wave error code when the file
    // cannot be reopened (reported); 1 when the device fails (stopped again).
    int PlayBuffer(CWaveBuffer* buffer, uint32_t start, uint32_t end, QObject* owner,
                   int editLevel);
    // Plays a whole file as a notification (a run's or a burn's closing sound). A sound that
    // cannot play (no sound device, a file that cannot be read) fails quietly: a line in the
    // log and no message box. 0 playing, else as PlayFile.
    int PlayNotificationSound(const QString& path);
    // Starts playing blocks that the caller fills and hands over with SubmitBlock. length: the
    // bytes to be played. 0 started, a negative device result, or 1.
    int StartBlockPlayback(const WAVEFORMATEX* format, uint32_t length, int preRoll,
                           CWaveBuffer* buffer);
    // Hands the buffer's block to the device, waiting (and pumping messages) while the device
    // has no room. final: the stream's last block (may be empty); the device ends the playback
    // once it has been heard. 1 taken, 0 when a stop request (g_bAbort) ended the wait or the
    // device refused the block.
    int SubmitBlock(CWaveBuffer* buffer, bool final) override;
    void Pause();
    void Resume();
    // Stops the output; outside live mode closes the play buffer; state 103; the owner gets the
    // end-of-play notice (loop play: kCmdPlaySelectedFile). Safe from a device thread.
    void Stop();
    void SetLoopPlay(bool loop) { m_bLoopPlay.store(loop); }
    bool GetLoopPlay() const { return m_bLoopPlay.load(); }
    void SetPan(int pan);  // -10000 left only .. 10000 right only
    // speed: thousandths of normal, negative backwards, 0 normal.
    void SetScrubSpeed(int speed, bool scrub);
    void SkipBack();                 // only while playing or recording
    void SkipForward();              // only while playing or recording
    int SeekPermille(int permille);  // only while playing or recording; returns 0
    // Device byte position in the play buffer (plus g_nSelStart during a filter run).
    uint32_t GetPosition() const;
    QString GetPositionText() const;  // "0:0:0" without a play buffer
    void SetBuffer(CWaveBuffer* buffer);
    CWaveBuffer* GetBuffer() const;
    QObject* GetOwner() const;
    void ReleasePlayBuffer();

    // Recording ----------------------------------------------------------------------------
    // Opens the take file (mode 0 append, 1 new take) and starts capture. 0 recording, 1 failed
    // (the user was told). The record window sets state 187 afterwards.
    int BeginRecordToFile(const QString& path, const WAVEFORMATEX& format, int mode);
    // Stops the capture; state 103, or 101 when the output plays on (248). The device's result.
    int StopCapture();
    uint32_t GetCapturedBytes() const;
    // Continues the take in the next "%s_part%d.wav" file (called by the capture device past
    // kRecordPartBytes). False after telling the user.
    bool StartNextRecordPart();
    QString GetRecordedPartName(int index) const;  // empty when out of range
    int GetRecordedPartCount() const;
    void ClearRecordedParts();
    CWaveBuffer* GetRecordBuffer() const { return m_pRecordBuffer.get(); }
    // 0 when the capture device accepts the format, 32 (after a warning) when not.
    int TestDeviceFormat(const WAVEFORMATEX& format);

    // Live mode switches and files ---------------------------------------------------------
    void EnableOutputRecording(bool on) { m_bRecordOutput.store(on); }
    void EnableInputRecording(bool on) { m_bRecordInput.store(on); }
    void SetInputFileName(const QString& path);
    void SetOutputFileName(const QString& path);
    QString GetInputFileName() const;
    QString GetOutputFileName() const;
    bool IsOutputRecordingOpen() const override;  // gated by the trigger when it is on
    bool IsInputRecordingOpen() const;

    // Level trigger ------------------------------------------------------------------------
    void SetRecordTrigger(bool on, int levelDb, int holdSeconds);
    int GetTriggerLevel() const { return m_nTriggerLevel.load(); }
    int GetTriggerHoldMs() const { return m_nTriggerHoldMs.load(); }
    bool IsTriggerOn() const { return m_bTriggerOn.load(); }
    // Whether the audio now being captured counts as recorded; opens and closes the trigger and
    // drops a date-and-time marker each time it opens.
    bool CheckRecordTrigger();
    bool IsTriggered() const { return m_bTriggered.load(); }
    void EnableTriggerMarkers(bool on);
    // Copies the stored markers (at most kMaxWaveMarkers) and their count.
    void GetTriggerMarkers(WAVEMARKER* markers, int& count) const;

    // Meters -------------------------------------------------------------------------------
    // Peaks of a captured block (in the buffer's format) into the peak fields.
    void ScanInputPeaks(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer);
    void GetInputPeaks(int& left, int& right) const;
    // Every block played or captured (null: the output stopped) to the meter and analysers.
    void FeedMeters(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer);

private:
    // Transport implementation helpers (WaveTransport*.cpp).
    CSoundIO* Device() const { return m_pSoundIO.load(); }
    void DropPlayBuffer();  // deletes an owned play buffer; caller holds m_lock
    // Play buffer := next; an owned buffer it replaces is deleted, after stopping the output
    // that still reads it.
    void ReplacePlayBuffer(CWaveBuffer* next);
    void StopOutputReadingPlayBuffer();
    // PlayBuffer once no device reads the play buffer any more.
    int PlayWithOutputStopped(CWaveBuffer* buffer, uint32_t start, uint32_t end, QObject* owner,
                              int editLevel);
    int CurrentPan() const;
    bool ThreadDriven() const { return m_bThreadDriven.load(); }
    void StartCursorTimerOn(QObject* window);
    void PostEndOfPlay(QObject* owner, bool loop);
    void PostToGui(std::function<void()> call);
    void FeedBlockSinks(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer,
                        bool runGoingOn);
    void AddTriggerMarker();
    int ReportDeviceFailure(int status, unsigned icon);
    bool m_bQuietFailures = false;  // GUI thread only: a notification sound is being started

    // Live feed-through and trigger switches (read by the capture device).
    std::atomic<bool> m_bRecordOutput{false};
    std::atomic<bool> m_bTriggered{false};
    std::unique_ptr<CFlashbackStore> m_pFlashback;
    QStringList m_recordedParts;          // guarded by m_lock
    std::atomic<int> m_nPlaySpeed{1000};  // thousandths; negative backwards
    bool m_bOwnsPlayBuffer = false;       // guarded by m_lock
    std::atomic<bool> m_bLoopPlay{false};
    std::atomic<int> m_nLiveMode{0};
    std::atomic<int> m_nState{kStateStopped};
    std::atomic<int> m_nTriggerLevel{9999999};  // 24-bit scale
    std::atomic<int> m_nTriggerHoldMs{2000};
    std::atomic<bool> m_bTriggerOn{false};
    std::atomic<bool> m_bRecordInput{false};
    std::unique_ptr<CWaveBuffer> m_pRecordBuffer;
    CWaveBuffer* m_pPlayBuffer = nullptr;  // guarded by m_lock
    // The copy of a document's cut list that the owned play buffer reads (m_lock); replaced
    // only while no device reads the buffer.
    std::unique_ptr<ICutListSource> m_pPlayCutList;
    QPointer<QObject> m_owner;  // guarded by m_lock
    std::atomic<int> m_nLeftPeak{0};
    std::atomic<int> m_nRightPeak{0};
    std::unique_ptr<std::array<WAVEMARKER, kMaxWaveMarkers>> m_pTriggerMarkers;  // m_lock
    int m_nTriggerMarkers = 0;  // guarded by m_lock
    QString m_strInputFile;     // guarded by m_lock
    QString m_strOutputFile;    // guarded by m_lock
    std::atomic<bool> m_bScrub{false};
    std::atomic<int> m_nRecordMode{0};  // mode of the take: 0 append, 1 new take

    // Neighbours and settings.
    std::atomic<CSoundIO*> m_pSoundIO{nullptr};
    QPointer<QObject> m_mainWindow;  // guarded by m_lock
    std::atomic<bool> m_bThreadDriven{true};
    std::atomic<int> m_nPreRollBuffers{7};
    std::atomic<CMeterSink*> m_pMeterSink{nullptr};
    std::atomic<CBlockSink*> m_pSpectrumSink{nullptr};
    std::atomic<CBlockSink*> m_pXYSink{nullptr};
    std::atomic<bool> m_bSpectrumShown{false};
    std::atomic<bool> m_bXYOn{false};
    std::function<uint32_t()> m_ticks;  // set before recording starts
    std::atomic<uint32_t> m_lastTriggerTick{0};
    int m_nRunPreRoll = 0;           // stored by SetRunOptions, not used
    std::unique_ptr<QObject> m_gui;  // GUI-thread context of queued calls
    mutable std::recursive_mutex m_lock;
};

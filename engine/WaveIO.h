// engine/WaveIO.h — CWaveIO, the audio transport between the engine and the current sound
// device (CSoundIO): its state, file and range playback, block playback of a filter run's
// output, position, scrub and pan, and the start and stop of a recording. One program-wide
// instance (CWaveIO::Transport()) owns the state every window asks about. Its parts:
//   Links()    the sound device, main window, driver options, replay store, queued GUI calls
//              (TransportLinks.h);
//   Meters()   input peaks, the level meter bar and the analysers (MeterFeed.h);
//   Trigger()  the level trigger with its markers (RecordTrigger.h);
//   Takes()    the take and its part files, the live feed-through switches and files
//              (TakeFiles.h).
// The WAV header helpers are free functions in WaveFileHeader.h.
//
// Threads: the GUI thread drives the transport. The device's threads call the meters'
// FeedMeters and ScanInputPeaks, CheckRecordTrigger, the takes' IsInputRecordingOpen and
// StartNextRecordPart, and Stop; a disc reading thread may drive block playback
// (StartBlockPlayback, SubmitBlock, Stop, SetBuffer). Fields shared with them are atomics or
// guarded by a mutex (each part guards its own); windows are reached only through queued calls
// (TransportServices.h). Device calls are never made while a lock is held.
#pragma once
#include "BlockOutput.h"
#include "CutListSource.h"
#include "MeterFeed.h"
#include "PlaySlot.h"
#include "RecordTrigger.h"
#include "TakeFiles.h"
#include "TransportLinks.h"
#include "TransportResult.h"
#include "TransportServices.h"
#include "TransportState.h"
#include "WaveFormat.h"
#include "WaveWriter.h"

#include <QString>

#include <atomic>
#include <cstdint>

class CSoundIO;
class CWaveBuffer;
class QObject;

class CWaveIO : public IBlockOutput {
public:
    using State = TransportState;

    CWaveIO() = default;
    // The parts delete an own play buffer, close the take and delete the replay store.
    virtual ~CWaveIO() = default;
    CWaveIO(const CWaveIO&) = delete;
    CWaveIO& operator=(const CWaveIO&) = delete;

    // The program-wide transport, made at first use (on the GUI thread, after the application
    // object) and destroyed at exit.
    static CWaveIO& Transport();

    // Parts ----------------------------------------------------------------------------------
    CTransportLinks& Links() { return m_links; }
    CMeterFeed& Meters() { return m_meters; }
    CRecordTrigger& Trigger() { return m_trigger; }
    CTakeFiles& Takes() { return m_takes; }
    const CTakeFiles& Takes() const { return m_takes; }

    // State --------------------------------------------------------------------------------
    State GetState() const { return m_state.load(); }
    void SetState(State state) { m_state.store(state); }
    bool IsPlayingOrRecording() const;      // Playing or Recording (not PlayingWhileRecording)
    bool IsOutputPlaying() const override;  // Playing or PlayingWhileRecording (not paused)
    bool IsStopped() const { return GetState() == State::Stopped; }
    void SetLiveMode(int live) { m_nLiveMode.store(live); }
    int GetLiveMode() const override { return m_nLiveMode.load(); }
    bool GetScrubFlag() const { return m_bScrub.load(); }
    int GetPlaySpeed() const { return m_nPlaySpeed.load(); }
    // IBlockOutput: the live replay store (Links) and the live output's record switch (Takes).
    CFlashbackStore* GetFlashback() const override { return m_links.GetFlashback(); }
    bool IsOutputRecordingOpen() const override { return m_takes.IsOutputRecordingOpen(); }

    // Playback -----------------------------------------------------------------------------
    // Plays [start, end) of a file (end 0 = to the end) in a buffer of the transport's own
    // (kept while the same file is played again). As PlayBuffer. In fast edit with the
    // document's cut list (edits), the buffer reads a read-only copy of it at editLevel (a
    // negative level keeps the list's own), so the document may go on editing meanwhile.
    TransportResult PlayFile(const QString& path, uint32_t start, uint32_t end, QObject* owner,
                             bool fastEdit, int editLevel, const ICutListSource* edits = nullptr);
    // Plays [start, end) of a buffer (not owned). Done playing; FileFailed when the file cannot
    // be reopened (reported); DeviceFailed when the device fails (stopped again).
    TransportResult PlayBuffer(CWaveBuffer* buffer, uint32_t start, uint32_t end, QObject* owner);
    // Plays a whole file as a notification (a run's or a burn's closing sound). A sound that
    // cannot play (no sound device, a file that cannot be read) fails quietly: a line in the
    // log and no message box. As PlayFile.
    TransportResult PlayNotificationSound(const QString& path);
    // Starts playing blocks that the caller fills and hands over with SubmitBlock; the buffer
    // carries the format, the driver options the pre-roll. length: the bytes to be played.
    // Done started; DeviceFailed when the device cannot open (reported) or start its output.
    TransportResult StartBlockPlayback(uint32_t length, CWaveBuffer* buffer);
    // Hands the buffer's block to the device, waiting (and pumping messages) while the device
    // has no room. final: the stream's last block (may be empty); the device ends the playback
    // once it has been heard. Done taken; Stopped when a stop request (g_bAbort) ended the
    // wait; DeviceFailed when there is no device or it refused the block.
    TransportResult SubmitBlock(CWaveBuffer* buffer, bool final) override;
    void Pause();
    void Resume();
    // The Pause command: resumes a paused playback, pauses a playing one, leaves any other state.
    void TogglePause();
    // Stops the output; outside live mode closes the play buffer; Stopped; the owner gets the
    // end-of-play notice (loop play: kCmdPlaySelectedFile). Safe from a device thread.
    void Stop();
    void SetLoopPlay(bool loop) { m_bLoopPlay.store(loop); }
    bool GetLoopPlay() const { return m_bLoopPlay.load(); }
    void SetPan(int pan);  // -10000 left only .. 10000 right only
    // speed: thousandths of normal, negative backwards, 0 normal.
    void SetScrubSpeed(int speed, bool scrub);
    void SkipBack();                  // only while playing or recording
    void SkipForward();               // only while playing or recording
    void SeekPermille(int permille);  // only while playing or recording
    // Device byte position in the play buffer (during a filter run plus the start of the run's
    // range, CRunProgress: block playback counts from there).
    uint32_t GetPosition() const;
    QString GetPositionText() const;  // "0:0:0" without a play buffer
    void SetBuffer(CWaveBuffer* buffer);
    // The buffer held when asked, for comparing with a window's own buffers. Unlocked on return:
    // only the GUI thread replaces the play buffer, and only the GUI thread calls this.
    CWaveBuffer* GetBuffer() const;
    QObject* GetOwner() const;
    void ReleasePlayBuffer();

    // Recording ----------------------------------------------------------------------------
    // Opens the take file (mode kWriteAppend or kWriteCreate) and starts capture. Done
    // recording; FileFailed when the take cannot be written (the user was told); DeviceFailed
    // when the capture cannot start (told when thread-driven). The record window sets Recording
    // afterwards.
    TransportResult BeginRecordToFile(const QString& path, const WAVEFORMATEX& format,
                                      WriteMode mode);
    // Stops the capture; Stopped, or Playing when the output plays on (PlayingWhileRecording).
    void StopCapture();
    uint32_t GetCapturedBytes() const;
    // Done when the capture device accepts the format, FormatRejected (after a warning) when not.
    TransportResult TestDeviceFormat(const WAVEFORMATEX& format);
    // Whether the audio now being captured counts as recorded: a take records (Recording or
    // PlayingWhileRecording) and the level trigger, when on, is open (Trigger().CheckLevels
    // with the input peaks).
    bool CheckRecordTrigger();

private:
    // Transport implementation helpers (WaveIO.cpp).
    CSoundIO* Device() const { return m_links.GetSoundDevice(); }
    // Play buffer := next; an owned buffer it replaces is deleted, after stopping the output
    // that still reads it.
    void ReplacePlayBuffer(CWaveBuffer* next);
    void StopOutputReadingPlayBuffer();
    // PlayBuffer once no device reads the play buffer any more.
    TransportResult PlayWithOutputStopped(CWaveBuffer* buffer, uint32_t start, uint32_t end,
                                          QObject* owner);
    int CurrentPan() const;
    bool m_bQuietFailures = false;  // GUI thread only: a notification sound is being started

    // The parts; the links first, as the others use them.
    CTransportLinks m_links;
    CMeterFeed m_meters{m_links};
    CRecordTrigger m_trigger;
    CTakeFiles m_takes{m_links, m_trigger};

    std::atomic<State> m_state{State::Stopped};
    std::atomic<int> m_nLiveMode{0};
    std::atomic<int> m_nPlaySpeed{1000};  // thousandths; negative backwards
    std::atomic<bool> m_bScrub{false};
    std::atomic<bool> m_bLoopPlay{false};
    CPlaySlot m_play;  // the play buffer and the playback's owner, with their lock
};

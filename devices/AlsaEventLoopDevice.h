// devices/AlsaEventLoopDevice.h — CMMEAudio, the message-driven sound device, on ALSA. It starts no
// thread: each direction is a non-blocking ALSA stream that the GUI thread's event loop watches
// (PcmWatch). Play and capture headers are buffers of ours queued in front of the stream. A
// play header is done once the stream has played past its end (the bytes handed over minus
// what the stream still holds); a capture header once it is full. A done header is posted to
// the callback window (the main frame) as Wm::kWaveOutDone or Wm::kWaveInData, with the
// direction's handle as wParam and the header's index as lParam (DoneMessages); the window hands
// the message back to OnOutputDone / OnInputDone, which count it, feed the meters, refill it
// from the play buffer, write the take, and end a playback that has played its range. The
// capture side is EventLoopCapture.
//
// Handles are numbers of ours, new at every open; done messages of another handle, for a header
// that is not queued or already handled, are ignored, so messages that arrive after a reset or
// a close are harmless. A reset (StopOutput, the jumps) drops what the stream holds and returns
// every queued header flagged as flushed: its message refills it without counting it as played.
//
// Devices are chosen by index into the ALSA names the application lists (SetDeviceNames; -1 or
// an index past the list = "default"). Every failure is kSoundFail; GetErrorText answers string
// 192 whatever the status. GUI thread only.
#pragma once
#include "AlsaPcm.h"
#include "DoneMessages.h"
#include "EventLoopCapture.h"
#include "PcmWatch.h"
#include "WaveHeader.h"
#include "engine/SoundIO.h"
#include "engine/WaveFormat.h"

#include <QStringList>

#include <array>
#include <deque>
#include <vector>

class CSoundTransport;

class CMMEAudio final : public CSoundIO {
public:
    static constexpr int kPlayHeaders = 51;
    static constexpr int kDefaultBufferSamples = 8192;  // single-channel samples per play header
    static constexpr int kDefaultPreRoll = 7;

    // transport: the call-back target (null = the program-wide transport). Not owned.
    explicit CMMEAudio(CSoundTransport* transport = nullptr);
    ~CMMEAudio() override;

    // CSoundIO
    int InitOutput(QObject* owner) override;
    int InitInput() override { return 0; }
    void NotifyStop() override {}
    void SetReInitOnPlay(bool reInit) override { m_bReInitOnPlay = reInit; }
    int WriteBlock(CWaveBuffer* block, bool final) override;
    QString GetErrorText(int status) override;
    int OpenInput(CWaveBuffer* capture) override;
    int OpenOutput(CWaveBuffer* play, int blockMode, int preRoll) override;
    int TestInputFormat(const WAVEFORMATEX* format) override;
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
    void SetPan(int pan) override { (void)pan; }
    void SetSpeed(int speed) override { (void)speed; }
    int StartInput() override;
    int StopInput() override;
    void OnInputDone(uintptr_t device, intptr_t header) override;
    void OnOutputDone(uintptr_t device, intptr_t header) override;
    void SetReverse(bool reverse) override { (void)reverse; }
    void SetInputDevice(int index) override { m_inputDevice = index; }
    void SetOutputDevice(int index) override { m_outputDevice = index; }
    void SetBufferFrames(int frames) override;

    // Where done messages go: the main window (not owned; a window that is gone gets nothing,
    // and without one the device hands the messages to itself).
    void SetCallbackWindow(QObject* window) { m_messages.SetWindow(window); }
    // The ALSA names of the device indices: entry i is device i.
    void SetDeviceNames(const QStringList& outputs, const QStringList& inputs);
    // Where a take continues in the next part file (kRecordPartBytes unless changed).
    void SetPartBytes(uint32_t bytes) { m_capture.SetPartBytes(bytes); }
    // Whether Pause may use the stream's own pause (true unless changed); without it a pause
    // drops what the stream holds and hands the unplayed bytes over again at the restart.
    void SetHardwarePause(bool allowed) { m_hardwarePause = allowed; }

    // Sizes in force: bytes of one play header (without its spare half), bytes of one capture
    // header, the pre-roll of block playback.
    uint32_t GetPlayHeaderBytes() const;
    uint32_t GetCaptureHeaderBytes() const { return m_capture.HeaderBytes(); }
    int GetPreRoll() const { return m_preRoll; }

private:
    enum class Direction { Output, Input };
    enum class Fill { Queued, Ended, Failed };

    // Output (AlsaEventLoopDevice.cpp).
    QString DeviceName(Direction direction) const;
    void FreePlayHeaders();
    void QueuePlayHeader(int index);
    void ServiceOutput();
    bool WriteQueued();
    void CompletePlayed();
    int64_t StreamPlayedBytes();
    void HaltOutput();
    void DropAndRewind();
    void UpdateOutputRun();
    void ResetOutput(bool post);
    void JumpTo(int64_t target);
    bool IsPlayPending() const;

    // Playback (AlsaEventLoopDevicePlayback.cpp).
    Fill FillFromReader(int index);
    int ReserveBlockHeader();
    bool EndIfPlayed();
    void PostStreamEnd();

    CSoundTransport* m_transport;
    DoneMessages m_messages;  // declared before the parts that post through it
    QStringList m_outputNames, m_inputNames;
    bool m_bReInitOnPlay = false;
    bool m_hardwarePause = true;
    int m_inputDevice = -1;
    int m_outputDevice = -1;

    // Output.
    AlsaPcm m_out;
    PcmWatch m_outWatch;
    uintptr_t m_outputHandle = 0;
    bool m_active = false;  // play headers allocated, output open: done messages count
    CWaveBuffer* m_pPlay = nullptr;
    WAVEFORMATEX m_playFormat;
    std::array<WaveHeader, kPlayHeaders> m_playHeaders;
    std::deque<int> m_outQueue;        // headers handed to the stream or waiting to be, in order
    int64_t m_queuedStreamBytes = 0;   // stream bytes of every header queued since the reset
    int64_t m_writtenStreamBytes = 0;  // of those, handed to the stream
    bool m_blockMode = false;
    bool m_started = false;         // block playback: the pre-roll is queued
    bool m_preRollHold = false;     // block playback holds the output until the pre-roll is queued
    bool m_userPaused = false;      // Pause until Resume
    bool m_queueHold = false;       // a jump or a range start holds the output while it queues
    bool m_halted = false;          // the stream is paused or dropped (not playing)
    bool m_hardwarePaused = false;  // halted with the stream's own pause
    bool m_streamComplete = false;  // block playback: the last block has been written
    int m_nextHeader = 0;
    int m_preRoll = kDefaultPreRoll;
    int m_queuedBlocks = 0;
    int m_samplesPerBuffer = kDefaultBufferSamples;
    uint32_t m_playHeaderBytes = 0;  // of the open output
    uint32_t m_queuedPosition = 0;
    uint32_t m_rangeStart = 0;
    uint32_t m_rangeEnd = 0;
    uint32_t m_playedBytes = 0;
    int m_playSerial = 0;  // a queued end of a stream is void once this changed

    EventLoopCapture m_capture;
};

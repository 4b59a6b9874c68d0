// engine/SoundIO.h — CSoundIO, the abstract sound device through which the program plays and
// records. Exactly one device exists at a time; the application creates it by the driver
// setting and replaces it (never changes it in place). The transport CWaveIO makes almost every
// call, on the GUI thread; a device calls the transport back (FeedMeters, Stop, ScanInputPeaks,
// CheckRecordTrigger, StartNextRecordPart), possibly from a thread of its own.
//
// Results are COM-style 32-bit statuses: 0 success, negative failure (kSoundFail when a device
// has no more precise code, and when an operation comes before the device is open). Positions
// and lengths are byte offsets into the data of the CWaveBuffer in its own file format, whole
// frames once aligned. The device never owns the CWaveBuffer objects it is handed.
#pragma once
#include <QString>

#include <cstdint>

#include "WaveFormat.h"

class CWaveBuffer;
class QObject;

// The extensible form of a wave format: what a device is asked for once more when it refuses
// the plain form.
struct WAVEFORMATEXTENSIBLE {
    WAVEFORMATEX Format;               // tag kWaveFormatExtensible, extra size 22
    uint16_t wValidBitsPerSample = 0;  // = the bits per sample
    uint32_t dwChannelMask = 0;        // 3: front left and front right
    uint16_t subFormatTag = 0;         // the sub-format's tag: kWaveFormatPcm or kWaveFormatFloat
};

// The generic failure status (0x80004005).
constexpr int kSoundFail = int(0x80004005u);
// Block playback: the device has no room for the block yet; the only status to try again on
// (0x8000000A, "pending").
constexpr int kSoundNoRoom = int(0x8000000Au);

class CSoundIO {
public:
    CSoundIO() = default;
    virtual ~CSoundIO() = default;
    CSoundIO(const CSoundIO&) = delete;
    CSoundIO& operator=(const CSoundIO&) = delete;

    // The extensible form of format: its channels, rate, byte rate, align and bits, every bit
    // valid, front left and right. Float samples keep the float sub-format (a float format
    // retried as integer samples would be played as noise); everything else is integer PCM.
    static WAVEFORMATEXTENSIBLE MakeExtensibleFormat(const WAVEFORMATEX& format)
    {
        WAVEFORMATEXTENSIBLE extensible;
        extensible.Format = format;
        extensible.Format.wFormatTag = kWaveFormatExtensible;
        extensible.Format.cbSize = 22;
        extensible.wValidBitsPerSample = format.wBitsPerSample;
        extensible.dwChannelMask = 3;
        extensible.subFormatTag =
            format.wFormatTag == kWaveFormatFloat ? kWaveFormatFloat : kWaveFormatPcm;
        return extensible;
    }

    // Output set-up: owner = the object that owns the playback (null = the main window).
    virtual int InitOutput(QObject* owner) = 0;
    // Input set-up: prepares the capture device.
    virtual int InitInput() = 0;
    // After StopOutput: lets the device's playback machinery end (a device thread ends here).
    virtual void NotifyStop() = 0;
    // Re-create the playback device at every InitOutput.
    virtual void SetReInitOnPlay(bool reInit) = 0;
    // Block playback: plays the block's samples from its block start to its write pointer and
    // empties the block. kSoundNoRoom while the device has no room (the caller retries); any
    // other negative status is a failure (block too large, output stopped). final marks the
    // stream's last block (it may be empty): once it has been heard the device ends the
    // playback as a file playback ends, with the transport's Stop queued on the GUI thread.
    virtual int WriteBlock(CWaveBuffer* block, bool final) = 0;
    // The device's text for a status returned by this device.
    virtual QString GetErrorText(int status) = 0;
    // The text for a status of the capture side (TestInputFormat, OpenInput): where a device
    // can say which capture device is missing and how to choose another.
    virtual QString GetInputErrorText(int status) { return GetErrorText(status); }
    // Capture into capture (opened for writing in the wanted format).
    virtual int OpenInput(CWaveBuffer* capture) = 0;
    // Playback of play: file playback (blockMode false: PlayRange) or block playback (true:
    // StartBlockOutput, WriteBlock; playback starts after preRoll blocks).
    virtual int OpenOutput(CWaveBuffer* play, int blockMode, int preRoll) = 0;
    // 0 when the capture device accepts format, else a status for GetErrorText.
    virtual int TestInputFormat(const WAVEFORMATEX* format) = 0;
    // Bytes written to the current take file since its part started (0 after OpenInput).
    virtual uint32_t GetRecordedBytes() = 0;
    // Range start plus the bytes played, never past the range end.
    virtual uint32_t GetPlayPosition() = 0;
    // File playback of [start, end); end 0 or past the data = the data length.
    virtual int PlayRange(uint32_t start, uint32_t end) = 0;
    // Block playback of a stream that the caller submits with WriteBlock.
    virtual int StartBlockOutput(uint32_t start, uint32_t end) = 0;
    // Stops the output (and clears the level displays); returns 0.
    virtual int StopOutput() = 0;
    virtual int Pause() = 0;
    virtual void Resume() = 0;
    // Restart a few seconds back / at the reading position (buffered audio dropped).
    virtual void SkipBack() = 0;
    virtual void SkipForward() = 0;
    // Restart at permille thousandths of the data length.
    virtual void SeekPermille(int permille) = 0;
    // -10000 left only, 10000 right only, 0 centre.
    virtual void SetPan(int pan) = 0;
    // Speed in thousandths of the normal speed (sign ignored).
    virtual void SetSpeed(int speed) = 0;
    virtual int StartInput() = 0;
    // Stops capture, writes what is left and closes the take file; returns 0.
    virtual int StopInput() = 0;
    // Completion call-backs of a message-driven device (the other devices ignore them).
    virtual void OnInputDone(uintptr_t device, intptr_t header) { (void)device, (void)header; }
    virtual void OnOutputDone(uintptr_t device, intptr_t header) { (void)device, (void)header; }
    // Play the file backwards from now on.
    virtual void SetReverse(bool reverse) = 0;
    // Playback / capture device of a thread-driven device by name; empty = the default device.
    virtual void SetOutputGuid(const QString& device) { (void)device; }
    virtual void SetInputGuid(const QString& device) { (void)device; }
    // Device index of a message-driven device (-1 = the default device).
    virtual void SetInputDevice(int index) { (void)index; }
    virtual void SetOutputDevice(int index) { (void)index; }
    // The largest take in bytes, for the record window.
    virtual int GetMaxFileSize() { return m_nMaxFileSize; }
    // Samples per output buffer of a message-driven device (0 = 8192).
    virtual void SetBufferFrames(int frames) { (void)frames; }

    // Largest take size in bytes; never changed.
    const int m_nMaxFileSize = 2147130848;
};

// Bytes written to one take file before the device continues in the next part file.
constexpr uint32_t kRecordPartBytes = 2147000000u;

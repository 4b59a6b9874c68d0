// devices/AlsaPcm.h — a small wrapper of ours over one ALSA PCM stream (libasound), in the
// words the sound device uses: open a device by name, configure it for a wave format with a
// period and buffer size, write or read whole frames without blocking, start, stop, pause and
// ask how much is queued.
//
// Errors: every int result is >= 0 on success and a negative errno value (as libasound gives
// it) on failure; ErrorText turns one into libasound's text. Counts are in frames unless named
// bytes. The stream is opened non-blocking: Write and Read return -EAGAIN when the device has
// no room or no data. One object is used by one thread at a time (callers hold their lock).
//
// Tests point ALSA at a configuration of their own by setting ALSA_CONFIG_PATH before the first
// ALSA call and calling ReloadConfiguration.
#pragma once
#include "engine/SoundIO.h"
#include "engine/WaveFormat.h"

#include <QString>

#include <cstdint>
#include <vector>

struct _snd_pcm;  // libasound's PCM handle; its types stay in AlsaPcm.cpp

class AlsaPcm {
public:
    enum class Direction { Playback, Capture };

    AlsaPcm() = default;
    ~AlsaPcm();  // closes
    AlsaPcm(const AlsaPcm&) = delete;
    AlsaPcm& operator=(const AlsaPcm&) = delete;

    // Opens the named device ("default", "hw:0", a configured pcm name). Closes a stream this
    // object had open first. 0 or -errno (-ENOENT for an unknown name, -EBUSY when in use).
    int Open(const QString& device, Direction direction);
    void Close();
    bool IsOpen() const { return m_pcm != nullptr; }

    // Sets the hardware parameters: interleaved access, the format's sample type (8-bit
    // unsigned, 16/20/24/32-bit little-endian integer, 32-bit float), channels and exact rate,
    // the period and buffer sizes nearest those asked; then the software parameters (start at
    // the first frame written, stop only on an underrun). 0 or -errno (-EINVAL: the device
    // refuses the format). After it the stream is prepared.
    int Configure(const WAVEFORMATEX& format, uint32_t periodFrames, uint32_t bufferFrames);
    // The same for the extensible form: the sub-format decides between integer and float.
    int Configure(const WAVEFORMATEXTENSIBLE& format, uint32_t periodFrames, uint32_t bufferFrames);
    // Open, then Configure; the stream is closed again when either fails.
    template <class Format>
    int OpenConfigured(const QString& device, Direction direction, const Format& format,
                       uint32_t periodFrames, uint32_t bufferFrames)
    {
        int err = Open(device, direction);
        if (err >= 0) err = Configure(format, periodFrames, bufferFrames);
        if (err < 0) Close();
        return err;
    }
    // libasound's name of the configured sample type ("S16_LE", "FLOAT_LE"); empty before.
    QString SampleTypeName() const;
    uint32_t GetPeriodFrames() const { return m_periodFrames; }
    uint32_t GetBufferFrames() const { return m_bufferFrames; }

    // Frames taken (may be fewer than asked) or -errno. An underrun or overrun is recovered
    // (the stream is prepared again) and reported once as -EPIPE.
    int Write(const void* frames, uint32_t count);
    int Read(void* frames, uint32_t count);

    int Start();  // starts a prepared stream (capture, or playback before the first write)
    int Drop();   // stops at once, dropping what is queued; then prepared again
    int Pause(bool pause);  // hardware pause; -ENOSYS when the device cannot pause
    bool CanPause() const { return m_canPause; }
    // Frames written but not yet played (playback) or captured and not yet read (capture);
    // 0 when unknown.
    int64_t Delay();
    // Frames that can be written or read now; 0 on failure.
    int64_t Avail();
    bool IsRunning() const;

    // The descriptors to watch for the stream to become ready (room to write, data to read).
    struct PollWatch {
        int fd = -1;
        bool read = false;   // watch for input
        bool write = false;  // watch for output
    };
    std::vector<PollWatch> PollWatches() const;
    // One watched descriptor reported ready: libasound is told (some plug-ins reset their
    // wake-up there). Then Write or Read as usual.
    void AcknowledgePoll(int fd, bool readable, bool writable);

    // libasound's text for a negative errno result.
    static QString ErrorText(int error);
    // Forgets the cached global configuration, so that the next Open reads it again (tests
    // change ALSA_CONFIG_PATH between runs).
    static void ReloadConfiguration();

private:
    int Recover(int error);

    _snd_pcm* m_pcm = nullptr;
    Direction m_direction = Direction::Playback;
    uint32_t m_periodFrames = 0;
    uint32_t m_bufferFrames = 0;
    bool m_canPause = false;
};

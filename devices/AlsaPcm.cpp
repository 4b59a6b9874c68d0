// devices/AlsaPcm.cpp — one ALSA PCM stream over libasound.
#include "AlsaPcm.h"

#include <alsa/asoundlib.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace {

// The ALSA sample type of a wave format; SND_PCM_FORMAT_UNKNOWN when there is none.
snd_pcm_format_t SampleTypeOf(const WAVEFORMATEX& format)
{
    if (format.nChannels == 0 || format.nBlockAlign % format.nChannels != 0)
        return SND_PCM_FORMAT_UNKNOWN;
    const int bytes = format.nBlockAlign / format.nChannels;
    if (format.wFormatTag == kWaveFormatFloat)
        return bytes == 4 ? SND_PCM_FORMAT_FLOAT_LE : SND_PCM_FORMAT_UNKNOWN;
    switch (bytes) {
        case 1:
            return SND_PCM_FORMAT_U8;
        case 2:
            return SND_PCM_FORMAT_S16_LE;
        case 3:
            return format.wBitsPerSample == 20 ? SND_PCM_FORMAT_S20_3LE : SND_PCM_FORMAT_S24_3LE;
        case 4:
            return SND_PCM_FORMAT_S32_LE;
        default:
            return SND_PCM_FORMAT_UNKNOWN;
    }
}

int SetHardware(snd_pcm_t* pcm, const WAVEFORMATEX& format, snd_pcm_uframes_t& period,
                snd_pcm_uframes_t& buffer, bool& canPause)
{
    const snd_pcm_format_t type = SampleTypeOf(format);
    if (type == SND_PCM_FORMAT_UNKNOWN || format.nChannels == 0) return -EINVAL;
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    int err = snd_pcm_hw_params_any(pcm, hw);
    if (err >= 0) err = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
    if (err >= 0) err = snd_pcm_hw_params_set_format(pcm, hw, type);
    if (err >= 0) err = snd_pcm_hw_params_set_channels(pcm, hw, format.nChannels);
    if (err >= 0) err = snd_pcm_hw_params_set_rate(pcm, hw, format.nSamplesPerSec, 0);
    if (err >= 0) err = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer);
    if (err >= 0) err = snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, nullptr);
    if (err >= 0) err = snd_pcm_hw_params(pcm, hw);
    if (err < 0) return err;
    snd_pcm_hw_params_get_buffer_size(hw, &buffer);
    snd_pcm_hw_params_get_period_size(hw, &period, nullptr);
    canPause = snd_pcm_hw_params_can_pause(hw) != 0;
    return 0;
}

int SetSoftware(snd_pcm_t* pcm, snd_pcm_uframes_t buffer)
{
    snd_pcm_sw_params_t* sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    int err = snd_pcm_sw_params_current(pcm, sw);
    if (err >= 0) err = snd_pcm_sw_params_set_start_threshold(pcm, sw, 1);
    if (err >= 0) err = snd_pcm_sw_params_set_stop_threshold(pcm, sw, buffer);
    if (err >= 0) err = snd_pcm_sw_params(pcm, sw);
    return err;
}

}  // namespace

AlsaPcm::~AlsaPcm()
{
    Close();
}

int AlsaPcm::Open(const QString& device, Direction direction)
{
    Close();
    const QByteArray name = (device.isEmpty() ? QStringLiteral("default") : device).toUtf8();
    const snd_pcm_stream_t stream =
        direction == Direction::Playback ? SND_PCM_STREAM_PLAYBACK : SND_PCM_STREAM_CAPTURE;
    snd_pcm_t* pcm = nullptr;
    const int err = snd_pcm_open(&pcm, name.constData(), stream, SND_PCM_NONBLOCK);
    if (err < 0) return err;
    m_pcm = pcm;
    m_direction = direction;
    return 0;
}

void AlsaPcm::Close()
{
    if (m_pcm) snd_pcm_close(m_pcm);
    m_pcm = nullptr;
    m_periodFrames = m_bufferFrames = 0;
    m_canPause = false;
}

int AlsaPcm::Configure(const WAVEFORMATEX& format, uint32_t periodFrames, uint32_t bufferFrames)
{
    if (!m_pcm) return -EBADFD;
    snd_pcm_drop(m_pcm);
    snd_pcm_uframes_t period = periodFrames ? periodFrames : 1024;
    snd_pcm_uframes_t buffer = bufferFrames > period ? bufferFrames : 2 * period;
    int err = SetHardware(m_pcm, format, period, buffer, m_canPause);
    if (err >= 0) err = SetSoftware(m_pcm, buffer);
    if (err < 0) return err;
    m_periodFrames = uint32_t(period);
    m_bufferFrames = uint32_t(buffer);
    return snd_pcm_prepare(m_pcm);
}

int AlsaPcm::Configure(const WAVEFORMATEXTENSIBLE& format, uint32_t periodFrames,
                       uint32_t bufferFrames)
{
    WAVEFORMATEX plain = format.Format;
    plain.wFormatTag = format.subFormatTag == kWaveFormatFloat ? kWaveFormatFloat : kWaveFormatPcm;
    return Configure(plain, periodFrames, bufferFrames);
}

QString AlsaPcm::SampleTypeName() const
{
    if (!m_pcm || m_bufferFrames == 0) return {};
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    snd_pcm_format_t type = SND_PCM_FORMAT_UNKNOWN;
    if (snd_pcm_hw_params_current(m_pcm, hw) < 0 || snd_pcm_hw_params_get_format(hw, &type) < 0)
        return {};
    return QString::fromLatin1(snd_pcm_format_name(type));
}

std::vector<AlsaPcm::PollWatch> AlsaPcm::PollWatches() const
{
    std::vector<PollWatch> watches;
    if (!m_pcm) return watches;
    const int count = snd_pcm_poll_descriptors_count(m_pcm);
    if (count <= 0) return watches;
    std::vector<pollfd> fds(static_cast<size_t>(count));
    const int filled = snd_pcm_poll_descriptors(m_pcm, fds.data(), unsigned(count));
    for (int i = 0; i < filled; ++i) {
        const pollfd& fd = fds[size_t(i)];
        watches.push_back({fd.fd, (fd.events & POLLIN) != 0, (fd.events & POLLOUT) != 0});
    }
    return watches;
}

void AlsaPcm::AcknowledgePoll(int fd, bool readable, bool writable)
{
    if (!m_pcm) return;
    const int count = snd_pcm_poll_descriptors_count(m_pcm);
    if (count <= 0) return;
    std::vector<pollfd> fds(static_cast<size_t>(count));
    const int filled = snd_pcm_poll_descriptors(m_pcm, fds.data(), unsigned(count));
    for (int i = 0; i < filled; ++i) {
        pollfd& entry = fds[size_t(i)];
        entry.revents = 0;
        if (entry.fd != fd) continue;
        if (readable) entry.revents |= short(entry.events & POLLIN);
        if (writable) entry.revents |= short(entry.events & POLLOUT);
    }
    unsigned short revents = 0;
    snd_pcm_poll_descriptors_revents(m_pcm, fds.data(), unsigned(std::max(filled, 0)), &revents);
}

int AlsaPcm::Recover(int error)
{
    if (error == -EPIPE || error == -ESTRPIPE) {
        snd_pcm_recover(m_pcm, error, 1);
        return -EPIPE;
    }
    return error;
}

int AlsaPcm::Write(const void* frames, uint32_t count)
{
    if (!m_pcm) return -EBADFD;
    const snd_pcm_sframes_t n = snd_pcm_writei(m_pcm, frames, count);
    return n < 0 ? Recover(int(n)) : int(n);
}

int AlsaPcm::Read(void* frames, uint32_t count)
{
    if (!m_pcm) return -EBADFD;
    const snd_pcm_sframes_t n = snd_pcm_readi(m_pcm, frames, count);
    return n < 0 ? Recover(int(n)) : int(n);
}

int AlsaPcm::Start()
{
    return m_pcm ? snd_pcm_start(m_pcm) : -EBADFD;
}

int AlsaPcm::Drop()
{
    if (!m_pcm) return -EBADFD;
    const int err = snd_pcm_drop(m_pcm);
    return err < 0 ? err : snd_pcm_prepare(m_pcm);
}

int AlsaPcm::Pause(bool pause)
{
    if (!m_pcm) return -EBADFD;
    if (!m_canPause) return -ENOSYS;
    return snd_pcm_pause(m_pcm, pause ? 1 : 0);
}

int64_t AlsaPcm::Delay()
{
    snd_pcm_sframes_t delay = 0;
    if (!m_pcm || snd_pcm_delay(m_pcm, &delay) < 0 || delay < 0) return 0;
    return delay;
}

int64_t AlsaPcm::Avail()
{
    if (!m_pcm) return 0;
    const snd_pcm_sframes_t n = snd_pcm_avail(m_pcm);
    return n < 0 ? 0 : n;
}

bool AlsaPcm::IsRunning() const
{
    return m_pcm && snd_pcm_state(m_pcm) == SND_PCM_STATE_RUNNING;
}

QString AlsaPcm::ErrorText(int error)
{
    return QString::fromUtf8(snd_strerror(error));
}

void AlsaPcm::ReloadConfiguration()
{
    snd_config_update_free_global();
}

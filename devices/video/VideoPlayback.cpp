// devices/video/VideoPlayback.cpp — demuxing, decoding, picture conversion, the sound output and
// the decoder thread of the video graph.
#include "VideoPlayback.h"

#include "VideoFfmpeg.h"
#include "devices/AlsaPcm.h"
#include "engine/codecs/FfmpegLibraries.h"
#include "engine/codecs/FrameResampler.h"
#include "engine/codecs/MediaInput.h"

#include <QCoreApplication>
#include <QMutex>

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace {

constexpr int64_t kUnits = 10'000'000;  // 100 ns units per second
constexpr AVRational kUnitBase{1, 10'000'000};
constexpr size_t kQueuedPictures = 3;
constexpr int64_t kSeekPreroll = kUnits;  // seeks start decoding up to a second early
constexpr uint32_t kPeriodFrames = 1024;
constexpr uint32_t kBufferFrames = 8192;

QString& OutputName()
{
    static QString name;
    return name;
}
QMutex& OutputNameLock()
{
    static QMutex lock;
    return lock;
}

}  // namespace

struct VideoPlayback::Impl final : Shared {
    // A decoded picture not yet converted (only the pictures shown are converted).
    struct Decoded {
        int64_t time = 0;
        videoff::FramePtr frame;
    };

    // Everything below is guarded by Shared's lock, as Shared's fields are.
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    videoff::PictureConverter converter;
    std::unique_ptr<FrameResampler> resampler;  // sound to 16-bit frames of audioChannels
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int videoStream = -1, audioStream = -1;
    int64_t fileStart = 0;  // 100 ns

    bool endOfFile = false;
    bool completed = false;
    std::deque<Decoded> pictures;  // decoded, not yet shown
    bool keySeen = false;          // a key picture has come since the last seek
    int64_t shownTime = 0;         // of the picture shown: 100 ns from the file's start

    // Sound output and the clock.
    AlsaPcm pcm;
    bool pcmReady = false;
    int audioChannels = 2;
    std::vector<uint8_t> pendingAudio;  // 16-bit frames waiting for the device
    int64_t audioFloor = 0;             // first sample index wanted after a seek
    int64_t nextAudioSample = -1;
    int64_t clockBase = 0;     // position when the clock last started
    int64_t framesPlayed = 0;  // written to the device since then
    bool audioClock = false;
    std::chrono::steady_clock::time_point wallStart;

    ~Impl() override { Free(); }

    void Free()
    {
        pcm.Close();
        pcmReady = false;
        converter.Reset();
        resampler.reset();
        ff::av_frame_free(&frame);
        ff::av_packet_free(&packet);
        ff::avcodec_free_context(&video);
        ff::avcodec_free_context(&audio);
        ff::avformat_close_input(&format);
        pictures.clear();
        pendingAudio.clear();
        shown = QImage();
        shownTime = 0;
    }

    // The sound sample at a time (100 ns units), rounded toward zero; without overflow, whatever
    // rate and time a header claims.
    int64_t SampleAt(int64_t time) const
    {
        return ff::av_rescale_q_rnd(time, kUnitBase, AVRational{1, audio->sample_rate},
                                    AV_ROUND_ZERO);
    }

    int64_t TimeOf(int stream, int64_t pts) const
    {
        return ff::av_rescale_q(pts, format->streams[stream]->time_base, kUnitBase) - fileStart;
    }

    // ---- decoding (lock held) ------------------------------------------------------------

    // Reads one packet and decodes what it gives; false at the end of the file.
    bool ReadOne()
    {
        if (endOfFile) return false;
        const int err = ff::av_read_frame(format, packet);
        if (err < 0) {
            endOfFile = true;
            if (video) ff::avcodec_send_packet(video, nullptr);
            if (audio) ff::avcodec_send_packet(audio, nullptr);
            if (video) DrainVideo();
            if (audio) DrainAudio();
            return false;
        }
        if (packet->stream_index == videoStream && video) {
            ff::avcodec_send_packet(video, packet);
            DrainVideo();
        } else if (packet->stream_index == audioStream && audio) {
            ff::avcodec_send_packet(audio, packet);
            DrainAudio();
        }
        ff::av_packet_unref(packet);
        return true;
    }

    void DrainVideo()
    {
        while (ff::avcodec_receive_frame(video, frame) >= 0) {
            // After a seek, pictures before the first key picture lack their references.
            keySeen = keySeen || frame->key_frame;
            const bool usable = keySeen && !(frame->flags & AV_FRAME_FLAG_CORRUPT);
            const int64_t pts = frame->best_effort_timestamp;
            Decoded picture;
            picture.time = pts == AV_NOPTS_VALUE ? (pictures.empty() ? 0 : pictures.back().time)
                                                 : TimeOf(videoStream, pts);
            picture.frame.reset(ff::av_frame_alloc());
            if (usable && picture.frame) {
                ff::av_frame_move_ref(picture.frame.get(), frame);
                pictures.push_back(std::move(picture));
            }
            ff::av_frame_unref(frame);
        }
    }

    void Show(Decoded& picture)
    {
        QImage image = converter.Convert(*picture.frame);
        if (image.isNull()) return;
        shownTime = picture.time;
        shown = std::move(image);
    }

    void DrainAudio()
    {
        while (ff::avcodec_receive_frame(audio, frame) >= 0) {
            if (nextAudioSample < 0) {
                const int64_t pts = frame->best_effort_timestamp;
                nextAudioSample =
                    pts == AV_NOPTS_VALUE ? audioFloor : SampleAt(TimeOf(audioStream, pts));
            }
            const int64_t first = nextAudioSample;
            nextAudioSample += frame->nb_samples;
            AppendAudio(*frame, std::max<int64_t>(0, audioFloor - first));
            ff::av_frame_unref(frame);
        }
    }

    void AppendAudio(const AVFrame& f, int64_t skip)
    {
        std::vector<uint8_t> converted;
        if (!resampler || !resampler->Convert(f, converted)) return;
        const size_t frameBytes = size_t(resampler->BytesPerFrame());
        if (int64_t(converted.size() / frameBytes) <= skip) return;
        pendingAudio.insert(pendingAudio.end(),
                            converted.begin() + ptrdiff_t(size_t(skip) * frameBytes),
                            converted.end());
    }

    // ---- the clock (lock held) -----------------------------------------------------------

    void RestartClock(int64_t at)
    {
        clockBase = at;
        framesPlayed = 0;
        audioClock = pcmReady && audio;
        wallStart = std::chrono::steady_clock::now();
    }

    int64_t Clock()
    {
        if (audioClock) {
            const int64_t played = std::max<int64_t>(0, framesPlayed - pcm.Delay());
            return clockBase + played * kUnits / audio->sample_rate;
        }
        const auto elapsed = std::chrono::steady_clock::now() - wallStart;
        return clockBase +
               std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * 10;
    }

    // Hands pending sound to the device as far as it takes it.
    void FeedAudio()
    {
        if (!pcmReady) pendingAudio.clear();  // no device: the sound is not played
        if (pendingAudio.empty()) return;
        const size_t frameBytes = size_t(audioChannels) * 2;
        const int written =
            pcm.Write(pendingAudio.data(), uint32_t(pendingAudio.size() / frameBytes));
        if (written > 0) {
            framesPlayed += written;
            pendingAudio.erase(pendingAudio.begin(),
                               pendingAudio.begin() + ptrdiff_t(size_t(written) * frameBytes));
        }
    }

    // ---- seeking (lock held) -------------------------------------------------------------

    void SeekLocked(int64_t target)
    {
        target = std::max<int64_t>(0, info.duration > 0 ? std::min(target, info.duration) : target);
        // Seek a second early, so that a key picture comes before the target whatever the
        // container's index says; the pictures up to the target are decoded, not converted.
        const int stream = videoStream >= 0 ? videoStream : audioStream;
        const int64_t early = std::max<int64_t>(0, target - kSeekPreroll) + fileStart;
        const int64_t ts = ff::av_rescale_q_rnd(early, kUnitBase,
                                                format->streams[stream]->time_base, AV_ROUND_DOWN);
        if (ff::av_seek_frame(format, stream, ts, AVSEEK_FLAG_BACKWARD) < 0)
            ff::av_seek_frame(format, stream, ts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
        keySeen = false;
        if (video) ff::avcodec_flush_buffers(video);
        if (audio) ff::avcodec_flush_buffers(audio);
        if (pcmReady) pcm.Drop();
        pictures.clear();
        pendingAudio.clear();
        endOfFile = completed = false;
        nextAudioSample = -1;
        audioFloor = audio ? SampleAt(target) : 0;
        // Decode up to the first picture after the target; the one before it is shown.
        if (video) {
            Decoded atTarget;
            for (bool more = true;;) {
                while (!pictures.empty() && pictures.front().time <= target) {
                    atTarget = std::move(pictures.front());
                    pictures.pop_front();
                }
                if (!pictures.empty() || !more) break;
                more = ReadOne();  // the end drains the decoder: its last pictures come then
            }
            if (!atTarget.frame && !pictures.empty()) {
                atTarget = std::move(pictures.front());
                pictures.pop_front();
            }
            if (atTarget.frame) Show(atTarget);
        }
        position = target;
        RestartClock(target);
        RepaintLocked();
    }

    // ---- the decoder thread --------------------------------------------------------------

    void Loop() override
    {
        // The thread sleeps with the lock released and takes it again to look: every hand-over
        // goes through the one mutex (condition-variable wake-ups from libstdc++ are not seen by
        // ThreadSanitizer here). Stopped, it looks every 10 ms.
        std::unique_lock guard(lock);
        while (!quit) {
            const std::chrono::microseconds wait =
                state != State::Running || completed ? std::chrono::microseconds(10'000) : Step();
            guard.unlock();
            std::this_thread::sleep_for(wait);
            guard.lock();
        }
    }

    // One turn of playback; how long to wait before the next.
    std::chrono::microseconds Step()
    {
        // Keep a few pictures and a fifth of a second of sound ready.
        const size_t lowAudio =
            audio && pcmReady ? size_t(audio->sample_rate / 5) * size_t(audioChannels) * 2 : 0;
        while (!endOfFile && ((video && pictures.size() < kQueuedPictures) ||
                              (!video && pendingAudio.empty()) || pendingAudio.size() < lowAudio))
            ReadOne();
        FeedAudio();
        if (audioClock && endOfFile && pendingAudio.empty() && pcm.Delay() <= 0) {
            // The sound has ended: the system clock carries on from where it got to.
            const int64_t now = Clock();
            RestartClock(now);
            audioClock = false;
        }
        const int64_t now = Clock();
        bool newPicture = false;
        Decoded due;
        while (!pictures.empty() && pictures.front().time <= now) {
            due = std::move(pictures.front());
            pictures.pop_front();
            newPicture = true;
        }
        if (newPicture) Show(due);  // late pictures are skipped
        position = std::max(position, std::min(now, info.duration > 0 ? info.duration : now));
        if (newPicture) RepaintLocked();
        if (endOfFile && pictures.empty() && pendingAudio.empty() &&
            (!audioClock || pcm.Delay() <= 0)) {
            completed = true;
            // At the end the position is the end, whichever clock ran.
            position = std::max({position, shown.isNull() ? 0 : shownTime, info.duration});
            PostEventLocked(kEventComplete);
            return std::chrono::microseconds(0);
        }
        int64_t wait = 5'000;  // us
        if (!pictures.empty())
            wait = std::clamp<int64_t>((pictures.front().time - now) / 10, 500, 20'000);
        return std::chrono::microseconds(wait);
    }

    // ---- the transport (lock held) -------------------------------------------------------

    void StartLocked() override
    {
        OpenSound();
        SeekLocked(position);  // cues the picture at the position (the first after Open)
    }

    void HaltLocked() override
    {
        if (state != State::Running) return;
        SeekLocked(completed ? position : Clock());
        state = State::Stopped;
    }

    void FreeLocked() override { Free(); }

    void RunLocked() override
    {
        if (completed) SeekLocked(position);  // play again from where it ended
        RestartClock(position);
    }

    void LeaveRunLocked(State next) override
    {
        if (next == State::Paused) {
            SeekLocked(Clock());  // keep the shown picture's place
            return;
        }
        // Stopped: at the shown picture's place, or at the end, still ended.
        const bool ended = completed;
        SeekLocked(ended ? position : Clock());
        completed = ended;
    }

    void OpenSound()
    {
        if (!audio) return;
        WAVEFORMATEX wf;
        wf.wFormatTag = 1;
        wf.nChannels = uint16_t(audioChannels);
        wf.nSamplesPerSec = uint32_t(audio->sample_rate);
        wf.wBitsPerSample = 16;
        wf.nBlockAlign = uint16_t(2 * audioChannels);
        wf.nAvgBytesPerSec = wf.nSamplesPerSec * wf.nBlockAlign;
        wf.cbSize = 0;
        const QString name = SoundOutputName();
        pcmReady = pcm.Open(name.isEmpty() ? QStringLiteral("default") : name,
                            AlsaPcm::Direction::Playback) >= 0 &&
                   pcm.Configure(wf, kPeriodFrames, kBufferFrames) >= 0;
        if (!pcmReady) pcm.Close();
    }
};

VideoPlayback::VideoPlayback() : VideoPlayback(std::make_unique<Impl>()) {}

VideoPlayback::VideoPlayback(std::unique_ptr<Impl> impl)
    : ThreadedVideoSource(*impl), m_impl(std::move(impl))
{
}

VideoPlayback::~VideoPlayback()
{
    Close();
}

void VideoPlayback::SetSoundOutputName(const QString& name)
{
    QMutexLocker guard(&OutputNameLock());
    OutputName() = name;
}

QString VideoPlayback::SoundOutputName()
{
    QMutexLocker guard(&OutputNameLock());
    return OutputName();
}

bool VideoPlayback::Open(const QString& path, Failure& failure)
{
    Close();
    if (const QString& missing = ff::LoadError(); !missing.isEmpty()) {
        failure = {QStringLiteral("dlopen()"), AVERROR(ENOSYS), missing};
        return false;
    }
    Impl& d = *m_impl;
    std::lock_guard guard(d.lock);
    const int err = OpenMediaInput(&d.format, path);
    if (err < 0) {
        failure = {QStringLiteral("avformat_open_input()"), err, videoff::ErrorText(err)};
        return false;
    }
    if (!videoff::FindStreamInfo(d.format, failure)) {
        d.Free();
        return false;
    }
    d.videoStream = ff::av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    d.audioStream =
        ff::av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, d.videoStream, nullptr, 0);
    if (d.videoStream < 0 && d.audioStream < 0) {
        failure = videoff::NoStreamFailure();
        d.Free();
        return false;
    }
    DiscardStreamsExcept(d.format, d.videoStream, d.audioStream);  // subtitles, data, ...
    if ((d.videoStream >= 0 && !videoff::OpenDecoder(d.format, d.videoStream, d.video, failure)) ||
        (d.audioStream >= 0 && !videoff::OpenDecoder(d.format, d.audioStream, d.audio, failure))) {
        d.Free();
        return false;
    }
    d.fileStart = MediaUnitsOf(d.format->start_time);
    d.packet = ff::av_packet_alloc();
    d.frame = ff::av_frame_alloc();
    d.info = Info{};
    d.info.duration = MediaUnitsOf(d.format->duration);
    d.info.hasAudio = d.audio != nullptr;
    if (d.video) videoff::DescribeVideo(d.format, d.videoStream, *d.video, d.info);
    if (d.audio) {
        d.audioChannels = std::clamp(d.audio->ch_layout.nb_channels, 1, 2);
        d.resampler = std::make_unique<FrameResampler>(d.audioChannels, AV_SAMPLE_FMT_S16,
                                                       d.audio->sample_rate);
    }
    d.state = State::Stopped;
    d.position = 0;
    d.events.clear();
    d.opened = true;
    return true;
}

void VideoPlayback::SeekTo(int64_t position)
{
    Impl& d = *m_impl;
    {
        std::lock_guard guard(d.lock);
        if (!d.format) return;
        d.SeekLocked(position);
    }
}

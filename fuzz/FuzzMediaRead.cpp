// Fuzzed bytes as a video file: the sound-track reader opens them or refuses them, reads the
// whole track and a span of it, and every piece it hands out is whole frames of its format;
// the video player opens them and seeks to the middle and back to the start.
#include "FuzzSupport.h"

#include "devices/video/VideoPlayback.h"
#include "engine/codecs/MediaAudioReader.h"

#include <QCoreApplication>

#include <vector>

namespace {

constexpr size_t kMostPcmBytes = 32 << 20;  // a long stream of tiny frames stops here

void ReadTrack(MediaAudioReader& reader)
{
    std::vector<uint8_t> pcm;
    const size_t frameBytes = reader.Format().nBlockAlign;
    FuzzCheck(frameBytes > 0, "a sound track has a frame size");
    for (;;) {
        const size_t before = pcm.size();
        int64_t time = 0;
        const MediaAudioReader::Step step = reader.Next(pcm, time);
        if (step != MediaAudioReader::Step::Data) break;
        FuzzCheck((pcm.size() - before) % frameBytes == 0, "whole frames");
        FuzzCheck(time >= 0, "no time before the start");
        if (pcm.size() > kMostPcmBytes) break;
    }
}

void ReadSound(const QString& path)
{
    MediaAudioReader reader;
    if (!reader.Open(path)) return;
    const WAVEFORMATEX& f = reader.Format();
    FuzzCheck(f.nChannels == 1 || f.nChannels == 2, "one or two channels");
    FuzzCheck(f.wBitsPerSample == 16 || f.wBitsPerSample == 24, "16 or 24 bits");
    if (reader.SetSpan(0, -1)) ReadTrack(reader);
    const int64_t middle = reader.Duration() / 2;
    if (reader.SetSpan(middle, middle + MediaAudioReader::kUnitsPerSecond / 10)) ReadTrack(reader);
}

void PlayVideo(const QString& path)
{
    VideoPlayback player;
    VideoSource::Failure failure;
    if (!player.Open(path, failure)) return;
    const VideoSource::Info info = player.GetInfo();
    player.SeekTo(info.duration / 2);
    player.SeekTo(0);
    (void)player.CurrentFrame();
    player.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_media_read";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    SilenceMessageBoxes();
    const QString path = WriteFuzzInput(data, size, "in.avi");
    ReadSound(path);
    PlayVideo(path);
    return 0;
}

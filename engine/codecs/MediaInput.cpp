// engine/codecs/MediaInput.cpp — avformat_open_input of a checked regular file, with a protocol
// and format whitelist.
#include "MediaInput.h"

#include "FfmpegLibraries.h"

#include "platform/riff/RegularFile.h"

#include <cerrno>
#include <unistd.h>

const char* const kMediaFormatWhitelist = "avi,asf,mpeg,mpegts,mpegvideo,wav";

int OpenMediaInput(AVFormatContext** format, const QString& path, const char* onlyFormat)
{
    // FFmpeg opens files by name and would wait on a pipe or read a device without end: the file
    // is opened here, through the one opener of outside files, and FFmpeg opens that very file
    // through the descriptor's name, however the given name changes meanwhile.
    const int fd = riff::OpenRegularFile(path);
    if (fd < 0) return AVERROR(errno != 0 ? errno : ENOENT);
    // "file:" in front: only the file protocol is allowed, whatever the name reads.
    const QByteArray url = "file:" + riff::DescriptorPath(fd);
    AVDictionary* options = nullptr;
    ff::av_dict_set(&options, "protocol_whitelist", "file", 0);
    const char* formats = onlyFormat ? onlyFormat : kMediaFormatWhitelist;
    ff::av_dict_set(&options, "format_whitelist", formats, 0);
    const AVInputFormat* forced = onlyFormat ? ff::av_find_input_format(onlyFormat) : nullptr;
    const int err = ff::avformat_open_input(format, url.constData(), forced, &options);
    ff::av_dict_free(&options);
    ::close(fd);  // FFmpeg holds a descriptor of its own
    return err;
}

int64_t MediaUnitsOf(int64_t containerTime)
{
    static_assert(AV_TIME_BASE * 10 == 10'000'000);
    constexpr int64_t kMost = INT64_MAX / 10;
    if (containerTime == AV_NOPTS_VALUE || containerTime > kMost || containerTime < -kMost)
        return 0;
    return containerTime * 10;
}

void DiscardStreamsExcept(AVFormatContext* format, int keep, int alsoKeep)
{
    if (!format) return;
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (int(i) != keep && int(i) != alsoKeep) format->streams[i]->discard = AVDISCARD_ALL;
}

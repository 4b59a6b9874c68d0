// engine/codecs/MediaInput.cpp — avformat_open_input with a protocol and format whitelist.
#include "MediaInput.h"

#include "FfmpegLibraries.h"

const char* const kMediaFormatWhitelist = "avi,asf,mpeg,mpegts,mpegvideo,wav";

int OpenMediaInput(AVFormatContext** format, const QString& path)
{
    // "file:" in front: a name such as "concat:a|b" or "http:..." stays a file name.
    const QByteArray url = "file:" + path.toUtf8();
    AVDictionary* options = nullptr;
    ff::av_dict_set(&options, "protocol_whitelist", "file", 0);
    ff::av_dict_set(&options, "format_whitelist", kMediaFormatWhitelist, 0);
    const int err = ff::avformat_open_input(format, url.constData(), nullptr, &options);
    ff::av_dict_free(&options);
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

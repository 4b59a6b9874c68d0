// devices/video/VideoFfmpeg.h — the FFmpeg pieces the media-file player and the capture input
// share: error texts, opening a stream's decoder, turning decoded pictures into RGB32 images and
// asking the owner window to repaint. Internal to devices_video (FFmpeg types appear here).
#pragma once
#include "VideoSource.h"

#include <QImage>
#include <QString>

#include <memory>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct SwsContext;

namespace videoff {

// FFmpeg's text for a result code.
QString ErrorText(int error);

// Reads the parameters of an open input's streams; false with the failing step in failure.
bool FindStreamInfo(AVFormatContext* format, VideoSource::Failure& failure);
// The failure of an input without a stream to decode.
VideoSource::Failure NoStreamFailure();
// The picture size and frame rate of a video stream and its open decoder.
void DescribeVideo(AVFormatContext* format, int stream, const AVCodecContext& video,
                   VideoSource::Info& info);

// Opens the decoder of a stream into context; false with the failing step in failure.
bool OpenDecoder(AVFormatContext* format, int stream, AVCodecContext*& context,
                 VideoSource::Failure& failure);

struct FrameFree {
    void operator()(AVFrame* f) const;
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// Converts decoded pictures of any size and pixel format into RGB32 images, keeping its
// scaler between calls. One object per thread.
class PictureConverter {
public:
    PictureConverter() = default;
    ~PictureConverter();
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;
    QImage Convert(const AVFrame& frame);  // null when the format cannot be converted
    void Reset();                          // frees the scaler

private:
    SwsContext* m_sws = nullptr;
};

// Asks the owner (a widget) to repaint, from any thread; nothing for a null owner.
void PostRepaint(QObject* owner);

}  // namespace videoff

// devices/video/VideoCaptureFile.h — the AVI file a capture is written into: the captured video
// stream is copied packet by packet as the device delivers it (no re-encoding), each packet
// placed by its time since the first one at the stream's frame rate; a packet that would land
// on a frame slot already written takes the next one. Used by the capture input's thread only
// while it runs, by the GUI thread otherwise. Internal to devices_video.
#pragma once
#include "VideoSource.h"

#include <QString>

#include <cstdint>

struct AVFormatContext;
struct AVPacket;
struct AVStream;

class VideoCaptureFile {
public:
    VideoCaptureFile() = default;
    ~VideoCaptureFile();  // Close
    VideoCaptureFile(const VideoCaptureFile&) = delete;
    VideoCaptureFile& operator=(const VideoCaptureFile&) = delete;

    // Creates (or replaces) the file for a stream of the capture input; false with the failing
    // step in failure, and nothing left open.
    bool Open(const QString& path, const AVStream& input, VideoSource::Failure& failure);
    bool IsOpen() const { return m_format != nullptr; }
    // Writes one packet of the input stream; false when the file refused it.
    bool Write(const AVPacket& packet);
    void Close();  // finishes the file (its index) and closes it

private:
    AVFormatContext* m_format = nullptr;
    AVPacket* m_packet = nullptr;
    struct Timing {
        int num = 0, den = 1;  // the input stream's time base
    } m_inputBase;
    int64_t m_firstTime = INT64_MIN;  // the first packet's time in the input's base
    int64_t m_lastSlot = -1;          // the last frame slot written
};

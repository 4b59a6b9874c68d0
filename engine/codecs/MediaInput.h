// engine/codecs/MediaInput.h — opening a media file for demuxing the way every reader of videos
// does: a local file only (no network or other protocol, however the name reads) and only the
// containers the program offers (AVI, ASF, MPEG program and transport streams, MPEG video) and
// WAV, so that a file named "*.avi" cannot pull in a playlist, another file or a URL through a
// format the program never meant to read; and a regular file only, as every outside file.
// FFmpeg types appear only as declarations.
#pragma once
#include <QString>

#include <cstdint>

struct AVFormatContext;

// The demuxers a media file may be read with, comma-separated as FFmpeg takes them.
extern const char* const kMediaFormatWhitelist;

// avformat_open_input of the file at path (absolute) into *format; FFmpeg's result code. Only a
// regular file is opened (a pipe or device fails at once, AVERROR(EINVAL)). onlyFormat, when
// given, names the one container the file is read as (the WMA reader's "asf").
int OpenMediaInput(AVFormatContext** format, const QString& path, const char* onlyFormat = nullptr);

// A container's time (AV_TIME_BASE units) in 100 ns units; 0 for none, and for one beyond what
// 100 ns units hold (a damaged header's).
int64_t MediaUnitsOf(int64_t containerTime);

// Marks every stream of an opened file but `keep` and `alsoKeep` (-1: none) as discarded, so
// the demuxer skips their packets instead of handing them over to be thrown away.
void DiscardStreamsExcept(AVFormatContext* format, int keep, int alsoKeep = -1);

// tests/support/VideoFixtures.h — small media files made by the ffmpeg program from its own test
// sources: 2 s of 320x240 video at 25 fps whose frame n is the grey level GreyOfFrame(n), with a
// stereo 440 Hz sine, in the containers the video document opens; plus a file without sound, a
// sound-only file, a truncated one and one that is no media file at all.
#pragma once
#include <QString>

enum class VideoFixture {
    Avi,        // MJPEG and 16-bit PCM
    Mpeg,       // MPEG-PS: MPEG-2 video, MP2 sound
    Asf,        // WMV2 and WMA2
    SilentAvi,  // MJPEG, no sound track
    SoundOnly,  // a WAV file
    Truncated,  // the first part of the AVI
    Damaged,    // bytes that are no media file, named .avi
};

inline constexpr int kFixtureFrames = 50;
inline constexpr int kFixtureRate = 44100;

// Made once per test folder; empty when ffmpeg fails.
QString MakeVideoFixture(VideoFixture kind);
// The grey of frame n (0..49) and the frame whose grey is nearest to a measured grey.
inline int GreyOfFrame(int n)
{
    return 5 * n + 10;
}
int FrameOfGrey(int grey);
// Seconds from the file's start to its first picture, as ffprobe reads the file; 0 on failure.
double PictureStartOffset(const QString& path);
// The frame shown at a position (seconds from the file's start) of a fixture whose first
// picture comes `offset` seconds in: the last one that starts at or before it, else frame 0.
int FrameAt(double seconds, double offset);

// tests/support/VideoFixtures.h — small media files made by the ffmpeg program from its own test
// sources: 2 s of 320x240 video at 25 fps whose frame n is the grey level GreyOfFrame(n), with a
// stereo 440 Hz sine, in the containers the video document opens; plus a file without sound, a
// sound-only file, a truncated one and one that is no media file at all.
//
// Running ffmpeg forks the test process. ThreadSanitizer loses its lock bookkeeping in a process
// that forks once threads exist (Qt's, a decoder thread), and then reports races between code
// that holds the same mutex on both sides. So CTest makes the fixtures once, in a process of
// their own, before the tests run (the setup step that add_wavor_test's VIDEO_FIXTURES adds:
// `<test program> --make-video-fixtures`), into `<test program>.video-fixtures` beside the
// program; a test copies them from there into its own folder. Without that folder a test makes
// them itself.
#pragma once
#include <QString>

enum class VideoFixture {
    Avi,           // MJPEG and 16-bit PCM
    Mpeg,          // MPEG-PS: MPEG-2 video, MP2 sound
    Asf,           // WMV2 and WMA2
    SilentAvi,     // MJPEG, no sound track
    SoundOnly,     // a WAV file
    Truncated,     // the first part of the AVI
    Damaged,       // bytes that are no media file, named .avi
    AbsurdLength,  // the ASF, its header claiming a length beyond what 100 ns units hold
};

inline constexpr int kFixtureFrames = 50;
inline constexpr int kFixtureRate = 44100;

// The fixture in the test's folder, copied from the prepared folder or made there once; empty
// when ffmpeg fails.
QString MakeVideoFixture(VideoFixture kind);
// Makes every fixture in a folder (created when missing), replacing what is there, with each
// video's picture start beside it; false when ffmpeg or ffprobe fails. Run before any thread.
bool MakeVideoFixturesIn(const QString& folder);
// The command line's own request to make the fixtures: `--make-video-fixtures` as the only
// argument; they go into the program's prepared folder. Sets the exit code; false when the
// command line asks for something else.
bool MakeVideoFixturesFromCommandLine(int argc, char** argv, int& exitCode);
// The grey of frame n (0..49) and the frame whose grey is nearest to a measured grey.
inline int GreyOfFrame(int n)
{
    return 5 * n + 10;
}
int FrameOfGrey(int grey);
// Seconds from a fixture's start to its first picture, as ffprobe read the file when it was
// made (kept beside it, so that no test runs ffprobe once it has threads); 0 when unknown.
double PictureStartOffset(const QString& path);
// The frame shown at a position (seconds from the file's start) of a fixture whose first
// picture comes `offset` seconds in: the last one that starts at or before it, else frame 0.
int FrameAt(double seconds, double offset);

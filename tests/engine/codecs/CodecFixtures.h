// tests/engine/codecs/CodecFixtures.h — fixtures for the FFmpeg-backed formats: sources made by
// sox, compressed files made by the ffmpeg program, FFmpeg's own decoding as the independent
// reader, a comparison that finds the codec's delay, and a shell status that stops a run.
#pragma once
#include "engine/ShellStatus.h"

#include <QString>
#include <QStringList>

#include <functional>

#include <vector>

// A 16-bit tone file made by sox: 440 Hz left (and 660 Hz right when stereo), -6 dB.
QString MakeToneWave(const QString& name, int rate, int channels, double seconds);
// Runs `ffmpeg -y -v error -i source ARGS... destination`; false when it fails.
bool FfmpegConvert(const QString& source, const QStringList& args, const QString& destination);
// The file decoded by the ffmpeg program into doubles in [-1, 1), channels interleaved, at its
// own rate and channels (or the channels given); empty on failure.
std::vector<double> FfmpegDecode(const QString& file, int channels = 0);
// 16-bit little-endian PCM bytes as doubles in [-1, 1).
std::vector<double> Pcm16ToDoubles(const QByteArray& bytes);
// Signal-to-error ratio in dB of b against a, with b delayed by the lag (0..maxLag samples of
// one channel, either direction) that fits best; compared over the shorter length.
double BestSnrDb(const std::vector<double>& a, const std::vector<double>& b, int channels,
                 int maxLag);

// Runs the work in a forked child process that file permissions bind: as root, the child
// becomes "nobody" first. The child's exit code, or -1 when it did not exit normally.
int RunUnprivileged(const std::function<int()>& work);

// Sets g_bAbort once the progress has been reported `after` times.
class StopAfterProgress final : public IShellStatus {
public:
    explicit StopAfterProgress(int after) : m_after(after) {}
    void SetStatusText(const QString&) override {}
    void SetStatusTextId(int) override {}
    void BeginStatusProgress(int64_t, int64_t) override {}
    void SetStatusProgress(int64_t) override { Count(); }
    void EndStatusProgress() override {}
    int SetProgressDlgPos(int64_t) override
    {
        Count();
        return 0;
    }
    void BeginProgress(int64_t, int64_t) override {}
    void EndProgress() override {}

private:
    void Count();
    int m_after;
};

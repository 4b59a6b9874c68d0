// tests/filters/support/FilterHarness.h — runs a filter the way the program does (through
// CFilterBlockLoop, from a WAV file into a WAV file) on samples generated in a test, and reads
// the result back. Every filter test uses it, so a filter is always tested over the real block
// loop: history, look-ahead, block boundaries and the output file included.
#pragma once
#include "filters/framework/FilterRunContext.h"

#include <QString>

#include <cstdint>
#include <vector>

class COvFilter;
class IFilterChainRun;

// Interleaved integer PCM in the file's own scale (16-bit: -32768..32767, 24-bit:
// -8388608..8388607). Filters see these values as 24-bit internal samples.
struct TestAudio {
    int channels = 1;
    int bits = 16;  // 8, 16, 24 or 32 (integer PCM)
    int rate = 44100;
    std::vector<int32_t> samples;

    int Frames() const { return channels > 0 ? int(samples.size()) / channels : 0; }
    // One channel (0 = left) as doubles in file scale.
    std::vector<double> Channel(int channel) const;
    // Full scale of one sample in this file's width (32768 for 16-bit).
    double FullScale() const;
};

// Builds audio from per-channel values in -1..1 (scaled to the width, rounded, clamped).
TestAudio MakeTestAudio(const std::vector<std::vector<double>>& channels, int bits = 16,
                        int rate = 44100);

// Writes audio as a canonical PCM WAV; false on failure.
bool WriteTestWav(const QString& path, const TestAudio& audio);
// Reads a PCM WAV written by the program (fmt and data chunks; other chunks skipped). Empty
// samples and channels 0 when the file cannot be read.
TestAudio ReadTestWav(const QString& path);

struct FilterRunOptions {
    int blockLength = 4096;  // interleaved samples per source block (no multiple of the file)
    uint32_t startByte = 0;  // range in data bytes, end exclusive (past the data: to its end)
    uint32_t endByte = kRunToDataEnd;
    int channelMode = -1;  // the run's ChannelMode; -1: a chain's, else 0 (mono) or 3 (stereo)
    bool leftOnly = false;
    bool rightOnly = false;
    // The destination starts as a copy of the input and takes the range's output in place
    // (a selective run), as a run into an existing destination does.
    bool selective = false;
    int filterType = -1;           // the run's type id; -1: the filter's GetType
    int64_t outputLimitBytes = 0;  // > 0: writes past this many bytes of a file fail (a full disk)
};

struct FilterRunResult_ {
    int result = -1;   // CFilterBlockLoop result code (0 = ran)
    TestAudio output;  // what the destination file holds
};

// Writes input to "<folder>/in.wav", runs filter over it into "<folder>/out.wav" through
// CFilterBlockLoop (no progress window, no sound device) and reads the output back. The
// program-wide run switches are set for the run and restored afterwards.
FilterRunResult_ RunFilterOnAudio(COvFilter& filter, const TestAudio& input, const QString& folder,
                                  const FilterRunOptions& options = {});

// The same for a multi-filter chain: a type-28 run with the chain handed to the block loop.
FilterRunResult_ RunChainOnAudio(IFilterChainRun& chain, const TestAudio& input,
                                 const QString& folder, const FilterRunOptions& options = {});

// Signal measures used by filter tests, on equal-length channel data.
double RmsOf(const std::vector<double>& x, int from = 0, int to = -1);
// 10 log10(sum ref^2 / sum (test - ref)^2), over [from, to).
double SnrDb(const std::vector<double>& reference, const std::vector<double>& test, int from = 0,
             int to = -1);
// Level of one frequency in dB relative to full scale 1.0 (Goertzel over the span).
double ToneLevelDb(const std::vector<double>& x, double hz, double rate, int from = 0, int to = -1);

// tests/support/FormatFixtures.h — fixtures made by sox and read back by sox as an independent
// reader, for the format conversion tests.
#pragma once
#include <QString>
#include <QStringList>

#include <vector>

// Runs a tool with an argument vector (no shell); false when it is missing or fails. Its
// standard output goes to stdoutText when given.
bool RunFormatTool(const QString& program, const QStringList& args, QString* stdoutText = nullptr);
// A path in the test's folder.
QString FormatTestPath(const QString& name);
// `sox --i -<field>` of a file (e.g. "r" rate, "c" channels, "b" bits, "s" samples, "e"
// encoding), trimmed; empty on failure.
QString SoxInfo(const QString& file, const QString& field);
// The file decoded by sox into doubles in [-1, 1), channels interleaved; empty on failure.
std::vector<double> SoxDecode(const QString& file);
// One channel of interleaved samples.
std::vector<double> ChannelOf(const std::vector<double>& v, int channel, int channels);
// Root mean square of v[from, to).
double Rms(const std::vector<double>& v, size_t from, size_t to);
// The frequency of a tone by its zero crossings over v[from, to).
double ToneFrequency(const std::vector<double>& v, size_t from, size_t to, double rate);

// A wave as one of the tools users have writes it. sox and ffmpeg give 24 and 32-bit samples a
// WAVE_FORMAT_EXTENSIBLE header (ffmpeg also 16-bit ones above 48 kHz, and float ones), sox
// adds a "fact" chunk and ffmpeg a "LIST" chunk before the data.
struct ToolWave {
    const char* name;
    const char* program;  // "sox" or "ffmpeg"
    int bits;
    bool isFloat;
    int channels;
    int rate;
};
// clang-format off
inline constexpr ToolWave kToolWaves[] = {
    {"sox 24-bit mono",          "sox",    24, false, 1, 48000},
    {"sox 24-bit stereo",        "sox",    24, false, 2, 44100},
    {"sox 32-bit mono",          "sox",    32, false, 1, 48000},
    {"sox 32-bit float stereo",  "sox",    32, true,  2, 48000},
    {"sox 16-bit stereo",        "sox",    16, false, 2, 44100},
    {"ffmpeg 16-bit mono 96k",   "ffmpeg", 16, false, 1, 96000},
    {"ffmpeg 16-bit stereo 96k", "ffmpeg", 16, false, 2, 96000},
    {"ffmpeg 24-bit stereo",     "ffmpeg", 24, false, 2, 44100},
    {"ffmpeg 32-bit mono",       "ffmpeg", 32, false, 1, 48000},
    {"ffmpeg 32-bit float mono", "ffmpeg", 32, true,  1, 48000},
    {"ffmpeg 32-bit float stereo", "ffmpeg", 32, true, 2, 48000},
};
// clang-format on
// Writes `frames` frames of noise in that form to path (an odd count gives 24-bit mono data a
// pad byte); false when the tool is missing or fails.
bool WriteToolWave(const QString& path, const ToolWave& kind, int frames);

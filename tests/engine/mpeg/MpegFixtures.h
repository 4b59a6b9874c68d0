// tests/engine/mpeg/MpegFixtures.h — MPEG audio fixtures made at test time by the real encoders
// (lame, FFmpeg's MP2 encoder) and decoded by the real decoders (mpg123, FFmpeg) as references,
// our decoder driven over a whole file, and the signal-to-noise ratio between two decodings.
#pragma once

#include "engine/mpeg/MpaDecoder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Runs a program with an argument vector; false when it is missing or fails. stdoutFile, when
// not empty, receives its standard output.
bool RunTool(const QString& program, const QStringList& args, const QString& stdoutFile = {});
// A 16-bit WAV of pink noise plus a swept sine (loud, wide-band) made by sox.
QString MakeSourceWav(const QString& name, int rate, int channels, double seconds);
// lame with the given options from a source WAV; the MP3's path.
QString MakeMp3(const QString& name, const QString& sourceWav, const QStringList& lameOptions);
// FFmpeg's MP2 encoder (Layer II): rate, channels and bit rate in kbit/s.
QString MakeMp2(const QString& name, const QString& sourceWav, int rate, int channels, int kbps);
// Reference decodings to 16-bit native PCM.
std::vector<int16_t> DecodeWithMpg123(const QString& file);
std::vector<int16_t> DecodeWithFfmpeg(const QString& file);

struct OurDecoding {
    bool ok = false;
    MpaStreamInfo info;
    MpaFrameHeader first;
    int frames = 0;
    int skippedBytes = 0;
    std::vector<uint8_t> pcm;
    bool wide = false;  // the set-up chose the routines for wider vectors
    std::vector<int16_t> Samples16() const;
};
// Our decoder over a whole file's bytes: past ID3v2 tags, set up from the first header, one
// decode per frame, a byte skipped where no frame decodes. baselineOnly: the routines for every
// processor even where the wider ones could run.
OurDecoding DecodeWithOurs(const QByteArray& file, int reduction = 0, int convertCode = 0,
                           bool baselineOnly = false);

// SNR in dB of test against reference over their common length, after the best alignment
// within +-maxShift frames of the given channel count.
double SnrDb(const std::vector<int16_t>& test, const std::vector<int16_t>& reference, int channels,
             int maxShift = 0);

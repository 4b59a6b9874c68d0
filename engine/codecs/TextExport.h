// engine/codecs/TextExport.h — the samples of a wave written as a text file of numbers, one line
// per frame: mono "v", stereo "left,right", each sample scaled to -1 ... just under +1. Numbers are
// written in the C locale ("0.5", never "0,5") whatever the user's locale, so any program can
// read them back.
#pragma once
#include <QString>

#include <cstdint>

class CWaveBuffer;

// Files longer than this many samples ask before they are written.
constexpr int kTextExportQuietSamples = 1000;

// Writes the edited state (a fast-edit cut list) or the file of `buffer` into `destination`,
// created anew. A source longer than kTextExportQuietSamples samples asks first (Yes/No).
// 0 written; 1 the user declined; -1 the source cannot be opened, the destination is the
// source, or the destination cannot be created or written (a partial file is removed).
int ExportWaveText(CWaveBuffer& buffer, const QString& destination);

// One frame's line (without the newline) from samples on the 24-bit scale.
QString TextExportLine(const int32_t* samples, int channels);

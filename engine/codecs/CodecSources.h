// engine/codecs/CodecSources.h — the codec library's rows of the source table
// (engine/WaveSource.h): MP3 and WMA files are read as sources, and MP3, WMA and AIFF files give
// their information; and the format conversion CWaveUtils' rate and bit-depth conversions run on
// (engine/FormatConversionService.h). The program installs them at start-up, before it opens a
// file.
#pragma once
#include <QString>

#include <cstdint>

// Registers the codec sources and file-information readers and installs the format conversion
// with the engine. Safe to call more than once.
void InstallCodecSources();

// wavefile::GetFileInfo for an MP3 (WaveBufferMp3.cpp): dataBytes the file size, rate the first
// frame's bit rate in bits/s (not the sample rate), bits 16, block align channels x 2; seconds
// as codecs::GetMp3Info. 0, or 103 when no frame is found; never reported.
int GetMp3FileInfo(const QString& path, uint32_t& dataBytes, int& channels, int& rate,
                   int* blockAlign, int* bits, double* seconds, QString* formatName, bool quiet);

// wavefile::GetFileInfo for an AIFF (WaveBufferAiff.cpp): dataBytes the file size, the AIFF's
// channels, rate and bits, block align channels x bytes per sample, seconds of sound data.
// 0, or 103 when the file cannot be opened or does not parse; never reported.
int GetAiffFileInfo(const QString& path, uint32_t& dataBytes, int& channels, int& rate,
                    int* blockAlign, int* bits, double* seconds, QString* formatName, bool quiet);

// wavefile::GetFileInfo for a WMA (WaveBufferWma.cpp): the decoded PCM's length, channels, rate
// and 16 bits. 0; 5 rights-protected or 103 otherwise, reported with the path unless quiet.
int GetWmaFileInfo(const QString& path, uint32_t& dataBytes, int& channels, int& rate,
                   int* blockAlign, int* bits, double* seconds, QString* formatName, bool quiet);

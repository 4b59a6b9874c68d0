// engine/codecs/WaveBufferCodecs.h — what the codec library does with a CWaveBuffer: MP3 and WMA
// files as the buffer's source, conversions of MP3, AIFF, WMA and compressed waves into PCM WAVs
// written through the buffer, exports of the buffer's own file to AIFF, WMA and MP3, the sound
// track of a video, and the file information of those formats. The engine core never calls
// them; every program and test that does links this library.
#pragma once
#include <QString>

#include <cstdint>
#include <cstdio>

class CWaveBuffer;

namespace codecs {

// MP3 source (WaveBufferMp3.cpp) -------------------------------------------------------------
// Opens an MPEG audio file (Layers I-III, MPEG-1/2/2.5) as the buffer's source: 16-bit PCM at
// its own rate and channels, with an estimated data length. 0, 103 (no decodable first frame),
// 113 (the file cannot be opened). Reads, seeks and the position then go through the decoder.
int OpenMp3(CWaveBuffer& buffer, const QString& path);
// Up to length bytes of PCM: the bytes delivered, 0 at the end or when no MP3 is open, -1 when
// the file cannot be read.
int ReadMp3Pcm(CWaveBuffer& buffer, void* dst, int length);
void CloseMp3(CWaveBuffer& buffer);
// Moves an open file past leading ID3v2 tags (any version); true when one was skipped.
bool SkipId3v2Tag(std::FILE* file);
// File size, channels, first frame's bit rate (bits/s), bits per sample (16) and the estimated
// seconds less one; null outs are not wanted. 0, or -1 (outs untouched).
int GetMp3Info(const QString& path, int64_t* fileSize, int* channels, int* bitrate,
               int* bitsPerSample, double* seconds);
// Decodes the whole MP3 into a new PCM WAV, written through the buffer. An existing destination
// gets a numbered name; one that cannot be created moves into the temp folder (destination
// receives the name written). Progress: progressBase x 100 + percent. 0, or -1 on failure or
// when stopped (g_bAbort; the WAV then holds what was decoded).
int ConvertMp3ToWave(CWaveBuffer& buffer, const QString& source, QString& destination,
                     int progressBase);

// AIFF (WaveBufferAiff.cpp) ------------------------------------------------------------------
// Decodes an AIFF file into a new PCM WAV written through the buffer. An existing destination
// gets a numbered name; one that cannot be created moves into the temp folder (destination
// receives the name written). Progress: progressBase x 100 + percent. 0, or -1 when the source
// does not parse or a write fails.
int ConvertAiffToWave(CWaveBuffer& buffer, const QString& source, QString& destination,
                      int progressBase);
// Exports the buffer's own file (any source it reads) to a new AIFF; 32-bit and float sources
// become 24-bit. 0 done; 1 stopped (g_bAbort; a valid shorter AIFF remains); -1 when the source
// cannot be read, the destination is the source or cannot be written. Every failure is told; a
// write failure names shownName (the destination when empty) with the system's cause.
int ConvertToAiff(CWaveBuffer& buffer, const QString& destination, int unused,
                  const QString& shownName = QString());
// File size, channels, rate and optionally bits and seconds of an AIFF file. 0, or -1 when it
// cannot be opened or does not parse (outs untouched).
int GetAiffInfo(const QString& path, uint32_t& bytes, int& channels, int& rate, int* bits,
                double* seconds);

// WMA (WaveBufferWma.cpp) --------------------------------------------------------------------
// Opens a WMA (ASF) file as the buffer's source: 16-bit PCM at its own rate and channels; the
// data length comes from the header's duration (or the bit rate). Reads then go through the
// decoder; seeks do not move. 0; 5 rights-protected (refused); 1 any other failure (several
// audio streams are always reported, a stream without a wave format unless quiet).
int OpenWma(CWaveBuffer& buffer, const QString& path, bool quiet);
// Up to count bytes of PCM: the bytes delivered (fewer only at the end); 0 without a WMA.
int ReadWmaPcm(CWaveBuffer& buffer, void* dst, int count);
int CloseWma(CWaveBuffer& buffer);  // 0
// PCM length in bytes, channels, rate, bits and optionally seconds of a WMA file: 0, 5 or 1 as
// OpenWma (quiet); outs written only on success.
int GetWmaInfo(const QString& path, uint32_t& bytes, int& channels, int& rate, int& bits,
               double* seconds);
// Decodes a WMA into a new PCM WAV written through the buffer. An existing destination gets a
// numbered name, one that cannot be created moves into the temp folder (destination receives
// the name written). Progress: progressBase x 100 + percent. 0; 5 protected; kConvertStopped
// (WaveErrors.h) when stopped (the WAV holds what was decoded); 1 any other failure, the
// destination being the source included.
int ConvertWmaToWave(CWaveBuffer& buffer, const QString& source, QString& destination,
                     int progressBase);
// Encodes the buffer's own file (any source it reads) into a new WMA file with the remembered
// codec and format (FfmpegEncoder.h: RememberedWmaChoice), asking first through the installed
// chooser when ask is set (Cancel keeps the remembered pair). Status-bar progress
// progressBase x 100 + percent, at most every 100 ms. 0 done; kConvertStopped when stopped (a
// valid shorter file remains); 1 on any failure (the encoder's text is shown; message 229 when
// no WMA encoder exists).
int WriteWmaFile(CWaveBuffer& buffer, const QString& unused, const QString& destination, bool ask,
                 int progressBase);

// Video audio (AudioExtraction.cpp) ----------------------------------------------------------
// The sound track of [start, stop) of a video (100 ns units) written through the buffer as a
// wave, with the status-bar progress over the span and g_bRunActive set meanwhile (cleared on
// every path). destination may come back changed. The extraction's result: 0 written (also
// after a user stop), negative on failure.
int ExtractVideoAudio(CWaveBuffer& buffer, const QString& videoPath, QString& destination,
                      int64_t start, int64_t stop);

// MP3 export through the encoder library interface (WaveBufferMp3Encode.cpp) ------------------
// Encodes a 44.1 kHz 16-bit wave file with CMp3StreamIO (encoder by "MP3EncoderType") into a new
// destination, reading it through the buffer. 0 done; kConvertStopped when stopped (the file
// holds what was encoded and is closed properly); -1 when the source cannot be read or is not
// 44.1 kHz 16-bit (message 1521), the destination is the source, or the encoder or a write
// fails. Every failure is told; a file the encoder cannot write is named as shownName (the
// destination when empty) with the system's cause.
// Opens an export's source for reading: false (the user told why) when the destination is the
// source itself or the source cannot be read.
bool OpenExportSource(CWaveBuffer& buffer, const QString& source, const QString& destination);

int EncodeMp3WithDll(CWaveBuffer& buffer, const QString& source, const QString& destination,
                     int bitRate, bool mono, bool vbr, int vbrQuality,
                     const QString& shownName = QString());

// Compressed waves (WaveBufferCompressed.cpp) --------------------------------------------------
// Decodes a wave file of a compressed format (ADPCM, A-law, µ-law, GSM, MPEG ...) into a new
// 16-bit PCM WAV of the source's rate and channels, written through the buffer. An existing
// destination gets a numbered name, one that cannot be created moves into the temp folder
// (destination receives the name written). Nothing past the data chunk is decoded; a tail
// shorter than one codec block is dropped. 0 done; kConvertStopped when stopped; 103/104 from
// wavefile::OpenAnyWave (nothing written); -1 when no decoder stands behind the format, the
// destination is the source or a write fails.
int ConvertCompressedToWave(CWaveBuffer& buffer, const QString& source, QString& destination);

}  // namespace codecs

// engine/codecs/Mp3StreamIO.h — CMp3StreamIO, one MP3 (or Ogg Vorbis) encode through the encoder
// library interface (EncoderLibrary.h): settings, the 331-byte configuration block, whole chunks
// of 16-bit samples to the encoder and its bytes to the output file. The encoder is chosen by
// the "MP3EncoderType" setting: 2 Ogg Vorbis, any other MP3.
#pragma once
#include "EncoderLibrary.h"
#include "engine/WaveFormat.h"
#include "engine/WorkFiles.h"

#include <QString>

#include <cstdio>
#include <vector>

class CMp3StreamIO {
public:
    CMp3StreamIO() = default;
    virtual ~CMp3StreamIO();  // closes an open stream and file
    CMp3StreamIO(const CMp3StreamIO&) = delete;
    CMp3StreamIO& operator=(const CMp3StreamIO&) = delete;

    // Reads the encoder settings ("MP3DefBitRate" 32..320 else 128, "MP3UseVBR",
    // "MP3EncoderType", "MP3VBRQuality") and binds the encoder of the type. True when bound.
    bool LoadEncoder();
    // Overrides the settings LoadEncoder read. Always true.
    bool SetOptions(int bitRate, bool mono, bool vbr, int vbrQuality);
    // Creates a work file beside the output (which it replaces at CloseStream; an output that is
    // itself a work file, a caller's, is written as it is and left to the caller to put in
    // place) and starts the encoder for a 16-bit PCM source of this format (1 or 2 channels).
    // False after telling the user (message 32815 for the file, named shownName or, when that
    // is empty, outputPath; "Error opening encoding stream (%lu)" for the encoder).
    bool OpenStream(const WAVEFORMATEX& source, const QString& outputPath,
                    const QString& shownName = QString());
    // byteCount bytes of 16-bit interleaved samples of the source format. A stereo source
    // encoded as mono is mixed down here. False on an encoder or file write error (told when
    // the stream closes).
    bool WriteSamples(const int16_t* samples, int byteCount);
    // Encodes what is held, flushes the encoder, closes the file and writes the VBR header
    // when the encoder offers one, then puts the file in place of the output. False when an
    // encode or a write of the stream failed, after telling the user once (a write failure as
    // message 32815 with the system's cause); the output is then as it was before.
    bool CloseStream();
    // Ends the stream without touching the output (a source that failed part way).
    void Discard() { Abandon(); }

    // The configuration block these settings give for a source of that rate and channels
    // (the lame layout for encoder type 1, the plain MP3 layout otherwise).
    static BeConfig MakeConfig(int encoderType, int sampleRate, int sourceChannels, int bitRate,
                               bool mono, bool vbr, int vbrQuality);
    uint32_t ChunkSamples() const { return m_chunkSamples; }

private:
    enum class Failure { kNone, kEncoder, kWrite };

    bool EncodeHeld(uint32_t samples);
    bool WriteOutput(uint32_t bytes);
    bool Failed(Failure failure, int code);  // keeps the first failure; false
    void TellFailure() const;
    void Abandon();
    bool OpenWorkFile(const QString& outputPath);

    const BladeEncoderApi* m_api = nullptr;
    int m_encoderType = 0;
    int m_bitRate = 128;
    bool m_vbr = false;
    bool m_mono = false;
    int m_vbrQuality = 5;
    BeConfig m_config{};
    BeStream m_stream = 0;
    bool m_streamOpen = false;
    uint32_t m_chunkSamples = 0;  // 16-bit values per encoder call
    uint32_t m_outputBytes = 0;
    int m_sourceChannels = 2;
    bool m_downmix = false;  // stereo source, mono stream
    QString m_outputPath;
    QString m_shownName;  // the file as messages name it
    Failure m_failure = Failure::kNone;
    int m_failureCode = 0;           // the encoder's error or the system's errno
    WorkFile m_work;                 // the output being written
    bool m_intoCallersWork = false;  // the output is a caller's work file, written as it is
    std::FILE* m_file = nullptr;     // over the work file's descriptor
    std::vector<int16_t> m_input;    // held samples (less than one chunk between calls)
    std::vector<uint8_t> m_output;
};

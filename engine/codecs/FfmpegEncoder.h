// engine/codecs/FfmpegEncoder.h — saving a wave in a compressed format: CDSEncoder lists what this
// system's FFmpeg can write (the codecs of our own table whose encoder is present), each with a
// few sensible output formats, and encodes a wave file into one of them. WMA codecs write an
// ASF file, every other one a WAV file whose format chunk names the codec. Codec and format
// are addressed by their indices in these lists, in the order the Save As dialog shows them.
#pragma once
#include "FfmpegFileEncoder.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class CWaveBuffer;

// One output format of a codec.
class CDSCodecFormat {
public:
    CDSCodecFormat(int channels, int samplesPerSec, int64_t bitRate);
    int GetChannels() const { return m_channels; }
    int GetSamplesPerSec() const { return m_samplesPerSec; }
    int GetAvgBytesPerSec() const { return int(m_bitRate / 8); }
    int64_t GetBitRate() const { return m_bitRate; }  // bits/s
    // "128 kbit/s, 44100 Hz, stereo"
    QString Description() const;

private:
    int m_channels;
    int m_samplesPerSec;
    int64_t m_bitRate;
};

// One codec: its name as the user sees it, the FFmpeg encoder and container behind it, and its
// formats in the order listed.
class CDSCodec {
public:
    QString m_name;
    QString m_encoder;    // FFmpeg encoder name
    QString m_container;  // FFmpeg muxer name: "asf" or "wav"
    std::vector<CDSCodecFormat> m_formats;
    bool IsWma() const { return m_container == QLatin1String("asf"); }
};

class CDSEncoder {
public:
    CDSEncoder();  // builds the list; empty when FFmpeg offers none of the codecs
    const std::vector<CDSCodec>& Codecs() const { return m_codecs; }
    // The WMA codecs only (what WMA export chooses from).
    static std::vector<CDSCodec> WmaCodecs();

    // Encodes the wave file source into a new destination with the codec and format of these
    // indices. 0 done; kConvertStopped when g_bAbort stopped it (the destination is a valid,
    // shorter file); -1 when the indices are out of range, the destination is the source, the
    // source cannot be read or the encoder fails (the encoder's error text is shown).
    int Encode(const QString& source, const QString& destination, int codec, int format);

    static EncodeTarget TargetOf(const CDSCodec& codec, const CDSCodecFormat& format);

private:
    std::vector<CDSCodec> m_codecs;
};

// Streams an open source buffer (from its current position to the end of its data) through an
// encoder into destination, created anew. progress(done, total) receives source bytes after
// each block. 0, kConvertStopped or -1; *error gets the encoder's text on -1.
int EncodeOpenSource(CWaveBuffer& source, const QString& destination, const EncodeTarget& target,
                     QString* error, const std::function<void(int64_t, int64_t)>& progress);

// The WMA codec and format last chosen, for the process (never stored in the settings): codec
// and format index into CDSEncoder::WmaCodecs(); vbr 0 lists constant-bit-rate formats.
struct WmaChoice {
    int codec = 0;
    int format = 0;
    int vbr = 0;
};
WmaChoice& RememberedWmaChoice();
// The dialog that lets the user choose (installed by the program's window layer): given the
// codecs, it edits the choice and returns true on OK. Null (the default) asks nothing.
using WmaChooser = std::function<bool(const std::vector<CDSCodec>& codecs, WmaChoice& choice)>;
WmaChooser SetWmaChooser(WmaChooser chooser);  // returns the one installed before
const WmaChooser& GetWmaChooser();

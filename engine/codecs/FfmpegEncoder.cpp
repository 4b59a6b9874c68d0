// engine/codecs/FfmpegEncoder.cpp — the codec table and the encode loop over CWaveBuffer and
// FfmpegFileEncoder.
#include "FfmpegEncoder.h"

#include "CompressedWave.h"
#include "FfmpegLibraries.h"
#include "RateConversion.h"
#include "engine/ShellStatus.h"
#include "engine/SystemInfo.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "platform/ServiceSlot.h"
#include "platform/messages/MessageBox.h"

#include <QFile>

#include <algorithm>

namespace {

// Offers the codecs of a fixed table whose encoders FFmpeg has, and streams wave files into them.
// The CDSEncoder constructor turns the table into lists, Encode checks the indices and opens the
// source, and EncodeOpenSource moves blocks from the buffer into an FfmpegFileEncoder until the
// data ends, a write fails or g_bAbort is set. The last WMA choice and the installed chooser are
// process-wide state, separate from any CDSEncoder object.
struct FormatRow {
    int rate;
    int channels;
    int kbits;  // 0: rate x channels x bitsPerSample
};

struct CodecRow {
    const char* name;
    const char* encoder;
    const char* container;
    int bitsPerSample;  // of the compressed stream, for formats whose bit rate follows from it
    std::vector<FormatRow> formats;
};

// clang-format off
const std::vector<CodecRow>& CodecRows()
{
    // Row order decides the indices callers use, so moving or inserting a row changes what an
    // index means. The WMA rows come first, which gives a codec the same index in WmaCodecs() as
    // in Codecs().
    static const std::vector<CodecRow> rows = {
        {"WMA version 2", "wmav2", "asf", 0,
         {{44100, 2, 192}, {44100, 2, 160}, {44100, 2, 128}, {44100, 2, 96}, {44100, 2, 64},
          {48000, 2, 128}, {44100, 1, 64}, {44100, 1, 48}, {32000, 2, 64}, {22050, 2, 48},
          {22050, 1, 32}}},
        {"WMA version 1", "wmav1", "asf", 0,
         {{44100, 2, 128}, {44100, 2, 64}, {44100, 1, 48}, {22050, 1, 32}}},
        {"Microsoft ADPCM", "adpcm_ms", "wav", 4,
         {{44100, 2, 0}, {44100, 1, 0}, {22050, 2, 0}, {22050, 1, 0}, {11025, 1, 0}, {8000, 1, 0}}},
        {"IMA ADPCM", "adpcm_ima_wav", "wav", 4,
         {{44100, 2, 0}, {44100, 1, 0}, {22050, 2, 0}, {22050, 1, 0}, {11025, 1, 0}, {8000, 1, 0}}},
        {"CCITT A-Law", "pcm_alaw", "wav", 8,
         {{44100, 2, 0}, {22050, 1, 0}, {11025, 1, 0}, {8000, 1, 0}}},
        {"CCITT u-Law", "pcm_mulaw", "wav", 8,
         {{44100, 2, 0}, {22050, 1, 0}, {11025, 1, 0}, {8000, 1, 0}}},
        {"GSM 6.10", "libgsm_ms", "wav", 0, {{8000, 1, 13}}},
        {"G.726 ADPCM", "g726", "wav", 0, {{8000, 1, 32}, {8000, 1, 24}, {8000, 1, 16}}},
        {"MPEG Layer-3", "libmp3lame", "wav", 0,
         {{44100, 2, 192}, {44100, 2, 128}, {44100, 1, 64}, {22050, 1, 32}}},
    };
    return rows;
}
// clang-format on

}  // namespace

CDSCodecFormat::CDSCodecFormat(int channels, int samplesPerSec, int64_t bitRate)
    : m_channels(channels), m_samplesPerSec(samplesPerSec), m_bitRate(bitRate)
{
}

QString CDSCodecFormat::Description() const
{
    // Integer division cuts the rate to whole kbit/s: 352800 bits/s reads as 352 kbit/s.
    return QStringLiteral("%1 kbit/s, %2 Hz, %3")
        .arg(m_bitRate / 1000)
        .arg(m_samplesPerSec)
        .arg(m_channels == 1 ? QStringLiteral("mono") : QStringLiteral("stereo"));
}

CDSEncoder::CDSEncoder()
{
    for (const CodecRow& row : CodecRows()) {
        // An encoder that is not found drops its row, so indices are positions in the filtered
        // list, not in the table.
        if (!ff::avcodec_find_encoder_by_name(row.encoder)) continue;
        CDSCodec codec;
        codec.m_name = QString::fromUtf8(row.name);
        codec.m_encoder = QString::fromLatin1(row.encoder);
        codec.m_container = QString::fromLatin1(row.container);
        for (const FormatRow& f : row.formats) {
            // A kbits of 0 derives the rate: 44100 Hz x 2 channels x 4 bits gives 352800 bits/s
            // for stereo ADPCM, while a kbits of 192 gives 192000.
            const int64_t bits = f.kbits > 0 ? int64_t(f.kbits) * 1000
                                             : int64_t(f.rate) * f.channels * row.bitsPerSample;
            codec.m_formats.emplace_back(f.channels, f.rate, bits);
        }
        m_codecs.push_back(std::move(codec));
    }
}

std::vector<CDSCodec> CDSEncoder::WmaCodecs()
{
    std::vector<CDSCodec> wma;
    // Naming the data member directly extends the temporary CDSEncoder's life to the whole loop.
    // Its codecs can be moved out because the object is discarded afterwards.
    for (CDSCodec& codec : CDSEncoder().m_codecs)
        if (codec.IsWma()) wma.push_back(std::move(codec));
    return wma;
}

EncodeTarget CDSEncoder::TargetOf(const CDSCodec& codec, const CDSCodecFormat& format)
{
    EncodeTarget target;
    target.container = codec.m_container;
    target.encoder = codec.m_encoder;
    target.sampleRate = format.GetSamplesPerSec();
    target.channels = format.GetChannels();
    target.bitRate = format.GetBitRate();
    return target;
}

int CDSEncoder::Encode(const QString& source, const QString& destination, int codec, int format)
{
    // A stop left over from an earlier run would end the loop at once; EncodeOpenSource reads this
    // flag but does not clear it.
    g_bAbort = 0;
    if (codec < 0 || codec >= int(m_codecs.size())) return -1;
    const CDSCodec& chosen = m_codecs[size_t(codec)];
    if (format < 0 || format >= int(chosen.m_formats.size())) return -1;
    // EncodeOpenSource removes the destination before it reads, so encoding a file onto itself
    // would delete the input.
    if (CFormatConversion::SameFile(source, destination)) return -1;
    CWaveBuffer buffer(4096, 4096);
    if (buffer.OpenForRead(source, true) != kWaveOk) return -1;
    QString error;
    ShellBeginStatusProgress(0, 100);
    const int result =
        EncodeOpenSource(buffer, destination, TargetOf(chosen, chosen.m_formats[size_t(format)]),
                         &error, [](int64_t done, int64_t total) {
                             // The lower bound of 1 keeps the division valid when the total is 0.
                             ShellSetStatusProgress(done * 100 / std::max<int64_t>(total, 1));
                         });
    ShellEndStatusProgress();
    buffer.Close();
    if (result < 0) ShowMessage(error, Msg::Ok | Msg::IconError);
    return result;
}

int EncodeOpenSource(CWaveBuffer& source, const QString& destination, const EncodeTarget& target,
                     QString* error, const std::function<void(int64_t, int64_t)>& progress)
{
    const auto fail = [error](const QString& text) {
        if (error) *error = text;
        return -1;
    };
    const int channels = source.GetChannels();
    const int bytesPerSample = source.GetBytesPerSample();
    if (channels < 1 || channels > 2 || bytesPerSample < 1)
        return fail(QStringLiteral("ERROR: The source format cannot be encoded."));
    // The destination is made anew: an older file of that name never leaves its tail behind.
    QFile::remove(destination);
    FfmpegFileEncoder encoder;
    if (!encoder.Open(destination, target, source.GetSampleRate(), channels))
        return fail(
            QStringLiteral("ERROR: The encoder could not start: %1").arg(encoder.ErrorText()));
    const int frameBytes = bytesPerSample * channels;
    // Frames count one sample per channel: a block length of 4096 with two channels gives 2048
    // frames and room for 4096 values. The minimum of 1 keeps the read request above zero.
    const int frames = std::max(source.GetBlockLength() / channels, 1);
    std::vector<int32_t> samples(size_t(frames) * size_t(channels));
    const int64_t total = source.GetDataLength();
    int64_t done = 0;
    bool ok = true;
    while (ok && !g_bAbort) {
        const int got = source.ReadSamplesTo(samples.data(), frames * channels);
        if (got <= 0) break;
        // The read is asked for samples, but its result is counted in source bytes: 8192 bytes of
        // 16-bit stereo are 8192 / 4 = 2048 frames.
        const int whole = got / frameBytes;
        ok = encoder.Write(samples.data(), whole);
        done += got;
        if (progress) progress(done, total);
        // The loop condition tests g_bAbort right after this, so a stop set while messages are
        // handled takes effect before the next block is read.
        PumpMessages();
    }
    const bool stopped = g_bAbort != 0;
    // Finish runs after a stop too, which completes the shorter file. After a failed Write it
    // returns false and leaves the earlier error text in place; an error outranks a stop in the
    // result.
    if (!encoder.Finish()) ok = false;
    // The encoder's text names the step that failed and its cause ("Encoding failed: ...").
    if (!ok) return fail(QStringLiteral("ERROR: %1").arg(encoder.ErrorText()));
    return stopped ? kConvertStopped : 0;
}

WmaChoice& RememberedWmaChoice()
{
    // Handed out by reference, so what one caller writes here is what the next one finds.
    static WmaChoice choice;
    return choice;
}

namespace {
ValueSlot<WmaChooser> g_wmaChooser;
}

WmaChooser SetWmaChooser(WmaChooser chooser)
{
    return g_wmaChooser.Install(std::move(chooser));
}
const WmaChooser& GetWmaChooser()
{
    return g_wmaChooser.Get();
}

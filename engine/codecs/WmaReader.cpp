// engine/codecs/WmaReader.cpp — libavformat's asf demuxer feeding FfmpegPcmDecoder.
#include "WmaReader.h"

#include "FfmpegLibraries.h"
#include "FfmpegPcmDecoder.h"
#include "MediaInput.h"

#include "platform/riff/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using Guid = std::array<uint8_t, 16>;

// An ASF object id in its stored order: the first three fields little-endian.
constexpr Guid MakeGuid(uint32_t a, uint16_t b, uint16_t c, uint64_t d)
{
    Guid g{};
    for (int i = 0; i < 4; ++i) g[size_t(i)] = uint8_t(a >> (8 * i));
    for (int i = 0; i < 2; ++i) g[size_t(4 + i)] = uint8_t(b >> (8 * i));
    for (int i = 0; i < 2; ++i) g[size_t(6 + i)] = uint8_t(c >> (8 * i));
    for (int i = 0; i < 8; ++i) g[size_t(8 + i)] = uint8_t(d >> (8 * (7 - i)));
    return g;
}

constexpr Guid kHeaderObject = MakeGuid(0x75B22630, 0x668E, 0x11CF, 0xA6D900AA0062CE6CULL);
constexpr Guid kHeaderExtension = MakeGuid(0x5FBF03B5, 0xA92E, 0x11CF, 0x8EE300C00C205365ULL);
constexpr Guid kContentEncryption = MakeGuid(0x2211B3FB, 0xBD23, 0x11D2, 0xB4B700A0C955FC6EULL);
constexpr Guid kExtendedEncryption = MakeGuid(0x298AE614, 0x2622, 0x4C17, 0xB935DAE07EE9289CULL);
constexpr Guid kAdvancedEncryption = MakeGuid(0x43058533, 0x6981, 0x49E6, 0x9B74AD12CB86D58CULL);

constexpr size_t kObjectHeaderBytes = 24;       // id and 64-bit size
constexpr size_t kHeaderObjectBytes = 30;       // + object count and two reserved bytes
constexpr size_t kExtensionPreambleBytes = 22;  // reserved id, reserved word, data size
constexpr size_t kHeaderProbeBytes = 1 << 20;   // header objects looked at

bool IsGuid(const uint8_t* p, const Guid& g)
{
    return std::memcmp(p, g.data(), g.size()) == 0;
}

// Walks the objects in [at, end): true when one is an encryption object (looking into a header
// extension's own objects when nested is set).
bool HasEncryptionObject(const uint8_t* bytes, size_t at, size_t end, bool nested)
{
    while (end - at >= kObjectHeaderBytes && at < end) {
        const uint8_t* object = bytes + at;
        const uint64_t size = qFromLittleEndian<quint64>(object + 16);
        if (size < kObjectHeaderBytes || size > end - at) return false;  // damaged: stop here
        if (IsGuid(object, kContentEncryption) || IsGuid(object, kExtendedEncryption) ||
            IsGuid(object, kAdvancedEncryption))
            return true;
        if (nested && IsGuid(object, kHeaderExtension) &&
            size >= kObjectHeaderBytes + kExtensionPreambleBytes &&
            HasEncryptionObject(bytes, at + kObjectHeaderBytes + kExtensionPreambleBytes,
                                at + size_t(size), false))
            return true;
        at += size_t(size);
    }
    return false;
}

WAVEFORMATEX Pcm16Format(int channels, int rate)
{
    WAVEFORMATEX f;
    f.wFormatTag = kWaveFormatPcm;
    f.nChannels = uint16_t(channels);
    f.nSamplesPerSec = uint32_t(rate);
    f.wBitsPerSample = 16;
    f.nBlockAlign = uint16_t(channels * 2);
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    f.cbSize = kWaveFormatExtraSize;
    return f;
}

}  // namespace

struct WmaReader::Impl {
    AVFormatContext* input = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;
    FfmpegPcmDecoder decoder;
    bool flushed = false;
    ~Impl()
    {
        ff::av_packet_free(&packet);
        ff::avformat_close_input(&input);
    }
};

WmaReader::WmaReader() = default;
WmaReader::~WmaReader() = default;

bool WmaReader::IsProtectedHeader(const uint8_t* bytes, size_t size)
{
    if (!bytes || size < kHeaderObjectBytes || !IsGuid(bytes, kHeaderObject)) return false;
    const uint64_t headerSize = qFromLittleEndian<quint64>(bytes + 16);
    const size_t end = size_t(std::min<uint64_t>(headerSize, size));
    return end > kHeaderObjectBytes && HasEncryptionObject(bytes, kHeaderObjectBytes, end, true);
}

bool WmaReader::IsProtectedFile(const QString& path)
{
    QFile file;
    if (!riff::OpenRegularFile(file, path)) return false;
    const QByteArray head = file.read(qint64(kHeaderProbeBytes));
    return IsProtectedHeader(reinterpret_cast<const uint8_t*>(head.constData()),
                             size_t(head.size()));
}

int WmaReader::Open(const QString& path)
{
    Close();
    if (IsProtectedFile(path)) return kProtected;
    if (!ff::LoadError().isEmpty()) return kNoLibrary;
    auto impl = std::make_unique<Impl>();
    if (OpenMediaInput(&impl->input, path, "asf") < 0) return kFailed;
    if (ff::avformat_find_stream_info(impl->input, nullptr) < 0) return kFailed;
    int audioStreams = 0;
    for (unsigned i = 0; i < impl->input->nb_streams; ++i) {
        if (impl->input->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
        ++audioStreams;
        impl->stream = int(i);
    }
    if (audioStreams > 1) return kManyStreams;
    if (audioStreams == 0) return kNotAudio;
    const AVStream* stream = impl->input->streams[impl->stream];
    const AVCodecParameters* par = stream->codecpar;
    AudioCodecSetup setup;
    setup.codecId = par->codec_id;
    setup.sampleRate = par->sample_rate;
    setup.channels = par->ch_layout.nb_channels;
    setup.blockAlign = par->block_align;
    setup.bitsPerCodedSample = par->bits_per_coded_sample;
    setup.bitRate = par->bit_rate;
    if (par->extradata && par->extradata_size > 0)
        setup.extradata.assign(par->extradata, par->extradata + par->extradata_size);
    if (!impl->decoder.Open(setup)) return kNotAudio;
    impl->packet = ff::av_packet_alloc();
    if (!impl->packet) return kFailed;
    m_format = Pcm16Format(setup.channels, setup.sampleRate);
    // The header's play duration; a header without one leaves the length to the bit rate.
    const int64_t units = impl->input->duration;
    if (units != AV_NOPTS_VALUE && units > 0) {
        m_duration = ff::av_rescale(units, kUnitsPerSecond, AV_TIME_BASE);
    } else {
        const int64_t bitRate = par->bit_rate > 0 ? par->bit_rate : impl->input->bit_rate;
        const int64_t bytes = QFileInfo(path).size();
        m_duration = bitRate > 0 ? ff::av_rescale(bytes * 8, kUnitsPerSecond, bitRate) : 0;
    }
    m_impl = std::move(impl);
    return kOpened;
}

void WmaReader::Close()
{
    m_impl.reset();
    m_surplus.clear();
    m_surplus.shrink_to_fit();
    m_surplusAt = 0;
    m_delivered = 0;
    m_duration = 0;
}

bool WmaReader::IsOpen() const
{
    return m_impl != nullptr;
}

uint64_t WmaReader::PcmLength() const
{
    const uint64_t align = std::max<uint64_t>(m_format.nBlockAlign, 1);
    const uint64_t bytes =
        uint64_t(ff::av_rescale(m_duration, m_format.nAvgBytesPerSec, kUnitsPerSecond));
    return bytes / align * align;
}

bool WmaReader::NextSample(std::vector<uint8_t>& pcm, int64_t& time)
{
    if (!m_impl) return false;
    Impl& d = *m_impl;
    while (!d.flushed) {
        const int got = ff::av_read_frame(d.input, d.packet);
        if (got < 0) {
            d.flushed = true;
            const size_t before = pcm.size();
            d.decoder.Flush(pcm);
            return pcm.size() > before;
        }
        if (d.packet->stream_index != d.stream) {
            ff::av_packet_unref(d.packet);
            continue;
        }
        const AVStream* s = d.input->streams[d.stream];
        const int64_t pts = d.packet->pts != AV_NOPTS_VALUE ? d.packet->pts : d.packet->dts;
        time = pts == AV_NOPTS_VALUE
                   ? 0
                   : ff::av_rescale_q(pts, s->time_base, AVRational{1, int(kUnitsPerSecond)});
        d.decoder.DecodePacket(d.packet->data, d.packet->size, pcm);
        ff::av_packet_unref(d.packet);
        return true;
    }
    return false;
}

int WmaReader::Read(void* dst, int count)
{
    if (!m_impl || !dst || count <= 0) return 0;
    auto* out = static_cast<uint8_t*>(dst);
    int delivered = 0;
    int64_t time = 0;
    while (delivered < count) {
        if (m_surplusAt == m_surplus.size()) {
            m_surplus.clear();
            m_surplusAt = 0;
            if (!NextSample(m_surplus, time)) break;
            continue;
        }
        const size_t take = std::min(size_t(count - delivered), m_surplus.size() - m_surplusAt);
        std::memcpy(out + delivered, m_surplus.data() + m_surplusAt, take);
        m_surplusAt += take;
        delivered += int(take);
    }
    m_delivered += uint64_t(delivered);
    return delivered;
}

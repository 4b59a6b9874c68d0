// engine/codecs/EncoderLibrary.cpp — the encoder library interface over libmp3lame and
// libvorbisenc.
#include "EncoderLibrary.h"

#include <QtEndian>

#include <lame/lame.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

// Puts two encoders, LAME for MP3 and libvorbis for Ogg, behind one table of function pointers, so
// that a caller drives either with the same sequence. Init reads the byte block through the
// little-endian accessors and ReadSettings, then answers with a chunk size, an output size and a
// handle. Encode is called per chunk, deinit drains what the encoder still holds, and close frees
// the stream. The handle is the stream object's own address, so it belongs to the table that made
// it and is dead after close. On the MP3 side deinit also keeps a header frame in a global, which
// the header call later writes over the start of the finished file.
void BeSet32(BeConfig& c, int at, uint32_t v)
{
    qToLittleEndian<quint32>(v, c.data() + at);
}
void BeSet16(BeConfig& c, int at, uint16_t v)
{
    qToLittleEndian<quint16>(v, c.data() + at);
}
// The caller keeps offset + 4 within the 331 bytes, so 327 is the last usable offset; nothing here
// checks it.
uint32_t BeGet32(const BeConfig& c, int at)
{
    return qFromLittleEndian<quint32>(c.data() + at);
}
// Fields need not be aligned: the plain layout keeps its bit rate at the odd offset 9, which the
// Qt helper reads without an aligned access.
uint16_t BeGet16(const BeConfig& c, int at)
{
    return qFromLittleEndian<quint16>(c.data() + at);
}

namespace {

// What either layout says.
struct StreamSettings {
    int rate = 0;
    int channels = 2;
    int kbits = 128;
    int maxKbits = 0;
    bool vbr = false;
    int vbrQuality = 5;
    bool vbrHeader = false;
};

// Fields the plain layout lacks keep their defaults, so such a block always means constant bit
// rate. An all-zero block selects the plain layout and then fails on its rate of 0. A bit rate of
// 0 passes the check, and each init gives it a meaning.
bool ReadSettings(const BeConfig& c, StreamSettings& s)
{
    const uint32_t kind = BeGet32(c, 0);
    if (kind == kBeConfigLame) {
        s.rate = int(BeGet32(c, be_lame::kSampleRate));
        s.channels = BeGet32(c, be_lame::kMode) == kBeModeMono ? 1 : 2;
        s.kbits = int(BeGet32(c, be_lame::kBitRate));
        s.maxKbits = int(BeGet32(c, be_lame::kMaxBitRate));
        s.vbr = BeGet32(c, be_lame::kEnableVbr) != 0;
        // LAME's VBR scale runs from 0 (best) to 9 (smallest), so a larger value is held at 9.
        s.vbrQuality = int(std::min<uint32_t>(BeGet32(c, be_lame::kVbrQuality), 9));
        s.vbrHeader = BeGet32(c, be_lame::kWriteVbrHeader) != 0;
    } else if (kind == kBeConfigMp3) {
        s.rate = int(BeGet32(c, 4));
        s.channels = c[8] == kBeModeMono ? 1 : 2;
        s.kbits = BeGet16(c, 9);
    } else {
        return false;
    }
    return s.rate >= 8000 && s.rate <= 48000 && s.kbits >= 0 && s.kbits <= 320;
}

// ---- lame --------------------------------------------------------------------------------

struct LameStream {
    lame_global_flags* flags = nullptr;
    int channels = 2;
    bool vbrHeader = false;
};

constexpr uint32_t kLameFrameSamples = 1152;

// The VBR header frame of the last closed stream, for beWriteVBRHeader.
std::mutex g_lameTagLock;
// Shared by all LAME streams and guarded by the lock: each deinit replaces it, so the header must
// be written before another stream is deinitialised.
std::vector<uint8_t> g_lameTag;

// A zero handle becomes a null pointer, which the entry points test for; any other value is taken
// as it is.
LameStream* AsLame(BeStream s)
{
    return reinterpret_cast<LameStream*>(s);
}

// LAME's worst case is 1.25 times the samples per channel plus 7200. The count here covers all
// channels, so stereo gets extra room: 2304 samples give 2880 + 7200 = 10080 bytes.
uint32_t LameOutputBytes(uint32_t samples)
{
    return samples * 5 / 4 + 7200;
}

// One MPEG-1 Layer III frame per chunk: 1152 samples for mono, 2304 for stereo. The output
// parameters are set only on success.
BeErr LameInit(const BeConfig& config, uint32_t* samples, uint32_t* outputBytes, BeStream* stream)
{
    StreamSettings s;
    if (!samples || !outputBytes || !stream) return kBeErrInvalidParameters;
    if (!ReadSettings(config, s)) return kBeErrInvalidFormat;
    auto* ls = new LameStream;
    ls->flags = lame_init();
    ls->channels = s.channels;
    // A constant bit rate stream always gets its Info tag, as the lame program writes it:
    // players read the encoder delay and padding from it. VBR follows the block's choice.
    ls->vbrHeader = !s.vbr || s.vbrHeader;
    lame_global_flags* f = ls->flags;
    lame_set_in_samplerate(f, s.rate);
    lame_set_num_channels(f, s.channels);
    lame_set_mode(f, s.channels == 1 ? MONO : JOINT_STEREO);
    // An automatic ID3v2 tag would come out ahead of the first frame, and the header frame would
    // then no longer sit at offset 0, where LameWriteVbrHeader puts it.
    lame_set_write_id3tag_automatic(f, 0);
    if (s.vbr) {
        lame_set_VBR(f, vbr_default);
        lame_set_VBR_quality(f, float(s.vbrQuality));
        // In VBR the bit rate is the lower bound, and 0 leaves LAME's own limit in place; in the
        // constant branch 0 means 128.
        if (s.kbits > 0) lame_set_VBR_min_bitrate_kbps(f, s.kbits);
        if (s.maxKbits > 0) lame_set_VBR_max_bitrate_kbps(f, s.maxKbits);
        lame_set_bWriteVbrTag(f, ls->vbrHeader ? 1 : 0);
    } else {
        lame_set_VBR(f, vbr_off);
        lame_set_brate(f, s.kbits > 0 ? s.kbits : 128);
        lame_set_bWriteVbrTag(f, 1);
    }
    // The handle has not been given out yet, so the stream must be freed here.
    if (lame_init_params(f) < 0) {
        lame_close(f);
        delete ls;
        return kBeErrInvalidFormat;
    }
    *samples = kLameFrameSamples * uint32_t(s.channels);
    *outputBytes = LameOutputBytes(*samples);
    *stream = reinterpret_cast<BeStream>(ls);
    return kBeOk;
}

BeErr LameEncode(BeStream stream, uint32_t samples, const int16_t* input, uint8_t* output,
                 uint32_t* outputBytes)
{
    LameStream* ls = AsLame(stream);
    if (!ls || !output || !outputBytes || (samples && !input)) return kBeErrInvalidHandle;
    const int frames = int(samples) / ls->channels;
    const int room = int(LameOutputBytes(samples));
    // The interleaved call expects two channels, so mono goes through the planar one with the same
    // pointer for both sides. A result of 0 bytes is normal while LAME is still buffering.
    const int n = ls->channels == 1
                      ? lame_encode_buffer(ls->flags, input, input, frames, output, room)
                      : lame_encode_buffer_interleaved(ls->flags, const_cast<int16_t*>(input),
                                                       frames, output, room);
    if (n < 0) return kBeErrBufferTooSmall;
    *outputBytes = uint32_t(n);
    return kBeOk;
}

// Must run before LameClose, since both the flush and the header frame need the live encoder
// state.
BeErr LameDeinit(BeStream stream, uint8_t* output, uint32_t* outputBytes)
{
    LameStream* ls = AsLame(stream);
    if (!ls || !output || !outputBytes) return kBeErrInvalidHandle;
    const int n = lame_encode_flush(ls->flags, output, 7200);
    if (n < 0) return kBeErrBufferTooSmall;
    *outputBytes = uint32_t(n);
    std::lock_guard lock(g_lameTagLock);
    // Cleared even when this stream has no header frame, so that an earlier stream's frame cannot
    // be stamped on this file.
    g_lameTag.clear();
    if (ls->vbrHeader) {
        std::vector<uint8_t> tag(16384);
        const size_t size = lame_get_lametag_frame(ls->flags, tag.data(), tag.size());
        // LAME returns 0 when there is no frame, and the size it needs when the buffer is too
        // small; neither may be copied.
        if (size > 0 && size <= tag.size()) g_lameTag.assign(tag.begin(), tag.begin() + long(size));
    }
    return kBeOk;
}

BeErr LameClose(BeStream stream)
{
    LameStream* ls = AsLame(stream);
    if (!ls) return kBeErrInvalidHandle;
    lame_close(ls->flags);
    delete ls;
    return kBeOk;
}

void LameVersion(BeVersion* v)
{
    if (!v) return;
    lame_version_t version;
    get_lame_version_numerical(&version);
    v->dllMajor = v->engineMajor = version.major;
    v->dllMinor = v->engineMinor = version.minor;
}

BeErr LameWriteVbrHeader(const char* path)
{
    std::lock_guard lock(g_lameTagLock);
    if (!path) return kBeErrInvalidParameters;
    if (g_lameTag.empty()) return kBeOk;  // the stream reserved no header frame
    // "r+b" keeps the existing contents and starts at offset 0, so only the reserved frame is
    // overwritten.
    std::FILE* file = std::fopen(path, "r+b");
    if (!file) return kBeErrInvalidParameters;
    // The header frame was reserved as the file's first frame when the stream began.
    const bool ok = std::fwrite(g_lameTag.data(), 1, g_lameTag.size(), file) == g_lameTag.size();
    // fclose comes first in the condition so that the file is closed even after a short write; it
    // can also report a failure of the buffered write.
    return std::fclose(file) == 0 && ok ? kBeOk : kBeErrInvalidParameters;
}

// ---- Ogg Vorbis ----------------------------------------------------------------------------

struct VorbisStream {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state ogg{};
    int channels = 2;
    bool headerOut = false;
};

constexpr uint32_t kVorbisFrames = 1024;
constexpr uint32_t kVorbisOutputBytes = 1 << 18;

VorbisStream* AsVorbis(BeStream s)
{
    return reinterpret_cast<VorbisStream*>(s);
}

// Appends the pages that are ready (all of them when flush) to output.
BeErr VorbisPages(VorbisStream& v, uint8_t* output, uint32_t& used, bool flush)
{
    ogg_page page;
    // pageout yields a page only once enough data has gathered, while flush forces out a partly
    // filled one.
    while (flush ? ogg_stream_flush(&v.ogg, &page) : ogg_stream_pageout(&v.ogg, &page)) {
        const uint32_t n = uint32_t(page.header_len + page.body_len);
        // Tested before copying, so output never receives more than the size announced by
        // VorbisInit.
        if (used + n > kVorbisOutputBytes) return kBeErrBufferTooSmall;
        std::memcpy(output + used, page.header, size_t(page.header_len));
        std::memcpy(output + used + page.header_len, page.body, size_t(page.body_len));
        used += n;
    }
    return kBeOk;
}

// Runs after every submission of samples and takes out whatever libvorbis can finish, possibly
// nothing.
BeErr VorbisAnalyse(VorbisStream& v, uint8_t* output, uint32_t& used)
{
    if (!v.headerOut) {
        ogg_packet id, comment, code;
        vorbis_analysis_headerout(&v.dsp, &v.comment, &id, &comment, &code);
        ogg_stream_packetin(&v.ogg, &id);
        ogg_stream_packetin(&v.ogg, &comment);
        ogg_stream_packetin(&v.ogg, &code);
        v.headerOut = true;
        // Flushing ends the header pages here, because Vorbis in Ogg requires the audio to begin
        // on a fresh page.
        if (BeErr e = VorbisPages(v, output, used, true)) return e;
    }
    while (vorbis_analysis_blockout(&v.dsp, &v.block) == 1) {
        vorbis_analysis(&v.block, nullptr);
        vorbis_bitrate_addblock(&v.block);
        ogg_packet packet;
        // Bit rate management may hold packets back, so one block can give none or several.
        while (vorbis_bitrate_flushpacket(&v.dsp, &packet)) {
            ogg_stream_packetin(&v.ogg, &packet);
            if (BeErr e = VorbisPages(v, output, used, false)) return e;
        }
    }
    return kBeOk;
}

BeErr VorbisInit(const BeConfig& config, uint32_t* samples, uint32_t* outputBytes, BeStream* stream)
{
    StreamSettings s;
    if (!samples || !outputBytes || !stream) return kBeErrInvalidParameters;
    if (!ReadSettings(config, s)) return kBeErrInvalidFormat;
    auto* v = new VorbisStream;
    v->channels = s.channels;
    vorbis_info_init(&v->info);
    const long bitRate = long(s.kbits > 0 ? s.kbits : 128) * 1000;
    // The -1 values leave the maximum and minimum open, so only the average is steered, for
    // example 128000 bits/s. The VBR fields of the block have no effect here.
    if (vorbis_encode_init(&v->info, s.channels, s.rate, -1, bitRate, -1) != 0) {
        vorbis_info_clear(&v->info);
        delete v;
        return kBeErrInvalidFormat;
    }
    vorbis_comment_init(&v->comment);
    vorbis_analysis_init(&v->dsp, &v->info);
    vorbis_block_init(&v->dsp, &v->block);
    ogg_stream_init(&v->ogg, 1);
    *samples = kVorbisFrames * uint32_t(s.channels);
    *outputBytes = kVorbisOutputBytes;
    *stream = reinterpret_cast<BeStream>(v);
    return kBeOk;
}

BeErr VorbisEncode(BeStream stream, uint32_t samples, const int16_t* input, uint8_t* output,
                   uint32_t* outputBytes)
{
    VorbisStream* v = AsVorbis(stream);
    if (!v || !output || !outputBytes || (samples && !input)) return kBeErrInvalidHandle;
    const int frames = int(samples) / v->channels;
    // Telling libvorbis that 0 samples were written marks the end of the stream, so an empty chunk
    // must skip this.
    if (frames > 0) {
        // libvorbis wants one float array per channel, so the interleaved input is split and
        // scaled: -32768 becomes -1.0 and 16384 becomes 0.5.
        float** buffer = vorbis_analysis_buffer(&v->dsp, frames);
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < v->channels; ++c)
                buffer[c][i] = float(input[i * v->channels + c]) / 32768.0f;
        vorbis_analysis_wrote(&v->dsp, frames);
    }
    uint32_t used = 0;
    const BeErr e = VorbisAnalyse(*v, output, used);
    *outputBytes = used;
    return e;
}

BeErr VorbisDeinit(BeStream stream, uint8_t* output, uint32_t* outputBytes)
{
    VorbisStream* v = AsVorbis(stream);
    if (!v || !output || !outputBytes) return kBeErrInvalidHandle;
    // The 0 announces the end of the input, which lets the last blocks come out and marks the
    // final packet.
    vorbis_analysis_wrote(&v->dsp, 0);
    uint32_t used = 0;
    BeErr e = VorbisAnalyse(*v, output, used);
    // The last page is usually not full, so it has to be forced out.
    if (e == kBeOk) e = VorbisPages(*v, output, used, true);
    *outputBytes = used;
    return e;
}

// Tears down in reverse order of set-up; the info goes last because the dsp state refers to it.
BeErr VorbisClose(BeStream stream)
{
    VorbisStream* v = AsVorbis(stream);
    if (!v) return kBeErrInvalidHandle;
    ogg_stream_clear(&v->ogg);
    vorbis_block_clear(&v->block);
    vorbis_dsp_clear(&v->dsp);
    vorbis_comment_clear(&v->comment);
    vorbis_info_clear(&v->info);
    delete v;
    return kBeOk;
}

void VorbisVersion(BeVersion* v)
{
    if (v) *v = BeVersion{1, 3, 1, 3};
}

}  // namespace

const BladeEncoderApi& LameEncoderApi()
{
    static const BladeEncoderApi api{&LameInit,  &LameEncode,  &LameDeinit,
                                     &LameClose, &LameVersion, &LameWriteVbrHeader};
    return api;
}

const BladeEncoderApi& VorbisEncoderApi()
{
    // The last entry is null because this encoder has no header to rewrite, so callers must test
    // it before calling.
    static const BladeEncoderApi api{&VorbisInit,  &VorbisEncode,  &VorbisDeinit,
                                     &VorbisClose, &VorbisVersion, nullptr};
    return api;
}

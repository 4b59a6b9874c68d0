// engine/mpeg/MpaLayer3.cpp — the Layer III frame routine: header check, side information,
// bit reservoir, granule order and output.
#include "MpaLayer3.h"

#include "MpaSynthesis.h"
#include "MpaTables.h"

#include <algorithm>
#include <cstring>

namespace mpa {

namespace {

// Decodes one Layer III frame by reading the side information from the frame itself, appending the
// rest to a byte reservoir, and decoding one or two granules from a point that may lie in earlier
// frames' data. Each granule goes through scale factors, spectrum, stereo processing and hybrid
// filter into subband samples, which are synthesised before the next granule overwrites them.
// SetupLayer3 must come first, as it selects the band tables and empties the reservoir. Reservoir
// and overlap carry over between frames, so frames must arrive in stream order.
constexpr int kReservoirSlack = 16;  // zeroed bytes kept behind the reservoir's data

// Bit widths of the MPEG-1 scale factors, the first row for the lower bands and the second for the
// upper ones. A scalefacCompress of 11 gives 3 bits and 1 bit.
constexpr int kSlen[2][16] = {{0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4},
                              {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3}};

// How the band groups of MPEG-2 scale factors are laid out: [block number][long, short,
// mixed][group] = number of scale factors.
constexpr int kLsfBands[6][3][4] = {
    {{6, 5, 5, 5}, {9, 9, 9, 9}, {6, 9, 9, 9}},
    {{6, 5, 7, 3}, {9, 9, 12, 6}, {6, 9, 12, 6}},
    {{11, 10, 0, 0}, {18, 18, 0, 0}, {15, 18, 0, 0}},
    {{7, 7, 7, 0}, {12, 12, 12, 0}, {6, 15, 12, 0}},
    {{6, 6, 6, 3}, {12, 9, 9, 6}, {6, 12, 9, 6}},
    {{8, 8, 5, 0}, {15, 12, 9, 0}, {6, 18, 9, 0}},
};

// The reads follow the bitstream order and must not be rearranged. Both branches of the window
// switch consume 22 bits, which keeps the side information at a fixed length.
bool ReadGranule(BitReader& br, MpaGranuleInfo& g, bool lsf, const int16_t* sfbLong,
                 const int16_t* sfbShort)
{
    g.part23Length = int(br.Get(12));
    g.bigValues = int(br.Get(9));
    // bigValues counts pairs, so 288 already covers all 576 lines.
    if (g.bigValues > 288) return false;
    g.globalGain = int(br.Get(8));
    g.scalefacCompress = int(br.Get(lsf ? 9 : 4));
    g.windowSwitching = int(br.Get(1));
    if (g.windowSwitching) {
        g.blockType = int(br.Get(2));
        g.mixed = int(br.Get(1));
        g.tableSelect[0] = int(br.Get(5));
        g.tableSelect[1] = int(br.Get(5));
        g.tableSelect[2] = 0;
        for (int w = 0; w < 3; ++w) g.subblockGain[w] = int(br.Get(3));
        if (g.blockType == 2 && !g.mixed)
            g.region1Start = 3 * sfbShort[3];
        else
            g.region1Start = sfbLong[8];
        // Only two tables are sent with window switching; starting region 2 at the end of the
        // spectrum leaves it empty.
        g.region2Start = 576;
    } else {
        g.blockType = 0;
        g.mixed = 0;
        for (int r = 0; r < 3; ++r) g.tableSelect[r] = int(br.Get(5));
        g.subblockGain[0] = g.subblockGain[1] = g.subblockGain[2] = 0;
        const int r0 = int(br.Get(4));
        const int r1 = int(br.Get(3));
        // The two counts can add up to 15 + 7 + 2 = 24, while the last boundary has index 22.
        g.region1Start = sfbLong[std::min(r0 + 1, 22)];
        g.region2Start = sfbLong[std::min(r0 + r1 + 2, 22)];
    }
    // MPEG-2 sends no such bit; ReadScaleFactorsLsf sets the flag from the scalefacCompress range
    // instead.
    g.preflag = lsf ? 0 : int(br.Get(1));
    g.scalefacScale = int(br.Get(1));
    g.count1Table = int(br.Get(1));
    return true;
}

void ReadScaleFactorsMpeg1(BitReader& br, MpaLayer3State& s, int gr, int ch)
{
    const MpaGranuleInfo& g = s.gr[gr][ch];
    const int slen1 = kSlen[0][g.scalefacCompress & 15];
    const int slen2 = kSlen[1][g.scalefacCompress & 15];
    int* sl = s.scaleLong[ch];
    auto& ss = s.scaleShort[ch];
    if (g.blockType == 2) {
        // A mixed block sends 8 long bands and then starts at short band 3, since the long bands
        // replace the lowest short ones.
        int band = 0;
        if (g.mixed) {
            for (int b = 0; b < 8; ++b) sl[b] = int(br.Get(slen1));
            band = 3;
        }
        for (int b = band; b < 12; ++b)
            for (int w = 0; w < 3; ++w) ss[b][w] = int(br.Get(b < 6 ? slen1 : slen2));
        ss[12][0] = ss[12][1] = ss[12][2] = 0;
        return;
    }
    static constexpr int kGroupStart[5] = {0, 6, 11, 16, 21};
    for (int grp = 0; grp < 4; ++grp) {
        // The second granule may keep a group of the first. Skipping the read is enough, because
        // scaleLong still holds those values. The highest of the four bits belongs to the lowest
        // group.
        const bool reuse = gr == 1 && (s.scfsi[ch] >> (3 - grp)) & 1;
        if (reuse) continue;
        for (int b = kGroupStart[grp]; b < kGroupStart[grp + 1]; ++b)
            sl[b] = int(br.Get(grp < 2 ? slen1 : slen2));
    }
    sl[21] = 0;
}

// MPEG-2 packs up to four bit widths and the choice of band layout into the 9-bit
// scalefacCompress, and the value's range selects how to unpack it. For example 250 is below 400:
// 250 >> 4 = 15 gives widths 3 and 0, and the low four bits, 10, give 2 and 2.
void ReadScaleFactorsLsf(BitReader& br, MpaLayer3State& s, int ch, bool intensityRight)
{
    MpaGranuleInfo& g = s.gr[0][ch];
    int sfc = g.scalefacCompress;
    int slen[4] = {};
    int block = 0;
    g.preflag = 0;
    if (!intensityRight) {
        if (sfc < 400) {
            slen[0] = (sfc >> 4) / 5;
            slen[1] = (sfc >> 4) % 5;
            slen[2] = (sfc & 15) >> 2;
            slen[3] = sfc & 3;
            block = 0;
        } else if (sfc < 500) {
            sfc -= 400;
            slen[0] = (sfc >> 2) / 5;
            slen[1] = (sfc >> 2) % 5;
            slen[2] = sfc & 3;
            block = 1;
        } else {
            sfc -= 500;
            slen[0] = sfc / 3;
            slen[1] = sfc % 3;
            g.preflag = 1;
            block = 2;
        }
    } else {
        // On the right channel of an intensity frame the lowest bit is the intensity scale. The
        // other eight are split as 180 + 64 + 12 values, one range per layout.
        s.intensityScale = sfc & 1;
        int isfc = sfc >> 1;
        if (isfc < 180) {
            slen[0] = isfc / 36;
            slen[1] = (isfc % 36) / 6;
            slen[2] = (isfc % 36) % 6;
            block = 3;
        } else if (isfc < 244) {
            isfc -= 180;
            slen[0] = (isfc % 64) >> 4;
            slen[1] = (isfc % 16) >> 2;
            slen[2] = isfc % 4;
            block = 4;
        } else {
            isfc -= 244;
            slen[0] = isfc / 3;
            slen[1] = isfc % 3;
            block = 5;
        }
    }
    const int kind = g.blockType == 2 ? (g.mixed ? 2 : 1) : 0;
    const int* counts = kLsfBands[block][kind];
    int* sl = s.scaleLong[ch];
    auto& ss = s.scaleShort[ch];
    // Groups can cover fewer bands than the arrays hold, so the rest must read as zero and not as
    // the previous frame's values.
    std::fill(sl, sl + 22, 0);
    for (auto& b : ss) b[0] = b[1] = b[2] = 0;
    // These arrays are shared by both channels. Channel 1 is read last, so its limits are the ones
    // left for the stereo step.
    for (int& m : s.isMaxLong) m = 0;
    for (int& m : s.isMaxShort) m = 0;
    int longBand = 0, shortBand = 0;
    if (kind == 2) shortBand = 3;
    for (int grp = 0; grp < 4; ++grp) {
        const int n = counts[grp];
        const int bits = slen[grp];
        const int maxValue = (1 << bits) - 1;
        if (kind == 0 || (kind == 2 && grp == 0)) {
            for (int i = 0; i < n && longBand < 22; ++i, ++longBand) {
                sl[longBand] = int(br.Get(bits));
                s.isMaxLong[longBand] = maxValue;
            }
        } else {
            // The counts are single scale factors, three per short band, one for each window.
            for (int i = 0; i < n / 3 && shortBand < 13; ++i, ++shortBand) {
                for (int w = 0; w < 3; ++w) ss[shortBand][w] = int(br.Get(bits));
                s.isMaxShort[shortBand] = maxValue;
            }
        }
    }
    // The last bands carry no scale factor (their intensity position is their neighbour's).
    s.isMaxLong[21] = s.isMaxLong[20];
    s.isMaxShort[12] = s.isMaxShort[11];
}

// The frame's own size from its bit-rate index (the set-up size for free format).
int FrameBytes(const MpaDecoder& d, int id, int bitrateIndex, int rateIndex, bool mpeg25,
               int padding)
{
    if (bitrateIndex == 0) return d.frameSize + padding;
    const int r50 = SampleRate(id, rateIndex, false) / 50;
    const int b = BitrateKbps(id, 1, bitrateIndex);
    const int size = (id || mpeg25 ? 2880 : 1440) * b / r50;
    return size + padding;
}

void WriteSilence(const MpaDecoder& d, uint8_t* out)
{
    // Unsigned 8-bit samples rest at 0x80, signed 16-bit ones at 0.
    std::memset(out, d.eightBit ? 0x80 : 0, size_t(d.outBytes));
}

void OutputGranule(MpaDecoder& d, int gr, uint8_t* out)
{
    MpaLayer3State& s = d.l3;
    // MPEG-1 frames hold two granules, MPEG-2 and 2.5 frames one.
    const int granuleBytes = d.outBytes / (s.lsf ? 1 : 2);
    uint8_t* dst = out + gr * granuleBytes;
    const float* left = &s.hybrid[0][0][0];
    const float* right = &s.hybrid[1][0][0];
    if (d.info.channels == 2) {
        d.synthL3(d, left, 0, dst);
        d.synthL3(d, right, 1, dst);
        return;
    }
    if (d.streamChannels == 1 || d.handling == kMpaLeftOnly) {
        d.synthL3(d, left, 0, dst);
    } else if (d.handling == kMpaRightOnly) {
        // The synthesis is given channel 0 although the samples are the right channel's, because
        // the output has just one channel.
        d.synthL3(d, right, 0, dst);
    } else {  // both channels mixed into one
        // Mixing before the synthesis means one synthesis run instead of two. It overwrites the
        // left channel's subband samples, and the factor 0.5 keeps the sum in the range of a
        // single channel.
        float* mix = &s.hybrid[0][0][0];
        for (int i = 0; i < 18 * 32; ++i) mix[i] = (mix[i] + right[i]) * 0.5f;
        d.synthL3(d, mix, 0, dst);
    }
}

void DecodeGranule(MpaDecoder& d, BitReader& br, int gr)
{
    MpaLayer3State& s = d.l3;
    const int channels = d.streamChannels;
    const float added = d.eq && d.eq->enabled ? d.eq->addedGain : 0.0f;
    for (int ch = 0; ch < channels; ++ch) {
        const MpaGranuleInfo& g = s.gr[gr][ch];
        const int64_t start = br.Position();
        // The length covers scale factors and spectrum together, so the end is taken before either
        // is read.
        const int64_t end = start + g.part23Length;
        ReadScaleFactors(br, s, gr, ch, ch == 1 && s.intensity);
        if (!ReadSpectrum(br, s, s.gr[gr][ch], ch, end, added)) {
            // A spectrum that cannot be decoded silences this channel for the granule, and the
            // band markers are reset to match the empty spectrum.
            std::fill(s.xr[ch], s.xr[ch] + 576, 0.0f);
            s.nonzero[ch] = 0;
            s.longBands[ch] = -1;
            s.shortBands[ch][0] = s.shortBands[ch][1] = s.shortBands[ch][2] = -1;
        }
        // Jumps to the declared end however many bits were used, so damage or stuffing in one
        // channel does not shift the next.
        br.SetPosition(end);
    }
    // Stereo processing combines both spectra, so it has to follow the channel loop and precede
    // the filters. This is also why both channels are decoded when only one is output.
    if (channels == 2 && (s.msStereo || s.intensity)) ProcessStereo(s, gr);
    const int subbands = std::min(32, d.sblimit);
    // A channel that will not be heard skips its filter; a mix to one channel still needs both.
    const bool needLeft = !(channels == 2 && d.info.channels == 1 && d.handling == kMpaRightOnly);
    const bool needRight = channels == 2 && !(d.info.channels == 1 && d.handling == kMpaLeftOnly);
    if (needLeft) HybridFilter(s, s.gr[gr][0], 0, subbands);
    if (needRight) HybridFilter(s, s.gr[gr][1], 1, subbands);
}

}  // namespace

bool ReadSideInfo(BitReader& br, MpaLayer3State& s, bool lsf, int channels, int& mainDataBegin)
{
    if (lsf) {
        mainDataBegin = int(br.Get(8));
        // Skips private bits. With them the side information is a whole number of bytes: MPEG-1
        // mono has 9 + 5 + 4 + 2 * 59 = 136 bits, or 17 bytes.
        br.Skip(channels == 1 ? 1 : 2);
    } else {
        mainDataBegin = int(br.Get(9));
        br.Skip(channels == 1 ? 5 : 3);
        for (int ch = 0; ch < channels; ++ch) s.scfsi[ch] = int(br.Get(4));
    }
    for (int gr = 0; gr < (lsf ? 1 : 2); ++gr)
        for (int ch = 0; ch < channels; ++ch)
            if (!ReadGranule(br, s.gr[gr][ch], lsf, s.sfbLong, s.sfbShort)) return false;
    return true;
}

void ReadScaleFactors(BitReader& br, MpaLayer3State& s, int gr, int ch, bool intensityRight)
{
    if (s.lsf)
        ReadScaleFactorsLsf(br, s, ch, intensityRight);
    else
        ReadScaleFactorsMpeg1(br, s, gr, ch);
}

void SetupLayer3(MpaDecoder& d, const MpaFrameHeader& h)
{
    MpaLayer3State& s = d.l3;
    s.lsf = h.id ? 0 : 1;
    s.mpeg25 = h.sync == 2 ? 1 : 0;
    const int row = h.id ? 0 : (s.mpeg25 ? 2 : 1);
    s.sfbLong = SfbLong(row, h.sampleRateIndex);
    s.sfbShort = SfbShort(row, h.sampleRateIndex);
    // Each subband spans 18 spectral lines, so lines above the subband limit need no decoding.
    s.decodeLimit = std::min(576, 18 * d.sblimit);
    s.mixedLongBands = h.id ? 8 : 6;
    // With an empty reservoir, a first frame that refers back to earlier data produces silence
    // instead of using the previous stream's bytes.
    s.fill = 0;
    std::memset(s.overlap, 0, sizeof s.overlap);
    std::memset(s.xr, 0, sizeof s.xr);
    std::memset(s.scaleLong, 0, sizeof s.scaleLong);
    std::memset(s.scaleShort, 0, sizeof s.scaleShort);
    s.overlapSubbands[0] = s.overlapSubbands[1] = 0;
}

MpaDecodeResult DecodeLayer3Frame(MpaDecoder& d, const uint8_t* in, int available, uint8_t* out)
{
    MpaDecodeResult result;
    if (!in || available < 4) return result;
    MpaFrameHeader h;
    if (!ParseHeaderFields(in, h)) return result;
    // A frame of another kind than the first is a resynchronisation point, not data.
    const MpaFrameHeader& f = d.first;
    if (h.sync != f.sync || h.id != f.id || h.layer != 1 ||
        h.sampleRateIndex != f.sampleRateIndex || (h.mode == 3) != (f.mode == 3) ||
        h.bitrateIndex == 15)
        return result;
    const int frameBytes =
        FrameBytes(d, h.id, h.bitrateIndex, h.sampleRateIndex, h.sync == 2, h.padding);
    if (frameBytes <= 4 || frameBytes > available) return result;

    MpaLayer3State& s = d.l3;
    const int channels = d.streamChannels;
    const bool lsf = s.lsf != 0;
    const int crcBytes = h.protection == 0 ? 2 : 0;
    const int sideBytes = lsf ? (channels == 1 ? 9 : 17) : (channels == 1 ? 17 : 32);
    const int mainBytes = frameBytes - 4 - crcBytes - sideBytes;
    if (mainBytes < 0) return result;
    // The reader ends with the side information, so it cannot run on into the main data.
    BitReader side(in, 4 + crcBytes + sideBytes, int64_t(4 + crcBytes) * 8);
    int mainDataBegin = 0;
    if (!ReadSideInfo(side, s, lsf, channels, mainDataBegin)) return result;
    s.msStereo = h.mode == 1 && (h.modeExtension & 2);
    s.intensity = h.mode == 1 && (h.modeExtension & 1);

    // Reservoir: keep at most the bytes a later frame can refer back to.
    if (s.fill + mainBytes > kMpaReservoirBytes) {
        // 511 is the largest value of the 9-bit back reference, so older bytes can no longer be
        // reached. The two ranges may overlap, hence memmove.
        const int keep = std::min(s.fill, 511);
        std::memmove(s.reservoir, s.reservoir + s.fill - keep, size_t(keep));
        s.fill = keep;
    }
    // The back reference counts from this frame's first main data byte, so the base is taken after
    // compaction and before appending. With fill 1000 and a reference of 200, decoding starts at
    // byte 800.
    const int base = s.fill - mainDataBegin;
    std::memcpy(s.reservoir + s.fill, in + frameBytes - mainBytes, size_t(mainBytes));
    s.fill += mainBytes;
    std::memset(s.reservoir + s.fill, 0, kReservoirSlack);  // whole-word loads read zeros here
    result.consumed = frameBytes;
    result.written = d.outBytes;
    if (base < 0) {  // refers back to data this decoder never received (start, seek)
        // The frame still counts as consumed and its bytes stay in the reservoir, so the following
        // frames can refer to them.
        WriteSilence(d, out);
        return result;
    }
    BitReader br(s.reservoir, s.fill, int64_t(base) * 8, s.fill + kReservoirSlack);
    // Each granule is output at once because the hybrid buffer has room for only one per channel.
    for (int gr = 0; gr < (lsf ? 1 : 2); ++gr) {
        DecodeGranule(d, br, gr);
        OutputGranule(d, gr, out);
    }
    return result;
}

}  // namespace mpa

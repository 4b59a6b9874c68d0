// engine/mpeg/MpaLayer12.cpp — Layers I and II: allocation, scale factors and samples of one
// frame into subband samples for the synthesis.
#include "MpaLayer12.h"

#include "MpaBitReader.h"
#include "MpaTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mpa {

namespace {

struct ScaleTable {
    float v[64];
    ScaleTable()
    {
        for (int i = 0; i < 64; ++i) v[i] = float(65536.0 * std::pow(2.0, -i / 3.0));
    }
};
const ScaleTable& Scales()
{
    static const ScaleTable table;
    return table;
}

// Checks the frame against the first header and finds its size; false when no frame of this
// stream starts here (the caller resynchronises).
bool FrameStart(const MpaDecoder& d, const uint8_t* in, int available, int layer, MpaFrameHeader& h,
                int& frameBytes)
{
    if (!ParseHeaderFields(in, h) || h.sync != 1) return false;
    const MpaFrameHeader& f = d.first;
    // Stereo, joint stereo and dual channel may alternate within a stream, but a change to or from
    // single channel is refused because the channel count was fixed at set-up.
    if (h.id != f.id || h.layer != layer || h.sampleRateIndex != f.sampleRateIndex ||
        (h.mode == 3) != (f.mode == 3) || h.bitrateIndex == 15)
        return false;
    // A free-format frame takes its size from the set-up, so a stream may not switch between free
    // and indexed bit rates.
    if ((h.bitrateIndex == 0) != (f.bitrateIndex == 0)) return false;
    int size = d.frameSize;
    if (h.bitrateIndex != f.bitrateIndex) {
        // The Layer II table can change with the bit rate, while the subband limits were set for
        // the first one, so a frame needing another table is refused.
        if (layer == 2 && Layer2TableFor(h) != d.l12.table) return false;
        MpaFrameHeader own;
        // Four bytes are enough, because the index is nonzero here and no free-format search takes
        // place.
        size = mpa_header_parse(in, 4, own);
        if (size <= 0) return false;
    }
    frameBytes = size + h.padding * (layer == 3 ? 4 : 1);
    return frameBytes <= available;
}

int JointBound(const MpaFrameHeader& h)
{
    // Joint stereo codes subbands from 4, 8, 12 or 16 upwards once for both channels; 32 means
    // that no subband is shared.
    return h.mode == 1 ? 4 * (h.modeExtension + 1) : 32;
}

void ClearSamples(MpaDecoder& d, int slots)
{
    std::memset(d.l12.samples, 0, sizeof(float) * size_t(slots) * 64);
}

}  // namespace

float Layer12ScaleFactor(int index)
{
    return Scales().v[index & 63];
}

void SetupLayer1(MpaDecoder& d)
{
    d.l12.tableSubbands = 32;
    d.l12.sblimit = d.sblimit;
    ClearSamples(d, 36);
}

bool SetupLayer2(MpaDecoder& d, const MpaFrameHeader& h)
{
    const int table = Layer2TableFor(h);
    if (table < 0) return false;
    d.l12.table = table;
    d.l12.tableSubbands = Layer2Table(table).subbands;
    d.l12.sblimit = std::min(d.sblimit, d.l12.tableSubbands);
    ClearSamples(d, 36);
    return true;
}

MpaDecodeResult DecodeLayer1Frame(MpaDecoder& d, const uint8_t* in, int available, uint8_t* out)
{
    MpaFrameHeader h;
    int frameBytes = 0;
    if (!FrameStart(d, in, available, 3, h, frameBytes)) return {};
    // Samples start at bit 32, or at bit 48 when a CRC follows the header; the CRC is skipped
    // without being compared.
    BitReader br(in, frameBytes, h.protection ? 32 : 48);
    const int nch = d.streamChannels;
    const int bound = nch == 2 ? JointBound(h) : 32;
    int alloc[32][2] = {};
    for (int sb = 0; sb < 32; ++sb) {
        for (int ch = 0; ch < (sb < bound ? nch : 1); ++ch) {
            alloc[sb][ch] = int(br.Get(4));
            if (alloc[sb][ch] == 15) alloc[sb][ch] = 0;  // forbidden value: no samples
        }
        if (sb >= bound) alloc[sb][1] = alloc[sb][0];
    }
    float mult[32][2] = {};
    // Scale factors are sent per channel even where the allocation is shared. The divisor is the
    // number of quantiser levels: allocation 1 means 2-bit codes and 3 levels, so the step is 2/3
    // of the scale factor.
    for (int sb = 0; sb < 32; ++sb)
        for (int ch = 0; ch < nch; ++ch)
            if (alloc[sb][ch])
                mult[sb][ch] =
                    Layer12ScaleFactor(int(br.Get(6))) * 2.0f / float((2 << alloc[sb][ch]) - 1);
    ClearSamples(d, 12);
    const int limit = d.l12.sblimit;
    for (int s = 0; s < 12; ++s) {
        for (int sb = 0; sb < 32; ++sb) {
            for (int ch = 0; ch < (sb < bound ? nch : 1); ++ch) {
                const int a = alloc[sb][ch];
                if (!a) continue;
                // Centres the code on zero: allocation 1 maps 0, 1, 2 to -1, 0, 1.
                const int code = int(br.Get(a + 1)) - ((1 << a) - 1);
                // The bits must be consumed before the subband is dropped, or every later sample
                // would be read from the wrong position.
                if (sb >= limit) continue;
                if (sb < bound) {
                    d.l12.samples[s][ch][sb] = float(code) * mult[sb][ch];
                } else {
                    // One shared code feeds both channels, each with its own scale factor, which
                    // is how joint stereo keeps a left-right balance.
                    for (int c = 0; c < nch; ++c)
                        d.l12.samples[s][c][sb] = float(code) * mult[sb][c];
                }
            }
        }
    }
    d.synthL12(d, &d.l12.samples[0][0][0], 12, out);
    return {frameBytes, d.outBytes};
}

namespace {

// Three sample values of one grouped or ungrouped code of the class, centred on zero.
void ReadTriple(BitReader& br, const QuantClass& q, int (&v)[3])
{
    // A grouped code packs three values as digits in base levels, lowest digit first. With 3
    // levels, 14 yields the digits 2, 1, 1 and so 1, 0, 0. The remainder keeps even codes beyond
    // the largest valid one in range.
    const int centre = (q.levels - 1) / 2;
    if (q.grouped) {
        int c = int(br.Get(q.bits));
        for (int& x : v) {
            x = c % q.levels - centre;
            c /= q.levels;
        }
        return;
    }
    for (int& x : v) x = int(br.Get(q.bits)) - centre;
}

}  // namespace

MpaDecodeResult DecodeLayer2Frame(MpaDecoder& d, const uint8_t* in, int available, uint8_t* out)
{
    MpaFrameHeader h;
    int frameBytes = 0;
    if (!FrameStart(d, in, available, 2, h, frameBytes)) return {};
    BitReader br(in, frameBytes, h.protection ? 32 : 48);
    const AllocTable& t = Layer2Table(d.l12.table);
    const int nch = d.streamChannels;
    const int sbl = t.subbands;
    // The table may code fewer subbands than the joint bound, so the bound is capped to it.
    const int bound = nch == 2 ? std::min(JointBound(h), sbl) : sbl;
    int alloc[32][2] = {};
    for (int sb = 0; sb < sbl; ++sb) {
        for (int ch = 0; ch < (sb < bound ? nch : 1); ++ch) alloc[sb][ch] = int(br.Get(t.bits[sb]));
        if (sb >= bound) alloc[sb][1] = alloc[sb][0];
    }
    // All selectors precede the first scale factor in the stream, so this loop cannot be merged
    // with the next.
    int scfsi[32][2] = {};
    for (int sb = 0; sb < sbl; ++sb)
        for (int ch = 0; ch < nch; ++ch)
            if (alloc[sb][ch]) scfsi[sb][ch] = int(br.Get(2));
    float mult[32][2][3] = {};
    for (int sb = 0; sb < sbl; ++sb) {
        for (int ch = 0; ch < nch; ++ch) {
            if (!alloc[sb][ch]) continue;
            int sf[3];
            // The selector tells which of the frame's three parts share a scale factor: 0 none, 1
            // the first two, 2 all three, 3 the last two.
            switch (scfsi[sb][ch]) {
                case 0:
                    sf[0] = int(br.Get(6));
                    sf[1] = int(br.Get(6));
                    sf[2] = int(br.Get(6));
                    break;
                case 1:
                    sf[0] = sf[1] = int(br.Get(6));
                    sf[2] = int(br.Get(6));
                    break;
                case 2:
                    sf[0] = sf[1] = sf[2] = int(br.Get(6));
                    break;
                default:
                    sf[0] = int(br.Get(6));
                    sf[1] = sf[2] = int(br.Get(6));
                    break;
            }
            const QuantClass& q = kQuantClasses[t.classes[sb][alloc[sb][ch]]];
            for (int p = 0; p < 3; ++p)
                mult[sb][ch][p] = Layer12ScaleFactor(sf[p]) * 2.0f / float(q.levels);
        }
    }
    ClearSamples(d, 36);
    const int limit = d.l12.sblimit;
    for (int gr = 0; gr < 12; ++gr) {
        // Each group covers three slots and each part four groups, so parts 0, 1 and 2 scale slots
        // 0-11, 12-23 and 24-35.
        const int part = gr >> 2;
        for (int sb = 0; sb < sbl; ++sb) {
            for (int ch = 0; ch < (sb < bound ? nch : 1); ++ch) {
                const int a = alloc[sb][ch];
                if (!a) continue;
                int v[3];
                ReadTriple(br, kQuantClasses[t.classes[sb][a]], v);
                if (sb >= limit) continue;
                // A separate subband writes only its own channel; a shared one writes the triple
                // to every channel.
                const int first = sb < bound ? ch : 0;
                const int last = sb < bound ? ch : nch - 1;
                for (int c = first; c <= last; ++c)
                    for (int k = 0; k < 3; ++k)
                        d.l12.samples[gr * 3 + k][c][sb] = float(v[k]) * mult[sb][c][part];
            }
        }
    }
    d.synthL12(d, &d.l12.samples[0][0][0], 36, out);
    return {frameBytes, d.outBytes};
}

}  // namespace mpa

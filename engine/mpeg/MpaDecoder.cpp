// engine/mpeg/MpaDecoder.cpp — reset, set-up, stream information and frame dispatch.
#include "MpaDecoder.h"

#include "MpaLayer12.h"
#include "MpaLayer3.h"
#include "MpaSynthesis.h"
#include "MpaTables.h"
#include "MpaWide.h"

#include <algorithm>
#include <memory>

using namespace mpa;

void mpa_decoder_reset(MpaDecoder& dec, int withEqualiser)
{
    std::unique_ptr<MpaEqualiser> eq = std::move(dec.eq);
    std::destroy_at(&dec);
    std::construct_at(&dec);  // value-initialised: every table and buffer zero
    if (withEqualiser) {
        eq = std::make_unique<MpaEqualiser>();
        std::fill(eq->gain, eq->gain + 32, 1.0f);
        eq->enabled = 0;
        eq->addedGain = 1.0f;
    }
    dec.eq = std::move(eq);
    dec.frameRoutine = &DecodeLayer2Frame;
    dec.synthL12 = SelectSynthL12(false, 0, 0);
    dec.synthL3 = SelectSynthL3(false, 0, 1);
}

int mpa_decoder_setup(MpaDecoder& dec, const MpaFrameHeader& h, int frameBytes, int reduction,
                      int /*transformCode*/, int convertCode, int frequencyLimit)
{
    if (h.sync == 0 || h.layer < 1 || h.layer > 3 || h.sampleRateIndex > 2 || h.bitrateIndex > 14)
        return 0;
    if (h.sync == 2 && (h.layer != 1 || h.id)) return 0;  // MPEG 2.5 is Layer III only
    if (frameBytes <= 0) return 0;
    dec.first = h;
    dec.frameSize = frameBytes;
    dec.reduction = std::clamp(reduction, 0, 2);
    dec.eightBit = (convertCode & kMpaEightBit) ? 1 : 0;
    dec.streamChannels = h.mode == 3 ? 1 : 2;
    dec.handling = dec.streamChannels == 2 ? (convertCode & 3) : 0;

    const int rate = SampleRate(h.id, h.sampleRateIndex, h.layer == 1 && h.sync == 2);
    const int limit = std::max(frequencyLimit, 1000);
    // Subbands of width rate/64 below the limit, rounded; every subband the rate allows.
    dec.sblimit = std::min((rate / 2 + 64 * limit) / rate, 32 >> dec.reduction);

    const int outChannels = (dec.streamChannels == 1 || dec.handling != 0) ? 1 : 2;
    const int samples = (h.layer == 3              ? 384
                         : (h.layer == 1 && !h.id) ? 576
                                                   : 1152) >>
                        dec.reduction;
    dec.info.channels = outChannels;
    dec.info.valuesPerFrame = samples * outChannels;
    dec.info.sampleRate = rate >> dec.reduction;
    dec.info.bitsPerSample = dec.eightBit ? 8 : 16;
    dec.info.frameBytes = frameBytes;
    dec.info.reserved = 0;
    dec.outBytes = dec.info.valuesPerFrame * (dec.eightBit ? 1 : 2);
    for (MpaSynthHistory& hist : dec.hist) hist = MpaSynthHistory{};
    dec.wide = !dec.baselineOnly && WideVectors() ? 1 : 0;

    if (h.layer == 1) {
        dec.frameRoutine = &DecodeLayer3Frame;
        dec.synthL3 = SelectSynthL3(dec.eightBit, dec.reduction, outChannels, dec.wide);
        SetupLayer3(dec, h);
        return 1;
    }
    const int handlingIndex =
        dec.streamChannels == 1 ? 0 : (dec.handling == 0 ? 1 : dec.handling + 1);
    dec.synthL12 = SelectSynthL12(dec.eightBit, dec.reduction, handlingIndex, dec.wide);
    if (h.layer == 2) {
        dec.frameRoutine = &DecodeLayer2Frame;
        return SetupLayer2(dec, h) ? 1 : 0;
    }
    dec.frameRoutine = &DecodeLayer1Frame;
    SetupLayer1(dec);
    return 1;
}

void mpa_decoder_get_info(const MpaDecoder& dec, MpaStreamInfo& info)
{
    info = dec.info;
}

MpaDecodeResult mpa_decode_frame(MpaDecoder& dec, const uint8_t* input, int available,
                                 uint8_t* output)
{
    if (!input || !output || available < 4 || !dec.frameRoutine || dec.outBytes == 0) return {};
    return dec.frameRoutine(dec, input, available, output);
}

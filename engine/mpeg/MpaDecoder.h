// engine/mpeg/MpaDecoder.h — our own MPEG audio decoder: MPEG-1, MPEG-2 (low sampling
// frequencies) and the MPEG 2.5 extension, Layers I, II and III, in single precision, to
// interleaved 16-bit signed or 8-bit unsigned PCM.
//
// One context (MpaDecoder) per stream, embedded by value in its owner; nothing is allocated
// while decoding. Calling order: mpa_decoder_reset, mpa_header_parse, mpa_decoder_setup,
// mpa_decoder_get_info, then mpa_decode_frame once per frame in stream order (the synthesis
// history, the Layer III bit reservoir and overlap carry from frame to frame).
//
// Every read of the input is bounded by the bytes of the frame (and, in Layer III, by the
// bytes in the reservoir): a damaged or crafted frame decodes to silence or is refused, never
// read past. A caller resynchronises when a frame is refused (0 bytes consumed).
#pragma once

#include <cstdint>
#include <memory>

// The four header bytes, parsed. sync: 0 no header, 1 the 12-bit sync (MPEG-1/2), 2 the 11-bit
// sync of MPEG 2.5.
struct MpaFrameHeader {
    int32_t sync = 0;
    int32_t id = 0;               // 1 MPEG-1, 0 MPEG-2 or 2.5
    int32_t layer = 0;            // 3 Layer I, 2 Layer II, 1 Layer III, 0 reserved
    int32_t protection = 0;       // 0: a 16-bit CRC follows the header
    int32_t bitrateIndex = 0;     // 0 free format, 15 invalid
    int32_t sampleRateIndex = 0;  // 3 reserved
    int32_t padding = 0;
    int32_t privateBit = 0;
    int32_t mode = 0;  // 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel
    int32_t modeExtension = 0;
    int32_t copyright = 0;
    int32_t original = 0;
    int32_t emphasis = 0;
};

struct MpaStreamInfo {
    int32_t channels = 0;        // output channels, 1 or 2
    int32_t valuesPerFrame = 0;  // samples per channel x output channels
    int32_t sampleRate = 0;      // output rate in Hz
    int32_t bitsPerSample = 0;   // 16 or 8
    int32_t frameBytes = 0;      // the frame size given to the set-up
    int32_t reserved = 0;        // always 0
};

// Optional 32-band equaliser: gains per subband, and a value added to each Layer III global
// gain. Off after the reset that allocates it; no caller in the program enables it.
struct MpaEqualiser {
    int32_t enabled = 0;
    float gain[32];
    float addedGain = 1.0f;
};

struct MpaDecodeResult {
    int32_t consumed = 0;  // input bytes of the frame; 0 when no frame could be decoded there
    int32_t written = 0;   // output bytes
};

// Convert codes of mpa_decoder_setup.
enum MpaConvert : int {
    kMpaBothChannels = 0,
    kMpaMixChannels = 1,
    kMpaLeftOnly = 2,
    kMpaRightOnly = 3,
    kMpaEightBit = 8,
};

constexpr int kMpaMaxOutputBytes = 4608;  // one frame: 1152 samples x 2 channels x 2 bytes
constexpr int kMpaReservoirBytes = 8192;

struct MpaDecoder;
using MpaFrameRoutine = MpaDecodeResult (*)(MpaDecoder&, const uint8_t* input, int available,
                                            uint8_t* output);
using MpaSynthL12 = void (*)(MpaDecoder&, const float* samples, int slots, uint8_t* output);
using MpaSynthL3 = void (*)(MpaDecoder&, const float* slots18x32, int channel, uint8_t* output);

// Per granule and channel side information of Layer III.
struct MpaGranuleInfo {
    int part23Length, bigValues, globalGain, scalefacCompress;
    int windowSwitching, blockType, mixed;
    int tableSelect[3], subblockGain[3];
    int region1Start, region2Start;  // in lines
    int preflag, scalefacScale, count1Table;
};

// The synthesis history of one channel: 16 time slots of matrixing outputs, each written twice
// (at p and p + 16) so that the window reads the 16 newest slots as one run.
struct MpaSynthHistory {
    alignas(32) float v[32][64];
    int pos = 0;
};

struct MpaLayer12State {
    int sblimit = 0;                       // subbands decoded (at most the table's subband count)
    int tableSubbands = 0;                 // subbands the allocation table codes
    int table = 0;                         // Layer II allocation table (mpa::Layer2Table)
    alignas(32) float samples[36][2][32];  // slot, channel, subband
};

struct MpaLayer3State {
    alignas(8) uint8_t reservoir[kMpaReservoirBytes + 16];
    int fill = 0;
    MpaGranuleInfo gr[2][2];
    int scfsi[2] = {};
    int scaleLong[2][22];  // per channel
    int scaleShort[2][13][3];
    int isMaxLong[22], isMaxShort[13];  // MPEG-2 intensity: the position value that means "none"
    int intensityScale = 0;
    int msStereo = 0, intensity = 0;
    alignas(32) float xr[2][576];
    int nonzero[2] = {};        // lines up to the last nonzero one
    int shortBands[2][3] = {};  // highest short band with data, per window (-1 none)
    int longBands[2] = {};      // highest long band with data (-1 none)
    alignas(32) float overlap[2][32][18];
    int overlapSubbands[2] = {};  // subbands whose overlap may be nonzero
    alignas(32) float hybrid[2][18][32];
    const int16_t* sfbLong = nullptr;   // 23 boundaries
    const int16_t* sfbShort = nullptr;  // 14 boundaries
    int decodeLimit = 576;              // lines
    int mixedLongBands = 8;
    int lsf = 0, mpeg25 = 0;
};

struct MpaDecoder {
    // Stream parameters fixed by the set-up.
    MpaFrameHeader first;
    int frameSize = 0;  // set-up size, without the padding slot
    int reduction = 0;  // 0 full, 1 half, 2 quarter rate
    int handling = 0;   // convert code bits 0-1, 0 for a single-channel stream
    int eightBit = 0;
    int streamChannels = 1;
    int sblimit = 32;
    int outBytes = 0;
    // 1: the routines for every processor even where the ones for wider vectors could run (set
    // between the reset and the set-up; the two give the same output, which tests compare).
    int baselineOnly = 0;
    int wide = 0;  // the set-up chose the routines for wider vectors (engine/mpeg/MpaWide.h)
    MpaStreamInfo info;
    MpaFrameRoutine frameRoutine = nullptr;
    MpaSynthL12 synthL12 = nullptr;
    MpaSynthL3 synthL3 = nullptr;
    MpaSynthHistory hist[2];
    MpaLayer12State l12;
    MpaLayer3State l3;
    std::unique_ptr<MpaEqualiser> eq;
};

// Clears the context and installs the default routines; with withEqualiser nonzero also
// allocates the (disabled) equaliser block, with zero an existing block survives.
void mpa_decoder_reset(MpaDecoder& dec, int withEqualiser);
// Frame size in bytes without the padding slot (> 0), or <= 0 when the bytes are no usable
// header. available (capped at 10,000) bounds the free-format search.
int mpa_header_parse(const uint8_t* bytes, int available, MpaFrameHeader& header);
// As mpa_header_parse, and the bit rate in bits per second (0 when no header).
int mpa_header_parse_bitrate(const uint8_t* bytes, int available, MpaFrameHeader& header,
                             int& bitrate);
// 1, or 0 when the header cannot be decoded. reduction 0..2 (full, half, quarter rate);
// transformCode is ignored; convertCode MpaConvert; frequencyLimit in Hz.
int mpa_decoder_setup(MpaDecoder& dec, const MpaFrameHeader& header, int frameBytes, int reduction,
                      int transformCode, int convertCode, int frequencyLimit);
void mpa_decoder_get_info(const MpaDecoder& dec, MpaStreamInfo& info);
// Decodes the frame at input (available bytes there) into output (room for one frame's
// output, at most kMpaMaxOutputBytes).
MpaDecodeResult mpa_decode_frame(MpaDecoder& dec, const uint8_t* input, int available,
                                 uint8_t* output);

// engine/mpeg/MpaHeader.cpp — frame header parsing: fields, frame size, free-format search.
#include "MpaDecoder.h"
#include "MpaTables.h"

#include <algorithm>

namespace mpa {

// Splits the four header bytes into fields, then turns them into a frame size and a bit rate.
// mpa_header_parse rejects reserved combinations and picks one of two ways to the size: a formula
// when the bit rate is indexed, a search for the next header when it is free format.
// mpa_header_parse_bitrate runs that parse first and, for free format, works the size formula
// backwards. No state is kept between calls, and a size of zero or less means no usable header.
bool ParseHeaderFields(const uint8_t* b, MpaFrameHeader& h)
{
    h = MpaFrameHeader{};
    if (!b || b[0] != 0xFF) return false;
    const int high = b[1] >> 4;
    if (high == 0xF)
        h.sync = 1;
    else if (high == 0xE)
        h.sync = 2;
    else
        return false;
    h.id = (b[1] >> 3) & 1;
    h.layer = (b[1] >> 1) & 3;
    h.protection = b[1] & 1;
    h.bitrateIndex = b[2] >> 4;
    h.sampleRateIndex = (b[2] >> 2) & 3;
    h.padding = (b[2] >> 1) & 1;
    h.privateBit = b[2] & 1;
    h.mode = b[3] >> 6;
    h.modeExtension = (b[3] >> 4) & 3;
    h.copyright = (b[3] >> 3) & 1;
    h.original = (b[3] >> 2) & 1;
    h.emphasis = b[3] & 3;
    return true;
}

namespace {

// The sample rate divided by 50 of the header's table row (MPEG 2.5 uses the MPEG-2 row).
int Rate50(const MpaFrameHeader& h)
{
    const int rate = SampleRate(h.id, h.sampleRateIndex, false);
    // The negative divisor avoids a division by zero and makes the resulting size zero or
    // negative, which callers treat as no header.
    return rate ? rate / 50 : -999;
}

int IndexedSize(const MpaFrameHeader& h)
{
    const int b = BitrateKbps(h.id, h.layer, h.bitrateIndex);
    const int r50 = Rate50(h);
    if (h.layer == 3) return 4 * (240 * b / r50);
    if (h.layer == 2 || h.id || h.sync == 2) return 2880 * b / r50;
    return 1440 * b / r50;
}

// Frame size of a free-format stream: the distance to the next header with the same first two
// bytes, confirmed by every header that this size predicts inside the window.
int FreeFormatSize(const uint8_t* bytes, int available, const MpaFrameHeader& h)
{
    const int window = std::min(available, 10000);
    const int n = window - 3;
    const int step = h.layer == 3 ? 4 : 1;
    const int pad = h.padding;
    for (int k = 24; k < n && k < 2000; ++k) {
        if (bytes[k] != bytes[0] || bytes[k + 1] != bytes[1]) continue;
        // The distance includes this frame's own padding slot, so it is taken off here and each
        // later frame adds its own.
        const int size = k - pad * step;
        if (size <= 0) return 0;
        int pos = k, frames = 0;
        bool failed = false;
        while (pos <= n - 1) {
            if (bytes[pos] != bytes[0] || bytes[pos + 1] != bytes[1]) {
                failed = true;
                break;
            }
            ++frames;
            pos += size + ((bytes[pos + 2] >> 1) & 1) * step;
        }
        if (frames > 0 && !failed) return size;
    }
    return 0;
}

}  // namespace

}  // namespace mpa

using namespace mpa;

int mpa_header_parse(const uint8_t* bytes, int available, MpaFrameHeader& header)
{
    if (!bytes || available < 4 || !ParseHeaderFields(bytes, header)) {
        header.sync = 0;
        return 0;
    }
    if (header.layer == 0) return 0;
    if (header.sync == 2 && header.id == 1) return 0;  // reserved version
    if (header.sampleRateIndex == 3) return -1;
    if (header.bitrateIndex == 0) return FreeFormatSize(bytes, available, header);
    return IndexedSize(header);
}

int mpa_header_parse_bitrate(const uint8_t* bytes, int available, MpaFrameHeader& header,
                             int& bitrate)
{
    const int size = mpa_header_parse(bytes, available, header);
    bitrate = 0;
    if (size <= 0) return size;
    if (header.bitrateIndex != 0) {
        bitrate = BitrateKbps(header.id, header.layer, header.bitrateIndex) * 1000;
        return size;
    }
    // Inverts the size formula. Truncated sizes come out slightly low: 417 bytes at 44100 Hz give
    // 417 * 882 * 1000 / 2880 = 127706.
    const int64_t r = int64_t(size) * (SampleRate(header.id, header.sampleRateIndex, false) / 50);
    if (header.layer == 3)
        bitrate = int(r * 1000 / 960);
    else if (header.layer == 2 || header.id)
        bitrate = int(r * 1000 / 2880);
    else if (header.sync == 2)
        bitrate = int(r * 500 / 1440);
    else
        bitrate = int(r * 1000 / 1440);
    return size;
}

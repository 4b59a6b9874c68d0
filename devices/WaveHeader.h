// devices/WaveHeader.h — one header of the message-driven device: a buffer of ours queued in
// front of an ALSA stream, with where it stands (filled, handed over, done, returned unplayed).
// The play side and the capture side (EventLoopCapture) each keep an array of them; GUI thread
// only.
#pragma once
#include <cstdint>
#include <vector>

struct WaveHeader {
    std::vector<uint8_t> data;
    uint32_t length = 0;      // bytes to play, or bytes a capture header holds when full
    uint32_t filled = 0;      // capture: bytes recorded so far
    uint32_t written = 0;     // play: bytes handed to the stream
    int64_t deviceStart = 0;  // play: stream bytes queued before this header
    int userIndex = -1;
    bool done = false;     // finished, its message posted and not yet handled
    bool free = true;      // play: neither queued nor waiting for its message
    bool flushed = false;  // returned by a reset unplayed: counts for nothing
};

// engine/LiveInputQueue.h — CLiveInputQueue, the raw input bytes that a capture thread hands to
// the block reader of a live run. The two threads share nothing but this locked queue: the
// capture side appends, the reader takes a block at a time and converts it on its own thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class CLiveInputQueue {
public:
    // Appends byteCount bytes; past limit bytes the oldest whole frames of align bytes are
    // dropped (the reader fell behind).
    void Push(const uint8_t* raw, int byteCount, size_t limit, int align);
    void Clear();
    // Moves bytes from the front of the queue into dst; false (nothing moved) while fewer wait.
    bool Take(uint8_t* dst, int bytes);

private:
    std::mutex m_lock;
    std::vector<uint8_t> m_bytes;  // guarded by m_lock
};

// dxadapter/Fifo.h — TFIFO, the byte queue between the host and the filter graph: a list of
// fixed-size blocks, oldest first, and a pool of spare blocks reused so that steady streaming
// allocates nothing. Every operation holds the queue's own lock, so one thread may write while
// another reads; Read peeks and skips under one hold. Reading or skipping more than is held
// stops at what is held. Write throws std::bad_alloc when no block can be had; the bytes
// written before that stay queued and counted.
#pragma once
#include <cstdint>
#include <deque>
#include <mutex>

class TFIFO {
public:
    TFIFO(int32_t blockSize, int32_t spareLimit);
    ~TFIFO();
    TFIFO(const TFIFO&) = delete;
    TFIFO& operator=(const TFIFO&) = delete;

    void Write(const void* source, int32_t bytes);
    int32_t Peek(void* destination, int32_t bytes);  // bytes copied; the data stays
    int32_t Skip(int32_t bytes);                     // bytes dropped
    int32_t Read(void* destination, int32_t bytes);  // bytes copied and dropped
    void Clear();
    int32_t GetSize();

    // For tests: blocks holding data (a consumed last block included) and spare blocks.
    int BlockCount();
    int SpareCount();

private:
    uint8_t* TakeBlock();
    void ReturnBlock(uint8_t* block);
    int32_t PeekLocked(uint8_t* destination, int32_t bytes) const;
    int32_t SkipLocked(int32_t bytes);

    const int32_t m_blockSize;
    const int32_t m_spareLimit;
    std::deque<uint8_t*> m_spare;
    std::deque<uint8_t*> m_blocks;
    int32_t m_size = 0;
    int32_t m_writeOffset = 0;  // bytes used in the last block
    int32_t m_readOffset = 0;   // bytes consumed in the first block
    std::mutex m_lock;
};

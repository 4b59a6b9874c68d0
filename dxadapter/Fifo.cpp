// dxadapter/Fifo.cpp — the byte queue's block walk.
#include "Fifo.h"

#include <algorithm>
#include <cstring>
#include <new>

TFIFO::TFIFO(int32_t blockSize, int32_t spareLimit)
    : m_blockSize(std::max<int32_t>(blockSize, 1)), m_spareLimit(std::max<int32_t>(spareLimit, 0))
{
}

TFIFO::~TFIFO()
{
    Clear();
    for (uint8_t* block : m_spare) delete[] block;
}

uint8_t* TFIFO::TakeBlock()
{
    if (m_spare.empty()) return new uint8_t[size_t(m_blockSize)];
    uint8_t* block = m_spare.front();
    m_spare.pop_front();
    return block;
}

void TFIFO::ReturnBlock(uint8_t* block)
{
    if (int(m_spare.size()) < m_spareLimit)
        m_spare.push_back(block);
    else
        delete[] block;
}

void TFIFO::Write(const void* source, int32_t bytes)
{
    std::lock_guard hold(m_lock);
    const auto* from = static_cast<const uint8_t*>(source);
    while (bytes > 0) {
        if (m_blocks.empty() || m_writeOffset >= m_blockSize) {
            uint8_t* block = TakeBlock();  // may throw: what was written so far stays counted
            m_blocks.push_back(block);
            m_writeOffset = 0;
        }
        const int32_t n = std::min(m_blockSize - m_writeOffset, bytes);
        std::memcpy(m_blocks.back() + m_writeOffset, from, size_t(n));
        m_writeOffset += n;
        m_size += n;
        from += n;
        bytes -= n;
    }
}

int32_t TFIFO::PeekLocked(uint8_t* destination, int32_t bytes) const
{
    int32_t copied = 0;
    int32_t available = m_size;
    size_t index = 0;
    int32_t offset = m_readOffset;
    while (bytes > 0 && available > 0) {
        if (offset == m_blockSize) {
            ++index;
            offset = 0;
        }
        const bool last = index + 1 == m_blocks.size();
        const int32_t end = last ? m_writeOffset : m_blockSize;
        const int32_t n = std::min({end - offset, bytes, available});
        std::memcpy(destination + copied, m_blocks[index] + offset, size_t(n));
        offset += n;
        copied += n;
        bytes -= n;
        available -= n;
    }
    return copied;
}

int32_t TFIFO::SkipLocked(int32_t bytes)
{
    int32_t dropped = 0;
    while (bytes > 0 && m_size > 0) {
        if (m_readOffset == m_blockSize) {
            ReturnBlock(m_blocks.front());
            m_blocks.pop_front();
            m_readOffset = 0;
        }
        const int32_t end = m_blocks.size() == 1 ? m_writeOffset : m_blockSize;
        const int32_t n = std::min(end - m_readOffset, bytes);
        m_readOffset += n;
        m_size -= n;
        dropped += n;
        bytes -= n;
    }
    return dropped;
}

int32_t TFIFO::Peek(void* destination, int32_t bytes)
{
    std::lock_guard hold(m_lock);
    return PeekLocked(static_cast<uint8_t*>(destination), bytes);
}

int32_t TFIFO::Skip(int32_t bytes)
{
    std::lock_guard hold(m_lock);
    return SkipLocked(bytes);
}

int32_t TFIFO::Read(void* destination, int32_t bytes)
{
    std::lock_guard hold(m_lock);
    return SkipLocked(PeekLocked(static_cast<uint8_t*>(destination), bytes));
}

void TFIFO::Clear()
{
    std::lock_guard hold(m_lock);
    for (uint8_t* block : m_blocks) ReturnBlock(block);
    m_blocks.clear();
    m_size = m_readOffset = m_writeOffset = 0;
}

int32_t TFIFO::GetSize()
{
    std::lock_guard hold(m_lock);
    return m_size;
}

int TFIFO::BlockCount()
{
    std::lock_guard hold(m_lock);
    return int(m_blocks.size());
}

int TFIFO::SpareCount()
{
    std::lock_guard hold(m_lock);
    return int(m_spare.size());
}

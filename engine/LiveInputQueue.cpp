// engine/LiveInputQueue.cpp — CLiveInputQueue: append with the oldest frames dropped past the
// limit, clear, and take from the front.
#include "LiveInputQueue.h"

#include <algorithm>

void CLiveInputQueue::Push(const uint8_t* raw, int byteCount, size_t limit, int align)
{
    std::lock_guard lock(m_lock);
    m_bytes.insert(m_bytes.end(), raw, raw + byteCount);
    if (m_bytes.size() > limit) {  // the reader fell behind: drop the oldest whole frames
        size_t drop = m_bytes.size() - limit;
        drop += (align - drop % align) % align;
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + std::ptrdiff_t(drop));
    }
}

void CLiveInputQueue::Clear()
{
    std::lock_guard lock(m_lock);
    m_bytes.clear();
}

bool CLiveInputQueue::Take(uint8_t* dst, int bytes)
{
    std::lock_guard lock(m_lock);
    if (m_bytes.size() < size_t(bytes)) return false;
    std::copy_n(m_bytes.begin(), bytes, dst);
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + bytes);
    return true;
}

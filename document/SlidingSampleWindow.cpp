// document/SlidingSampleWindow.cpp — overlapping windows read once, slid through a buffer of
// several windows.
#include "SlidingSampleWindow.h"

#include "DisplayReader.h"

#include <algorithm>
#include <limits>

SlidingSampleWindow::SlidingSampleWindow(CDisplayReader& reader, int blockAlign, int channels,
                                         std::size_t samples)
    : m_reader(reader),
      m_align(uint32_t(std::max(blockAlign, 0))),
      m_channels(uint64_t(std::max(channels, 1))),
      m_samples(samples),
      m_capacity(kWindowsHeld * samples),
      m_buffer(std::make_unique_for_overwrite<int32_t[]>(m_capacity))
{
}

const int32_t* SlidingSampleWindow::At(uint32_t position)
{
    // Without a frame size positions cannot be told apart in samples: every window is read anew.
    const uint64_t first = m_align > 0 ? uint64_t(position / m_align) * m_channels : 0;
    const bool overlaps = m_held && m_align > 0 && position % m_align == 0 && first >= m_first &&
                          first - m_first <= m_end - m_begin;
    if (overlaps) {
        m_begin += std::size_t(first - m_first);
        m_first = first;
    } else {
        Restart(position, first);
    }
    if (m_begin + m_samples > m_capacity) {  // slide the held samples to the front
        std::copy(m_buffer.get() + m_begin, m_buffer.get() + m_end, m_buffer.get());
        m_end -= m_begin;
        m_begin = 0;
    }
    FillTo(m_begin + m_samples);
    return m_buffer.get() + m_begin;
}

void SlidingSampleWindow::Restart(uint32_t position, uint64_t first)
{
    m_begin = m_end = 0;
    m_first = first;
    m_held = true;
    m_exhausted = !m_reader.Seek(position);
}

// Reads up to `end` (zeros once the reader has no more), continuing where the last read ended.
void SlidingSampleWindow::FillTo(std::size_t end)
{
    while (!m_exhausted && m_end < end) {
        const std::size_t want =
            std::min(end - m_end, std::size_t(std::numeric_limits<int>::max()));
        const int got = m_reader.Read(m_buffer.get() + m_end, int(want));
        if (got <= 0) m_exhausted = true;
        m_end += std::size_t(std::clamp(got, 0, int(want)));
    }
    std::fill(m_buffer.get() + std::min(m_end, end), m_buffer.get() + end, 0);
    m_end = std::max(m_end, end);
}

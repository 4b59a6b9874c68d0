// document/SlidingSampleWindow.h — the samples of successive, overlapping analysis windows of a
// wave read through a pane's display reader, each sample read once: a window that overlaps the
// one before keeps the shared samples and reads only what follows them; one that does not
// overlap reads anew from its own position. Positions must not move back for the reads to be
// saved (a window before the held one is read anew). GUI thread only, as the reader.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

class CDisplayReader;

class SlidingSampleWindow {
public:
    // Windows of `samples` samples (frames x channels) of a wave whose frames are `blockAlign`
    // bytes and `channels` samples each.
    SlidingSampleWindow(CDisplayReader& reader, int blockAlign, int channels, std::size_t samples);

    // The window that starts at byte `position` of the data (a whole frame), as one reading
    // there would give it: what lies past the end of the data, or past a failed seek or read,
    // is zero. The pointer holds `samples` values and stays valid until the next call.
    const int32_t* At(uint32_t position);

private:
    void Restart(uint32_t position, uint64_t first);
    void FillTo(std::size_t end);

    CDisplayReader& m_reader;
    uint32_t m_align;
    uint64_t m_channels;
    std::size_t m_samples;
    // Room for this many windows: the held samples slide to its front when the next window
    // would pass its end, each slide copying up to a window, so that with four windows' room
    // the copying is a third of what it is with two. Left uninitialised: only what has been
    // read (or zeroed past the end of the data) is ever handed out.
    static constexpr std::size_t kWindowsHeld = 4;
    std::size_t m_capacity;
    std::unique_ptr<int32_t[]> m_buffer;
    std::size_t m_begin = 0, m_end = 0;  // the held samples: m_buffer[m_begin, m_end)
    uint64_t m_first = 0;                // sample index in the data of m_buffer[m_begin]
    bool m_held = false;                 // m_first and the held samples are valid
    bool m_exhausted = false;            // the reader gives nothing more: the rest is zero
};

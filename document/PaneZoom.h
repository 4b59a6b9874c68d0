// document/PaneZoom.h — CPaneZoom, the zoom of a waveform pane: the vertical zoom (percent) and
// offset its sliders set, and the history of zoomed-in views (visible range with its vertical
// zoom and offset) that zooming out steps back through. GUI thread only.
#pragma once
#include <array>
#include <cstdint>

class CPaneZoom {
public:
    // clang-format off
    static constexpr int kHistorySize = 8;
    static constexpr int kLevels      = 6;  // entries that come back
    static constexpr int kOffsetMin = -32000, kOffsetMax = 32000, kOffsetStep = 1000;
    static constexpr int kZoomMin = 1, kZoomMax = 1000;
    // clang-format on

    int GetVerticalZoom() const { return m_nZoom; }
    int GetVerticalOffset() const { return m_nOffset; }
    void SetVertical(int zoom, int offset);  // each clamped to its slider's range
    void Reset();                            // 100 percent, no offset, no history

    // Slider notifications (the pane's scroll codes); false when the code moves nothing.
    bool OnOffsetSlider(int code, int pos);
    bool OnZoomSlider(int code, int pos);

    // Keeps the visible range [start, end) with the vertical zoom and offset; false, keeping
    // nothing, when the range is too short to zoom into.
    bool Push(uint32_t start, uint32_t end);
    // The range kept last, its vertical zoom and offset restored; false when none is kept.
    bool Pop(uint32_t& start, uint32_t& end);
    int GetZoomHistoryCount() const { return m_nCount; }

private:
    struct Entry {
        uint32_t start = 0, end = 0;
        int zoom = 100, offset = 0;
    };

    int m_nZoom = 100;
    int m_nOffset = 0;
    std::array<Entry, kHistorySize> m_history{};
    int m_nCount = 0;
};

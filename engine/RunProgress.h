// engine/RunProgress.h — how far the running block loop has got: the range of the source it runs
// (bytes of the source's data, end exclusive, aligned and resolved) and the position its block
// reader has reached. The block loop sets the range once it is resolved and attaches the object
// to its source's block reader, which moves the position; the progress window, the status bar's
// run progress and the transport's play position (block playback counts from the range's start)
// read it. Set on the thread that runs the loop, read on the GUI, device and meter threads: every
// field is atomic, and the range is one value, so a reader never sees one run's start beside
// another's end.
#pragma once
#include <atomic>
#include <cstdint>

class CRunProgress {
public:
    struct Range {
        uint32_t start = 0;
        uint32_t end = 0;  // exclusive
    };

    // The range being run; the position goes to its start (a reader that sees the new range
    // never sees an earlier run's position).
    void SetRange(uint32_t start, uint32_t end);
    // The block reader's position, bytes of the source's data.
    void SetPosition(uint32_t position) { m_position.store(position); }

    Range GetRange() const;
    uint32_t Start() const { return GetRange().start; }
    uint32_t Position() const { return m_position.load(); }
    // The program's run (one block loop runs at a time).
    static CRunProgress& Program();

private:
    std::atomic<uint64_t> m_range{0};  // start in the high half, end in the low half
    std::atomic<uint32_t> m_position{0};
};

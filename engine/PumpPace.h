// engine/PumpPace.h — CPumpPace lets a long loop over small pieces (a decoder's frames, a
// converter's blocks) let the window system run, and so see a Stop, once every quarter second
// rather than after every piece: each pass through the event loop is a system call even when
// nothing waits, and thousands of them cost more than the work between them.
#pragma once
#include <QElapsedTimer>

#include <cstdint>

class CPumpPace {
public:
    static constexpr int64_t kDefaultIntervalMs = 250;

    explicit CPumpPace(int64_t intervalMs = kDefaultIntervalMs) : m_intervalMs(intervalMs) {}

    // True at the first call and whenever the interval has passed since the last true; the
    // interval then starts again.
    bool Due();
    // Lets the window system run (PumpMessages) when due.
    void Pump();

private:
    QElapsedTimer m_since;  // invalid until the first call
    int64_t m_intervalMs;
};

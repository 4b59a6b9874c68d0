// filters/clicks/ReportTimer.h — "at most every 100 ms" for the filters' dialog reports.
#pragma once
#include <chrono>
#include <optional>

class CReportTimer {
public:
    void Reset() { m_last.reset(); }
    // True, and restarts the interval, when the first report is due or more than the
    // interval has passed since the last one.
    bool Due(std::chrono::milliseconds interval = std::chrono::milliseconds(100))
    {
        const auto now = std::chrono::steady_clock::now();
        if (m_last && now - *m_last <= interval) return false;
        m_last = now;
        return true;
    }

private:
    std::optional<std::chrono::steady_clock::time_point> m_last;
};

// filters/frequency/DelayLine.h — a fixed-capacity delay line of samples: Push the newest, read
// the one d samples back (0 = the newest). Delays beyond the capacity read the oldest kept
// sample; before anything was pushed there it reads zeros.
#pragma once
#include <algorithm>
#include <vector>

class DelayLine {
public:
    void Init(int maxDelay)
    {
        m_data.assign(size_t(std::max(maxDelay, 0)) + 1, 0.0);
        m_head = 0;
    }
    int MaxDelay() const { return int(m_data.size()) - 1; }
    void Push(double x)
    {
        if (m_data.empty()) return;
        m_head = (m_head + 1) % m_data.size();
        m_data[m_head] = x;
    }
    double Read(int delay) const
    {
        if (m_data.empty()) return 0.0;
        const size_t d = size_t(std::clamp(delay, 0, MaxDelay()));
        return m_data[(m_head + m_data.size() - d) % m_data.size()];
    }

private:
    std::vector<double> m_data;
    size_t m_head = 0;
};

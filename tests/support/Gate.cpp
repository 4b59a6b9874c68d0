// tests/support/Gate.cpp — the gate's waits.
#include "Gate.h"

void Gate::Arrive()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_arrived = true;
    m_cv.notify_all();
    m_cv.wait(lock, [this] { return m_open; });
}

void Gate::WaitForArrival()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_cv.wait(lock, [this] { return m_arrived; });
}

void Gate::Open()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_open = true;
    m_cv.notify_all();
}

// tests/support/Gate.h — a gate a device thread waits at until the test opens it, so that a test
// sees a state the thread would otherwise pass through too fast on the tests' null devices.
#pragma once
#include <condition_variable>
#include <mutex>

class Gate {
public:
    void Arrive();          // the held thread: signals arrival, waits until opened
    void WaitForArrival();  // test thread
    void Open();            // harmless before the arrival and when already open

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    bool m_arrived = false;
    bool m_open = false;
};

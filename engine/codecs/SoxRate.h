// engine/codecs/SoxRate.h — one channel of band-limited sample-rate conversion through SoX's `rate`
// effect (libsox). Samples are the program's own (24-bit values in 32-bit words); the effect
// works in doubles and is linear, so the scale passes through unchanged. One instance per
// channel; GUI thread only (libsox keeps process-wide state).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct sox_effect_t;

class CSoxRate {
public:
    // Quality 0, 1, 2 (any other value counts as 0): the effect's medium, high and very high
    // settings, in rising quality.
    CSoxRate();
    ~CSoxRate();
    CSoxRate(const CSoxRate&) = delete;
    CSoxRate& operator=(const CSoxRate&) = delete;

    // Prepares the filter for the two rates. False when libsox refuses the settings.
    bool Start(double inRate, double outRate, int quality);
    // Takes all count input samples and appends what the filter produces to out. False on an
    // effect error.
    bool Flow(const int32_t* in, size_t count, std::vector<int32_t>& out);
    // Appends everything the filter still holds (the input's tail) to out and releases the
    // filter. False on an effect error.
    bool Drain(std::vector<int32_t>& out);
    void Stop();

private:
    sox_effect_t* m_effect = nullptr;
    bool m_started = false;
};

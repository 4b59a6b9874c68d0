// engine/codecs/SoxRate.cpp — CSoxRate over libsox's `rate` effect, driven by its handler functions
// directly (no effects chain: the caller owns the reading and writing).
#include "SoxRate.h"

#include <sox.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {

constexpr size_t kOutChunk = 8192;

void InitSoxOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sox_init();
        sox_get_globals()->verbosity = 0;  // no diagnostics on standard error
    });
}

const char* QualityOption(int quality)
{
    switch (quality) {
        case 1:
            return "-h";
        case 2:
            return "-v";
        default:
            return "-m";
    }
}

}  // namespace

CSoxRate::CSoxRate() = default;

CSoxRate::~CSoxRate()
{
    Stop();
}

bool CSoxRate::Start(double inRate, double outRate, int quality)
{
    Stop();
    if (!(inRate > 0) || !(outRate > 0)) return false;
    InitSoxOnce();
    const sox_effect_handler_t* handler = sox_find_effect("rate");
    if (!handler) return false;
    m_effect = sox_create_effect(handler);
    if (!m_effect) return false;
    char option[4];
    std::copy_n(QualityOption(quality), 3, option);
    char* argv[] = {option};
    if (sox_effect_options(m_effect, 1, argv) != SOX_SUCCESS) {
        Stop();
        return false;
    }
    sox_signalinfo_t signal{};
    signal.rate = inRate;
    signal.channels = 1;
    signal.precision = 32;
    signal.length = SOX_UNKNOWN_LEN;
    m_effect->in_signal = signal;
    signal.rate = outRate;
    m_effect->out_signal = signal;
    const int started = m_effect->handler.start(m_effect);
    if (started != SOX_SUCCESS) {
        Stop();
        return false;
    }
    m_started = true;
    return true;
}

bool CSoxRate::Flow(const int32_t* in, size_t count, std::vector<int32_t>& out)
{
    if (!m_started) return false;
    sox_sample_t buffer[kOutChunk];
    // The effect first hands out what it holds; it takes the input only once the output
    // room is not filled by that, so call until all input is taken.
    while (count > 0) {
        size_t taken = count;
        size_t made = kOutChunk;
        if (m_effect->handler.flow(m_effect, in, buffer, &taken, &made) != SOX_SUCCESS)
            return false;
        out.insert(out.end(), buffer, buffer + made);
        taken = std::min(taken, count);
        in += taken;
        count -= taken;
        if (taken == 0 && made == 0) return false;  // neither took nor gave: would spin
    }
    return true;
}

bool CSoxRate::Drain(std::vector<int32_t>& out)
{
    if (!m_started) return false;
    sox_sample_t buffer[kOutChunk];
    for (;;) {
        size_t made = kOutChunk;
        const int result = m_effect->handler.drain(m_effect, buffer, &made);
        if (result != SOX_SUCCESS && result != SOX_EOF) {
            Stop();
            return false;
        }
        out.insert(out.end(), buffer, buffer + made);
        if (made == 0 || result == SOX_EOF) break;
    }
    Stop();
    return true;
}

void CSoxRate::Stop()
{
    if (!m_effect) return;
    if (m_started) m_effect->handler.stop(m_effect);
    m_started = false;
    // Released by hand: sox_delete_effect counts on the flow count an effects chain sets.
    m_effect->handler.kill(m_effect);
    std::free(m_effect->priv);
    std::free(m_effect->obuf);
    std::free(m_effect);
    m_effect = nullptr;
}

// engine/DebugTrace.cpp — the sink is called under a mutex so that removing it waits for a call
// in progress; the atomic flag lets callers skip formatting without taking the lock.
#include "DebugTrace.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> s_traceOn{false};
const void* s_owner = nullptr;  // guarded by SinkMutex()

std::mutex& SinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

DebugTraceSink& Sink()
{
    static DebugTraceSink sink;
    return sink;
}

}  // namespace

bool IsDebugTraceOn()
{
    return s_traceOn.load(std::memory_order_relaxed);
}

void DebugTrace(const QString& line)
{
    if (!IsDebugTraceOn()) return;
    std::lock_guard<std::mutex> lock(SinkMutex());
    if (Sink()) Sink()(line);
}

void SetDebugTraceSink(const void* owner, DebugTraceSink sink)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    s_owner = owner;
    Sink() = std::move(sink);
    s_traceOn.store(static_cast<bool>(Sink()), std::memory_order_relaxed);
}

void RemoveDebugTraceSink(const void* owner)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    if (s_owner != owner) return;
    s_owner = nullptr;
    Sink() = nullptr;
    s_traceOn.store(false, std::memory_order_relaxed);
}

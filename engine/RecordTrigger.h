// engine/RecordTrigger.h — CRecordTrigger, the level trigger of a take: while it is on, captured
// audio counts as recorded only once an input peak exceeds the level, and for the hold time
// after the level was last exceeded. Each time it opens it can drop a date-and-time marker at
// the take's position. The transport holds one (CWaveIO::Trigger) and asks it for every
// captured block (CWaveIO::CheckRecordTrigger).
//
// Threads: the GUI thread sets it up; the capture device's thread checks it. The switches,
// level, hold and trigger state are atomics; the markers are guarded by a lock of its own, held
// only while they are copied.
#pragma once
#include "WaveMarker.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class CRecordTrigger {
public:
    CRecordTrigger();
    CRecordTrigger(const CRecordTrigger&) = delete;
    CRecordTrigger& operator=(const CRecordTrigger&) = delete;

    void SetRecordTrigger(bool on, int levelDb, int holdSeconds);
    int GetTriggerLevel() const { return m_nTriggerLevel.load(); }  // 24-bit scale
    int GetTriggerHoldMs() const { return m_nTriggerHoldMs.load(); }
    bool IsTriggerOn() const { return m_bTriggerOn.load(); }
    bool IsTriggered() const { return m_bTriggered.load(); }
    // Whether a record switch is open now: while the trigger is on only when it is triggered.
    bool Gate(bool switchOn) const { return IsTriggerOn() ? IsTriggered() && switchOn : switchOn; }
    // The trigger on and a take recording: whether the block with these input peaks counts as
    // recorded; opens and closes the trigger and, when it opens, drops a marker at position().
    bool CheckLevels(int leftPeak, int rightPeak, const std::function<uint32_t()>& position);

    void EnableTriggerMarkers(bool on);
    // Copies the stored markers (at most kMaxWaveMarkers) and their count.
    void GetTriggerMarkers(WAVEMARKER* markers, int& count) const;
    // Milliseconds since start-up, for the hold (tests install their own clock; null restores
    // the program's).
    void SetTickSource(std::function<uint32_t()> ticks);

private:
    void AddTriggerMarker(uint32_t position);

    std::atomic<bool> m_bTriggerOn{false};
    std::atomic<bool> m_bTriggered{false};
    std::atomic<int> m_nTriggerLevel{9999999};
    std::atomic<int> m_nTriggerHoldMs{2000};
    std::atomic<uint32_t> m_lastTriggerTick{0};
    std::function<uint32_t()> m_ticks;  // set before recording starts
    std::unique_ptr<std::array<WAVEMARKER, kMaxWaveMarkers>> m_pTriggerMarkers;  // m_lock
    int m_nTriggerMarkers = 0;                                                   // m_lock
    mutable std::mutex m_lock;
};

// tests/devices/DeviceFixture.h — what the device tests share: an ALSA configuration of the
// test's own (a "testout" file sink and a "testin" file source over null devices, read through
// ALSA_CONFIG_PATH), a stand-in transport that records the device's call-backs, and waiting
// in the event loop for a condition.
#pragma once
#include "devices/AlsaDevice.h"
#include "devices/SoundTransport.h"
#include "tests/support/EventWait.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>

// Records the call-backs. Stop does what the transport does: StopOutput, then NotifyStop.
class StandInTransport final : public CSoundTransport {
public:
    CDirectSound* device = nullptr;

    // Play thread hook, run after each fed block is recorded (outside the recorder's lock).
    std::function<void(int feedIndex)> onFeed;
    // Capture: how many CheckRecordTrigger calls answer true (then false); -1 = always true.
    int triggerBudget = -1;
    bool liveMode = false;

    void FeedMeters(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer) override;
    void Stop() override;
    void ScanInputPeaks(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer) override;
    bool CheckRecordTrigger() override;
    bool StartNextRecordPart() override;
    bool IsLiveMode() override { return liveMode; }
    bool IsInputRecordingOpen() override { return true; }
    bool IsTriggered() override { return true; }

    // Snapshots (any thread).
    int64_t FedBytes();
    int Feeds();
    int NullFeeds();
    int Stops();
    int64_t ScannedBytes();
    int Parts();

private:
    std::mutex m_lock;
    int64_t m_fedBytes = 0;
    int m_feeds = 0;
    int m_nullFeeds = 0;
    int m_stops = 0;
    int64_t m_scanned = 0;
    int m_triggerCalls = 0;
    int m_parts = 0;
};

// A gate the play thread waits at (inside FeedMeters) until the test opens it.
class Gate {
public:
    void Arrive();          // play thread: signals arrival, waits until opened
    void WaitForArrival();  // test thread
    void Open();

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    bool m_arrived = false;
    bool m_open = false;
};

class DeviceTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString OutPath() const;  // what "testout" writes
    QString InPath() const;   // what "testin" reads
    QByteArray ReadOut() const;

    StandInTransport m_transport;
    std::unique_ptr<CDirectSound> m_device;
};

// Deterministic bytes: frame-distinct pattern of n bytes.
QByteArray PatternBytes(int n, uint32_t seed);

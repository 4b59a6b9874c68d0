// tests/devices/DeviceFixture.h — what the device tests share: an ALSA configuration of the
// test's own (a "testout" file sink and a "testin" file source over null devices, read through
// ALSA_CONFIG_PATH), a stand-in transport that records the device's call-backs, the main
// frame's part for the message-driven device (its done messages handed back, or held), both
// devices set up on the test devices, and waiting in the event loop for a condition.
#pragma once
#include "devices/AlsaDevice.h"
#include "devices/AlsaEventLoopDevice.h"
#include "devices/SoundTransport.h"
#include "platform/ui/MessageTarget.h"
#include "tests/support/EventWait.h"
#include "tests/support/Gate.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Records the call-backs. Stop does what the transport does: StopOutput, then NotifyStop.
class StandInTransport final : public CSoundTransport {
public:
    CSoundIO* device = nullptr;

    // Play thread hook, run after each fed block is recorded (outside the recorder's lock).
    std::function<void(int feedIndex)> onFeed;
    // Capture: how many CheckRecordTrigger calls answer true (then false); -1 = always true.
    int triggerBudget = -1;
    // Capture hook, run by the draining thread as each block is judged, with the block's index
    // (outside the recorder's lock); set before the capture starts.
    std::function<void(int blockIndex)> onTriggerCheck;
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

// Where the main frame stands for the message-driven device: it hands the done messages back
// to the device as they arrive, or holds them (per direction) until the test releases them.
class DoneRouter final : public QObject, public MessageTarget {
public:
    DoneRouter();

    CSoundIO* device = nullptr;
    bool holdOutput = false;
    bool holdInput = false;
    std::vector<WindowMessage> held;      // in arrival order
    std::vector<intptr_t> playedHeaders;  // the header of every output message that arrived

    void Release();  // hands the held messages to the device, in order
    int HeldInput() const;

private:
    void Deliver(const WindowMessage& message);
};

// The two kinds of sound device.
enum class DeviceKind { ThreadDriven, MessageDriven };
std::string DeviceKindName(const testing::TestParamInfo<DeviceKind>& info);

// A device of the kind on the test's ALSA devices, calling back transport; the message-driven
// one posts its done messages to router.
std::unique_ptr<CSoundIO> MakeTestDevice(DeviceKind kind, StandInTransport& transport,
                                         DoneRouter& router);
// Where a take continues in the next part file, on either device.
void SetDevicePartBytes(CSoundIO& device, uint32_t bytes);

// The test's ALSA configuration, the stand-in transport and the router.
class AlsaTestBase {
protected:
    void WriteAlsaConfig();  // call from SetUp (may fail fatally)

    QString OutPath() const;  // what "testout" writes
    QString InPath() const;   // what "testin" reads
    QByteArray ReadOut() const;

    // Set-up and start of a file playback of play, as the transport drives it, into an empty
    // sink.
    void StartFilePlayback(CSoundIO& device, CWaveBuffer& play, uint32_t start, uint32_t end);
    void WaitForStops(int n);  // until the transport has seen n stops

    StandInTransport m_transport;
    DoneRouter m_router;
};

class DeviceTest : public testing::Test, public AlsaTestBase {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<CDirectSound> m_device;
};

// The wave layout of a play fixture.
struct WaveLayout {
    uint16_t tag = 1, channels = 2;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    int align() const { return channels * ((bits + 7) / 8); }
};
// Writes a wave of data to path and opens buffer on it for reading.
void OpenWave(CWaveBuffer& buffer, const QString& path, const WaveLayout& layout,
              const QByteArray& data);

// Whether out is what a file playback of data leaves in the sink when it seeks to target once on
// the way: the start of data, up to wherever the seek came, then data from target to its end.
testing::AssertionResult PlayedWithOneSeek(const QByteArray& out, const QByteArray& data,
                                           int target);

// Deterministic bytes: frame-distinct pattern of n bytes.
QByteArray PatternBytes(int n, uint32_t seed);

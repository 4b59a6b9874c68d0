// tests/devices/DeviceFixture.cpp — ALSA test configuration, stand-in transport, waiting.
#include "DeviceFixture.h"

#include "devices/AlsaPcm.h"
#include "engine/WaveBuffer.h"
#include "platform/ui/WindowMessageIds.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QFile>

// Counts, under one lock, the calls a sound device makes while it plays and captures, so that a
// test can wait on the totals from another thread. The hooks run with the lock released, so they
// may block or take a snapshot. Done messages of the message-driven device pass through a router
// that delivers or queues them. Set-up writes the ALSA configuration before it creates a device
// and points the transport at it; the byte helpers build known data and compare it with what
// reached the sink.
void StandInTransport::FeedMeters(const uint8_t* raw, int byteCount, const CWaveBuffer*)
{
    int index = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!raw) {
            ++m_nullFeeds;
            return;
        }
        m_fedBytes += byteCount;
        index = m_feeds++;
    }
    if (onFeed) onFeed(index);
}

void StandInTransport::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_stops;
    }
    // The lock is released by now because StopOutput clears the meters through FeedMeters, which
    // takes the same non-recursive mutex.
    device->StopOutput();
    device->NotifyStop();
}

void StandInTransport::ScanInputPeaks(const uint8_t*, int byteCount, const CWaveBuffer*)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_scanned += byteCount;
}

bool StandInTransport::CheckRecordTrigger()
{
    int call = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        call = m_triggerCalls++;
    }
    if (onTriggerCheck) onTriggerCheck(call);
    // With a budget of 3, calls 0, 1 and 2 answer true and call 3 onwards false; a budget of 0
    // refuses from the first call.
    return triggerBudget < 0 || call < triggerBudget;
}

bool StandInTransport::StartNextRecordPart()
{
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_parts;
    return true;
}

// The return type is taken from the field, so a counter can be widened in the header's private
// part without its reader truncating it here. The copy is made before the guard unlocks.
#define SNAPSHOT(name, field)                                  \
    decltype(StandInTransport::field) StandInTransport::name() \
    {                                                          \
        std::lock_guard<std::mutex> lock(m_lock);              \
        return field;                                          \
    }
SNAPSHOT(FedBytes, m_fedBytes)
SNAPSHOT(Feeds, m_feeds)
SNAPSHOT(NullFeeds, m_nullFeeds)
SNAPSHOT(Stops, m_stops)
SNAPSHOT(ScannedBytes, m_scanned)
SNAPSHOT(Parts, m_parts)
#undef SNAPSHOT

DoneRouter::DoneRouter() : MessageTarget(this)
{
    auto route = [this](const WindowMessage& message) {
        const bool output = message.message == Wm::kWaveOutDone;
        if (output ? holdOutput : holdInput)
            held.push_back(message);
        else
            Deliver(message);
        return qintptr(0);
    };
    OnMessage(Wm::kWaveOutDone, route);
    OnMessage(Wm::kWaveInData, route);
}

void DoneRouter::Deliver(const WindowMessage& message)
{
    // With no device set the message is dropped, and an output header is not noted in
    // playedHeaders either.
    if (!device) return;
    if (message.message == Wm::kWaveOutDone) {
        playedHeaders.push_back(message.lParam);
        device->OnOutputDone(message.wParam, message.lParam);
    } else {
        device->OnInputDone(message.wParam, message.lParam);
    }
}

void DoneRouter::Release()
{
    // The list is taken out first because a message that arrives during delivery, with its hold
    // flag still set, is appended to held, which must not be the vector being walked. The flags
    // are left alone: clear them before the call to let later messages through.
    const std::vector<WindowMessage> messages = std::move(held);
    held.clear();
    for (const WindowMessage& message : messages) Deliver(message);
}

int DoneRouter::HeldInput() const
{
    return int(std::count_if(held.begin(), held.end(),
                             [](const WindowMessage& m) { return m.message == Wm::kWaveInData; }));
}

std::string DeviceKindName(const testing::TestParamInfo<DeviceKind>& info)
{
    return info.param == DeviceKind::ThreadDriven ? "ThreadDriven" : "MessageDriven";
}

std::unique_ptr<CSoundIO> MakeTestDevice(DeviceKind kind, StandInTransport& transport,
                                         DoneRouter& router)
{
    std::unique_ptr<CSoundIO> device;
    if (kind == DeviceKind::ThreadDriven) {
        auto threads = std::make_unique<CDirectSound>(&transport);
        threads->SetOutputGuid("testout");
        threads->SetInputGuid("testin");
        device = std::move(threads);
    } else {
        auto messages = std::make_unique<CMMEAudio>(&transport);
        messages->SetDeviceNames({"testout"}, {"testin"});
        // Each name list has one entry, so index 0 selects it.
        messages->SetOutputDevice(0);
        messages->SetInputDevice(0);
        messages->SetCallbackWindow(&router);
        device = std::move(messages);
    }
    // Both keep a plain pointer while the caller owns the device, so neither may call it once the
    // caller has destroyed it.
    transport.device = device.get();
    router.device = device.get();
    return device;
}

void SetDevicePartBytes(CSoundIO& device, uint32_t bytes)
{
    if (auto* threads = dynamic_cast<CDirectSound*>(&device)) threads->SetPartBytes(bytes);
    if (auto* messages = dynamic_cast<CMMEAudio*>(&device)) messages->SetPartBytes(bytes);
}

void OpenWave(CWaveBuffer& buffer, const QString& path, const WaveLayout& layout,
              const QByteArray& data)
{
    // Closed before the file is written, since the buffer may still have an earlier wave open at
    // the same path.
    buffer.Close();
    ASSERT_TRUE(WavBuilder()
                    .Format(layout.tag, layout.channels, layout.rate, layout.bits)
                    .Data(data)
                    .WriteTo(path));
    ASSERT_EQ(buffer.OpenForRead(path, true), 0);
}

void DeviceTest::SetUp()
{
    WriteAlsaConfig();
    // A failed ASSERT returns only from the helper it stands in, so the failure has to be checked
    // here to keep the device from being created without its configuration.
    if (HasFatalFailure()) return;
    m_device = std::make_unique<CDirectSound>(&m_transport);
    m_device->SetOutputGuid("testout");
    m_device->SetInputGuid("testin");
    m_transport.device = m_device.get();
}

void AlsaTestBase::WriteAlsaConfig()
{
    WriteTestAlsaConfig(OutPath(), InPath());
}

void DeviceTest::TearDown()
{
    m_device.reset();
}

QString AlsaTestBase::OutPath() const
{
    return TestFolder() + "/out.raw";
}

QString AlsaTestBase::InPath() const
{
    return TestFolder() + "/in.raw";
}

QByteArray AlsaTestBase::ReadOut() const
{
    return ReadFileBytes(OutPath());
}

void AlsaTestBase::StartFilePlayback(CSoundIO& device, CWaveBuffer& play, uint32_t start,
                                     uint32_t end)
{
    // A sink file left by an earlier playback would otherwise mix with what ReadOut compares.
    QFile::remove(OutPath());
    ASSERT_EQ(device.InitOutput(nullptr), 0);
    ASSERT_EQ(device.OpenOutput(&play, false, 0), 0);
    ASSERT_EQ(device.PlayRange(start, end), 0);
}

void AlsaTestBase::WaitForStops(int n)
{
    // The count runs on over the whole test, so a second playback waits for 2, not for 1 again.
    ASSERT_TRUE(WaitUntil([&] { return m_transport.Stops() >= n; }));
}

testing::AssertionResult PlayedWithOneSeek(const QByteArray& out, const QByteArray& data,
                                           int target)
{
    const QByteArray tail = data.mid(target);
    if (out.size() < tail.size())
        return testing::AssertionFailure()
               << "the sink holds " << out.size() << " bytes, fewer than the " << tail.size()
               << " from the seek target on";
    if (out.right(tail.size()) != tail)
        return testing::AssertionFailure()
               << "the sink does not end with the data from " << target << " on";
    // Whatever precedes the tail was played before the seek. With 200000 bytes of data, target
    // 100000 and 130000 bytes in the sink, the first 30000 must equal the data's first 30000; if
    // more precedes the tail than data holds, the comparison fails.
    const QByteArray before = out.left(out.size() - tail.size());
    if (before != data.left(before.size()))
        return testing::AssertionFailure()
               << "the " << before.size() << " bytes before the seek are not the data's start";
    return testing::AssertionSuccess();
}

QByteArray PatternBytes(int n, uint32_t seed)
{
    QByteArray bytes(n, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (int i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        // The state wraps modulo 2^32, where the low bits repeat after short periods, so the top
        // byte is used. The same seed gives the same bytes on every run.
        bytes[i] = char(x >> 24);
    }
    return bytes;
}

// tests/devices/DeviceFixture.cpp — ALSA test configuration, stand-in transport, waiting.
#include "DeviceFixture.h"

#include "devices/AlsaPcm.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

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
    std::lock_guard<std::mutex> lock(m_lock);
    return triggerBudget < 0 || m_triggerCalls++ < triggerBudget;
}

bool StandInTransport::StartNextRecordPart()
{
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_parts;
    return true;
}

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

void DeviceTest::SetUp()
{
    const QString config = TestFolder() + "/asoundrc";
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QString text = QStringLiteral(
                             "pcm.testout {\n"
                             "    type file\n"
                             "    slave.pcm { type null }\n"
                             "    file \"%1\"\n"
                             "    format \"raw\"\n"
                             "}\n"
                             "pcm.testin {\n"
                             "    type file\n"
                             "    slave.pcm { type null }\n"
                             "    file \"%2\"\n"
                             "    infile \"%3\"\n"
                             "    format \"raw\"\n"
                             "}\n")
                             .arg(OutPath(), TestFolder() + "/capture-copy.raw", InPath());
    file.write(text.toUtf8());
    file.close();
    QFile input(InPath());  // the source needs its file; tests that capture fill it
    ASSERT_TRUE(input.open(QIODevice::WriteOnly));
    input.close();
    qputenv("ALSA_CONFIG_PATH", config.toUtf8());
    AlsaPcm::ReloadConfiguration();
    m_device = std::make_unique<CDirectSound>(&m_transport);
    m_device->SetOutputGuid("testout");
    m_device->SetInputGuid("testin");
    m_transport.device = m_device.get();
}

void DeviceTest::TearDown()
{
    m_device.reset();
}

QString DeviceTest::OutPath() const
{
    return TestFolder() + "/out.raw";
}

QString DeviceTest::InPath() const
{
    return TestFolder() + "/in.raw";
}

QByteArray DeviceTest::ReadOut() const
{
    return ReadFileBytes(OutPath());
}

QByteArray PatternBytes(int n, uint32_t seed)
{
    QByteArray bytes(n, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (int i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        bytes[i] = char(x >> 24);
    }
    return bytes;
}

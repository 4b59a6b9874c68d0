// tests/dialogs/record/RecordWindowFixture.cpp — see RecordWindowFixture.h.
#include "RecordWindowFixture.h"

#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveIO.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/EventWait.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QCoreApplication>

// Builds from the bottom up: the ALSA configuration, then the device, then the transport's link to
// it, and the window last. The transport gets only a raw pointer; the fixture keeps ownership of
// the device.
void RecordWindowTest::SetUp()
{
    settings::kTempPath.Write(TestFolder());
    ASSERT_NO_FATAL_FAILURE(WriteTestAlsaConfig(TestFolder() + "/out.raw", InPath()));
    m_device = std::make_unique<CMMEAudio>();
    m_device->SetDeviceNames({"testout"}, {"testin"});
    m_device->SetOutputDevice(0);
    m_device->SetInputDevice(0);
    CWaveIO& transport = CWaveIO::Transport();
    transport.Links().SetSoundDevice(m_device.get());
    transport.Links().SetDriverOptions(false, 7);
    m_window = new CRecordDlg;
}

// Undoes SetUp in reverse, since the transport is shared and its state would carry over into the
// next test.
void RecordWindowTest::TearDown()
{
    // Does nothing when the window has already been deleted, as the guarded pointer is then null.
    delete m_window.data();
    CWaveIO& transport = CWaveIO::Transport();
    if (!transport.IsStopped()) transport.StopCapture();
    transport.Takes().ClearRecordedParts();
    transport.SetLiveMode(0);
    // Must come before the reset below, or the transport would keep a pointer to a freed device.
    transport.Links().SetSoundDevice(nullptr);
    m_device.reset();
}

QString RecordWindowTest::InPath() const
{
    return TestFolder() + "/in.raw";
}

// Makes 16-bit little-endian samples 97 apart; variant shifts the start, so variant 0 begins 1, 98
// and variant 3 begins 23758. An odd n cuts the last sample in half.
QByteArray RecordWindowTest::Ramp(int n, int variant)
{
    QByteArray bytes;
    for (int i = 0; bytes.size() < n; ++i)
        WavBuilder::PutLe(bytes, uint32_t(i * 97 + 1 + variant * 7919), 2);
    bytes.truncate(n);
    return bytes;
}

void RecordWindowTest::WriteInput(const QByteArray& bytes)
{
    WriteFileBytes(InPath(), bytes);
}

// Compares with >= because the count may step past n between two checks.
bool RecordWindowTest::WaitForCaptured(uint32_t n)
{
    return WaitUntil([n] { return CWaveIO::Transport().GetCapturedBytes() >= n; });
}

// Gives an empty array both when the file cannot be opened and when reading fails; a short read
// returns just the bytes that arrived.
QByteArray RecordWindowTest::WaveData(const QString& path)
{
    CWaveBuffer reader(4096, 4096);
    if (reader.OpenForRead(path, true) != 0) return {};
    QByteArray data(int(reader.GetDataLength()), '\0');
    const int got = reader.ReadRaw(data.data(), data.size());
    reader.Close();
    data.truncate(std::max(got, 0));
    return data;
}

bool RecordWindowTest::WindowGone()
{
    // deleteLater() only posts an event, so it is delivered here without running an event loop;
    // the null receiver covers every object's pending deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return m_window.isNull();
}

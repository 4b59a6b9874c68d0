// tests/support/FileSinkTransport.cpp — the transport on the tests' ALSA file sink.
#include "FileSinkTransport.h"

#include "AlsaTestConfig.h"
#include "TestEnvironment.h"
#include "engine/WaveIO.h"

#include <QCoreApplication>

// Points the shared transport at a device that plays into a file, and undoes it after the test;
// the configuration defining "testout" is written first.
void FileSinkTransportTest::SetUp()
{
    WriteTestAlsaConfig(OutPath(), TestFolder() + "/in.raw");
    m_device.SetOutputGuid("testout");
    CWaveIO::Transport().Links().SetSoundDevice(&m_device);
}

void FileSinkTransportTest::TearDown()
{
    CWaveIO& transport = CWaveIO::Transport();
    transport.Stop();
    // The transport outlives the fixture, so it must not keep a pointer to m_device.
    transport.Links().SetSoundDevice(nullptr);
    transport.ReleasePlayBuffer();
    QCoreApplication::processEvents();
}

QString FileSinkTransportTest::OutPath()
{
    return TestFolder() + "/out.raw";
}

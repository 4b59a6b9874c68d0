// tests/support/FileSinkTransport.h — the fixture of the tests that play through the program's
// transport and the real ALSA device with no sound card: the device plays to "testout", the file
// sink of AlsaTestConfig.h, so what was played is the raw PCM in OutPath(). Tear-down stops the
// transport, takes the device from it and frees its play buffer.
#pragma once
#include "devices/AlsaDevice.h"

#include <gtest/gtest.h>

#include <QString>

class FileSinkTransportTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The raw frames the transport played (16-bit little-endian, as the played file holds them).
    static QString OutPath();

    CDirectSound m_device;
};

// tests/devices/AlsaDeviceErrorsTest.cpp — the device's error texts and statuses: the text
// table, ALSA failures as statuses, operations before the device is open, unknown devices,
// refused formats and the take size limit.
#include "DeviceFixture.h"

#include "engine/WaveBuffer.h"

#include <cerrno>

namespace {

struct TextCase {
    int status;
    const char* text;
};

// clang-format off
const TextCase kTexts[] = {
    {0,                   "ALSA Error: NO ERROR"},
    {kSoundFail,          "ALSA Error: An undetermined error occurred inside the ALSA sound system."},
    {kDsErrAllocated,     "ALSA Error: The request failed because resources, such as a priority level, were already in use by another caller."},
    {kDsErrBadFormat,     "ALSA Error: The specified wave format is not supported."},
    {kDsErrInvalidParam,  "ALSA Error: The specified wave format is not supported by the sound card hardware."},
    {kDsErrNoDriver,      "ALSA Error: No sound driver is available for use."},
    {kDsErrOtherAppHasPrio, "ALSA Error: Another application has a higher priority level, preventing this call from succeeding"},
    {kDsErrUninitialized, "ALSA Error: The sound device has not been opened, or did not open successfully, before it was used."},
    {12345,               "ALSA Error: Unknown error number"},
    {-1,                  "ALSA Error: Unknown error number"},
};

struct AlsaCase {
    const char* name;
    int alsaError;
    int status;
};

const AlsaCase kAlsaCases[] = {
    {"device busy",        -EBUSY,  kDsErrAllocated},
    {"no such device",     -ENOENT, kDsErrNoDriver},
    {"device gone",        -ENODEV, kDsErrNoDriver},
    {"parameters refused", -EINVAL, kDsErrBadFormat},
    {"no memory",          -ENOMEM, kDsErrOutOfMemory},
    {"underrun",           -EPIPE,  kDsErrBufferLost},
    {"anything else",      -EIO,    kSoundFail},
};
// clang-format on

}  // namespace

TEST(DirectSoundErrors, TextsFollowTheTable)
{
    CDirectSound device(nullptr);
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(device.GetErrorText(c.status), QString::fromLatin1(c.text));
    }
}

TEST(DirectSoundErrors, AlsaFailuresBecomeStatuses)
{
    for (const AlsaCase& c : kAlsaCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatusFromAlsa(c.alsaError), c.status);
    }
}

TEST_F(DeviceTest, OperationsBeforeOpenFailWithTheGenericStatus)
{
    CWaveBuffer buffer(4096, 0);
    EXPECT_EQ(m_device->OpenOutput(&buffer, false, 0), kSoundFail);  // no InitOutput
    EXPECT_EQ(m_device->PlayRange(0, 0), kSoundFail);
    EXPECT_EQ(m_device->StartBlockOutput(0, 0), kSoundFail);
    EXPECT_EQ(m_device->WriteBlock(&buffer, false), kSoundFail);
    EXPECT_EQ(m_device->OpenInput(&buffer), kSoundFail);  // no InitInput
    EXPECT_EQ(m_device->StartInput(), kSoundFail);
    EXPECT_EQ(m_device->OpenOutput(nullptr, false, 0), kSoundFail);
    EXPECT_EQ(m_device->StopOutput(), 0);
    EXPECT_EQ(m_device->StopInput(), 0);
    EXPECT_EQ(m_device->GetPlayPosition(), 0u);
    EXPECT_EQ(m_device->GetMaxFileSize(), 2147130848);
}

TEST_F(DeviceTest, UnknownDevicesAnswerNoDriver)
{
    m_device->SetOutputGuid("no-such-device");
    m_device->SetInputGuid("no-such-device");
    m_device->SetOpenRetry(1, 0);
    EXPECT_EQ(m_device->InitOutput(nullptr), kDsErrNoDriver);
    EXPECT_EQ(m_device->InitInput(), kDsErrNoDriver);
    const WAVEFORMATEX format;
    EXPECT_EQ(m_device->TestInputFormat(&format), kDsErrNoDriver);
}

TEST_F(DeviceTest, TestInputFormatAcceptsAndRefuses)
{
    WAVEFORMATEX good;
    EXPECT_EQ(m_device->TestInputFormat(&good), 0);
    WAVEFORMATEX odd = good;
    odd.wBitsPerSample = 12;
    odd.nBlockAlign = 5;  // no sample type has five-byte stereo frames
    EXPECT_EQ(m_device->TestInputFormat(&odd), kDsErrBadFormat);
    EXPECT_EQ(m_device->TestInputFormat(nullptr), kDsErrBadFormat);
}

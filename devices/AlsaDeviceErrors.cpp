// devices/AlsaDeviceErrors.cpp — the device's statuses: their texts (a missing capture device's
// naming it), and the status of an ALSA failure.
#include "AlsaDevice.h"

#include <cerrno>

namespace {

struct ErrorRow {
    int status;
    const char* text;
};

// clang-format off
const ErrorRow kErrorTexts[] = {
    {0,                         "NO ERROR"},
    {kDsErrUnsupported,         "The function called is not supported at this time."},
    {kDsErrNoInterface,         "The requested device interface is not available."},
    {kSoundFail,                "An undetermined error occurred inside the ALSA sound system."},
    {kDsErrNoAggregation,       "The object does not support aggregation."},
    {kDsErrOutOfMemory,         "The ALSA sound system could not allocate sufficient memory to complete the caller's request."},
    {kDsErrInvalidParam,        "The specified wave format is not supported by the sound card hardware."},
    {kDsErrAllocated,           "The request failed because resources, such as a priority level, were already in use by another caller."},
    {kDsErrControlUnavail,      "The buffer control (volume, pan, and so on) requested by the caller is not available."},
    {kDsErrInvalidCall,         "This function is not valid for the current state of this object."},
    {kDsErrPrioLevelNeeded,     "The caller does not have the priority level required for the function to succeed."},
    {kDsErrBadFormat,           "The specified wave format is not supported."},
    {kDsErrNoDriver,            "No sound driver is available for use."},
    {kDsErrAlreadyInitialized,  "The object is already initialized."},
    {kDsErrBufferLost,          "The buffer memory has been lost and must be restored."},
    {kDsErrOtherAppHasPrio,     "Another application has a higher priority level, preventing this call from succeeding"},
    {kDsErrUninitialized,       "The sound device has not been opened, or did not open successfully, before it was used."},
};
// clang-format on

}  // namespace

QString CDirectSound::GetErrorText(int status)
{
    const char* text = "Unknown error number";
    for (const ErrorRow& row : kErrorTexts)
        if (row.status == status) text = row.text;
    return QStringLiteral("ALSA Error: ") + QString::fromLatin1(text);
}

QString CDirectSound::GetInputErrorText(int status)
{
    if (status != kDsErrNoDriver) return GetErrorText(status);
    return QStringLiteral(
               "No ALSA capture device \"%1\" was found. Choose the recording device "
               "under Tools > Preferences > Sound Card.")
        .arg(m_capture.DeviceName());
}

int StatusFromAlsa(int alsaError)
{
    switch (alsaError) {
        case -EBUSY:
            return kDsErrAllocated;
        case -ENOENT:
        case -ENODEV:
        case -ENXIO:
            return kDsErrNoDriver;
        case -EINVAL:
            return kDsErrBadFormat;
        case -ENOMEM:
            return kDsErrOutOfMemory;
        case -EPIPE:
        case -ESTRPIPE:
            return kDsErrBufferLost;
        case -ENOSYS:
            return kDsErrUnsupported;
        case -EBADFD:
            return kDsErrInvalidCall;
        default:
            return alsaError < 0 ? kSoundFail : 0;
    }
}

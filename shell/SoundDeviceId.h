// shell/SoundDeviceId.h — the stored 16-byte sound device ids ("GuidDevIn", "GuidDevOut") and
// the ALSA device names the thread-driven device takes. An id holds the device's name as
// UTF-8, padded with zero bytes; all zeros means the default device. An id that is not such a
// name (bytes after the padding, invalid UTF-8) also means the default device.
#pragma once
#include "OvGlobals.h"

#include <QString>
#include <optional>

// The ALSA name of a stored id; empty for the default device.
QString SoundDeviceNameFromId(const COvGlobals::DeviceGuid& id);
// The id of an ALSA name (empty = the default device); none when the name needs more than 16
// bytes.
std::optional<COvGlobals::DeviceGuid> SoundDeviceIdFromName(const QString& name);

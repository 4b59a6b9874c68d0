// shell/AlsaDevices.h — the sound devices the Sound Card page offers: ALSA's PCM device hints
// for capture or playback. The first entry is always the default device (empty name). A
// device is stored as a 16-byte id (SoundDeviceId.h), so names are shortened to their
// positional form ("hw:CARD=PCH,DEV=0" becomes "hw:PCH,0"); a name that still does not fit is
// left out. "null" and the names of other entries already listed are left out too.
#pragma once
#include <QString>

#include <vector>

struct SoundDeviceEntry {
    QString description;  // what the list shows
    QString name;         // ALSA device name; empty for the default device
};

std::vector<SoundDeviceEntry> ListAlsaDevices(bool capture);

// "hw:CARD=PCH,DEV=0" -> "hw:PCH,0"; other names unchanged.
QString ShortAlsaName(const QString& name);

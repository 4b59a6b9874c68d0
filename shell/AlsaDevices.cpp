// shell/AlsaDevices.cpp — enumeration through snd_device_name_hint.
#include "AlsaDevices.h"

#include "SoundDeviceId.h"

#include <alsa/asoundlib.h>

#include <QRegularExpression>
#include <cstdlib>

namespace {

// Turns ALSA's PCM hints into the list of devices a user can choose from. Each hint is filtered by
// direction, its name shortened and checked, and its description joined with that name. TakeHint
// copies a hint's string and frees ALSA's allocation, giving an empty string when the hint has
// none.
QString TakeHint(void* hint, const char* id)
{
    char* value = snd_device_name_get_hint(hint, id);
    const QString text = value ? QString::fromUtf8(value) : QString();
    std::free(value);
    return text;
}

}  // namespace

QString ShortAlsaName(const QString& name)
{
    QString shortName = name;
    shortName.replace(QRegularExpression(QStringLiteral("CARD=")), QString());
    shortName.replace(QRegularExpression(QStringLiteral("DEV=")), QString());
    return shortName;
}

std::vector<SoundDeviceEntry> ListAlsaDevices(bool capture)
{
    std::vector<SoundDeviceEntry> devices{{QStringLiteral("Default device"), QString()}};
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0 || !hints) return devices;
    // ALSA leaves IOID unset for a device that works both ways, so the opposite direction is
    // excluded instead of the wanted one being required.
    const QString unwanted = capture ? QStringLiteral("Output") : QStringLiteral("Input");
    for (void** hint = hints; *hint; ++hint) {
        const QString io = TakeHint(*hint, "IOID");
        if (io == unwanted) continue;
        const QString name = ShortAlsaName(TakeHint(*hint, "NAME"));
        if (name.isEmpty() || name == u"null" || name == u"default" || !SoundDeviceIdFromName(name))
            continue;
        // The comparison uses shortened names, since these are what is stored.
        bool listed = false;
        for (const SoundDeviceEntry& entry : devices) listed = listed || entry.name == name;
        if (listed) continue;
        // DESC can span several lines; simplified() makes it one.
        QString description = TakeHint(*hint, "DESC").simplified();
        description =
            description.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(description, name);
        devices.push_back({description, name});
    }
    snd_device_name_free_hint(hints);
    return devices;
}

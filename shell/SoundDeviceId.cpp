// shell/SoundDeviceId.cpp
#include "SoundDeviceId.h"

#include <QStringDecoder>
#include <algorithm>

// Turns a stored id into a device name and back, by way of UTF-8 bytes. Reading yields an empty
// string for an id that fails its checks, while writing reports failure with nullopt.
QString SoundDeviceNameFromId(const COvGlobals::DeviceGuid& id)
{
    const auto end = std::find(id.begin(), id.end(), std::uint8_t(0));
    // A nonzero byte after the first zero, as in 'a', 0, 'b', means the id is not a padded name.
    if (std::any_of(end, id.end(), [](std::uint8_t b) { return b != 0; })) return QString();
    const QByteArray bytes(reinterpret_cast<const char*>(id.data()), end - id.begin());
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString name = decoder(bytes);
    if (decoder.hasError()) return QString();
    for (const QChar c : name)
        if (!c.isPrint()) return QString();
    return name;
}

std::optional<COvGlobals::DeviceGuid> SoundDeviceIdFromName(const QString& name)
{
    const QByteArray bytes = name.toUtf8();
    COvGlobals::DeviceGuid id{};
    // The size counts UTF-8 bytes, not characters. A name that fills the id exactly fits and
    // leaves no zero at the end.
    if (bytes.size() > static_cast<qsizetype>(id.size()) || bytes.contains('\0'))
        return std::nullopt;
    std::copy(bytes.begin(), bytes.end(), id.begin());
    return id;
}

// tests/shell/SoundDeviceIdTest.cpp — stored 16-byte device ids and ALSA device names.
#include "shell/SoundDeviceId.h"

#include <gtest/gtest.h>

namespace {

// Checks that a device name of up to 16 bytes survives the way into an id and back, and that ids
// holding no valid name read as empty. IdOfBytes builds such ids from raw bytes, cutting at 16 and
// leaving the rest zero.
COvGlobals::DeviceGuid IdOfBytes(const QByteArray& bytes)
{
    COvGlobals::DeviceGuid id{};
    std::copy_n(bytes.constData(), std::min<qsizetype>(bytes.size(), 16), id.begin());
    return id;
}

}  // namespace

TEST(SoundDeviceId, NamesUpToSixteenBytesMakeTheRoundTrip)
{
    for (const QString& name : {QString(), QStringLiteral("default"), QStringLiteral("hw:1,0"),
                                QStringLiteral("plughw:CARD=PCH")}) {
        SCOPED_TRACE(name.toStdString());
        const auto id = SoundDeviceIdFromName(name);
        ASSERT_TRUE(id.has_value());
        EXPECT_EQ(SoundDeviceNameFromId(*id), name);
    }
    // At 21 bytes the name is refused, not cut, since a shortened name could mean another device.
    EXPECT_FALSE(SoundDeviceIdFromName(QStringLiteral("plughw:CARD=PCH,DEV=0")).has_value());
}

TEST(SoundDeviceId, AnIdThatIsNoNameMeansTheDefaultDevice)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Zeros may only end a name, so the x after them spoils an otherwise readable "hw:0".
    const Case cases[] = {
        {"all zero", QByteArray(16, '\0')},
        {"bytes after the padding", QByteArray("hw:0\0\0\0x", 8)},
        {"invalid UTF-8", QByteArray("\xff\xfe\x41", 3)},
        {"control character", QByteArray("hw\x01", 3)},
        {"binary id",
         QByteArray("\x12\x34\x56\x78\x9a\xbc\xde\xf0\x12\x34\x56\x78\x9a\xbc\xde\xf0", 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(SoundDeviceNameFromId(IdOfBytes(c.bytes)).isEmpty());
    }
}

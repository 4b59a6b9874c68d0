// tests/platform/SettingTest.cpp — a setting held in memory: one value for every reader and
// writer of its key, stored on change or at exit, its listeners told of each change, and a change
// of the settings file under it seen at the next read.
#include "platform/profile/Profile.h"
#include "platform/profile/ProfileWriteBatch.h"
#include "platform/profile/Setting.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

Setting<IntKey> g_onChange{{"SettingTest", "OnChange", 5}};
Setting<BoolKey> g_atExit{{"SettingTest", "AtExit", false}, {SettingStore::kAtExit}};
Setting<StringKey> g_text{{"SettingTest", "Text", "none"}};
Setting<IntKey> g_byOwner{{"SettingTest", "ByOwner", 3}, {SettingStore::kByOwner}};
Setting<DeviceIdKey> g_id{{"SettingTest", "Id"}, {SettingStore::kAtExit, nullptr, true}};

// Gives the test a fresh, empty settings file.
void UseFreshSettings(const char* name)
{
    SetProfileFolder(TestFolder() + "/setting-" + name);
    LoadAllSettings();
}

}  // namespace

TEST(Setting, WriteStoresAtOnceAndTellsEachChangeOnce)
{
    UseFreshSettings("tell");
    int told = 0;
    const SettingSubscription subscription = g_onChange.Subscribe([&] { ++told; });
    EXPECT_EQ(g_onChange.Read(), 5);
    EXPECT_TRUE(g_onChange.Write(9));
    EXPECT_EQ(g_onChange.Read(), 9);
    EXPECT_EQ(GetProfileInt("SettingTest", "OnChange", 0), 9);
    EXPECT_EQ(told, 1);
    g_onChange.Write(9);
    EXPECT_EQ(told, 1) << "the same value is no change";
    g_text.Write("some");
    EXPECT_EQ(told, 1) << "another setting's change is not this one's";
}

TEST(Setting, AnEndedSubscriptionIsToldNothing)
{
    UseFreshSettings("ended");
    int told = 0;
    SettingSubscription subscription = g_onChange.Subscribe([&] { ++told; });
    SettingSubscription moved = std::move(subscription);
    g_onChange.Write(1);
    moved.Reset();
    g_onChange.Write(2);
    EXPECT_EQ(told, 1);
}

TEST(Setting, AValueStoredAtExitIsHeldUntilThen)
{
    UseFreshSettings("exit");
    g_atExit.Write(true);
    EXPECT_TRUE(g_atExit.Read());
    EXPECT_EQ(GetProfileString("SettingTest", "AtExit", "<none>"), "<none>");
    WriteProfileInt("SettingTest", "Other", 1);  // another value changing keeps it held
    EXPECT_TRUE(g_atExit.Read());
    SaveSettingsAtExit();
    EXPECT_EQ(GetProfileString("SettingTest", "AtExit", "<none>"), "1");
    EXPECT_EQ(GetProfileString("SettingTest", "OnChange", "<none>"), "<none>")
        << "a setting stored on change is not written again at exit";
}

// The program's value of a setting stored at exit is the one it loaded or was given: a change of
// the file under it (another program's write) is neither read nor kept; the next load reads it.
TEST(Setting, AValueStoredAtExitKeepsWhatItLoadedUntilLoadedAgain)
{
    UseFreshSettings("loaded");
    WriteProfileInt("SettingTest", "AtExit", 1);
    LoadAllSettings();
    EXPECT_TRUE(g_atExit.Read());
    WriteProfileInt("SettingTest", "AtExit", 0);
    EXPECT_TRUE(g_atExit.Read());
    SaveSettingsAtExit();
    EXPECT_EQ(GetProfileInt("SettingTest", "AtExit", -1), 1);
    WriteProfileInt("SettingTest", "AtExit", 0);
    LoadAllSettings();
    EXPECT_FALSE(g_atExit.Read());
}

// A setting its owner stores holds each write; only the owner's write of its key stores it.
TEST(Setting, ASettingItsOwnerStoresIsNeverWrittenByItself)
{
    UseFreshSettings("owner");
    g_byOwner.Write(8);
    WriteProfileInt("SettingTest", "Other", 1);
    EXPECT_EQ(g_byOwner.Read(), 8);
    SaveSettingsAtExit();
    EXPECT_EQ(GetProfileString("SettingTest", "ByOwner", "<none>"), "<none>");
    EXPECT_TRUE(g_byOwner.StoredKey().Write(g_byOwner.Read()));
    EXPECT_EQ(GetProfileInt("SettingTest", "ByOwner", 0), 8);
}

// A device id is 16 bytes as stored: a short stored value replaces the start of the id held, a
// missing one reads as zeros, and the exit stores all 16.
TEST(Setting, ADeviceIdLoadsOverTheIdHeldAndIsStoredWhole)
{
    UseFreshSettings("id");
    DeviceIdKey::Id id{};
    id.fill(7);
    g_id.Write(id);
    WriteProfileBinary("SettingTest", "Id", QByteArray("\x01\x02", 2));
    LoadAllSettings();
    DeviceIdKey::Id expected = id;
    expected[0] = 1, expected[1] = 2;
    EXPECT_EQ(g_id.Read(), expected);
    SaveSettingsAtExit();
    EXPECT_EQ(GetProfileBinary("SettingTest", "Id"),
              QByteArray(reinterpret_cast<const char*>(expected.data()), 16));
    DeleteProfileValue("SettingTest", "Id");
    LoadAllSettings();
    EXPECT_EQ(g_id.Read(), DeviceIdKey::Id{});
}

TEST(Setting, AWriteThroughTheStoreIsReadAndLoadTellsIt)
{
    UseFreshSettings("store");
    EXPECT_EQ(g_text.Read(), "none");
    WriteProfileString("SettingTest", "Text", "edited");
    EXPECT_EQ(g_text.Read(), "edited");
    int told = 0;
    const SettingSubscription subscription = g_text.Subscribe([&] { ++told; });
    WriteProfileString("SettingTest", "Text", "again");
    LoadAllSettings();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(g_text.Read(), "again");
}

TEST(Setting, ABatchHoldsTheFileNotTheValue)
{
    UseFreshSettings("batch");
    {
        const ProfileWriteBatch batch;
        g_onChange.Write(12);
        EXPECT_EQ(g_onChange.Read(), 12);
    }
    EXPECT_EQ(g_onChange.Read(), 12);
    EXPECT_EQ(GetProfileInt("SettingTest", "OnChange", 0), 12);
}

TEST(Setting, ReadersOnOtherThreadsSeeWholeValues)
{
    UseFreshSettings("threads");
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        while (!stop) {
            const QString value = g_text.Read();
            if (value != "none" && value != "first" && value != "second") ++bad;
        }
    });
    for (int i = 0; i < 50; ++i) g_text.Write(i % 2 ? "first" : "second");
    stop = true;
    reader.join();
    EXPECT_EQ(bad, 0);
}

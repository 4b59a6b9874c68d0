// tests/engine/SystemInfoTest.cpp — the tests of SystemInfo.
#include "engine/SystemInfo.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <QCoreApplication>
#include <QMetaObject>

// Checks the release comparison on fixed strings, then checks that the form asking the running
// kernel agrees with it, so the second test leans on the first. The last test covers running
// queued Qt events on demand.
TEST(IsReleaseAtLeast, ComparesMajorMinorThenPatchAsServicePack)
{
    struct Case {
        const char* release;
        int major;
        int minor;
        // The patch level counts in the high byte: patch 2 compares as 0x200, which meets 0x1FF
        // but not 0x201. Patch 337 must not be cut to a byte, as 81 would give 0x5100 and fall
        // below 0xFF00.
        unsigned short servicePack;
        bool expected;
    };
    // clang-format off
    const Case cases[] = {
        {"6.1.0-18-amd64", 6, 1, 0,     true},
        {"6.1.0-18-amd64", 6, 0, 0,     true},
        {"6.1.0-18-amd64", 6, 2, 0,     false},
        {"6.1.0-18-amd64", 5, 99, 0,    true},
        {"6.1.0-18-amd64", 7, 0, 0,     false},
        {"6.1.0-18-amd64", 6, 1, 0x100, false},  // patch 0 is below "service pack 1"
        {"5.10.2",         5, 10, 0x200, true},
        {"5.10.2",         5, 10, 0x201, false},
        {"5.10.2",         5, 10, 0x1FF, true},
        {"4.9.337",        4, 9, 0xFF00, true},   // patch levels beyond a byte
        {"6.8",            6, 8, 0,     true},
        {"6.8",            6, 8, 0x100, false},
        {"6.8-rc1",        6, 8, 0,     true},
        {"",               0, 0, 0,     false},
        {"linux",          0, 0, 0,     false},
        {"6",              6, 0, 0,     false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.release) + " vs " + std::to_string(c.major) + "." +
                     std::to_string(c.minor) + " sp " + std::to_string(c.servicePack));
        EXPECT_EQ(IsReleaseAtLeast(c.release, c.major, c.minor, c.servicePack), c.expected);
    }
}

TEST(IsWindowsVersionAtLeast, AsksTheRunningKernel)
{
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_TRUE(IsWindowsVersionAtLeast(2, 6, 0));
    EXPECT_FALSE(IsWindowsVersionAtLeast(1000, 0, 0));
    // The answer depends on the machine, so it is compared with the string form applied to uname's
    // release instead of a fixed value.
    EXPECT_EQ(IsWindowsVersionAtLeast(6, 0, 0x300), IsReleaseAtLeast(names.release, 6, 0, 0x300));
}

TEST(PumpMessages, RunsWhatIsWaitingAndReturnsZero)
{
    int calls = 0;
    // A queued call waits for event processing even on the same thread, so the count stays 0 until
    // PumpMessages runs.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&calls] { ++calls; }, Qt::QueuedConnection);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_EQ(calls, 1);
}

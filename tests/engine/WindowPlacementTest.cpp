// tests/engine/WindowPlacementTest.cpp — the tests of WindowPlacement.
#include "engine/ShellServices.h"
#include "engine/WindowPlacement.h"
#include "platform/profile/Profile.h"

#include <gtest/gtest.h>

TEST(WindowPlacement, RoundTripThroughTheSettings)
{
    const WindowPlacement saved{2, 3, -1, -1, -8, -30, 100, 120, 1380, 920};
    ASSERT_TRUE(SaveWindowPlacement(saved));
    EXPECT_EQ(GetProfileString(kSectionSettings, kValueWindowPos),
              "2,3,-1,-1,-8,-30,100,120,1380,920");
    WindowPlacement loaded;
    ASSERT_TRUE(LoadWindowPlacement(loaded));
    EXPECT_EQ(loaded, saved);
}

TEST(WindowPlacement, IncompleteOrBadTextLeavesThePlacementAlone)
{
    const WindowPlacement original{1, 1, 0, 0, 0, 0, 10, 20, 30, 40};
    // clang-format off
    const char* const texts[] = {
        "",
        "0,1,2,3,4,5,6,7,8",            // nine numbers
        "0,1,2,3,4,5,6,7,8,",
        "0;1;2;3;4;5;6;7;8;9",
        "0,1,2,3,4,5,6,7,8,x",
        "-1,1,2,3,4,5,6,7,8,9",         // the flags are unsigned
        "0,1,2,3,4,5,6,7,8,99999999999",
    };
    // clang-format on
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(WriteProfileString(kSectionSettings, kValueWindowPos, text));
        WindowPlacement placement = original;
        EXPECT_FALSE(LoadWindowPlacement(placement));
        EXPECT_EQ(placement, original);
    }
}

TEST(WindowPlacement, BlanksBeforeNumbersAndTrailingTextAreAccepted)
{
    ASSERT_TRUE(WriteProfileString(kSectionSettings, kValueWindowPos, "0, 1, 2,3,4,5,6,7,8,9 end"));
    WindowPlacement placement;
    ASSERT_TRUE(LoadWindowPlacement(placement));
    EXPECT_EQ(placement, (WindowPlacement{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// tests/platform/controls/ScrollCodesTest.cpp — the tests of ScrollCodes.
#include "ControlsTestHelpers.h"
#include "platform/controls/ScrollCodes.h"

#include <gtest/gtest.h>
#include <QAbstractSlider>

using namespace ScrollCode;

// These tests cover the rules shared by the controls with a scrolling buddy: which value a scroll
// code leads to, which scrolls the throttle lets through, and how Qt's slider actions translate to
// codes. Position 0 stands for the maximum, so "up" codes lower the position and raise the value.
// The throttle is tested against a fake clock, which makes its 50 ms limit exact.
TEST(ScrollCodes, TargetValueByCode)
{
    const SliderMapping m0to100 = BuildSliderMapping(0, 100, false);  // 1 position = 0.01
    const SliderMapping mNeg = BuildSliderMapping(-100, 0, false);
    const SliderMapping mWide = BuildSliderMapping(0, 10000, false);  // 1 position = 1
    const SliderMapping mReversed = BuildSliderMapping(1200, -1200, false);
    // clang-format off
    struct Case { const char* name; const SliderMapping* m; ScrollInput in; LineRescue rescue; std::optional<int> expected; };
    const auto N = LineRescue::WhenNotPast;
    const auto E = LineRescue::WhenEqual;
    // A line step may be too small to change an integer value. Over 0 to 100, position 4999 is
    // 50.01, which is cut to 50, so the rescue moves one unit to 51. One position down is 49.99
    // and becomes 49 without help. With value 6000 but position 5000, a line up gives 5001: the
    // first rule sees this is not past 6000 and returns 6001, the second rescues only an equal
    // value and keeps 5001.
    const Case cases[] = {
        {"line up rescued",                &m0to100, {kLineUp, 0, 5000, 1, 50}, N, 51},
        {"line down truncates anyway",     &m0to100, {kLineDown, 0, 5000, 1, 50}, N, 49},
        {"line down rescued below zero",   &mNeg,    {kLineDown, 0, 5000, 1, -50}, N, -51},
        {"line up moves by position",      &mWide,   {kLineUp, 0, 5000, 1, 5000}, N, 5001},
        {"line up from stale text",        &mWide,   {kLineUp, 0, 5000, 1, 6000}, N, 6001},
        {"slider: rescue only when equal", &mWide,   {kLineUp, 0, 5000, 1, 6000}, E, 5001},
        {"slider: equal rescued",          &m0to100, {kLineUp, 0, 5000, 1, 50}, E, 51},
        {"page up",                        &mWide,   {kPageUp, 0, 5000, 1, 5000}, N, 6000},
        {"page down",                      &mWide,   {kPageDown, 0, 5000, 1, 5000}, N, 4000},
        {"thumb track",                    &mWide,   {kThumbTrack, 2500, 5000, 1, 5000}, N, 7500},
        {"thumb position",                 &mWide,   {kThumbPosition, 0, 5000, 1, 5000}, N, 10000},
        {"top gives max",                  &m0to100, {kTop, 0, 5000, 1, 50}, N, 100},
        {"bottom gives min",               &m0to100, {kBottom, 0, 5000, 1, 50}, N, 0},
        {"end scroll changes nothing",     &mWide,   {kEndScroll, 0, 5000, 1, 5000}, N, std::nullopt},
        {"reversed: line up toward max",   &mReversed, {kLineUp, 0, 5000, 1, 0}, N, -1},
        {"reversed: line down toward min", &mReversed, {kLineDown, 0, 5000, 1, 0}, N, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty result means that the code asks for no move, which differs from a target of 0.
        EXPECT_EQ(ScrollTargetValue(*c.m, c.in, c.rescue), c.expected);
    }
}

TEST(ScrollCodes, ThrottleThinsToOnePer50MsButKeepsTheFinalPosition)
{
    FakeScrollClock clock;
    CScrollThrottle throttle;
    EXPECT_TRUE(throttle.Pass(kThumbTrack));
    clock.Advance(30);
    EXPECT_FALSE(throttle.Pass(kThumbTrack));
    // The interval is shared by the thinned codes, so another code does not get through sooner.
    EXPECT_FALSE(throttle.Pass(kLineDown));
    EXPECT_TRUE(throttle.Pass(kThumbPosition));  // a drag's final position always passes ...
    EXPECT_TRUE(throttle.Pass(kEndScroll));      // ... and so does its end
    // 79 ms have now passed since the first scroll, so a refusal here can only come from the
    // restarted interval. One more millisecond completes the 50.
    clock.Advance(49);
    EXPECT_FALSE(throttle.Pass(kThumbTrack));  // the passing codes restarted the interval
    clock.Advance(1);
    EXPECT_TRUE(throttle.Pass(kThumbTrack));
}

TEST(ScrollCodes, QtActionsMapToCodes)
{
    // clang-format off
    struct Case { int action, code; };
    // Subtracting lowers the position, which is "up", and the minimum position is the top. An
    // action without a scroll gives -1, which is none of the codes.
    const Case cases[] = {
        {QAbstractSlider::SliderSingleStepSub, kLineUp}, {QAbstractSlider::SliderSingleStepAdd, kLineDown},
        {QAbstractSlider::SliderPageStepSub, kPageUp},   {QAbstractSlider::SliderPageStepAdd, kPageDown},
        {QAbstractSlider::SliderToMinimum, kTop},        {QAbstractSlider::SliderToMaximum, kBottom},
        {QAbstractSlider::SliderMove, kThumbTrack},      {QAbstractSlider::SliderNoAction, -1},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(ScrollCodeForAction(c.action), c.code) << c.action;
}

// tests/engine/PumpPaceTest.cpp — the tests of PumpPace.
#include "engine/PumpPace.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QMetaObject>

namespace {

void QueueCount(int& calls)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&calls] { ++calls; }, Qt::QueuedConnection);
}

}  // namespace

// A Stop waiting when a loop starts is seen after its first piece; later pieces inside the
// interval leave the events waiting (an hour: it never passes during the test).
TEST(PumpPace, TheFirstPieceRunsWaitingEventsAndLaterOnesWaitForTheInterval)
{
    CPumpPace pace(3600 * 1000);
    int calls = 0;
    QueueCount(calls);
    pace.Pump();
    EXPECT_EQ(calls, 1);
    QueueCount(calls);
    pace.Pump();
    pace.Pump();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(pace.Due());
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 2);
}

TEST(PumpPace, WithNoIntervalEveryPieceRunsTheEvents)
{
    CPumpPace pace(0);
    int calls = 0;
    for (int piece = 1; piece <= 3; ++piece) {
        QueueCount(calls);
        pace.Pump();
        EXPECT_EQ(calls, piece);
    }
}

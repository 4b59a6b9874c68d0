// dialogs/record/TimerSchedule.h — when a timed recording starts and stops, as pure functions
// of the current local time. Times of day are wall-clock times: 23:00 is 23:00 on the days the
// clocks change too (a time that does not exist on that day comes out as the local time just
// after the gap). A time that is not after `now` today is tomorrow's.
#pragma once
#include <QDateTime>

#include <cstdint>

// The first local moment after `now` whose time of day is `secondsAfterMidnight`
// (0 .. 86,399; other values are taken modulo a day).
QDateTime NextLocalMoment(const QDateTime& now, int64_t secondsAfterMidnight);

struct TimerWindow {
    QDateTime start;
    QDateTime stop;  // the first stop moment after the start
};
TimerWindow NextRecording(const QDateTime& now, int64_t startSeconds, int64_t stopSeconds);

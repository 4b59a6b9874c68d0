// dialogs/record/TimerSchedule.cpp — next start and stop of a timed recording (see the header).
#include "TimerSchedule.h"

#include <QTime>

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// The day's local time of day; a time the clocks skip on that day becomes the moment as long
// after midnight, which lies just after the gap.
QDateTime AtTimeOfDay(QDate day, int64_t seconds)
{
    const QDateTime moment(day, QTime(0, 0).addSecs(int(seconds)), Qt::LocalTime);
    if (moment.isValid()) return moment;
    return QDateTime(day, QTime(0, 0), Qt::LocalTime).addSecs(seconds);
}

}  // namespace

QDateTime NextLocalMoment(const QDateTime& now, int64_t secondsAfterMidnight)
{
    const int64_t seconds =
        ((secondsAfterMidnight % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
    const QDate today = now.toLocalTime().date();
    const QDateTime moment = AtTimeOfDay(today, seconds);
    return moment > now ? moment : AtTimeOfDay(today.addDays(1), seconds);
}

TimerWindow NextRecording(const QDateTime& now, int64_t startSeconds, int64_t stopSeconds)
{
    TimerWindow window;
    window.start = NextLocalMoment(now, startSeconds);
    window.stop = NextLocalMoment(window.start, stopSeconds);
    return window;
}

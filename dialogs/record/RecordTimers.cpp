// dialogs/record/RecordTimers.cpp — the meter and elapsed-time ticks (see RecordTimers.h).
#include "RecordTimers.h"

#include <QTimer>

// Two repeating Qt timers, idle until StartTimers, call one callback with their own ids; both are
// children of this object and are deleted with it.
CRecordTimers::CRecordTimers(std::function<void(unsigned id)> onTick, QObject* owner)
    : QObject(owner)
{
    m_meterTimer = new QTimer(this);
    m_elapsedTimer = new QTimer(this);
    m_meterTimer->setInterval(kMeterIntervalMs);
    m_elapsedTimer->setInterval(kElapsedIntervalMs);
    connect(m_meterTimer, &QTimer::timeout, this, [onTick] { onTick(kMeterTimerId); });
    connect(m_elapsedTimer, &QTimer::timeout, this, [onTick] { onTick(kElapsedTimerId); });
}

void CRecordTimers::StartTimers()
{
    // Starting a running QTimer restarts its interval, so a repeated call begins both periods
    // again.
    m_meterTimer->start();
    m_elapsedTimer->start();
}

void CRecordTimers::KillTimers()
{
    m_meterTimer->stop();
    m_elapsedTimer->stop();
}

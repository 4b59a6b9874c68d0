// dialogs/record/RecordTimers.h — the record window's two ticks while it captures: timer 87
// every 75 ms feeds the meters, timer 86 every second the elapsed time, the trigger state and
// the size limit. Both start and stop together; each tick is handed on by its id. GUI thread
// only.
#pragma once
#include <QObject>

#include <functional>

class QTimer;

class CRecordTimers final : public QObject {
public:
    static constexpr unsigned kMeterTimerId = 87;
    static constexpr unsigned kElapsedTimerId = 86;
    static constexpr int kMeterIntervalMs = 75;
    static constexpr int kElapsedIntervalMs = 1000;

    // `onTick` gets the id of each tick; this object lives as long as `owner`.
    CRecordTimers(std::function<void(unsigned id)> onTick, QObject* owner);

    void StartTimers();
    void KillTimers();

private:
    QTimer* m_meterTimer = nullptr;
    QTimer* m_elapsedTimer = nullptr;
};

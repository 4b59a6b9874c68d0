// engine/RecordTrigger.cpp — the level trigger: level and hold, the open and closed state, and
// the date-and-time markers dropped each time it opens. CheckLevels runs on the capture
// device's thread.
#include "RecordTrigger.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>

#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr double kRecordFullScale = 8388607.0;

// Milliseconds since the trigger was first made: the default tick source.
uint32_t ProgramTicks()
{
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<uint32_t>(started.elapsed());
}

// "%s, %s" of the date as MM/DD/YY and the time as HH:MM:SS.
QByteArray TriggerLabel()
{
    const QDateTime now = QDateTime::currentDateTime();
    return (now.toString(QStringLiteral("MM/dd/yy")) + QStringLiteral(", ") +
            now.toString(QStringLiteral("HH:mm:ss")))
        .toUtf8();
}

}  // namespace

CRecordTrigger::CRecordTrigger() : m_ticks(&ProgramTicks) {}

void CRecordTrigger::SetTickSource(std::function<uint32_t()> ticks)
{
    m_ticks = ticks ? std::move(ticks) : std::function<uint32_t()>(&ProgramTicks);
}

void CRecordTrigger::SetRecordTrigger(bool on, int levelDb, int holdSeconds)
{
    m_bTriggerOn.store(on);
    m_nTriggerLevel.store(static_cast<int>(kRecordFullScale * std::pow(10.0, levelDb / 20.0)));
    m_nTriggerHoldMs.store(holdSeconds * 1000);
}

bool CRecordTrigger::CheckLevels(int leftPeak, int rightPeak,
                                 const std::function<uint32_t()>& position)
{
    const uint32_t now = m_ticks();
    const int level = m_nTriggerLevel.load();
    if (leftPeak > level || rightPeak > level) {
        m_lastTriggerTick.store(now);
        if (!IsTriggered()) AddTriggerMarker(position());
        m_bTriggered.store(true);
        return true;
    }
    // Audio within the hold time after the level was last exceeded still counts.
    if (now - m_lastTriggerTick.load() > uint32_t(m_nTriggerHoldMs.load())) {
        m_bTriggered.store(false);
        return false;
    }
    return true;
}

void CRecordTrigger::AddTriggerMarker(uint32_t position)
{
    const QByteArray label = TriggerLabel();
    std::lock_guard lock(m_lock);
    if (!m_pTriggerMarkers || m_nTriggerMarkers >= kMaxWaveMarkers) return;
    WAVEMARKER& marker = (*m_pTriggerMarkers)[size_t(m_nTriggerMarkers++)];
    marker = WAVEMARKER{};
    marker.position = int32_t(position);
    std::strncpy(marker.label, label.constData(), kWaveMarkerLabelChars - 1);
}

void CRecordTrigger::EnableTriggerMarkers(bool on)
{
    std::lock_guard lock(m_lock);
    if (on)
        m_pTriggerMarkers = std::make_unique<std::array<WAVEMARKER, kMaxWaveMarkers>>();
    else
        m_pTriggerMarkers.reset();
    m_nTriggerMarkers = 0;
}

void CRecordTrigger::GetTriggerMarkers(WAVEMARKER* markers, int& count) const
{
    std::lock_guard lock(m_lock);
    count = m_pTriggerMarkers ? m_nTriggerMarkers : 0;
    for (int i = 0; i < count; ++i) markers[i] = (*m_pTriggerMarkers)[size_t(i)];
}

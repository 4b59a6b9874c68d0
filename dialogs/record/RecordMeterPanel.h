// dialogs/record/RecordMeterPanel.h — the record window's meter panel: the two input level bars
// with their peak holds and clip boxes, the dB scale between them, the state box and the
// elapsed time. It keeps the meters' state (levels, holds, hold decay, clip-until times on its
// clock, in ms) and paints what RecordMeters computes from it. GUI thread only.
#pragma once
#include "RecordMeters.h"

#include <QWidget>

#include <cstdint>
#include <functional>

class CRecordColorBox;
class CRecordDbScale;
class CRecordLevelBar;
class QLabel;

class CRecordMeterPanel final : public QWidget {
public:
    explicit CRecordMeterPanel(QWidget* parent = nullptr);

    // Both sides at rest, their clip boxes dark from now on.
    void Reset();
    // One meter tick: both bars, their holds and clip boxes (the hold decay for `rate`).
    void DrawMeters(int left, int right, int rate);
    // Both bars unlit, then a tick of zero levels.
    void DrawMeterBackground();
    // The state box for a transport state, and the scale for the current full scale.
    void ShowState(TransportState state, bool triggerOn, bool triggered);
    // Mono shows the right side only, headed "Mono".
    void ShowStereo(bool stereo);
    void ShowTime(const QString& text);

    // The clock of the clip boxes (ms); without one, the wall clock.
    void SetClock(std::function<int64_t()> clock) { m_clock = std::move(clock); }

    const RecordMeters::MeterSide& LeftMeter() const { return m_left; }
    const RecordMeters::MeterSide& RightMeter() const { return m_right; }
    QLabel* TimeLabel() const { return m_timeLabel; }
    CRecordColorBox* StateBox() const { return m_stateBox; }
    CRecordColorBox* LeftClipBox() const { return m_leftClip; }
    CRecordColorBox* RightClipBox() const { return m_rightClip; }
    CRecordLevelBar* LeftBar() const { return m_leftBar; }
    CRecordLevelBar* RightBar() const { return m_rightBar; }
    CRecordDbScale* DbScale() const { return m_dbScale; }

private:
    int64_t Now() const;

    std::function<int64_t()> m_clock;
    RecordMeters::MeterSide m_left, m_right;
    double m_dHoldDecay = 0.0;

    QLabel* m_leftLabel = nullptr;
    QLabel* m_rightLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
    CRecordColorBox* m_stateBox = nullptr;
    CRecordColorBox* m_leftClip = nullptr;
    CRecordColorBox* m_rightClip = nullptr;
    CRecordLevelBar* m_leftBar = nullptr;
    CRecordLevelBar* m_rightBar = nullptr;
    CRecordDbScale* m_dbScale = nullptr;
};

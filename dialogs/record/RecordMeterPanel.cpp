// dialogs/record/RecordMeterPanel.cpp — the record window's meters, state box and elapsed time
// (see RecordMeterPanel.h).
#include "RecordMeterPanel.h"

#include "RecordLevelBar.h"
#include "engine/SampleLimits.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>

// Arranges two input meters around a dB scale, with a state box and a time text below, and drives
// them from state kept for each side. On a meter tick the two levels go through RecordMeters::Tick
// together with that state, and the result is handed to the bars and clip boxes, which repaint
// later. The state box, the scale and the time change only through their own calls. Reset puts
// both sides at rest and starts their clip times from the panel's clock.
CRecordMeterPanel::CRecordMeterPanel(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    m_leftLabel = new QLabel(QStringLiteral("Left"), this);
    m_leftClip = new CRecordColorBox(this);
    m_rightClip = new CRecordColorBox(this);
    m_leftBar = new CRecordLevelBar(this);
    m_rightBar = new CRecordLevelBar(this);
    m_dbScale = new CRecordDbScale(this);
    m_stateBox = new CRecordColorBox(this);
    m_stateBox->setMinimumSize(110, 24);
    m_timeLabel = new QLabel(QStringLiteral("00:00"), this);
    grid->addWidget(m_leftLabel, 0, 0);
    m_rightLabel = new QLabel(QStringLiteral("Right"), this);
    grid->addWidget(m_rightLabel, 0, 2);
    grid->addWidget(m_leftClip, 1, 0);
    grid->addWidget(m_rightClip, 1, 2);
    grid->addWidget(m_leftBar, 2, 0);
    grid->addWidget(m_dbScale, 2, 1);
    grid->addWidget(m_rightBar, 2, 2);
    grid->addWidget(m_stateBox, 3, 0, 1, 3);
    grid->addWidget(m_timeLabel, 4, 0, 1, 3, Qt::AlignCenter);
}

int64_t CRecordMeterPanel::Now() const
{
    // Clip times are stored from this clock and compared with it later, so a clock set after Reset
    // would be measured against times of the old one.
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

void CRecordMeterPanel::Reset()
{
    m_left = {};
    m_right = {};
    m_left.clipUntilMs = m_right.clipUntilMs = Now();
    // A starting value only; DrawMeters sets the decay anew for the rate it is given.
    m_dHoldDecay = RecordMeters::HoldDecay(RecordMeters::kMeterRate);
}

void CRecordMeterPanel::DrawMeters(int left, int right, int rate)
{
    m_dHoldDecay = RecordMeters::HoldDecay(rate);
    const int fullScale = g_nFullScale.load();
    // One full scale and one time serve both sides, so left and right are judged alike within a
    // tick.
    const int64_t now = Now();
    RecordMeters::Tick(m_left, left, fullScale, m_dHoldDecay, now);
    RecordMeters::Tick(m_right, right, fullScale, m_dHoldDecay, now);
    m_leftBar->SetLevels(m_left.level, m_left.hold, fullScale);
    m_rightBar->SetLevels(m_right.level, m_right.hold, fullScale);
    m_leftClip->SetColor(RecordMeters::ClipLit(m_left, now) ? Qt::red : Qt::white);
    m_rightClip->SetColor(RecordMeters::ClipLit(m_right, now) ? Qt::red : Qt::white);
}

void CRecordMeterPanel::DrawMeterBackground()
{
    m_leftBar->SetLevels(0, 0, g_nFullScale.load());
    m_rightBar->SetLevels(0, 0, g_nFullScale.load());
    // The holds are not cleared here: the tick of zeros carries on from the kept m_left and
    // m_right, and Reset is what clears them.
    DrawMeters(0, 0, RecordMeters::kMeterRate);
}

void CRecordMeterPanel::ShowState(TransportState state, bool triggerOn, bool triggered)
{
    const RecordMeters::StateBox box = RecordMeters::StateBoxFor(state, triggerOn, triggered);
    m_stateBox->SetColor(box.color);
    m_stateBox->SetText(box.text);
    // DrawMeters does not touch the scale, so a changed full scale reaches the labels only here.
    m_dbScale->SetFullScale(g_nFullScale.load());
}

void CRecordMeterPanel::ShowStereo(bool stereo)
{
    // The left side is hidden, yet DrawMeters goes on feeding both, so a mono level has to be
    // passed as `right` to be seen.
    m_leftBar->setVisible(stereo);
    m_leftClip->setVisible(stereo);
    m_leftLabel->setVisible(stereo);
    // The one meter of a mono input is the input itself, headed as the format names it.
    m_rightLabel->setText(stereo ? QStringLiteral("Right") : QStringLiteral("Mono"));
}

void CRecordMeterPanel::ShowTime(const QString& text)
{
    m_timeLabel->setText(text);
}

// dialogs/rip/CdRipRunState.cpp
#include "CdRipRunState.h"

#include <QProgressBar>
#include <QPushButton>

// Ties the busy flag to the button and progress bar, and counts loops separately, so a pending
// Close is reported only when the count falls back to zero.
CdRipRunState::CdRipRunState(QProgressBar* progress, QPushButton* ripButton)
    : m_progress(progress), m_ripButton(ripButton)
{
}

bool CdRipRunState::LeaveLoop()
{
    --m_nLoops;
    return m_nLoops == 0 && m_bClosePending;
}

void CdRipRunState::ShowStarted()
{
    m_bBusy = true;
    m_ripButton->setText(QStringLiteral("Cancel"));
    m_progress->setValue(0);
    m_progress->show();
}

void CdRipRunState::ShowEnded()
{
    m_progress->hide();
    m_ripButton->setText(QStringLiteral("Rip Tracks"));
    m_bBusy = false;
}

// engine/PumpPace.cpp — pacing a loop's event pumping.
#include "PumpPace.h"

#include "SystemInfo.h"

bool CPumpPace::Due()
{
    if (m_since.isValid() && m_since.elapsed() < m_intervalMs) return false;
    m_since.start();
    return true;
}

void CPumpPace::Pump()
{
    if (Due()) PumpMessages();
}

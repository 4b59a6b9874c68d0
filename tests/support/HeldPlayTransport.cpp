// tests/support/HeldPlayTransport.cpp — the hold and the forwarding.
#include "HeldPlayTransport.h"

void HeldPlayTransport::HoldNextBlock()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_gate = std::make_shared<Gate>();
    m_armed = true;
}

std::shared_ptr<Gate> HeldPlayTransport::CurrentGate()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_gate;
}

void HeldPlayTransport::WaitUntilHeld()
{
    if (const std::shared_ptr<Gate> gate = CurrentGate()) gate->WaitForArrival();
}

void HeldPlayTransport::Release()
{
    std::shared_ptr<Gate> gate;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_armed = false;
        gate = m_gate;
    }
    if (gate) gate->Open();
}

void HeldPlayTransport::FeedMeters(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer)
{
    m_program.FeedMeters(raw, byteCount, buffer);
    if (!raw) return;  // the stop's call, on the GUI thread: never held
    std::shared_ptr<Gate> gate;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_armed) gate = m_gate;
        m_armed = false;
    }
    if (gate) gate->Arrive();
}

void HeldPlayTransport::Stop()
{
    m_program.Stop();
}

void HeldPlayTransport::ScanInputPeaks(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer)
{
    m_program.ScanInputPeaks(raw, byteCount, buffer);
}

bool HeldPlayTransport::CheckRecordTrigger()
{
    return m_program.CheckRecordTrigger();
}

bool HeldPlayTransport::StartNextRecordPart()
{
    return m_program.StartNextRecordPart();
}

bool HeldPlayTransport::IsLiveMode()
{
    return m_program.IsLiveMode();
}

bool HeldPlayTransport::IsInputRecordingOpen()
{
    return m_program.IsInputRecordingOpen();
}

bool HeldPlayTransport::IsTriggered()
{
    return m_program.IsTriggered();
}

void HeldPlayTransport::CaptureFailed()
{
    m_program.CaptureFailed();
}

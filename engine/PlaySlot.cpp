// engine/PlaySlot.cpp — the transport's play buffer: replacing it, and making one of its own.
#include "PlaySlot.h"

#include "WaveBuffer.h"

namespace {

constexpr int kOwnedBlockLength = 4096;  // frames of a buffer the transport makes itself

}  // namespace

CPlaySlot::~CPlaySlot()
{
    auto lock = Lock();
    Set(nullptr);
}

void CPlaySlot::Set(CWaveBuffer* next)
{
    if (m_bOwnsPlayBuffer && m_pPlayBuffer) {
        m_pPlayBuffer->Close();
        delete m_pPlayBuffer;
    }
    m_pPlayBuffer = next;
    m_bOwnsPlayBuffer = false;
}

CWaveBuffer* CPlaySlot::BufferOrOwn()
{
    if (!m_pPlayBuffer) {
        m_pPlayBuffer = new CWaveBuffer(kOwnedBlockLength, kOwnedBlockLength);
        m_bOwnsPlayBuffer = true;
    }
    return m_pPlayBuffer;
}

// dxadapter/RenderedInputPin.cpp — end of stream and completion of a rendering pin.
#include "RenderedInputPin.h"

#include "AutoLock.h"
#include "BaseFilter.h"

HRESULT TRenderedInputPin::EndOfStream()
{
    const HRESULT hr = CheckStreaming();
    if (hr == S_OK && !m_atEndOfStream) {
        m_atEndOfStream = true;
        if (Filter()->State() == State_Running) DoCompleteHandling();
    }
    return hr;
}

HRESULT TRenderedInputPin::EndFlush()
{
    {
        CAutoLock hold(Lock());
        m_atEndOfStream = false;
        m_completeSent = false;
    }
    return TBaseInputPin::EndFlush();
}

HRESULT TRenderedInputPin::Active()
{
    m_atEndOfStream = false;
    m_completeSent = false;
    return TBaseInputPin::Active();
}

HRESULT TRenderedInputPin::Run(REFERENCE_TIME start)
{
    m_completeSent = false;
    if (m_atEndOfStream) DoCompleteHandling();
    return TBaseInputPin::Run(start);
}

void TRenderedInputPin::DoCompleteHandling()
{
    if (m_completeSent) return;
    m_completeSent = true;
    Filter()->NotifyEvent(EC_COMPLETE, S_OK, 0);
}

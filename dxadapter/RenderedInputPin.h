// dxadapter/RenderedInputPin.h — TRenderedInputPin: the input pin of a rendering filter, which
// signals completion (EC_COMPLETE, once) when the stream has ended and the filter runs.
#pragma once
#include "BaseInputPin.h"

class TRenderedInputPin : public TBaseInputPin {
public:
    using TBaseInputPin::TBaseInputPin;

    HRESULT EndOfStream() override;
    HRESULT EndFlush() override;
    HRESULT Active() override;
    HRESULT Run(REFERENCE_TIME start) override;

    bool AtEndOfStream() const { return m_atEndOfStream; }

private:
    void DoCompleteHandling();

    bool m_atEndOfStream = false;
    bool m_completeSent = false;
};

// tests/filters/framework/ProbeFilter.h — a minimal concrete filter for tests of the filter base:
// it passes its input through and opens the base's protected parts to the test.
#pragma once
#include "filters/framework/OvFilter.h"

class CProbeFilter final : public COvFilter {
public:
    static constexpr int kType = 99;

    // A probe without identity keeps the base's "None" names.
    explicit CProbeFilter(bool withIdentity = true)
    {
        if (withIdentity) SetIdentity(kType, "Probe", "Probe Filter");
    }

    // COvFilter
    int Begin(CWaveBuffer&, CWaveBuffer&) override { return 1; }
    int End(CWaveBuffer&, CWaveBuffer&) override { return 1; }
    int Process(CWaveBuffer&, CWaveBuffer&) override { return 1; }

    using COvFilter::OutputSample;
    bool Changed() const { return m_bChanged; }
    void ClearChanged() { m_bChanged = false; }
};

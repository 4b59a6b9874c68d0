// tests/support/HalfProbeFilter.h — the filter the run-driver tests run: it halves every sample
// (through OutputSample, so bypass and the channel flags apply), hears of every block it is given
// and can fail its Begin. Header only: for the test executables that link the filter framework.
#pragma once
#include "engine/WaveBuffer.h"
#include "filters/framework/OvFilter.h"

#include <cstddef>
#include <functional>

class CHalfProbeFilter : public COvFilter {
public:
    static constexpr int kTypeId = 99;

    explicit CHalfProbeFilter(bool failBegin = false) : m_failBegin(failBegin)
    {
        SetIdentity(kTypeId, "Probe", "Half");
    }

    // Called with each block's index (0 first) before the block is processed.
    std::function<void(int block)> onProcess;
    int Blocks() const { return m_blocks; }

    int Begin(CWaveBuffer&, CWaveBuffer&) override { return m_failBegin ? 0 : 1; }
    int End(CWaveBuffer&, CWaveBuffer&) override { return 1; }
    int Process(CWaveBuffer& in, CWaveBuffer& out) override
    {
        if (onProcess) onProcess(m_blocks);
        ++m_blocks;
        const int32_t* s = in.GetBlockStart();
        for (std::ptrdiff_t i = 0; i < in.GetWritePointer() - s; ++i)
            if (!out.WriteSample(
                    OutputSample(s[i], s[i] * 0.5, ChannelOfSample(i, in.GetChannels()))))
                return 0;
        return 1;
    }

private:
    bool m_failBegin;
    int m_blocks = 0;
};

// tests/filters/chain/ChainProbe.h — a node filter for chain tests: passes its input on delayed
// by a number of samples (held back and written at End, so the chain's length is kept), logs
// its calls after the last block, and fails on request in Process or End.
#pragma once
#include "engine/WaveBuffer.h"
#include "filters/framework/OvFilter.h"

#include <deque>
#include <string>

// The calls of every probe of a chain from the first End on ("E1 P2 E2 ").
struct ChainProbeLog {
    std::string text;
    bool ended = false;
};

class CChainProbe final : public COvFilter {
public:
    static constexpr int kType = 900;  // registered through CFilterChain::SetNodeFilterMaker

    CChainProbe(int id, ChainProbeLog* log) : m_id(id), m_log(log)
    {
        SetIdentity(kType, QStringLiteral("ChainProbe"), QStringLiteral("Chain Probe"));
    }

    int delay = 0;           // samples held back
    int failProcessAt = -1;  // the Process call (from 0) that fails
    bool failEnd = false;

    int Begin(CWaveBuffer&, CWaveBuffer&) override
    {
        m_held.clear();
        m_calls = 0;
        m_ended = false;
        return 1;
    }
    int Process(CWaveBuffer& input, CWaveBuffer& output) override
    {
        if (m_calls++ == failProcessAt) return 0;
        if (m_log && m_log->ended) Log("P");
        for (const int32_t* p = input.GetBlockStart(); p < input.GetWritePointer(); ++p)
            m_held.push_back(*p);
        while (int(m_held.size()) > delay) {
            if (!output.WriteSample(m_held.front())) return 0;
            m_held.pop_front();
        }
        return 1;
    }
    int End(CWaveBuffer&, CWaveBuffer& output) override
    {
        if (m_log) m_log->ended = true;
        Log("E");
        m_ended = true;
        for (const int32_t s : m_held)
            if (!output.WriteSample(s)) return 0;
        m_held.clear();
        return failEnd ? 0 : 1;
    }
    bool Ended() const { return m_ended; }

private:
    void Log(const char* what)
    {
        if (m_log) m_log->text += what + std::to_string(m_id) + " ";
    }

    int m_id;
    ChainProbeLog* m_log;
    std::deque<int32_t> m_held;
    int m_calls = 0;
    bool m_ended = false;
};

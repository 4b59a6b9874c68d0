// engine/MeterFeed.h — CMeterFeed, where the transport's played and captured blocks go for
// display: the input peaks of captured blocks (the record window's meters and the level
// trigger read them), the level meter bar, and the analysers — the spectrum analyser and the XY
// display, fed only while shown / on. The transport holds one (CWaveIO::Meters).
//
// Threads: the sinks are installed on the GUI thread (null uninstalls); the device threads call
// ScanInputPeaks and FeedMeters. Peaks and sinks are atomics; the peaks and the converted
// samples travel to the windows as queued calls, which look up the installed sink when they
// run.
#pragma once
#include "TransportServices.h"

#include <atomic>
#include <cstdint>

class CTransportLinks;
class CWaveBuffer;

class CMeterFeed {
public:
    explicit CMeterFeed(CTransportLinks& links) : m_links(links) {}
    CMeterFeed(const CMeterFeed&) = delete;
    CMeterFeed& operator=(const CMeterFeed&) = delete;

    void SetMeterSink(CMeterSink* sink) { m_pMeterSink.store(sink); }
    void SetSpectrumSink(CBlockSink* sink) { m_pSpectrumSink.store(sink); }
    void SetSpectrumShown(bool shown) { m_bSpectrumShown.store(shown); }
    void SetXYSink(CBlockSink* sink) { m_pXYSink.store(sink); }
    void SetXYOn(bool on) { m_bXYOn.store(on); }

    // Peaks of a captured block (in the buffer's format) into the peak fields.
    void ScanInputPeaks(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer);
    void GetInputPeaks(int& left, int& right) const;
    void ClearInputPeaks();  // a take starts
    // Every block played or captured (null: the output stopped) to the meter and analysers.
    void FeedMeters(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer);
    // A playback starts: the meter bar is reset (queued).
    void ResetMeter();

private:
    void FeedBlockSinks(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer,
                        bool runGoingOn);

    CTransportLinks& m_links;
    std::atomic<int> m_nLeftPeak{0};
    std::atomic<int> m_nRightPeak{0};
    std::atomic<CMeterSink*> m_pMeterSink{nullptr};
    std::atomic<CBlockSink*> m_pSpectrumSink{nullptr};
    std::atomic<CBlockSink*> m_pXYSink{nullptr};
    std::atomic<bool> m_bSpectrumShown{false};
    std::atomic<bool> m_bXYOn{false};
};

// engine/MeterFeed.cpp — the transport's meter feeding: peaks of captured blocks for the input
// meters, and every block played or captured to the level meter bar, the spectrum analyser and
// the XY display. The devices call these from their threads; the peaks and the converted samples
// travel to the windows as queued calls, which look up the installed sink when they run.
#include "MeterFeed.h"

#include "RunGlobals.h"
#include "SampleBytes.h"
#include "TransportLinks.h"
#include "WaveBuffer.h"

#include <memory>
#include <vector>

void CMeterFeed::ScanInputPeaks(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer)
{
    if (!raw || !buffer || byteCount <= 0) return;
    int left = 0;
    int right = 0;
    buffer->ScanPeaks(raw, byteCount, left, right);
    m_nLeftPeak.store(left);
    m_nRightPeak.store(right);
}

void CMeterFeed::GetInputPeaks(int& left, int& right) const
{
    left = m_nLeftPeak.load();
    right = m_nRightPeak.load();
}

void CMeterFeed::ClearInputPeaks()
{
    m_nLeftPeak.store(0);
    m_nRightPeak.store(0);
}

void CMeterFeed::ResetMeter()
{
    m_links.Post([this] {
        if (CMeterSink* meter = m_pMeterSink.load()) meter->Reset();
    });
}

void CMeterFeed::FeedMeters(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer)
{
    if (!raw) {
        m_links.Post([this] {
            if (CMeterSink* meter = m_pMeterSink.load()) meter->Repaint();
            if (CBlockSink* xy = m_pXYSink.load()) xy->OnOutputStopped();
        });
        return;
    }
    if (!buffer || byteCount <= 0) return;
    // The meters rest while a run is being stopped.
    const bool runGoingOn = !(g_bRunActive && g_bAbort.load());
    if (m_pMeterSink.load() && runGoingOn) {
        ScanInputPeaks(raw, byteCount, buffer);
        const int left = m_nLeftPeak.load();
        const int right = m_nRightPeak.load();
        const int rate = buffer->GetSampleRate();
        m_links.Post([this, left, right, rate] {
            if (CMeterSink* meter = m_pMeterSink.load()) meter->SetLevels(left, right, rate, 0);
        });
    }
    FeedBlockSinks(raw, byteCount, buffer, runGoingOn);
}

void CMeterFeed::FeedBlockSinks(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer,
                                bool runGoingOn)
{
    const bool toSpectrum = runGoingOn && m_pSpectrumSink.load() && m_bSpectrumShown.load();
    const bool toXY = m_pXYSink.load() && m_bXYOn.load();
    if (!toSpectrum && !toXY) return;

    const WAVEFORMATEX format = buffer->GetWaveFormat();
    const int bytesPerSample = buffer->GetBytesPerSample();
    if (bytesPerSample <= 0) return;
    const int count = byteCount / bytesPerSample;
    auto samples = std::make_shared<std::vector<int32_t>>(size_t(count));
    RawToSamples(raw, count * bytesPerSample, format.wBitsPerSample, samples->data(),
                 format.wFormatTag);
    m_links.Post([this, samples, format, toSpectrum, toXY] {
        if (CBlockSink* spectrum = m_pSpectrumSink.load(); spectrum && toSpectrum)
            spectrum->TakeBlock(*samples, format);
        if (CBlockSink* xy = m_pXYSink.load(); xy && toXY) xy->TakeBlock(*samples, format);
    });
}

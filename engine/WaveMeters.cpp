// engine/WaveMeters.cpp — the transport's meter feeding: peaks of captured blocks for the input
// meters, and every block played or captured to the level meter bar, the spectrum analyser and
// the XY display. The devices call these from their threads; the peaks and the converted samples
// travel to the windows as queued calls, which look up the installed sink when they run.
#include "WaveIO.h"

#include "RunGlobals.h"
#include "SampleBytes.h"
#include "WaveBuffer.h"

#include <vector>

void CWaveIO::SetMeterSink(CMeterSink* sink)
{
    m_pMeterSink.store(sink);
}
void CWaveIO::SetSpectrumSink(CBlockSink* sink)
{
    m_pSpectrumSink.store(sink);
}
void CWaveIO::SetSpectrumShown(bool shown)
{
    m_bSpectrumShown.store(shown);
}
void CWaveIO::SetXYSink(CBlockSink* sink)
{
    m_pXYSink.store(sink);
}
void CWaveIO::SetXYOn(bool on)
{
    m_bXYOn.store(on);
}

void CWaveIO::ScanInputPeaks(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer)
{
    if (!raw || !buffer || byteCount <= 0) return;
    int left = 0;
    int right = 0;
    buffer->ScanPeaks(raw, byteCount, left, right);
    m_nLeftPeak.store(left);
    m_nRightPeak.store(right);
}

void CWaveIO::GetInputPeaks(int& left, int& right) const
{
    left = m_nLeftPeak.load();
    right = m_nRightPeak.load();
}

void CWaveIO::FeedMeters(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer)
{
    if (!raw) {
        PostToGui([this] {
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
        PostToGui([this, left, right, rate] {
            if (CMeterSink* meter = m_pMeterSink.load()) meter->SetLevels(left, right, rate, 0);
        });
    }
    FeedBlockSinks(raw, byteCount, buffer, runGoingOn);
}

void CWaveIO::FeedBlockSinks(const uint8_t* raw, int byteCount, const CWaveBuffer* buffer,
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
    PostToGui([this, samples, format, toSpectrum, toXY] {
        if (CBlockSink* spectrum = m_pSpectrumSink.load(); spectrum && toSpectrum)
            spectrum->TakeBlock(*samples, format);
        if (CBlockSink* xy = m_pXYSink.load(); xy && toXY) xy->TakeBlock(*samples, format);
    });
}

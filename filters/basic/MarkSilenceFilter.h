// filters/basic/MarkSilenceFilter.h — finds the quiet stretches of a recording and marks the
// middle of each one that lasts long enough, so that a record side can be cut into tracks. The
// level is the envelope of the 30 Hz high-passed mono sum (a rectifier and a 100/2pi Hz first-
// order low-pass); a stretch is quiet while the envelope stays below the threshold, and one
// still quiet at the end of the range ends there. Writes no samples: its markers go to whoever
// the run installs as the marker sink.
#pragma once
#include "filters/framework/OvFilter.h"
#include "filters/framework/ParamRange.h"
#include "filters/shared/IirSection.h"

#include <cstdint>
#include <functional>

class CMarkSilenceFilter final : public COvFilter {
public:
    enum Param {           // index into m_nParam; 3-10 unused
        kThresholdDb = 0,  // dB of full scale, 0 or below
        kMinLength = 1,    // tenths of a second a silence must last
        kMinSpacing = 2,   // hundredths of a second between two markers
    };
    // clang-format off
    using Range = ParamRange;
    static constexpr Range kRanges[] = {
        {-100,    0, -40},  // Threshold, dB
        {   1,  100,  30},  // Minimum interval, tenths of a second
        {   0, 9990,   0},  // Minimum time between markers, hundredths of a second
    };
    // clang-format on
    static constexpr double kFullScale = 8388352.0;

    // Places one marker at a byte position of the recording's data; false when it could not
    // (no recording window to take it), and the marker is then not counted.
    using MarkerSink = std::function<bool(uint32_t bytePosition)>;

    CMarkSilenceFilter();

    void SetMarkerSink(MarkerSink sink) { m_sink = std::move(sink); }
    int GetMarkerCount() const { return m_nMarkerCount; }

    // COvFilter
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    void CloseSilence(int64_t n);

    // Working values (Begin). Lengths and positions count the samples of all channels.
    double m_threshold = 0;  // envelope level, 24-bit scale
    int64_t m_minLength = 0, m_minSpacing = 0;
    int m_bytesPerSample = 2;
    IirSection m_highPass, m_envelope;
    // Run state.
    int64_t m_nSilenceStart = 0;  // sample index where the open silence began; 0: none
    int64_t m_nLastPos = 0;
    int64_t m_nRangeEnd = 0;  // sample index just past the last frame processed
    int m_nMarkerCount = 0;
    int64_t m_nLastMarker = 0;  // kept from one run of this object to the next
    MarkerSink m_sink;
};

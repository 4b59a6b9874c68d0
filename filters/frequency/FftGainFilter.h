// filters/frequency/FftGainFilter.h — short-time Fourier equaliser: Blackman-windowed frames,
// each spectrum multiplied by a per-bin gain curve, joined by weighted overlap-add. The gains
// come from a user-drawn curve of points, optionally combined with a spectrum sampled from the
// signal being filtered and a reference spectrum from elsewhere: the EQ modes "Manual Adjust",
// "Spectral Copy", "Spectral Inverse" and "Spectral Difference".
#pragma once
#include "filters/framework/OvFilter.h"
#include "filters/shared/OverlapAdd.h"

#include <cstdint>
#include <vector>

// One point of the gain curve. Amplitudes are linear with 2^21 meaning unity; only the first
// shapes the gains, the second is kept with presets for the dialog.
struct CurvePoint {
    int32_t bin = 0;
    double amp = 0.0;
    double amp2 = 0.0;
};

class CSpectralFilter final : public COvFilter {
public:
    enum Param {           // index into m_nParam; 1 and 10 kept with presets only
        kMode = 0,         // 0 manual, 1 copy, 2 inverse, 3 difference
        kGainDb = 2,       // overall gain, dB
        kSizeCode = 3,     // 0..8: B = 2^(code+8) bins, frame 2B
        kHopPercent = 4,   // 50..90 % of the frame
        kPointCount = 5,   // curve points, 2..256
        kAutoSample = 6,   // flag
        kContinuous = 7,   // flag: start a new average after each completed one
        kMatchLowHz = 8,   // Hz, lower edge of the matched range (0: 0 Hz)
        kMatchHighHz = 9,  // Hz, upper edge (0: half the rate)
    };
    enum Mode { kManual = 0, kCopy = 1, kInverse = 2, kDifference = 3 };
    static constexpr double kUnity = 2097152.0;  // 2^21
    static constexpr int kMaxSizeCode = 8;

    CSpectralFilter();

    // The dialog's operations. Value arrays hold one value per bin.
    void SetSampleMode(int mode, bool autoSample, bool reset);
    void SetSampledSpectrum(const double* values, int& count);
    void SetReferenceSpectrum(const double* values, int& count);
    void GetSampledSpectrum(double* values, int n) const;
    void GetFrameSpectrum(double* values, int n) const;
    void GetGains(double* left, double* right, int& count) const;
    void GetCurve(std::vector<CurvePoint>& points, int& count, int& bins) const;
    void ResetCurve(int count, int bins);
    void SetCurve(const std::vector<CurvePoint>& points, int count, int bins, double rate);
    void BuildGains(int bins, double rate);
    bool HasValidSample() const { return m_sampleValid; }
    int Bins() const { return m_bins; }

    // COvFilter
    int GetHistoryLength() override { return 1024; }
    int SavePreset(const QString& name) override;
    int LoadPreset(const QString& name) override;
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    void DeriveWorkingValues();
    void ResetAccumulator();
    void ShapeFrame(double* const* spectra, int n);
    void Accumulate();
    double MatchRatio(int i, int from, int to) const;

    // Gain curve and spectra
    std::vector<CurvePoint> m_points;               // m_pointCount points, bins ascending
    std::vector<double> m_gainsLeft, m_gainsRight;  // B values, 2^21 = unity
    std::vector<double> m_frameSpectrum;            // B magnitudes of the last frame
    std::vector<double> m_accumulator;              // B running sums while sampling
    std::vector<double> m_sampled;                  // B values, the completed average
    std::vector<double> m_reference;                // B values
    bool m_sampleValid = false, m_referenceValid = false;
    bool m_sampling = false, m_continuous = false;
    int m_framesAccumulated = 0;
    int m_framesToAccumulate = 1;  // F: about two seconds of frames

    // Derived and run state
    int m_mode = kManual;
    int m_bins = 8192;                    // B
    double m_rate = 44100.0;              // Hz
    double m_overallGain = 1.0 / kUnity;  // g0, removes the curve's unity
    int m_channels = 1;
    COverlapAdd m_frames;
};

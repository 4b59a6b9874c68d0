// filters/noise/ContNoiseFilter.h — continuous noise filter: removes steady broadband noise by
// short-time spectral attenuation. Hamming-windowed frames of N = 2 x Bins samples go through a
// real FFT; each bin is attenuated by how its level compares with a per-bin threshold taken
// from a noise print (or estimated from the signal by the two automatic modes); the frames are
// transformed back, windowed again and overlap-added with an exact normaliser, so that a gain
// of 1 everywhere gives the input back. Output is aligned with the input and as long as it.
#pragma once
#include "filters/framework/FilterTypes.h"
#include "filters/framework/OvFilter.h"
#include "filters/framework/ParamRange.h"
#include "platform/dsp/Fftpack.h"
#include "platform/dsp/RealFft.h"

#include <array>
#include <cstdint>
#include <vector>

// One point of the threshold curve: a bin index and the left and right threshold magnitudes.
struct NoiseCurvePoint {
    int32_t bin = 1;
    double left = 1.0;
    double right = 1.0;
};

class CContNoiseFilter final : public COvFilter {
public:
    static constexpr int kType = FilterType::kContinuousNoise;
    enum Param {
        kAttack = 0,               // ms, gain smoothing time constant; 1..300
        kRelease = 1,              // ms to decay to 38 %; with artifact suppression, weight x 1000
        kAttenuation = 2,          // 0..100: gain floor 10^(-p/20) and strength
        kBins = 3,                 // bins; frame length N = 2 x Bins; a power of two
        kOverlap = 4,              // hop = N x p / 100 samples; 10..50
        kCurvePoints = 5,          // points of the threshold curve
        kMode = 6,                 // Mode below
        kArtifactSuppression = 7,  // flag: decision-directed gain in every mode
        kFreeze = 8,               // flag: the automatic modes keep their thresholds
        kUpdateSpectrum = 9,       // flag: refresh the dialog's spectrum while auto modes run
        kSmoothing = 10,           // flag: average each gain with the five bins below
    };
    enum Mode { kNormal = 0, kSpectralSubtraction = 1, kAutoSpectrum = 2, kForensic = 3 };
    // clang-format off
    using Range = ParamRange;
    static constexpr Range kRanges[] = {
        {1,  300,  20},  // Attack, ms
        {1, 1000, 200},  // Release, ms
        {0,  100,  50},  // Attenuation
    };
    // Release read as the artifact-suppression weight x 1000. Above about 0.7 a sound that
    // starts after a quiet stretch stays suppressed (its estimate holds at zero), so the weight
    // stops there whatever Release says.
    static constexpr Range kArtifactWeight = {1, 700, 200};
    // clang-format on
    static constexpr int kMinBins = 16;
    static constexpr int kMaxBins = 32768;
    static constexpr int kMaxCurvePoints = 999;

    CContNoiseFilter();

    // A bin count from outside (preset, dialog, command line) as a power of two in range.
    static int ClampBins(int bins);

    // Noise print: count bins of per-bin thresholds (powers for the gating modes, magnitudes
    // for spectral subtraction and artifact suppression), or their square roots with takeRoot.
    // Sets Bins. Counts outside 1..kMaxBins are refused (false).
    bool SetNoisePrint(const double* left, const double* right, int count, bool takeRoot);
    // Square roots of the thresholds; returns the bin count. Arrays hold at least Bins values.
    int GetNoisePrint(double* left, double* right) const;
    bool HasNoisePrint() const { return m_bHasThresholds; }

    // The threshold curve; counts outside 3..kMaxCurvePoints are refused.
    bool SetThresholdCurve(const std::vector<NoiseCurvePoint>& points);
    const std::vector<NoiseCurvePoint>& GetThresholdCurve() const { return m_points; }
    // Per-bin thresholds by linear interpolation of the curve (squared unless chain-owned with
    // artifact suppression); the noise print counts as present afterwards.
    void BuildThresholdsFromCurve();

    int GetAverageGain() const { return int(m_averageGain * 1000.0); }  // last frame, x 1000
    int GetBins() const { return m_nBins; }
    const std::vector<double>& ThresholdsLeft() const { return m_threshL; }
    const std::vector<double>& ThresholdsRight() const { return m_threshR; }
    void SetUseOldFft(bool old) { m_bUseOldFft = old; }  // FFTPACK order instead of packed

    // COvFilter
    int GetHistoryLength() override { return 0; }
    int SavePreset(const QString& name) override;
    int LoadPreset(const QString& name) override;  // 0 when loaded, 1 when not (as the base)
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    struct Channel {
        std::vector<double> frame;     // N input samples of the current frame (unwindowed)
        std::vector<double> spectrum;  // N: transform of the windowed frame
        std::vector<double> ola;       // N: overlap-add accumulator, first hop values complete
        std::vector<double> smootherZ, held, estimate;  // per bin
        std::vector<int32_t> pending;  // input samples not yet written (for bypass and residue)
        std::size_t pendingHead = 0;
    };

    void DeriveWorkingValues();
    bool ProcessFrame(CWaveBuffer& output, int outputCount);
    void Transform(std::vector<double>& data, bool forward);
    void ComputeGains(int channel, std::vector<double>& gains);
    void UpdateAutoThresholds();
    bool WriteFrameOutput(CWaveBuffer& output, int count);
    void NotifyDialogAfterBlock();

    // Parameters in working units (DeriveWorkingValues).
    int m_nBins = 8192, m_n = 16384, m_hop = 8192;
    double m_rate = 44100.0;
    double m_factor = 0.0, m_floor = 1.0, m_releaseDecay = 0.0, m_aPriori = 0.2;
    double m_a0 = 1.0, m_a1 = 0.0, m_b1 = 0.0;  // gain smoother at the frame rate
    int m_mode = kNormal, m_history = 8, m_bin20Hz = 0, m_bin150Hz = 0, m_refBin = 0;
    bool m_artifacts = false, m_freeze = false, m_smoothing = false;

    // Thresholds and curve (persist between runs).
    std::vector<double> m_threshL, m_threshR;
    std::vector<NoiseCurvePoint> m_points;
    bool m_bHasThresholds = false, m_bCurvePending = false;

    // Run state (Begin).
    std::array<Channel, 2> m_channel;
    int m_channels = 1, m_fill = 0, m_countdown = 2, m_historyPos = 0;
    int64_t m_skip = 0, m_inputCount = 0, m_outputCount = 0;
    bool m_firstFrame = true, m_historyFilled = false, m_statesFresh = true, m_begun = false;
    std::vector<double> m_window, m_norm, m_work, m_gains;
    std::vector<double> m_smoothed;  // neighbourhood magnitudes (artifact suppression)
    std::vector<int32_t> m_run;      // a frame's output samples, written in one call
    std::vector<std::vector<double>> m_powerHistory;  // H x Bins mean powers
    std::vector<double> m_levelHistory;
    double m_averageGain = 1.0;
    bool m_bUseOldFft = false;
    RealFft m_fft;
    FftpackWork m_fftpack;
    uint32_t m_lastRefreshMs = 0;
};

// analysis/AnalyserEngine.h — the spectrum analyser's engine: gathers the blocks the transport
// plays into frames of N samples (every decimation-th sample), analyses a frame by a windowed
// real FFT, a chirp-z zoom transform from the start to the stop frequency, or a bank of octave or
// third-octave band-pass filters, smooths (Slow) or averages the magnitudes, converts them to
// decibels for the plot, and finds the peak and the total harmonic distortion.
//
// Levels: a bin's magnitude is scaled by 4 / (N full scale), so an on-bin full-scale sine reads
// +6.02 dB with the rectangular window and 0 dB with the Hann window. THD sums its total and its
// residual over the first (or only) channel. In band mode each channel runs through filters of
// its own. The engine holds no window: CSpectrum copies its outputs into the plot. All calls are
// serialised by the caller's lock (Lock()).
#pragma once
#include "dsp/ChirpZ.h"
#include "platform/dsp/RealFft.h"

#include <QString>

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

class CSpectrumEngine {
public:
    static constexpr int kMaxFrame = 131072;
    static constexpr int kFftSizeCount = 12;
    static constexpr std::array<int, kFftSizeCount> kFftSizes{
        64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536, 131072};
    enum DisplayMode { kFast = 0, kSlow = 1, kAveraging = 2 };
    enum WindowType {
        kBessel,
        kBlackman,
        kHanning,
        kHamming,
        kKaiser10,
        kKaiser20,
        kKaiserBessel,
        kRectangular,
        kTriangular,
        kWelsh
    };
    static constexpr int kMaxBands = 30;
    static constexpr double kHiddenDb = -200.0;  // level of the band display's end points

    // The band centres, Hz (third-octave values as the analyser has always shown them).
    static const std::array<double, 30> kThirdOctaveCentres;
    static const std::array<double, 10> kOctaveCentres;

    CSpectrumEngine();
    // Allocates the arrays at the largest size any setting needs; false when memory is short
    // (the analyser then stays empty).
    bool Allocate();
    bool IsAllocated() const { return !m_frame[0].empty(); }
    std::mutex& Lock() { return m_lock; }

    // The bottom of the value axis below the offset for an amplitude-range index: 0 -150,
    // 1 -100, 2 -50, 4 -10, any other -20 dB.
    static double GetRangeFloor(int rangeIndex);

    // Settings. SetFrame changes N (and the decimation), clears the frames and the smoothing,
    // computes the window and plans the transform; frame fill is kept.
    void SetFrame(int frameSize, int decimation);
    void SetWindowType(int type);  // and ComputeWindow
    void ComputeWindow();
    void SetDisplayMode(int mode);  // decay 0, 0.9 or 0.99; clears the smoothing
    void ClearAverages();           // average count 1, smoothing of both channels zeroed
    void DesignBands(int sampleRate, bool thirdOctave);
    // Runs the band filters of `channel` over values[2 ... count-1] and writes the band values
    // into values[0 ... band count - 1]:
    // the largest output magnitude of each band over the frame / full scale (the last output
    // sample alone would read a steady tone at whatever phase the frame happens to end on).
    void FilterBands(double* values, int count, int channel);

    // Feeds one block of interleaved 24-bit samples (1 or 2 channels). Returns true when a
    // frame was completed and analysed.
    bool TakeBlock(const int32_t* samples, int frames, int channels);

    // Settings the window sets directly.
    int m_nSampleRate = 44100;
    int m_bStereo = 1;
    bool m_bZoom = false;
    bool m_bBands = false;
    bool m_bShowPeak = false;
    bool m_bShowThd = false;
    bool m_bDual = false;
    bool m_bHold = false;
    double m_start = 10.0, m_stop = 22000.0;  // Hz

    // State.
    int FrameSize() const { return m_n; }
    int Decimation() const { return m_decimation; }
    int FrameFill() const { return m_frameFill; }
    void SetFrameFill(int fill) { m_frameFill = fill; }
    int DisplayMode() const { return m_displayMode; }
    double DecayFactor() const { return m_decay; }
    int AverageCount() const { return m_averageCount; }
    int BandCount() const { return m_bandCount; }
    double LowestEdge() const { return m_lowestEdge; }
    double UpperEdge(int band) const { return m_upperEdge[size_t(band)]; }
    const std::vector<double>& Window() const { return m_window; }

    // Outputs of the last pass: the main points, the second channel's overlay (count 0:
    // hidden), the peak point (-1: none), the THD text and the caption.
    int PointCount() const { return m_pointCount; }
    double PointFrequency(int i) const { return m_pointX[size_t(i)]; }
    double PointDb(int i) const { return m_pointDb[size_t(i)]; }
    int Curve2Count() const { return m_curve2Count; }
    const double* Curve2X() const { return m_curve2X.data(); }
    const double* Curve2Db() const { return m_curve2Db.data(); }
    int PeakIndex() const { return m_peakIndex; }
    const QString& ThdText() const { return m_thdText; }
    const QString& Caption() const { return m_caption; }
    // The number of points the plot holds for the current transform (N / 2, N or bands + 2).
    int DisplayPointCount() const;

private:
    void Transform(int channel);
    void Display();
    void DisplayBands();
    double Magnitude(int channel, int bin, double scale) const;
    double BinFrequency(int bin) const;
    double SmoothedLevel(int channel, int bin, double m);
    void ComputeThd(int binCount);

    std::mutex m_lock;
    int m_n = 1024;
    int m_decimation = 1;
    int m_frameFill = 0;
    int m_displayMode = kFast;
    double m_decay = 0.0;
    int m_averageCount = 1;
    int m_windowType = kBessel;
    std::array<std::vector<double>, 2> m_frame;     // windowed frames, transformed in place
    std::array<std::vector<double>, 2> m_smoothed;  // Slow: held levels; Averaging: sums
    std::vector<double> m_window;
    std::vector<double> m_level1;  // the displayed values of frame 1
    std::vector<float> m_zoomData;
    RealFft m_fft;
    CChirpZ m_chirp;
    struct ChirpKey {
        int n = 0;
        double start = 0, stop = 0, rate = 0;
        bool operator==(const ChirpKey&) const = default;
    } m_chirpKey;

    int m_bandCount = 10;
    const double* m_centres = kThirdOctaveCentres.data();
    std::array<double, kMaxBands> m_beta{}, m_gamma{}, m_alpha{}, m_upperEdge{};
    std::array<std::array<double, kMaxBands>, 2> m_y1{}, m_y2{};  // per channel
    double m_lowestEdge = 0.0;

    int m_pointCount = 0;
    std::vector<double> m_pointX, m_pointDb, m_curve2X, m_curve2Db;
    int m_curve2Count = 0;
    int m_peakIndex = -1;
    double m_peakValue = 0.0;
    QString m_thdText, m_caption;
};

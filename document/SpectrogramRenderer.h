// document/SpectrogramRenderer.h — CSpectrogramRenderer, the spectrogram mode of a waveform
// pane: its FFT and palette settings, the magnitudes of the last computation (one windowed FFT
// per pixel column of the visible range), the image drawn from them, the frequency labels, the
// crosshair read-out and the progress window of a long computation. It reads the wave, the
// ranges, the vertical zoom and the geometry from the pane that owns it. GUI thread only.
#pragma once
#include "SpectrogramMath.h"

#include "engine/ShellServices.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class CDIBSectionLite;
class CWaveDisp;
class QPainter;
struct PaneRect;

class CSpectrogramRenderer {
public:
    explicit CSpectrogramRenderer(const CWaveDisp& pane);
    ~CSpectrogramRenderer();
    CSpectrogramRenderer(const CSpectrogramRenderer&) = delete;
    CSpectrogramRenderer& operator=(const CSpectrogramRenderer&) = delete;

    // The view passes "SpectroScale", "SpectroLinear", "SpectroPalette", "SpectroFFTSize",
    // "SpectroFMinFp", "SpectroFMaxFp", "SpectroFDef" and "SpectroLogAmp" in this order. A
    // palette outside 0..9 becomes 4, an FFT size outside 32..131072 becomes 512; a range that
    // is not wanted or has no extent becomes 10 Hz .. Nyquist. Marks the spectrogram stale.
    void SetSpectrogramOptions(bool frequencyLabels, bool logFrequency, int palette, int fftSize,
                               double minHz, double maxHz, bool defaultRange, bool logLevel);
    void BuildPalette(int index);
    void ResetSpectrogramRange();  // 10 Hz .. the decimated Nyquist frequency; stale
    bool IsSpectrogramStale() const { return m_bStale; }
    void MarkSpectrogramStale() { m_bStale = true; }

    // One FFT per column of the plot rectangle over the visible range ("SpectroWindow",
    // "SpectroDecimation" and the left/right-only switches read now), the magnitudes kept and
    // the image drawn into the rectangle. A computation running longer than the progress delay
    // shows the application's progress dialog, whose Cancel stops it with the columns done so
    // far drawn. The spectrogram stays stale when the wave cannot be read.
    void ComputeSpectrogram(QPainter& target, int left, int top, int right, int bottom);
    // The image again from the kept magnitudes (current palette, zoom, offset and selection),
    // then the read-out. Nothing without kept magnitudes.
    void RedrawSpectrogram(QPainter& target, int left, int top, int right, int bottom);
    void DrawFrequencyLabels(QPainter& painter, const PaneRect& plot) const;
    void SetCrosshair(int x, int y) { m_readout = {x, y}; }
    void DrawCrosshairReadout(QPainter& target) const;
    // The read-out's text ("%6.2fHz, %6.2fdB") for the point set, empty when none is shown.
    QString CrosshairReadoutText() const;
    void SetSpectrogramDim(bool on) { m_bDim = on; }
    bool IsSpectrogramDim() const { return m_bDim; }
    // How long a computation runs before the progress dialog opens (ms; 2000).
    void SetSpectrogramProgressDelay(int ms) { m_nProgressDelayMs = ms; }
    // Whether that progress may open a window (it turns the event loop) or is told in the status
    // bar only, as while a page is printed.
    void SetSpectrogramProgressWindow(bool allowed) { m_bProgressWindow = allowed; }

    int GetFftSize() const { return m_nFftSize; }
    int GetPaletteIndex() const { return m_nPaletteIndex; }
    const std::vector<COLORREF>& GetPalette() const { return m_palette; }
    double GetMinFrequency() const { return m_dMinFreq; }
    double GetMaxFrequency() const { return m_dMaxFreq; }
    bool IsLogFrequency() const { return m_bLogFreq; }
    bool IsLogLevel() const { return m_bLogLevel; }
    bool HasFrequencyLabels() const { return m_bFreqLabels; }
    // The last computation: magnitudes (1.0 = full scale) row by row from the bottom, stride
    // values per row; its row mapping and image.
    const std::vector<float>& SpectrogramMagnitudes() const { return m_magnitudes; }
    int SpectrogramStride() const { return m_nStride; }
    int SpectrogramWidth() const { return m_nWidth; }
    int SpectrogramRowCount() const { return m_nRows; }
    const SpectrogramRows& SpectrogramRowMapping() const { return m_rowMap; }
    // The frequency (Hz) image row r stands for.
    double SpectrogramRowFrequency(int r) const;

private:
    struct Columns;
    bool AnalyseColumns(Columns& run);
    void RenderSpectrogram();
    void StretchSpectrogram(QPainter& target, int left, int top);
    double ColumnStep(int width) const;
    bool IsColumnOutsideSelection(int c, double step) const;
    uint32_t ColumnPosition(int c, double step) const;

    const CWaveDisp& m_pane;
    bool m_bStale = true;

    // Options.
    int m_nFftSize = kDefaultSpectrogramFft;
    int m_nPaletteIndex = kDefaultSpectrogramPalette;
    std::vector<COLORREF> m_palette;
    bool m_bFreqLabels = false;
    bool m_bLogFreq = true;
    bool m_bLogLevel = true;
    double m_dMinFreq = 10.0, m_dMaxFreq = 22100.0;  // Hz

    // The last computation: magnitudes, geometry, row mapping, the resolution exponent it used
    // (D, -6..6) and the image; the read-out point.
    std::vector<float> m_magnitudes;
    int m_nWidth = 0, m_nRows = 0, m_nStride = 0;
    int m_nDecimation = 0;
    SpectrogramRows m_rowMap;
    std::unique_ptr<CDIBSectionLite> m_image;
    std::pair<int, int> m_readout{0, 0};
    bool m_bDim = false;
    int m_nProgressDelayMs = 2000;
    bool m_bProgressWindow = true;
};

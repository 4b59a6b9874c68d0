// analysis/AnalyserPlot.h — the analyser's frequency plot and how the spectrum is drawn on it:
// a line in the trace colour, or green bars for the bar graph and the band display; the plot
// background and label font from the display settings ("Wavor": "SpecAnalWfColor",
// "SpecAnalBkColor", "DispFontSize", "DefaultColors"), read when the window opens; the engine's
// outputs copied into the points, the second curve and the peak mark. GUI thread only; the
// callers hold the engine's lock where the engine may change under them.
#pragma once
#include <QColor>

class CFreqPlot;
class CSpectrumEngine;
class QWidget;

class CAnalyserPlot {
public:
    // The plot is made in `parent` (control 1378).
    explicit CAnalyserPlot(QWidget* parent);

    // The colours and the font; the surround in the first skin's light colour unless the window
    // uses the plain system colours.
    void ReadDisplaySettings(bool defaultColors);
    // A plot of `points` points over the engine's start and stop frequencies, from floor to
    // offset dB; bars for the bar graph and the band display, else a line.
    void CreatePlot(const CSpectrumEngine& engine, int points, double floor, int offset,
                    bool barGraph);
    void SetPlotRange(const CSpectrumEngine& engine, double floor, int offset);
    // The engine's outputs into the points, the second curve and the peak mark.
    void ShowOutputs(const CSpectrumEngine& engine);
    // The first `count` points at the frequencies of the engine's frame, all at `db`.
    void SetFlatPoints(const CSpectrumEngine& engine, int count, double db);

    CFreqPlot* Plot() const { return m_plot; }

private:
    CFreqPlot* m_plot = nullptr;
    // From the display settings: trace colour (lines), plot background, label font (tenths of
    // a point).
    QColor m_traceColor;
    QColor m_plotColor;
    int m_nFontTenths = 90;
};

// analysis/AnalyserReadout.h — the analyser's readout of single points: a left-button press on
// the plot selects the point under it and puts cursor line 0 on its frequency (a press that
// misses clears both and goes on to the plot; points are never dragged), and the panel below
// the plot shows the engine's THD text while THD is on and bands are off. GUI thread only.
#pragma once
#include <QObject>
#include <QPoint>

class CFreqPlot;
class CSpectrumEngine;
class QLabel;
class QWidget;

class CAnalyserReadout final : public QObject {
public:
    // Watches the presses on `plot`; the panel is made in `owner` (control 3543), which this
    // object lives as long as.
    CAnalyserReadout(CFreqPlot* plot, const CSpectrumEngine& engine, QWidget* owner);

    void DrawThdPanel();
    // True when a point lies under `at` (plot coordinates): it is selected and read out.
    bool PressOnPlot(QPoint at);

    QLabel* ThdPanel() const { return m_thdPanel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CFreqPlot* m_plot;
    const CSpectrumEngine& m_engine;
    QLabel* m_thdPanel = nullptr;
};

// analysis/AnalyserControls.h — the analyser's row of controls above the plot: the lists of
// display mode (1755), amplitude range (1210), FFT size (1379), window (1432) and frequency
// resolution (1443), and the start (3781) and stop (1669) frequency edits with their spin arrows
// (1489, 3786). It fills the lists, shows the frequencies and the resolutions the frame gives,
// and greys what a mode leaves unused; the window reacts to them. GUI thread only.
#pragma once
#include <functional>

class CSpinArrows;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;

class CAnalyserControls {
public:
    // The controls are made in `parent`; the arrows report +1 for up to their function.
    CAnalyserControls(QWidget* parent, std::function<void(int up)> startArrows,
                      std::function<void(int up)> stopArrows);

    // Each control under its caption in rows 0 and 1 of `grid`; the number of columns used.
    int AddTo(QGridLayout* grid);
    // The lists' items and choices as the settings give them (each clamped to its list).
    void FillLists(int rangeIndex, int response, int window, int fftSelection, int freqRange);
    // The resolution list's texts for a frame of n points at `rate`; the choice stays.
    void ShowResolutions(int rate, int n);
    void ShowFrequencies(double start, double stop);
    // The band display uses none of the FFT's controls; the zoom transform no resolution.
    void EnableForMode(bool bands, bool zoom);

    QComboBox* DisplayModeList() const { return m_displayMode; }
    QComboBox* RangeList() const { return m_range; }
    QComboBox* FftSizeList() const { return m_fftSize; }
    QComboBox* WindowList() const { return m_windowType; }
    QComboBox* ResolutionList() const { return m_resolution; }
    QLineEdit* StartEdit() const { return m_startEdit; }
    QLineEdit* StopEdit() const { return m_stopEdit; }
    CSpinArrows* StartArrows() const { return m_startArrows; }
    CSpinArrows* StopArrows() const { return m_stopArrows; }

private:
    QWidget* m_parent;
    QComboBox *m_displayMode = nullptr, *m_range = nullptr, *m_fftSize = nullptr;
    QComboBox *m_windowType = nullptr, *m_resolution = nullptr;
    QLineEdit *m_startEdit = nullptr, *m_stopEdit = nullptr;
    CSpinArrows *m_startArrows = nullptr, *m_stopArrows = nullptr;
};

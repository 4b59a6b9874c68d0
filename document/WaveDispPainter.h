// document/WaveDispPainter.h — CWaveDispPainter, the picture of a waveform pane: its display
// options (colours, font, time axis, amplitude labels), the strips they reserve, and the drawing
// of background and selection, time axis, amplitude-label column, grid, the waveform of each
// channel (or the spectrogram), the shading of a channel excluded from processing, and the
// markers. It reads the wave, the ranges and the display values from the pane that owns it.
// GUI thread only.
#pragma once
#include "engine/ShellServices.h"

#include <QString>

class CWaveDisp;
class QPainter;

// Display options the view copies from the settings ("Wavor" section).
struct WaveDispColors {
    COLORREF highlight = 0x44FFFF;   // selection, "FgColor"
    COLORREF background = 0xD0FFFF;  // "BkColor"
    COLORREF waveform = 0x800000;    // "WfmColor"
};

class CWaveDispPainter {
public:
    explicit CWaveDispPainter(CWaveDisp& pane) : m_pane(pane) {}
    CWaveDispPainter(const CWaveDispPainter&) = delete;
    CWaveDispPainter& operator=(const CWaveDispPainter&) = delete;

    void SetColors(COLORREF highlight, COLORREF background, COLORREF waveform);
    WaveDispColors GetColors() const { return m_colors; }
    void SetShowTimeAxis(bool on);
    void SetFontSize(int tenths);  // accepted above 40 and up to 4999
    int GetFontSize() const { return m_nFontSize; }
    void SetAmplitudeLabels(bool on, int format);

    // The strips the options reserve (pixels), measured by every draw.
    int GetTimeAxisHeight() const { return m_nTimeAxisHeight; }
    int GetLabelWidth() const { return m_nLabelWidth; }
    void MeasureStrips();  // from the font and switches, when there is a GUI

    // Draws the picture of a pane with a wave (the play cursor is not part of it: the host
    // paints it on top, so moving it never repaints the waveform).
    void Draw(QPainter& painter, bool active);

    QString FormatAmplitude(int y, int centre, int halfHeight) const;
    // How many label steps of at most `wanted` fit on a half channel so that no two neighbouring
    // labels read the same (a tall printed pane rounds neighbours to one "29k" otherwise).
    int AmplitudeLabelSteps(int centre, int halfHeight, int wanted) const;

private:
    class Picture;  // one drawing: what its steps share
    int ScaleToFileBits(int value) const;

    CWaveDisp& m_pane;
    bool m_bShowTimeAxis = true;
    bool m_bAmpLabels = true;
    int m_nAmpFormat = 0;  // 0 samples, 1 dB, 2 percent
    int m_nFontSize = 80;  // tenths of a point
    WaveDispColors m_colors;
    int m_nTimeAxisHeight = 0;
    int m_nLabelWidth = 0;
};

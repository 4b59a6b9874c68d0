// platform/controls/FreqPlotScale.h — CFreqPlotScale, the frequency plot's maps between values
// and pixels: a logarithmic frequency axis and a linear value axis over the plot rectangle.
//
// Maps (pixels truncate toward zero): x(f) = log10(f') * xScale + xOffset, f' = f or the
// frequency minimum when f is not positive; y(v) = bottom - (bottom - top) (v - vMin) / (vMax -
// vMin). A range the logarithm cannot map is widened to one that it can.
#pragma once
#include <QRect>

class CFreqPlotScale {
public:
    // The ranges, widened where the logarithm cannot map them; SetPlot fits the maps to them.
    void SetRange(double freqMin, double freqMax, double valueMin, double valueMax);
    // The plot rectangle (inclusive pixels) the maps span.
    void SetPlot(const QRect& plot);

    int XOfFrequency(double freq) const;
    int YOfValue(double value) const;
    double FrequencyOfX(int x) const;  // whole hertz within the frequency range
    double ValueOfY(int y) const;
    // The point inside the ranges nearest to (freq, value).
    double ClampFrequency(double freq) const;
    double ClampValue(double value) const;

    QRect Plot() const { return m_plot; }
    double FreqMin() const { return m_freqMin; }
    double FreqMax() const { return m_freqMax; }
    double ValueMin() const { return m_valueMin; }
    double ValueMax() const { return m_valueMax; }

private:
    QRect m_plot{QPoint(0, 0), QPoint(0, 0)};
    double m_freqMin = 10, m_freqMax = 22000, m_valueMin = -20, m_valueMax = 20;
    double m_xScale = 1, m_xOffset = 0;
};

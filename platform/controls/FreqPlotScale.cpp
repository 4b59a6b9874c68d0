// platform/controls/FreqPlotScale.cpp — the frequency plot's maps (see FreqPlotScale.h).
#include "FreqPlotScale.h"

#include <algorithm>
#include <cmath>

namespace {

int TruncToPixel(double v)
{
    if (std::isnan(v)) return 0;
    return int(std::clamp(std::trunc(v), -1e8, 1e8));
}

}  // namespace

void CFreqPlotScale::SetRange(double freqMin, double freqMax, double valueMin, double valueMax)
{
    m_freqMin = freqMin > 0 ? freqMin : 1.0;
    m_freqMax = freqMax > m_freqMin ? freqMax : m_freqMin * 10;
    m_valueMin = valueMin;
    m_valueMax = valueMax > valueMin ? valueMax : valueMin + 1;
}

void CFreqPlotScale::SetPlot(const QRect& plot)
{
    m_plot = plot;
    m_xScale = (plot.right() - plot.left()) / (std::log10(m_freqMax) - std::log10(m_freqMin));
    m_xOffset = plot.left() - std::log10(m_freqMin) * m_xScale;
}

int CFreqPlotScale::XOfFrequency(double freq) const
{
    const double f = freq > 0 ? freq : m_freqMin;
    return TruncToPixel(std::log10(f) * m_xScale + m_xOffset);
}

int CFreqPlotScale::YOfValue(double value) const
{
    const int top = m_plot.top(), bottom = m_plot.bottom();
    return TruncToPixel(bottom - (bottom - top) * (value - m_valueMin) / (m_valueMax - m_valueMin));
}

double CFreqPlotScale::FrequencyOfX(int x) const
{
    double f = std::trunc(std::pow(10.0, (x - m_xOffset) / m_xScale));
    if (!(f > m_freqMin)) f = m_freqMin;
    if (f > m_freqMax) f = m_freqMax;
    return std::trunc(f);
}

double CFreqPlotScale::ValueOfY(int y) const
{
    const int top = m_plot.top(), bottom = m_plot.bottom();
    return m_valueMin + (m_valueMax - m_valueMin) * (bottom - y) / double(bottom - top);
}

double CFreqPlotScale::ClampFrequency(double freq) const
{
    return std::max(std::min(freq, m_freqMax), m_freqMin);
}

double CFreqPlotScale::ClampValue(double value) const
{
    return std::max(std::min(value, m_valueMax), m_valueMin);
}

// document/WaveDispText.cpp — the texts of a CWaveDisp: positions and lengths as frame numbers
// or as times and the resolution text; and the amplitude mapping the labels share with the
// drawing and the pencil.
#include "WaveDisp.h"

#include <cmath>
#include <cstdlib>

QString CWaveDisp::FormatPosition(uint32_t pos) const
{
    const uint32_t frameBytes = uint32_t(std::max(m_nBytesPerSample * m_nChannels, 1));
    if (m_nTimeFormat == 0) return QString::number(pos / frameBytes);
    if (pos == 0xFFFFFFFFu) return QStringLiteral("--:--:--:--");
    const double s = double(pos) / (double(frameBytes) * m_nRate);
    const int64_t whole = int64_t(s);
    const int64_t hours = whole / 3600;
    const int minutes = int(whole / 60 % 60), seconds = int(whole % 60);
    const long fraction = long((s - double(whole)) * 10000.0);
    const QString clock = hours > 0 ? QString::asprintf("%02d:%02d:%02d", int(hours % 24),
                                                        minutes, seconds)
                                    : QString::asprintf("%02d:%02d", minutes, seconds);
    return clock + QString::asprintf(".%04ld", fraction);
}

QString CWaveDisp::FormatSelectionLength() const
{
    const uint32_t d = m_nSelEnd - m_nSelStart;
    const uint32_t frameBytes = uint32_t(std::max(m_nBytesPerSample * m_nChannels, 1));
    if (m_nTimeFormat == 0) return QString::number(d / frameBytes);
    const double s = double(d) / (double(frameBytes) * m_nRate);
    if (s < 1.0) return QString::asprintf("%6.1fms", s * 1000.0);
    return FormatPosition(d);
}

QString CWaveDisp::FormatBitsText() const
{
    if (m_pBuffer && m_nFormatTag == 3) return QString::asprintf("%dbit FP", m_nBitsPerSample);
    return QString::asprintf("%d Bits", m_nBitsPerSample);
}

QString CWaveDisp::FormatCursorText() const
{
    return m_nPlayCursor < 0 ? FormatPosition(0xFFFFFFFFu) : FormatPosition(uint32_t(m_nPlayCursor));
}

void CWaveDisp::FormatSelectionTexts(QString& start, QString& stop, QString& span) const
{
    start = FormatPosition(m_nSelStart);
    stop = FormatPosition(m_nSelEnd);
    span = FormatPosition(m_nSelEnd - m_nSelStart);
}

double CWaveDisp::AmplitudeAt(int y, int centre, int halfHeight) const
{
    const int h = std::max(halfHeight, 1);
    const int perPixel = int(int64_t(kFullScale) * 100 / h);
    const int zoom = GetVerticalZoom();
    const double offset = double(GetVerticalOffset()) * zoom / 5000.0;
    return double(perPixel) * (double(centre - y) + offset) / double(std::max(zoom, 1));
}

int CWaveDisp::YToSample(int y, bool upperChannel) const
{
    // The inverse of the drawing, as the amplitude labels use it.
    const int h = m_rect.Height() - m_painter.GetTimeAxisHeight();
    if (m_nChannels == 2) {
        const int half = std::max(h / 4, 1);
        const int centre = upperChannel ? m_rect.top + half : m_rect.top + 3 * h / 4;
        return int(AmplitudeAt(y, centre, half));
    }
    const int half = std::max(h / 2, 1);
    return int(AmplitudeAt(y, m_rect.top + half, half));
}

// document/WaveDispText.cpp — the texts of a pane: positions and lengths as frame numbers or as
// times, and the resolution text.
#include "WaveDispText.h"

#include "WaveDisp.h"

#include <algorithm>

QString CWaveDispText::FormatPosition(uint32_t pos) const
{
    const uint32_t frameBytes =
        uint32_t(std::max(m_pane.Format().GetBytesPerSample() * m_pane.Format().GetChannels(), 1));
    if (m_nTimeFormat == 0) return QString::number(pos / frameBytes);
    if (pos == 0xFFFFFFFFu) return QStringLiteral("--:--:--:--");
    const double s = double(pos) / (double(frameBytes) * m_pane.Format().GetSampleRate());
    const int64_t whole = int64_t(s);
    const int64_t hours = whole / 3600;
    const int minutes = int(whole / 60 % 60), seconds = int(whole % 60);
    const long fraction = long((s - double(whole)) * 10000.0);
    const QString clock =
        hours > 0 ? QString::asprintf("%02d:%02d:%02d", int(hours % 24), minutes, seconds)
                  : QString::asprintf("%02d:%02d", minutes, seconds);
    return clock + QString::asprintf(".%04ld", fraction);
}

QString CWaveDispText::FormatSelectionLength() const
{
    const uint32_t d = m_pane.GetSelEnd() - m_pane.GetSelStart();
    const uint32_t frameBytes =
        uint32_t(std::max(m_pane.Format().GetBytesPerSample() * m_pane.Format().GetChannels(), 1));
    if (m_nTimeFormat == 0) return QString::number(d / frameBytes);
    const double s = double(d) / (double(frameBytes) * m_pane.Format().GetSampleRate());
    if (s < 1.0) return QString::asprintf("%6.1fms", s * 1000.0);
    return FormatPosition(d);
}

QString CWaveDispText::FormatBitsText() const
{
    if (m_pane.GetBuffer() && m_pane.Format().GetFormatTag() == 3)
        return QString::asprintf("%dbit FP", m_pane.Format().GetBitsPerSample());
    return QString::asprintf("%d Bits", m_pane.Format().GetBitsPerSample());
}

QString CWaveDispText::FormatCursorText() const
{
    const int64_t cursor = m_pane.Cursor().GetPlayCursor();
    return cursor < 0 ? FormatPosition(0xFFFFFFFFu) : FormatPosition(uint32_t(cursor));
}

void CWaveDispText::FormatSelectionTexts(QString& start, QString& stop, QString& span) const
{
    start = FormatPosition(m_pane.GetSelStart());
    stop = FormatPosition(m_pane.GetSelEnd());
    span = FormatPosition(m_pane.GetSelEnd() - m_pane.GetSelStart());
}

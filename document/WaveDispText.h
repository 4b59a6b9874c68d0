// document/WaveDispText.h — CWaveDispText, the texts of a waveform pane: positions and lengths
// as frame numbers or as times (the pane's time format), the play cursor's position, the
// selection's start, stop and length, and the resolution text. It reads the wave's format, the
// selection and the play cursor from the pane that owns it. GUI thread only.
#pragma once
#include <QString>

#include <cstdint>

class CWaveDisp;

class CWaveDispText {
public:
    explicit CWaveDispText(const CWaveDisp& pane) : m_pane(pane) {}
    CWaveDispText(const CWaveDispText&) = delete;
    CWaveDispText& operator=(const CWaveDispText&) = delete;

    void SetTimeFormat(int format) { m_nTimeFormat = format; }  // 0 frames, 1 time
    int GetTimeFormat() const { return m_nTimeFormat; }

    QString FormatPosition(uint32_t pos) const;
    QString FormatSelectionLength() const;
    QString FormatBitsText() const;
    QString FormatCursorText() const;
    void FormatSelectionTexts(QString& start, QString& stop, QString& span) const;

private:
    const CWaveDisp& m_pane;
    int m_nTimeFormat = 1;
};

// devices/widgets/MixerFader.h — CMixerFader, a trackbar bound to one mixer control
// (CMixerBase): it shows the control's value, writes the user's moves back at once and follows
// changes any program makes. Kinds: left or right channel, main (the louder channel; a move
// keeps the ratio of the two) and balance (the louder side keeps the common level, the other
// falls toward 0 at the far end). The trackbar runs 0 ... steps (max - min of the control); a
// vertical one shows its maximum at the top. A fader whose binding fails stays disabled.
#pragma once
#include "devices/MixerBase.h"

#include <QSlider>

#include <vector>

class CMixerFader : public QSlider, public CMixerBase {
public:
    enum Kind : int { kLeft = 0, kRight = 1, kMain = 2, kBalance = 3 };

    explicit CMixerFader(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~CMixerFader() override;

    // Binds the trackbar and shows the current value: 1 when the fader is live, 0 when it
    // stays disabled. A control without steps (min = max) stays disabled too.
    int Init(uint32_t dst, uint32_t src, uint32_t controlType, int kind);
    // Binds a main fader to the volume of one element of an ALSA control device's side (a
    // capture level); 1 or 0 as Init.
    int InitElement(MixerSide side, const QString& control, const QString& element);

    // Tick marks at trackbar positions (drawn beside the groove).
    void SetTicFreq(int frequency);  // every `frequency` positions from the minimum
    void SetTic(int position);
    const std::vector<int>& Tics() const { return m_tics; }

    int Kind() const { return m_nKind; }
    double Balance() const { return m_dBalance; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int Fail(const QString& text);
    int TakeBoundControl(int kind);
    void OnControlChange(const QString& element);
    void ShowValues();
    void ApplyMove();
    bool Vertical() const { return orientation() == Qt::Vertical; }
    uint32_t Channels() const { return m_mxDetails.cChannels; }

    long m_nRange = 0;      // control maximum - minimum
    long m_nStep = 0;       // range / steps
    uint32_t m_nSteps = 0;  // trackbar runs 0 ... steps
    int m_nKind = kMain;
    double m_dBalance = 0.0;  // (right - left) / the louder, last read
    uint32_t* m_pValue = nullptr;
    bool m_bShowing = false;  // set while the program moves the thumb
    std::vector<int> m_tics;
};

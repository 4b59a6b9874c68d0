// devices/widgets/AudioControls.h — AudioControls, the small modeless "Volume Control" window:
// the system's master volume ("Main"), the wave output volume ("Wave") and the master balance
// ("Balance") on three mixer faders. It exists at most once, in g_pVolumeControl, and remembers
// its position in section "OutputVolumeCtls". Only the close box records it as closed
// ("LastState" 0); Escape and the program's toggle command close it and leave it recorded as
// open, so that the next start reopens it.
#pragma once
#include "platform/ui/DialogPosition.h"

#include <QDialog>

class CMixerFader;

class AudioControls : public QDialog {
public:
    static constexpr int kTemplateId = 255;
    static constexpr int kMainId = 1459;
    static constexpr int kWaveId = 1461;
    static constexpr int kBalanceId = 1595;

    explicit AudioControls(QWidget* parent = nullptr);
    ~AudioControls() override;

    CMixerFader* MainFader() const { return m_main; }
    CMixerFader* WaveFader() const { return m_wave; }
    CMixerFader* BalanceFader() const { return m_balance; }

protected:
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnInitDialog();

    CMixerFader* m_balance;
    CMixerFader* m_wave;
    CMixerFader* m_main;
    CDialogPosition m_position;
};

// The open output volume window, or null.
extern AudioControls* g_pVolumeControl;

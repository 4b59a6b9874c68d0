// devices/widgets/RecordingControls.h — RecordingControls, the "Recording Control" window that Set
// Levels opens from the record window: one fader for each capture volume of the recording
// device's ALSA mixer, captioned with the mixer's name for it. A device without a mixer, or a
// mixer without capture volumes, gets a line saying so and how to go on and a Close button, never
// faders that do nothing. It exists at most once, in g_pRecordingControl, and remembers its
// position in section "RecordingCtls".
#pragma once
#include "platform/ui/DialogPosition.h"

#include <QDialog>

#include <vector>

class CMixerFader;
class QLabel;
class QPushButton;

class RecordingControls : public QDialog {
public:
    // pcmDevice: the ALSA name of the recording device; empty for the default device.
    explicit RecordingControls(const QString& pcmDevice, QWidget* parent = nullptr);
    ~RecordingControls() override;

    const std::vector<CMixerFader*>& Faders() const { return m_faders; }
    QLabel* NoMixerText() const { return m_noMixer; }           // null when faders are shown
    QPushButton* CloseButton() const { return m_closeButton; }  // beside the text only

    // The ALSA control device of a capture device: its card's ("hw:1,0" and "plughw:1" -> "hw:1",
    // "sysdefault:CARD=PCH" -> "hw:PCH"), else "default".
    static QString ControlDeviceOf(const QString& pcmDevice);

protected:
    void moveEvent(QMoveEvent* event) override;

private:
    void AddFaders(const QString& control, const QStringList& elements);

    std::vector<CMixerFader*> m_faders;
    QLabel* m_noMixer = nullptr;
    QPushButton* m_closeButton = nullptr;
    CDialogPosition m_position;
};

// The open recording level window, or null.
extern RecordingControls* g_pRecordingControl;

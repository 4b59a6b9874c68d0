// shell/IoPrefs.h — CIOPrefs, the "Sound Card" page of the Preferences sheet: the driver type,
// the recording and playback devices of that driver, the preview buffers queued before block
// playback starts, re-creating the device for every playback, and the chime after long
// operations, and the mixer program the record window's Set Levels starts (none: the program's
// own Volume Control window). Applying writes its settings and re-creates the sound device.
//
// Both driver types list the ALSA devices (AlsaDevices.h): the thread-driven driver stores the
// chosen device's name as its 16-byte id, the multimedia driver stores list positions (0 = the
// default device). Plain Qt widgets for now; the shared numeric edit joins later.
#pragma once
#include "AlsaDevices.h"
#include "OvGlobals.h"
#include "PreferencePage.h"

#include <functional>
#include <vector>

class CWavorApp;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

struct IoPrefsValues {
    int previewBuffers = 0;  // 2..50
    bool reInitOnPlay = false;
    int driverType = 1;  // 0 multimedia, 1 thread-driven
    bool playSounds = false;
    int inputIndex = 0;    // position in the recording list
    int outputIndex = 0;   // position in the playback list
    QString mixerProgram;  // the record window's Set Levels program; empty: our Volume Control
};

class CIOPrefs final : public CPreferencePage {
public:
    static constexpr int kMinPreviewBuffers = 2;
    static constexpr int kMaxPreviewBuffers = 50;
    using DeviceLister = std::function<std::vector<SoundDeviceEntry>(bool capture)>;

    // lister: where the device lists come from (ALSA unless a test gives its own).
    explicit CIOPrefs(CWavorApp& app, DeviceLister lister = ListAlsaDevices,
                      QWidget* parent = nullptr);

    // The position of the stored device in a list (0 when none matches).
    static int PositionOf(const std::vector<SoundDeviceEntry>& list,
                          const COvGlobals::DeviceGuid& id);
    // Empty when valid, else the message.
    static QString Validate(const IoPrefsValues& values);
    // Writes and applies valid values, then re-creates the sound device.
    static void Apply(const IoPrefsValues& values, const std::vector<SoundDeviceEntry>& inputs,
                      const std::vector<SoundDeviceEntry>& outputs, CWavorApp& app);

    // CPreferencePage
    bool OnApply() override;

    IoPrefsValues FromControls() const;
    const std::vector<SoundDeviceEntry>& Inputs() const { return m_inputs; }
    const std::vector<SoundDeviceEntry>& Outputs() const { return m_outputs; }
    QComboBox* InputCombo() const { return m_inputCombo; }
    QComboBox* OutputCombo() const { return m_outputCombo; }
    QButtonGroup* DriverGroup() const { return m_driver; }
    QSpinBox* PreviewBuffersEdit() const { return m_previewBuffers; }
    QLineEdit* MixerProgramEdit() const { return m_mixerProgram; }
    QCheckBox* ReInitCheck() const { return m_reInit; }

private:
    // Refills both lists for the driver type now chosen and selects the stored devices.
    void FillDeviceLists();

    CWavorApp& m_app;
    DeviceLister m_lister;
    std::vector<SoundDeviceEntry> m_inputs, m_outputs;
    QSpinBox* m_previewBuffers;
    QCheckBox* m_reInit;
    QCheckBox* m_playSounds;
    QButtonGroup* m_driver;
    QComboBox* m_inputCombo;
    QComboBox* m_outputCombo;
    QLineEdit* m_mixerProgram;
};

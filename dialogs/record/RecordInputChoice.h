// dialogs/record/RecordInputChoice.h — the record window's choice of capture device and its
// levels: the "Recording device" list (the application's capture devices, first entry the
// default device; choosing one stores the setting and makes the sound device anew) and Set
// Levels, which opens the program's own Recording Control window (the capture levels of the
// chosen device's mixer) unless the setting
// "MixerProgram" (section "Wavor", Preferences > Sound Card) names a mixer program: an argument
// list, the program first, started directly without a shell; an argument "%d" becomes the
// selected device's list position. A mixer program started here ends with this object.
// GUI thread only.
#pragma once
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QStringList>

#include <functional>

class QComboBox;
class QWidget;

// What the record window needs of the application for its device list: the capture devices
// offered (the driver's list, first entry the default device), the chosen position and its ALSA
// name (empty for the default device), and choosing one (stores the setting and makes the sound
// device anew). Without them the list holds only the default device.
struct RecordDeviceServices {
    std::function<QStringList()> inputDevices;
    std::function<int()> selectedInput;
    std::function<QString()> selectedInputName;
    std::function<void(int position)> chooseInput;
};
// Installs the services (a default-made set: none) and returns the set installed before.
RecordDeviceServices SetRecordDeviceServices(RecordDeviceServices services);

class CRecordInputChoice final : public QObject {
public:
    // The list is made in `listParent`; this object lives as long as `owner`.
    CRecordInputChoice(QWidget* listParent, QObject* owner);
    ~CRecordInputChoice() override;

    void FillDeviceList();
    void OnDeviceChange(int position);
    // Set Levels: the mixer window (owned by `mixerOwner`) or the configured mixer program.
    void OnSetLevels(QWidget* mixerOwner);

    QComboBox* DeviceList() const { return m_deviceList; }

private:
    void EndVolumeProgram(int waitMs);

    QComboBox* m_deviceList = nullptr;
    QPointer<QProcess> m_volumeProgram;
};

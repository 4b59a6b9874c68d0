// devices/MixerDevice.h — what the mixer faders need of the system mixer: the volume elements of
// one side (playback, or capture for the record window's levels) by name, their range and
// channels, reading and writing their values, and the change notifications of every program
// that writes them (descriptors to watch, then HandleEvents).
// CAlsaMixer (AlsaMixer.h) is the one over the ALSA simple mixer; tests may install another
// through SetMixerDeviceFactory. All calls on the GUI thread.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class IMixerDevice {
public:
    enum class OpenResult { Ok, NoDevice, CannotOpen };
    using ChangeCallback = std::function<void(const QString& element)>;

    virtual ~IMixerDevice() = default;

    // Attaches to the control device and loads its elements.
    virtual OpenResult Open() = 0;
    virtual void Close() = 0;

    virtual bool HasElement(const QString& name) const = 0;
    // Names of the elements that have a volume of this side, in the mixer's order.
    virtual QStringList VolumeElements() const = 0;
    // The element's volume range in its own units; false without one.
    virtual bool VolumeRange(const QString& name, long& min, long& max) const = 0;
    // 1 for a mono element, 2 for one with left and right; 0 without a volume of this side.
    virtual int VolumeChannels(const QString& name) const = 0;
    // `count` channel values (raw, min .. max) read from or written to the element.
    virtual bool ReadVolume(const QString& name, long* values, int count) = 0;
    virtual bool WriteVolume(const QString& name, const long* values, int count) = 0;

    // Descriptors that become readable when some program changed an element.
    virtual std::vector<int> PollDescriptors() const = 0;
    // Reads the pending events and calls the change callback once per changed element.
    virtual void HandleEvents() = 0;
    void SetChangeCallback(ChangeCallback callback) { m_changed = std::move(callback); }

protected:
    void NotifyChanged(const QString& element) const
    {
        if (m_changed) m_changed(element);
    }

private:
    ChangeCallback m_changed;
};

using MixerDeviceFactory = std::function<std::unique_ptr<IMixerDevice>()>;

enum class MixerSide { Playback, Capture };

// A new, unopened handle on the system mixer: the playback volumes of the ALSA control device
// "default", or the side and control device given.
std::unique_ptr<IMixerDevice> CreateMixerDevice(MixerSide side = MixerSide::Playback,
                                                const QString& control = QStringLiteral("default"));
// Replaces the factory (an empty one restores the default). Tests only.
void SetMixerDeviceFactory(MixerDeviceFactory factory);

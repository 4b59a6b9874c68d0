// devices/AlsaMixer.h — CAlsaMixer, the system mixer on the ALSA simple mixer API: one handle
// attached to a control device ("default" unless told), its simple elements by name, the
// playback (or capture) volumes per channel (front left, and front right unless the element is
// mono), and value change events through the handle's poll descriptors and the elements'
// call-backs.
#pragma once
#include "MixerDevice.h"

struct _snd_mixer;
struct _snd_mixer_elem;

class CAlsaMixer : public IMixerDevice {
public:
    explicit CAlsaMixer(QString controlDevice = QStringLiteral("default"),
                        MixerSide side = MixerSide::Playback);
    ~CAlsaMixer() override;
    CAlsaMixer(const CAlsaMixer&) = delete;
    CAlsaMixer& operator=(const CAlsaMixer&) = delete;

    // IMixerDevice
    OpenResult Open() override;
    void Close() override;
    bool HasElement(const QString& name) const override;
    QStringList VolumeElements() const override;
    bool VolumeRange(const QString& name, long& min, long& max) const override;
    int VolumeChannels(const QString& name) const override;
    bool ReadVolume(const QString& name, long* values, int count) override;
    bool WriteVolume(const QString& name, const long* values, int count) override;
    std::vector<int> PollDescriptors() const override;
    void HandleEvents() override;

private:
    _snd_mixer_elem* Find(const QString& name) const;
    static int OnElementEvent(_snd_mixer_elem* elem, unsigned int mask);

    QString m_device;
    MixerSide m_side;
    _snd_mixer* m_mixer = nullptr;
};

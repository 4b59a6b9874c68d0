// tests/devices/widgets/FakeMixerDevice.h — a mixer in memory that behaves as the ALSA simple
// mixer does for our elements: one shared set of elements that every open handle sees; a
// playback volume with a raw range min .. max and one (mono) or two channels; writes outside
// the range or past the channel count are ignored without an error; every change, whoever made
// it, is announced to every open handle through a readable descriptor and delivered by
// HandleEvents. No elements configured = no control device.
#pragma once
#include "devices/MixerDevice.h"

#include <map>

struct FakeMixerElement {
    int channels = 2;  // 1 mono, 2 left and right
    long min = 0, max = 100;
    long values[2] = {0, 0};
};

class FakeMixerDevice final : public IMixerDevice {
public:
    // The "card": elements by name, in order of their insertion. Empty: no control device.
    static void Configure(const std::vector<std::pair<QString, FakeMixerElement>>& elements);

    FakeMixerDevice() = default;
    ~FakeMixerDevice() override;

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
    void Announce(const QString& element);

    int m_pipe[2] = {-1, -1};
    QStringList m_pending;
};

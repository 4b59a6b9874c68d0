// devices/AlsaMixer.cpp — the ALSA simple mixer behind IMixerDevice (see AlsaMixer.h).
#include "AlsaMixer.h"

#include <alsa/asoundlib.h>

#include <poll.h>

namespace {

// Reads and sets ALSA mixer volumes by element name, for either the playback or the capture side,
// and reports changes made elsewhere. Open loads the elements and hooks a callback on them;
// lookups before it or after Close find nothing. Each volume call looks its element up again by
// name and reaches ALSA through the function table of the object's side. Changes arrive only when
// the owner watches PollDescriptors and calls HandleEvents, which runs the callback that ends in
// NotifyChanged.
constexpr snd_mixer_selem_channel_id_t kChannels[] = {SND_MIXER_SCHN_FRONT_LEFT,
                                                      SND_MIXER_SCHN_FRONT_RIGHT};

// The simple mixer's calls for the volumes of one side.
struct SideCalls {
    int (*hasVolume)(snd_mixer_elem_t*);
    int (*range)(snd_mixer_elem_t*, long*, long*);
    int (*isMono)(snd_mixer_elem_t*);
    int (*hasChannel)(snd_mixer_elem_t*, snd_mixer_selem_channel_id_t);
    int (*get)(snd_mixer_elem_t*, snd_mixer_selem_channel_id_t, long*);
    int (*set)(snd_mixer_elem_t*, snd_mixer_selem_channel_id_t, long);
};
// The entries are matched by position to the fields of SideCalls. hasVolume and isMono have the
// same signature, so swapping those two would still compile.
constexpr SideCalls kPlaybackCalls{
    &snd_mixer_selem_has_playback_volume, &snd_mixer_selem_get_playback_volume_range,
    &snd_mixer_selem_is_playback_mono,    &snd_mixer_selem_has_playback_channel,
    &snd_mixer_selem_get_playback_volume, &snd_mixer_selem_set_playback_volume};
constexpr SideCalls kCaptureCalls{
    &snd_mixer_selem_has_capture_volume, &snd_mixer_selem_get_capture_volume_range,
    &snd_mixer_selem_is_capture_mono,    &snd_mixer_selem_has_capture_channel,
    &snd_mixer_selem_get_capture_volume, &snd_mixer_selem_set_capture_volume};

const SideCalls& Calls(MixerSide side)
{
    return side == MixerSide::Capture ? kCaptureCalls : kPlaybackCalls;
}

MixerDeviceFactory& Factory()
{
    // Built at the first call, so a factory can be set even during static initialisation of
    // another source file.
    static MixerDeviceFactory factory;
    return factory;
}

}  // namespace

std::unique_ptr<IMixerDevice> CreateMixerDevice(MixerSide side, const QString& control)
{
    // An installed factory takes precedence and receives neither the side nor the control name; an
    // empty one leads back to ALSA.
    if (Factory()) return Factory()();
    return std::make_unique<CAlsaMixer>(control, side);
}

void SetMixerDeviceFactory(MixerDeviceFactory factory)
{
    Factory() = std::move(factory);
}

CAlsaMixer::CAlsaMixer(QString controlDevice, MixerSide side)
    : m_device(std::move(controlDevice)), m_side(side)
{
}

CAlsaMixer::~CAlsaMixer()
{
    Close();
}

IMixerDevice::OpenResult CAlsaMixer::Open()
{
    // Opening again starts from a fresh handle, so element pointers of the earlier one must not be
    // kept.
    Close();
    if (snd_mixer_open(&m_mixer, 0) < 0) {
        m_mixer = nullptr;
        return OpenResult::CannotOpen;
    }
    if (snd_mixer_attach(m_mixer, m_device.toLocal8Bit().constData()) < 0) {
        Close();
        return OpenResult::NoDevice;
    }
    if (snd_mixer_selem_register(m_mixer, nullptr, nullptr) < 0 || snd_mixer_load(m_mixer) < 0) {
        Close();
        return OpenResult::CannotOpen;
    }
    // The elements exist only after the load. Each carries this object as its private pointer,
    // because the static callback has no other way back to it.
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(m_mixer); e; e = snd_mixer_elem_next(e)) {
        snd_mixer_elem_set_callback_private(e, this);
        snd_mixer_elem_set_callback(e, &CAlsaMixer::OnElementEvent);
    }
    return OpenResult::Ok;
}

void CAlsaMixer::Close()
{
    if (m_mixer) snd_mixer_close(m_mixer);
    // The null pointer makes a second Close harmless and is what the other methods test for "not
    // open".
    m_mixer = nullptr;
}

// The result belongs to the mixer and is valid only while that stays open. Index 0 is asked for,
// so of several elements sharing a name only the one with index 0 is found.
snd_mixer_elem_t* CAlsaMixer::Find(const QString& name) const
{
    if (!m_mixer) return nullptr;
    snd_mixer_selem_id_t* id = nullptr;
    snd_mixer_selem_id_alloca(&id);
    snd_mixer_selem_id_set_index(id, 0);
    snd_mixer_selem_id_set_name(id, name.toUtf8().constData());
    return snd_mixer_find_selem(m_mixer, id);
}

bool CAlsaMixer::HasElement(const QString& name) const
{
    return Find(name) != nullptr;
}

QStringList CAlsaMixer::VolumeElements() const
{
    QStringList names;
    if (!m_mixer) return names;
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(m_mixer); e; e = snd_mixer_elem_next(e)) {
        if (snd_mixer_selem_is_active(e) && Calls(m_side).hasVolume(e))
            names << QString::fromUtf8(snd_mixer_selem_get_name(e));
    }
    return names;
}

bool CAlsaMixer::VolumeRange(const QString& name, long& min, long& max) const
{
    snd_mixer_elem_t* e = Find(name);
    if (!e || !Calls(m_side).hasVolume(e)) return false;
    return Calls(m_side).range(e, &min, &max) == 0;
}

// 0 means no such element or no volume on this side, which also makes ReadVolume and WriteVolume
// refuse any count.
int CAlsaMixer::VolumeChannels(const QString& name) const
{
    snd_mixer_elem_t* e = Find(name);
    const SideCalls& calls = Calls(m_side);
    if (!e || !calls.hasVolume(e)) return 0;
    if (calls.isMono(e)) return 1;
    return calls.hasChannel(e, SND_MIXER_SCHN_FRONT_RIGHT) ? 2 : 1;
}

bool CAlsaMixer::ReadVolume(const QString& name, long* values, int count)
{
    snd_mixer_elem_t* e = Find(name);
    // A count below the channel number is allowed: with 1 on a stereo element only front left is
    // read. A count of 2 on a mono element is refused.
    if (!e || count < 1 || count > VolumeChannels(name)) return false;
    for (int c = 0; c < count; ++c) {
        if (Calls(m_side).get(e, kChannels[c], &values[c]) < 0) return false;
    }
    return true;
}

bool CAlsaMixer::WriteVolume(const QString& name, const long* values, int count)
{
    snd_mixer_elem_t* e = Find(name);
    if (!e || count < 1 || count > VolumeChannels(name)) return false;
    for (int c = 0; c < count; ++c) {
        // Channels are set one after the other, so when the right one fails the left one keeps its
        // new value.
        if (Calls(m_side).set(e, kChannels[c], values[c]) < 0) return false;
    }
    return true;
}

std::vector<int> CAlsaMixer::PollDescriptors() const
{
    std::vector<int> fds;
    if (!m_mixer) return fds;
    const int count = snd_mixer_poll_descriptors_count(m_mixer);
    if (count <= 0) return fds;
    std::vector<pollfd> polls(static_cast<size_t>(count));
    const int filled = snd_mixer_poll_descriptors(m_mixer, polls.data(), unsigned(count));
    // Only as many entries as ALSA filled are taken; a negative result skips the loop and leaves
    // the list empty.
    for (int i = 0; i < filled; ++i) fds.push_back(polls[size_t(i)].fd);
    return fds;
}

void CAlsaMixer::HandleEvents()
{
    // Takes in the pending events and calls OnElementEvent from inside this call, hence on the
    // caller's thread.
    if (m_mixer) snd_mixer_handle_events(m_mixer);
}

int CAlsaMixer::OnElementEvent(snd_mixer_elem_t* elem, unsigned int mask)
{
    // The removal mask has all bits set, the value bit included, so it must be compared as a whole
    // before that bit is tested.
    if (mask == SND_CTL_EVENT_MASK_REMOVE || !(mask & SND_CTL_EVENT_MASK_VALUE)) return 0;
    auto* self = static_cast<CAlsaMixer*>(snd_mixer_elem_get_callback_private(elem));
    if (self) self->NotifyChanged(QString::fromUtf8(snd_mixer_selem_get_name(elem)));
    return 0;
}

// tests/devices/widgets/FakeMixerDevice.cpp
#include "FakeMixerDevice.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <set>

namespace {

// Keeps one card for the whole process, holding the elements and the set of open handles. A write
// through one handle changes the shared values, then queues the element's name and puts a byte
// into the pipe of each open handle, the writer's included. The owner of a handle polls the pipe's
// read end and calls HandleEvents, which empties the pipe and passes the names on. An open pipe is
// also the mark of an open handle: without it the queries find no elements.
struct Card {
    std::vector<std::pair<QString, FakeMixerElement>> elements;
    std::set<FakeMixerDevice*> open;
};

Card& TheCard()
{
    static Card card;
    return card;
}

// The pointer leads into the card's vector, so it is valid only until the next Configure.
FakeMixerElement* Element(const QString& name)
{
    for (auto& [n, e] : TheCard().elements) {
        if (n == name) return &e;
    }
    return nullptr;
}

}  // namespace

void FakeMixerDevice::Configure(const std::vector<std::pair<QString, FakeMixerElement>>& elements)
{
    TheCard().elements = elements;
}

FakeMixerDevice::~FakeMixerDevice()
{
    Close();
}

IMixerDevice::OpenResult FakeMixerDevice::Open()
{
    // Closing first lets an open handle be opened again without losing its old descriptors.
    Close();
    if (TheCard().elements.empty()) return OpenResult::NoDevice;
    if (pipe2(m_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return OpenResult::CannotOpen;
    TheCard().open.insert(this);
    return OpenResult::Ok;
}

void FakeMixerDevice::Close()
{
    TheCard().open.erase(this);
    for (int& fd : m_pipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    m_pending.clear();
}

bool FakeMixerDevice::HasElement(const QString& name) const
{
    return m_pipe[0] >= 0 && Element(name) != nullptr;
}

QStringList FakeMixerDevice::VolumeElements() const
{
    QStringList names;
    if (m_pipe[0] < 0) return names;
    for (const auto& [name, e] : TheCard().elements) names << name;
    return names;
}

bool FakeMixerDevice::VolumeRange(const QString& name, long& min, long& max) const
{
    const FakeMixerElement* e = HasElement(name) ? Element(name) : nullptr;
    if (!e) return false;
    min = e->min;
    max = e->max;
    return true;
}

int FakeMixerDevice::VolumeChannels(const QString& name) const
{
    const FakeMixerElement* e = HasElement(name) ? Element(name) : nullptr;
    return e ? e->channels : 0;
}

bool FakeMixerDevice::ReadVolume(const QString& name, long* values, int count)
{
    const FakeMixerElement* e = HasElement(name) ? Element(name) : nullptr;
    if (!e || count < 1 || count > e->channels) return false;
    std::copy(e->values, e->values + count, values);
    return true;
}

bool FakeMixerDevice::WriteVolume(const QString& name, const long* values, int count)
{
    FakeMixerElement* e = HasElement(name) ? Element(name) : nullptr;
    if (!e || count < 1 || count > e->channels) return false;
    bool changed = false;
    for (int c = 0; c < count; ++c) {
        // Each channel is judged alone: with a range of 0 to 100, writing 150 and 40 leaves the
        // left value and sets the right one.
        if (values[c] < e->min || values[c] > e->max || values[c] == e->values[c]) continue;
        e->values[c] = values[c];
        changed = true;
    }
    if (changed) {
        for (FakeMixerDevice* handle : TheCard().open) handle->Announce(name);
    }
    return true;
}

void FakeMixerDevice::Announce(const QString& element)
{
    m_pending << element;
    const char byte = 1;
    // A full pipe may refuse the byte, but then it is readable already and the name is queued.
    [[maybe_unused]] const ssize_t written = ::write(m_pipe[1], &byte, 1);
}

std::vector<int> FakeMixerDevice::PollDescriptors() const
{
    if (m_pipe[0] < 0) return {};
    return {m_pipe[0]};
}

void FakeMixerDevice::HandleEvents()
{
    char bytes[64];
    while (m_pipe[0] >= 0 && ::read(m_pipe[0], bytes, sizeof bytes) > 0) {
    }
    // The list is taken over first, so changes made during the notifications land in a fresh one.
    const QStringList pending = std::exchange(m_pending, {});
    for (const QString& element : pending) NotifyChanged(element);
}

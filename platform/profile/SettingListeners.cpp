// platform/profile/SettingListeners.cpp — the listeners of a setting and their subscriptions.
#include "SettingListeners.h"

#include <algorithm>
#include <utility>

// The source is left empty, so its destructor removes nothing and the listener stays subscribed
// under the new object.
SettingSubscription::SettingSubscription(SettingSubscription&& other) noexcept
    : m_owner(std::exchange(other.m_owner, nullptr)), m_id(std::exchange(other.m_id, 0))
{
}

SettingSubscription& SettingSubscription::operator=(SettingSubscription&& other) noexcept
{
    if (this != &other) {
        // The subscription held so far ends first; overwriting its id would leave its entry in the
        // list with nothing to remove it.
        Reset();
        m_owner = std::exchange(other.m_owner, nullptr);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

SettingSubscription::~SettingSubscription()
{
    Reset();
}

void SettingSubscription::Reset()
{
    if (m_owner) m_owner->Remove(m_id);
    m_owner = nullptr;
    m_id = 0;
}

SettingSubscription SettingListeners::Add(std::function<void()> listener)
{
    std::lock_guard lock(m_mutex);
    const int id = m_nextId++;
    m_entries.push_back({id, std::make_shared<const std::function<void()>>(std::move(listener))});
    return SettingSubscription(this, id);
}

void SettingListeners::Notify() const
{
    // Remove takes the same non-recursive mutex, so a listener ending a subscription under it
    // would deadlock. The shared pointers keep each function alive if its entry goes meanwhile; a
    // listener removed during the round may still be called once.
    std::vector<std::shared_ptr<const std::function<void()>>> calls;
    {
        std::lock_guard lock(m_mutex);
        for (const Entry& entry : m_entries) calls.push_back(entry.call);
    }
    for (const auto& call : calls) (*call)();
}

void SettingListeners::Remove(int id)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [id](const Entry& entry) { return entry.id == id; });
}

// platform/profile/SettingListeners.h — who is told when a setting changes. Subscribe gives a
// subscription; the listener is called until the subscription ends (its destruction or Reset).
// Thread-safe: a listener is called on the notifying thread, outside the list's lock, so it may
// read the setting or end subscriptions.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class SettingListeners;

// Ends its listener's calls when it ends. Move-only; an empty one is no subscription.
class SettingSubscription {
public:
    SettingSubscription() = default;
    SettingSubscription(SettingSubscription&& other) noexcept;
    SettingSubscription& operator=(SettingSubscription&& other) noexcept;
    ~SettingSubscription();
    void Reset();

private:
    friend class SettingListeners;
    SettingSubscription(SettingListeners* owner, int id) : m_owner(owner), m_id(id) {}
    SettingListeners* m_owner = nullptr;
    int m_id = 0;
};

class SettingListeners {
public:
    SettingListeners() = default;
    SettingListeners(const SettingListeners&) = delete;
    SettingListeners& operator=(const SettingListeners&) = delete;

    [[nodiscard]] SettingSubscription Add(std::function<void()> listener);
    // Calls every listener subscribed now.
    void Notify() const;

private:
    friend class SettingSubscription;
    void Remove(int id);

    struct Entry {
        int id;
        std::shared_ptr<const std::function<void()>> call;
    };
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    int m_nextId = 1;
};

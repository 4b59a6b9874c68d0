// platform/profile/Setting.h — a stored setting as the program holds it: its key (section, value
// name, default, rule), the value in memory, when that value is stored, and the listeners told
// when it changes. A Setting is its key, so every reader and writer of the key shares the one
// value: Read gives the value in memory, Write changes it (stored at once, or when the program
// ends) and tells the listeners. The program's settings are declared in engine/SettingKeys.h.
//
// Threads: every call may come from any thread; the value is guarded by a lock. Listeners are
// called on the thread that changed the value, after the lock is released.
#pragma once
#include "SettingKey.h"
#include "SettingListeners.h"

#include <QString>

#include <mutex>
#include <optional>
#include <utility>

// When a setting's value reaches the settings file.
enum class SettingStore : unsigned {
    kOnChange = 1,  // each Write stores it
    kAtExit = 2,    // SaveSettingsAtExit stores it
    kOnChangeAndAtExit = 3,
    // Neither: the setting's owner writes its key (StoredKey) when it must, or nobody does.
    kByOwner = 0,
};

// The program's settings as one list: what start-up and exit walk. A Setting is in it from its
// construction to its destruction.
class SettingBase {
public:
    // Reads the stored value again, dropping a value not yet stored; listeners are told when it
    // changed.
    virtual void Load() = 0;
    // Stores the value when the setting is stored at exit.
    virtual void SaveAtExit() = 0;
    // Drops the value held, as if it had never been read: the next read takes the stored value,
    // or the default (tests start each as a fresh program). Listeners are not told.
    virtual void Forget() = 0;
    virtual QString Name() const = 0;  // "Section/Name", for messages and tests

protected:
    SettingBase();
    ~SettingBase();
    SettingBase(const SettingBase&) = delete;
    SettingBase& operator=(const SettingBase&) = delete;
};

// Calls `visit` with every Setting, in the order they were made.
void ForEachSetting(const std::function<void(SettingBase&)>& visit);
// Loads every setting (start-up); then Read gives what the file holds.
void LoadAllSettings();
// Stores every setting stored at exit.
void SaveSettingsAtExit();
// Forgets every setting's held value (a test's fresh start).
void ForgetAllSettings();

namespace setting_detail {
// Counts the changes of the settings store's values in memory (Profile.h): a value read before
// the count moved may be stale.
unsigned long long StoreChangeCount();
}  // namespace setting_detail

// Key: IntKey, BoolKey, RealKey, ColorKey, StringKey (platform/profile/SettingKey.h).
template <typename Key>
class Setting final : public Key, public SettingBase {
public:
    using Value = decltype(std::declval<const Key&>().Read());
    // Reads the stored value in place of the key's Read: a default known only at run time, an
    // older value name. Null: the key's Read.
    using Reader = Value (*)();

    struct Options {
        SettingStore store = SettingStore::kOnChange;
        Reader reader = nullptr;
        // A missing or refused stored value keeps the value held (the key's ReadOr of it).
        bool keepsCurrent = false;
    };

    Setting(const Key& key, Options options = {}) : Key(key), m_options(options) {}

    // The value in memory: the stored one unless a Write not yet stored changed it. A setting not
    // stored as it changes gives what Load read or a Write gave, until the next Load.
    Value Read() const
    {
        std::lock_guard lock(m_mutex);
        return HeldLocked();
    }

    // Holds the value and tells the listeners when it changed; stores it when the setting is
    // stored on change. False when storing it failed (the value is held all the same).
    bool Write(const Value& value)
    {
        bool changed = false;
        {
            std::lock_guard lock(m_mutex);
            changed = HeldLocked() != value;  // before the store holds the new value
        }
        bool stored = true;
        if (Stores(SettingStore::kOnChange)) stored = Key::Write(value);
        {
            std::lock_guard lock(m_mutex);
            m_value = value;
            m_count = setting_detail::StoreChangeCount();
            m_unsaved = !Stores(SettingStore::kOnChange);
        }
        if (changed) m_listeners.Notify();
        return stored;
    }

    // Called after each change of the value, on the changing thread.
    [[nodiscard]] SettingSubscription Subscribe(std::function<void()> listener)
    {
        return m_listeners.Add(std::move(listener));
    }

    void Load() override
    {
        bool changed = false;
        {
            std::lock_guard lock(m_mutex);
            const std::optional<Value> before = m_value;
            m_unsaved = false;
            m_count = kReadAgain;
            changed = before.has_value() && *before != HeldLocked();
        }
        if (changed) m_listeners.Notify();
    }

    void SaveAtExit() override
    {
        if constexpr (requires(const Key& k, const Value& v) { k.Write(v); }) {
            if (!Stores(SettingStore::kAtExit)) return;
            Key::Write(Read());
        }
        std::lock_guard lock(m_mutex);
        m_unsaved = false;
    }

    void Forget() override
    {
        std::lock_guard lock(m_mutex);
        m_value.reset();
        m_unsaved = false;
    }

    QString Name() const override
    {
        if constexpr (requires { Key::prefix; })
            return QString::fromLatin1(Key::section) + '/' + QString::fromLatin1(Key::prefix);
        else
            return QString::fromLatin1(Key::section) + '/' + QString::fromLatin1(Key::name);
    }

    const Key& StoredKey() const { return *this; }
    SettingStore Store() const { return m_options.store; }

private:
    bool Stores(SettingStore when) const
    {
        return (unsigned(m_options.store) & unsigned(when)) != 0;
    }

    // The held value, read from the store when none is held or the store changed under it. A
    // setting not stored as it changes keeps what it read until Load reads it again: the file
    // gets the value in memory at exit, as the program has held it since start-up.
    const Value& HeldLocked() const
    {
        const unsigned long long count = setting_detail::StoreChangeCount();
        const bool held = m_unsaved || m_count == count ||
                          (!Stores(SettingStore::kOnChange) && m_count != kReadAgain);
        if (m_value && held) return *m_value;
        m_value = ReadStored();
        m_count = count;
        return *m_value;
    }

    Value ReadStored() const
    {
        if (m_options.reader) return m_options.reader();
        if constexpr (requires(const Key& k, const Value& v) { k.ReadOr(v); }) {
            if (m_options.keepsCurrent && m_value) return Key::ReadOr(*m_value);
        }
        return Key::Read();
    }

    static constexpr unsigned long long kReadAgain = ~0ull;  // whatever the store's count

    Options m_options;
    mutable std::mutex m_mutex;
    mutable std::optional<Value> m_value;
    mutable unsigned long long m_count = 0;  // the store's change count when m_value was read
    bool m_unsaved = false;                  // m_value is a Write the file has not yet
    SettingListeners m_listeners;
};

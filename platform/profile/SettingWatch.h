// platform/profile/SettingWatch.h — a window's watch on the settings it shows: after any of them
// changes, on whatever thread, the watch calls its function once on its own thread (the thread
// that made it: the GUI thread for a window) when that thread's event loop next runs. Changes
// that come before that call make the one call: Preferences OK writing ten settings redraws a
// view once. The function then reads the settings it needs; it is never told which changed.
//
// Lifetime: the watch ends with its destruction. A change told after that, or a call queued
// before it and not yet run, reaches nothing, so the function may use its window freely. A
// window keeps its watches as members and ends them first in its destructor (or gives them to
// Qt as its children when nothing of its own is torn down before its QObject part).
#pragma once
#include "Setting.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class SettingWatch final : public QObject {
public:
    // `onChange` runs on the thread calling this constructor; `parent` may be null.
    explicit SettingWatch(std::function<void()> onChange, QObject* parent = nullptr);
    ~SettingWatch() override;
    SettingWatch(const SettingWatch&) = delete;
    SettingWatch& operator=(const SettingWatch&) = delete;

    // Watches these settings too (from the watch's own thread).
    template <typename... Keys>
    SettingWatch& Watch(Setting<Keys>&... settings)
    {
        (m_subscriptions.push_back(settings.Subscribe(Teller())), ...);
        return *this;
    }

    // Whether a change waits for the call (tests).
    bool IsPending() const;

private:
    struct Shared;
    std::function<void()> Teller() const;
    void Run();

    std::shared_ptr<Shared> m_shared;
    std::function<void()> m_onChange;
    std::vector<SettingSubscription> m_subscriptions;
};

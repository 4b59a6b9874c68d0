// platform/ServiceSlot.h — the place where a layer keeps the service a higher layer installs in
// it (the shell's status bar, its dialogs, its prompts): installing one gives back the one it
// replaces, so that a test or a window can put the earlier one back when it goes.
#pragma once
#include <utility>

// A service held by pointer (an interface, a function, a string kept elsewhere).
template <class Service>
class ServiceSlot {
public:
    // Installs service (null: none) and returns the one installed before.
    Service* Install(Service* service) { return std::exchange(m_service, service); }
    // The installed service; null when there is none.
    Service* Get() const { return m_service; }
    // The installed service, or fallback when there is none.
    Service& Or(Service& fallback) const { return m_service ? *m_service : fallback; }

private:
    Service* m_service = nullptr;
};

// A service held by value (a set of hooks, one callable) whose default-made value means none.
template <class Service>
class ValueSlot {
public:
    // Installs service (default-made: none) and returns the one installed before.
    Service Install(Service service) { return std::exchange(m_service, std::move(service)); }
    // The installed service; default-made when there is none.
    const Service& Get() const { return m_service; }

private:
    Service m_service{};
};

// platform/profile/Setting.cpp — the list of the program's settings, and the store's change count
// the held values are checked against.
#include "Setting.h"

#include "Profile.h"

#include <algorithm>
#include <vector>

namespace {

// Keeps the registry that settings enter on construction and leave on destruction. The bulk calls
// walk a copy of it in construction order. Its mutex guards the list, not the settings.
struct SettingList {
    std::mutex mutex;
    std::vector<SettingBase*> settings;
};

SettingList& TheList()
{
    // Built on first use, so settings constructed during static initialisation find it ready.
    static SettingList list;
    return list;
}

std::vector<SettingBase*> Snapshot()
{
    std::lock_guard lock(TheList().mutex);
    return TheList().settings;
}

}  // namespace

SettingBase::SettingBase()
{
    std::lock_guard lock(TheList().mutex);
    TheList().settings.push_back(this);
}

SettingBase::~SettingBase()
{
    std::lock_guard lock(TheList().mutex);
    std::erase(TheList().settings, this);
}

void ForEachSetting(const std::function<void(SettingBase&)>& visit)
{
    // The list is unlocked while visitors run, so one may construct a setting; those visited must
    // outlive the walk.
    for (SettingBase* setting : Snapshot()) visit(*setting);
}

void LoadAllSettings()
{
    ForEachSetting([](SettingBase& setting) { setting.Load(); });
}

void SaveSettingsAtExit()
{
    ForEachSetting([](SettingBase& setting) { setting.SaveAtExit(); });
}

void ForgetAllSettings()
{
    ForEachSetting([](SettingBase& setting) { setting.Forget(); });
}

unsigned long long setting_detail::StoreChangeCount()
{
    return ProfileChangeCount();
}

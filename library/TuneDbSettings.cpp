// library/TuneDbSettings.cpp — where the tune library's settings come from (see TuneDbSettings.h).
#include "TuneDbSettings.h"

#include "platform/ServiceSlot.h"

namespace {
ValueSlot<TuneDbSettingsSource> g_source;
}

TuneDbSettingsSource SetTuneDbSettingsSource(TuneDbSettingsSource source)
{
    return g_source.Install(std::move(source));
}

TuneDbSettings CurrentTuneDbSettings()
{
    const TuneDbSettingsSource& source = g_source.Get();
    return source ? source() : TuneDbSettings();
}

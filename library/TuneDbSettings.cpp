// library/TuneDbSettings.cpp — where the tune library's settings come from (see TuneDbSettings.h).
#include "TuneDbSettings.h"

namespace {

TuneDbSettingsSource& Source()
{
    static TuneDbSettingsSource source;
    return source;
}

}  // namespace

void SetTuneDbSettingsSource(TuneDbSettingsSource source)
{
    Source() = std::move(source);
}

TuneDbSettings CurrentTuneDbSettings()
{
    const TuneDbSettingsSource& source = Source();
    return source ? source() : TuneDbSettings();
}

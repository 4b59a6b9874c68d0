// library/TuneDbSettings.cpp — where the tune library's settings come from (see TuneDbSettings.h).
#include "TuneDbSettings.h"

#include "engine/SettingKeys.h"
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

TuneDbSettings ProgramTuneDbSettings()
{
    using namespace settings;
    TuneDbSettings current;
    current.rootPath = kTuneLibraryRoot.Read();
    current.useTagInfo = kUseTagInfo.Read();
    current.useDirTagInfo = kUseDirTagInfo.Read();
    current.checkForDupes = kCheckForDupes.Read();
    current.fmtList = kFmtList.Read().Text();
    current.fmtCheck = kFmtCheck.Read().Text();
    return current;
}

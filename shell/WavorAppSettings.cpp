// shell/WavorAppSettings.cpp — the program-wide values the application loads itself at start-up
// (after COvGlobals::Load, which reads every field of the settings object) and the device
// settings it writes at exit.
#include "WavorApp.h"

#include "engine/ShellServices.h"

using namespace settings;

void CWavorApp::LoadSettings()
{
    g_strTempPath = ChosenTempFolderInUse(TempFolderSetting());
    g_bLoopPreview = kLoopPreview.Read() ? 1 : 0;
    g_bSyncHScroll = kSyncHScroll.Read() ? 1 : 0;
    g_nNudge = kNudge.Read();
}

void CWavorApp::SaveDeviceSettings()
{
    const COvGlobals& g = m_Globals;
    kPreRollBuffs.Write(g.m_nPreRollBuffs);
    kDriverTechnology.Write(g.m_nDriverTechnology);
    if (g.m_nDriverTechnology == 1) {
        COvGlobals::WriteGuid(kValueGuidDevIn, g.m_guidDevIn);
        COvGlobals::WriteGuid(kValueGuidDevOut, g.m_guidDevOut);
    } else {
        kMMERecDev.Write(g.m_nMMERecDev);
        kMMEPlayDev.Write(g.m_nMMEPlayDev);
    }
}

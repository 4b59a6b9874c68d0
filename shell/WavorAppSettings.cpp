// shell/WavorAppSettings.cpp — the program-wide values the application loads itself at start-up
// (after COvGlobals::Load, which loads every setting) and the device settings it writes at exit.
#include "WavorApp.h"

#include "engine/ShellServices.h"

using namespace settings;

void CWavorApp::LoadSettings()
{
    JudgeTempFolder();
}

void CWavorApp::SaveDeviceSettings()
{
    kPreRollBuffs.StoredKey().Write(kPreRollBuffs.Read());
    const int driver = kDriverTechnology.Read();
    kDriverTechnology.StoredKey().Write(driver);
    if (driver == 1) {
        kGuidDevIn.SaveAtExit();
        kGuidDevOut.SaveAtExit();
    } else {
        kMMERecDev.SaveAtExit();
        kMMEPlayDev.SaveAtExit();
    }
}

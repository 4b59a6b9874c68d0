// engine/ShellServices.cpp — the shell's program-wide values as the engine sees them.
#include "ShellServices.h"

#include "platform/profile/Profile.h"

#include <QDir>
#include <QStandardPaths>

QString g_strTempPath = DefaultTempFolder();
bool g_bLeftOnly = false;
bool g_bRightOnly = false;
int g_nChannelMode = 0;
bool g_bSelectiveFiltering = false;
int g_bLoopPreview = 1;
int g_bSyncHScroll = 1;

QString DefaultTempFolder()
{
    return QDir::tempPath() + QStringLiteral("/Tarsel75");
}

QString GetPresetFolder()
{
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             '/' + kProfileOrganisation + '/' + kProfileApplication + "/Presets";
    return GetProfileString(kSectionWavor, kValuePresetPath, fallback);
}

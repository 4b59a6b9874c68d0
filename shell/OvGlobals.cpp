// shell/OvGlobals.cpp — the settings object: start-up's load and exit's store of every setting, and
// the stored forms' conversions.
#include "OvGlobals.h"

#include "engine/ShellServices.h"
#include "platform/profile/Profile.h"
#include "platform/profile/Setting.h"

#include <QCoreApplication>
#include <QFileInfo>

int COvGlobals::Load()
{
    LoadAllSettings();
    return 0;
}

int COvGlobals::Save()
{
    SaveSettingsAtExit();
    return 0;
}

double COvGlobals::ReadReal(const QString& section, const QString& name, const QString& defaultText)
{
    return ReadProfileReal(section, name, defaultText);
}

bool COvGlobals::WriteReal(const QString& section, const QString& name, double value)
{
    return WriteProfileReal(section, name, value);
}

unsigned COvGlobals::ReadUnsignedText(const QString& section, const QString& name,
                                      const QString& defaultText)
{
    return ReadProfileUnsignedText(section, name, defaultText);
}

COLORREF COvGlobals::ReadColor(const QString& section, const QString& prefix, COLORREF defaultColor)
{
    return ReadProfileColor(section, prefix, defaultColor);
}

bool COvGlobals::WriteColor(const QString& section, const QString& prefix, COLORREF color)
{
    return WriteProfileColor(section, prefix, color);
}

QString COvGlobals::ProgramFolder()
{
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
}

QString COvGlobals::ChimePath()
{
    return ProgramFolder() + QStringLiteral("/Chime.wav");
}

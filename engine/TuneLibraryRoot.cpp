// engine/TuneLibraryRoot.cpp — the tune library's folder as the settings give it.
#include "TuneLibraryRoot.h"

#include "SettingKeys.h"
#include "ShellServices.h"

#include <QStandardPaths>

QString DefaultTuneLibraryRoot(const QString& musicFolder, const QString& tempPath)
{
    // The suffix brings its own leading slash, so "C:/Music" becomes "C:/Music/ZA7/"; the trailing
    // slash lets a name be appended directly.
    return (musicFolder.isEmpty() ? tempPath : musicFolder) + QStringLiteral("/ZA7/");
}

QString ReadTuneLibraryRoot()
{
    // Qt returns an empty string when it cannot determine the location.
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return settings::kTuneLibraryRoot.StoredKey().ReadOr(
        DefaultTuneLibraryRoot(music, TempFolderSetting()));
}

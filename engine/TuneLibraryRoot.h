// engine/TuneLibraryRoot.h — the tune library's folder when the settings name none. Its default
// is known only at run time, so the "RootPath" setting (SettingKeys.h) reads it through here.
#pragma once
#include <QString>

// The music folder, or the temp folder when the music folder is unknown (empty), followed by
// "/ZA7/".
QString DefaultTuneLibraryRoot(const QString& musicFolder, const QString& tempPath);
// The stored "RootPath" of "TuneDB", or DefaultTuneLibraryRoot of the user's music folder and
// the temp folder the settings give (TempFolderSetting).
QString ReadTuneLibraryRoot();

// library/TuneDbSettings.h — the "TuneDB" settings the tune library reads: the library folder,
// the tag and folder-name tag choices and the duplicate test. The program installs its settings
// (ProgramTuneDbSettings) as their source at start-up, so that every reader sees the values of
// the moment (a changed preference counts from the next file added). Without a source the
// first-start values stand, with no library folder. GUI thread only.
#pragma once
#include <QString>

#include <functional>

struct TuneDbSettings {
    QString rootPath;           // "RootPath": the library folder (database, playlists)
    bool useTagInfo = true;     // "UseTagInfo": take texts from MP3 tags
    int useDirTagInfo = 0;      // "UseDirTagInfo": copied, nothing depends on it
    bool checkForDupes = true;  // "CheckForDupes": for the callers
    QString fmtList = QStringLiteral("3210");   // "Fmtlist": field code per position
    QString fmtCheck = QStringLiteral("0111");  // "FmtCheck": '1' enables a position
};

using TuneDbSettingsSource = std::function<TuneDbSettings()>;

// Installs the program's source; an empty one restores the first-start values. Returns the
// source installed before.
TuneDbSettingsSource SetTuneDbSettingsSource(TuneDbSettingsSource source);
// The settings as they are now.
TuneDbSettings CurrentTuneDbSettings();
// The program's "TuneDB" settings as they are now (engine/SettingKeys.h): the source the program
// installs.
TuneDbSettings ProgramTuneDbSettings();

// engine/ShellServices.h — what the engine and the filters need of the application shell:
// the program-wide switches and folders it sets; the settings they share are in SettingKeys.h.
// The shell owns these values; the engine only reads them (and tests set them).
#pragma once
#include "engine/SettingKeys.h"

#include <QString>

#include <cstdint>

// A colour as 0x00BBGGRR: red in the low byte, then green, then blue.
using COLORREF = std::uint32_t;

// "Display and Process Left channel only" / "Display and process the right channel only".
extern bool g_bLeftOnly;
extern bool g_bRightOnly;

// The user's own temp folder: "Orvane Studios/Tarsel75/Temp" in the user's cache folder, on
// disk (temp waves can be hours of audio) and readable by its owner only.
QString DefaultTempFolder();
// Makes DefaultTempFolder() when missing and gives it mode 0700; false when that fails.
bool MakeDefaultTempFolder();
// The folder temp files go in for a chosen temp folder: the folder itself when only its owner,
// this user, may write in it; in a sticky folder all users may write in (such as /tmp), a folder
// of our own inside it ("wavor-<user id>", mode 0700), so that no other user can predict or
// plant a file under one of our temp names. When the folder is not this user's to write in (a
// link another user made, another user's folder, a folder others may change) or our folder
// inside is not ours, DefaultTempFolder(), made when missing. A missing folder, or a file, is
// returned as given.
QString TempFolderInUse(const QString& chosen);
// TempFolderInUse for a folder the user chose; the user is told when it gives way to
// DefaultTempFolder().
QString ChosenTempFolderInUse(const QString& chosen);
// The program's temp folder: TempFolderInUse of the "TempPath" setting (settings::kTempPath;
// DefaultTempFolder() when it is empty), judged when first asked for a value of the setting and
// kept for that value until the setting changes or TempFolderForFiles finds the folder has
// changed hands. Any thread.
QString TempFolder();
// TempFolder() judged again now, the user told when the setting's folder gives way to
// DefaultTempFolder() (start-up, a new folder chosen in Preferences). GUI thread.
QString JudgeTempFolder();
// The folder to make temp files in now: TempFolder(), judged again at every call, since a folder
// can change hands while the program runs. A chosen folder that is missing is made, for this user
// alone (mode 0700); one that has become another's gives way to DefaultTempFolder(): the user is
// told and TempFolder() gives that folder from then on, while the setting keeps the user's choice.
// GUI thread.
QString TempFolderForFiles();
// The preset root folder: settings::kPresetPath.
QString GetPresetFolder();

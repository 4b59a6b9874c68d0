// dialogs/rip/CdRipServices.h — what the CD Ripper window needs of the application: the settings it
// reads (the program's, engine/SettingKeys.h), opening a document, the Preferences sheet, the
// finish sound and the tune library. The application installs them at start-up; tests install their
// own. GUI thread only.
#pragma once
#include "discs/CdRipper.h"

#include <QString>

#include <functional>

struct CdRipAppSettings {
    CdRipOptions rip;                                          // "CDRip" and MP3 settings
    QString nameTemplate = QStringLiteral("<Track> <Title>");  // "Format"
    bool openFiles = false;                                    // "OpenFiles"
    bool createPlaylist = true;                                // "CreatePlaylist"
    bool autoLookup = true;                                    // "AutoCDDB" of "Wavor"
    bool useSounds = true;                                     // "UseSounds" of "Wavor"
    QString chimePath;                                         // the finish sound file
    QString tuneLibraryRoot;                                   // "RootPath" of "TuneDB"
};

struct CdRipServices {
    std::function<CdRipAppSettings()> settings;
    std::function<void(bool)> setAutoLookup;           // stores "AutoCDDB"
    std::function<void(const QString&)> openDocument;  // opens a file as a document
    std::function<void(int)> showPreferences;          // the sheet at a page index
    std::function<void(const QString&)> playSound;     // plays a sound file and waits
    std::function<void(const QString&)> showPlaylist;  // refresh or open the library, select
};

// Installs the services (a default-made set: none) and returns the set installed before.
CdRipServices SetCdRipServices(CdRipServices services);
const CdRipServices& CurrentCdRipServices();

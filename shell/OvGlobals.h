// shell/OvGlobals.h — the settings object: loads every setting at start-up and stores those stored
// at exit, gives the stored forms' conversions, and holds the session's own values and the fixed
// look of the skinned windows. The settings themselves hold their own value (engine/SettingKeys.h:
// Setting, with listeners told of each change): every subsystem reads and writes them there, so
// that each has one copy.
#pragma once
#include "engine/ShellServices.h"
#include "platform/profile/SettingKey.h"

#include <QString>
#include <array>
#include <cstdint>

class COvGlobals {
public:
    using DeviceGuid = DeviceIdKey::Id;  // a sound device id, stored as 16 bytes

    // One dialog skin: its colour, second colour and two bitmap resource ids.
    struct SkinColors {
        COLORREF crColor;
        COLORREF crSecondColor;
        int nPaletteBitmap;
        int nBackgroundBitmap;
    };
    enum Skin {
        kSkinFilterDialog = 0,  // filter dialog base, spectrum analyser, disc windows
        kSkinFilterGroupA = 1,  // one group of filter dialogs
        kSkinFilterGroupB = 2,  // another group of filter dialogs
        kSkinWaveView = 3,      // wave view and multi-filter window
    };
    // Fixed look of the skinned windows; never stored.
    struct SkinBlock {
        std::array<COLORREF, 2> crSingle{0xA9CDAE, 0xFFFFFF};
        std::array<SkinColors, 4> skins{{
            {0xA54F03, 0xF7DEC8, 355, 287},
            {0x077826, 0xE9D5E7, 650, 649},
            {0x013E5A, 0x8CCCCC, 651, 648},
            {0x1B4B60, 0xCAD3D7, 654, 653},
        }};
    };

    // Loads every setting (start-up). Returns 0.
    int Load();
    // Stores the settings stored at exit. Returns 0.
    int Save();

    // Conversions of the stored formats, for every reader and writer of these settings. A real
    // stored as decimal text: the leading number, 0 when there is none.
    static double ReadReal(const QString& section, const QString& name, const QString& defaultText);
    static bool WriteReal(const QString& section, const QString& name, double value);
    // An unsigned number stored as text, the base taken from the text ("0x" hexadecimal, a leading
    // "0" octal); 0 when the text is not a number, 0xFFFFFFFF when it overflows.
    static unsigned ReadUnsignedText(const QString& section, const QString& name,
                                     const QString& defaultText);
    // A colour stored as prefix + "R", "G", "B", each component cut to its low 8 bits.
    static COLORREF ReadColor(const QString& section, const QString& prefix, COLORREF defaultColor);
    static bool WriteColor(const QString& section, const QString& prefix, COLORREF color);

    // The program file's folder, no trailing '/'.
    static QString ProgramFolder();
    // The sound played when a disc is ripped or burnt: Chime.wav in the program's folder.
    static QString ChimePath();

    // Values of the session alone, never stored: a write passes no store by, so they stay plain
    // fields (the tune library's services set m_bTuneLibraryOpen as its window opens and closes).
    QString m_strDefaultFolder = QStringLiteral("/");
    SkinBlock m_Skin;
    bool m_bTuneLibraryOpen = false;
};

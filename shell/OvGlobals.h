// shell/OvGlobals.h — the settings object: the most used settings held in memory. Each stored one
// is an entry of one table (shell/OvGlobalsTable.h: key, field, when it is stored, conversion),
// which the constructor (defaults), Load (start-up), Save (exit) and Set (a change) all walk, so
// that no writer can change a field without its stored value following, as and when its entry
// says. Every subsystem reads the public fields directly, as plain values; the stored ones are
// ReadOnlyField, which only COvGlobals writes, so a change outside it goes through Set and a hand
// write does not compile.
//
// The settings that hold their own value (engine/SettingKeys.h: Setting, with listeners) have no
// field here: Load reads them all, Save stores those stored at exit. The display, printing,
// spectrogram, general page and sound device settings are such; the rest are still entries of
// the table.
#pragma once
#include "engine/ShellServices.h"
#include "library/TuneDbSettings.h"

#include <QChar>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

class COvGlobals;

// A field of COvGlobals that is read everywhere and written only by COvGlobals. It reads as a
// const T (it converts to const T&; `->` and get() reach the value's members); its assignments
// and copies are private to COvGlobals, so a write from outside does not compile. Where a template
// deduces the type from the field (std::array's ==, a lambda's return), read get().
template <typename T>
class ReadOnlyField {
public:
    ReadOnlyField() = default;
    operator const T&() const noexcept { return m_value; }
    const T& get() const noexcept { return m_value; }
    const T* operator->() const noexcept { return &m_value; }

private:
    friend class COvGlobals;
    ReadOnlyField(const ReadOnlyField&) = default;
    ReadOnlyField& operator=(const ReadOnlyField&) = default;
    ReadOnlyField& operator=(const T& value)
    {
        m_value = value;
        return *this;
    }

    T m_value{};
};

// One entry of the settings table, named by the field it fills: made only from a constant member
// pointer, while compiling, and a field with no entry does not compile. A SettingField<T> names an
// entry that Set can write (its field holds a T).
class SettingRef {
public:
    template <typename T>
    consteval SettingRef(ReadOnlyField<T> COvGlobals::*field);
    std::size_t Index() const { return m_index; }

protected:
    struct Checked {};
    constexpr SettingRef(Checked, std::size_t index) : m_index(index) {}

private:
    std::size_t m_index;
};

template <typename T>
class SettingField : public SettingRef {
public:
    consteval SettingField(ReadOnlyField<T> COvGlobals::*field);
};

class COvGlobals {
public:
    using DeviceGuid = DeviceIdKey::Id;                 // a sound device id, stored as 16 bytes
    static constexpr int kFmtFieldSize = 5;             // 4 characters and the terminator
    using FmtField = std::array<QChar, kFmtFieldSize>;  // always ends in a null character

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

    COvGlobals();

    // Loads every setting, then reads every entry of the table into its field, in the table's
    // order. Returns 0.
    int Load();
    // Writes the entries the table marks as stored at exit and the settings stored at exit.
    // Returns 0.
    int Save();

    // A change of one setting: the field takes the value, and the store its stored form when the
    // table says the setting is stored as it changes (the rest are stored by Save, at exit).
    void Set(SettingField<int> field, int value);
    void Set(SettingField<bool> field, bool value);
    void Set(SettingField<double> field, double value);
    void Set(SettingField<QString> field, const QString& value);
    void Set(SettingField<FmtField> field, const QString& text);  // as SetFmtField cuts it
    // Reads one entry of the table from the store into its field, as Load does.
    void LoadSetting(SettingRef field);
    // Reads again every setting stored as it changes: the store holds its current value, which
    // a command or window outside this object may have written through the setting's key (Lock
    // Markers does). Preferences shows and writes back what this gives.
    void ReloadSettingsStoredOnChange();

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
    // The tune library root when none is stored: the music folder, or the temp folder when the
    // music folder is unknown (empty), followed by "/ZA7/".
    static QString DefaultTuneLibraryRoot(const QString& musicFolder, const QString& tempPath);
    // A format pattern field from text (cut to 4 characters) and back.
    static void SetFmtField(FmtField& field, const QString& text);
    static QString FmtFieldText(const FmtField& field);
    // The "TuneDB" values as the tune library reads them.
    TuneDbSettings TuneLibrarySettings() const;
    // Seconds to the stored hundredths, truncated toward zero (a value within rounding error of the
    // next hundredth counts as that hundredth, so a loaded gap is written back equal).
    static int GapToHundredths(double seconds);

    // The stored settings: each has one entry in
    // shell/OvGlobalsTable.h, which gives its key (value name, default, rule) and conversion; the
    // constructor sets every one to its key's default. Read them directly, as plain values; change
    // them only through Set (a write elsewhere does not compile).
    // Its default is known at run time: set by Load. Ends in '/'.
    ReadOnlyField<QString> m_strTuneLibraryRoot;
    ReadOnlyField<FmtField> m_szFmtList;
    ReadOnlyField<FmtField> m_szFmtCheck;
    ReadOnlyField<bool> m_bUseTagInfo;
    ReadOnlyField<int> m_nUseDirTagInfo;
    ReadOnlyField<bool> m_bCheckForDupes;
    ReadOnlyField<bool> m_bViewPlaylist;

    // The WMA encoder's choices.
    ReadOnlyField<int> m_nWMACodecIdx;   // list index, >= 0
    ReadOnlyField<int> m_nWMAFormatIdx;  // list index, >= 0
    ReadOnlyField<int> m_nWMAVbr;

    // Disc ripping.
    ReadOnlyField<bool> m_bAutoCDDB;
    ReadOnlyField<bool> m_bRipCreatePlaylist;
    ReadOnlyField<int> m_nRipLimitFactor;  // 1..12
    ReadOnlyField<bool> m_bRipOpenFiles;
    ReadOnlyField<bool> m_bRipJitter;
    ReadOnlyField<bool> m_bRipLimitSpeed;
    ReadOnlyField<bool> m_bRipOverwriteFiles;
    ReadOnlyField<QString> m_strRipFormat;

    // Disc burning.
    ReadOnlyField<int> m_nBurnSpeed;  // index into the drive's write speeds, >= 0
    ReadOnlyField<int> m_nBurnMode;   // 0 disc-at-once, 1 session-at-once, 2 track-at-once
    ReadOnlyField<bool> m_bBurnOPC;
    ReadOnlyField<bool> m_bBurnBUP;
    ReadOnlyField<int> m_nBurnConnectType;
    ReadOnlyField<bool> m_bBurnWriteCDText;
    ReadOnlyField<double> m_dBurnGapSec;  // seconds, 0..20; stored in hundredths

    // Values of the session alone, never stored: a write passes no store by, so they stay plain
    // fields (the tune library's services set m_bTuneLibraryOpen as its window opens and closes).
    QString m_strDefaultFolder = QStringLiteral("/");
    SkinBlock m_Skin;
    bool m_bTuneLibraryOpen = false;

private:
    // The one way in to a read-only field's value, for COvGlobals and the test seam below.
    template <typename T>
    static T& Writable(ReadOnlyField<T>& field)
    {
        return field.m_value;
    }
    template <typename Field, typename Value>
    void SetEntry(std::size_t index, const Value& value);
    void LoadEntryAt(std::size_t index);  // the table's entry at index

    // Tests only (tests/shell/OvGlobalsTestAccess.h): puts a value in a field without the store,
    // to build the expected state of a load and to reach values Set never writes.
    friend struct OvGlobalsTestAccess;
};

// COvGlobals::Set's field argument, checked while compiling, and the entries of its table.
#include "OvGlobalsTable.h"

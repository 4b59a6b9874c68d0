// shell/OvGlobals.h — the settings object: the most used settings held in memory. Each stored one
// is an entry of one table (shell/OvGlobalsTable.h: key, field, when it is stored, conversion),
// which the constructor (defaults), Load (start-up), Save (exit) and Set (a change) all walk, so
// that no writer can change a field without its stored value following, as and when its entry
// says. Every subsystem reads the public fields directly, as plain values; the stored ones and
// those Load derives are ReadOnlyField, which only COvGlobals writes, so a change outside it goes
// through Set and a hand write does not compile. The program-wide values held outside the object
// (temp folder, loop preview) are set by Load too.
//
// The settings that hold their own value (engine/SettingKeys.h: Setting, with listeners) have no
// field here: Load reads them all, Save stores those stored at exit. The display, printing and
// spectrogram settings are such, and the tune library, encoder, ripping and burning settings; the
// rest are still entries of the table.
#pragma once
#include "engine/ShellServices.h"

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
    using DeviceGuid = std::array<std::uint8_t, 16>;  // a sound device id, stored as 16 bytes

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

    // Reads every entry of the table into its field, in the table's order, then sets the values
    // of the session derived from them, g_strTempPath and g_bLoopPreview. Returns 0.
    int Load();
    // Writes the entries the table marks as stored at exit, and g_bLoopPreview. Returns 0.
    int Save();

    // A change of one setting: the field takes the value, and the store its stored form when the
    // table says the setting is stored as it changes (the rest are stored by Save, at exit).
    void Set(SettingField<int> field, int value);
    void Set(SettingField<bool> field, bool value);
    void Set(SettingField<QString> field, const QString& value);
    void Set(SettingField<DeviceGuid> field, const DeviceGuid& value);
    // Single-file mode on or off: Set of the stored setting, and the cut list mode with it.
    void SetSingleFileMode(bool on);
    // Reads one entry of the table from the store into its field, as Load does.
    void LoadSetting(SettingRef field);
    // Reads again every setting stored as it changes: the store holds its current value, which
    // a command or window outside this object may have written through the setting's key (Lock
    // Markers does). Preferences shows and writes back what this gives.
    void ReloadSettingsStoredOnChange();

    // Wavor / "GuidDevIn", "GuidDevOut" (at most 16 bytes each; a missing value clears the field, a
    // short one fills only its length) and "MMERecDev", "MMEPlayDev" (0 = default device; a
    // negative position loads as 0).
    void LoadDeviceSettings();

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
    // Wavor / name as 16 bytes.
    static bool WriteGuid(const QString& name, const DeviceGuid& guid);

    // The program file's folder, no trailing '/'.
    static QString ProgramFolder();

    // The stored settings: each has one entry in
    // shell/OvGlobalsTable.h, which gives its key (value name, default, rule) and conversion; the
    // constructor sets every one to its key's default. Read them directly, as plain values; change
    // them only through Set (a write elsewhere does not compile).
    ReadOnlyField<int> m_nAutoSaveDefault;
    ReadOnlyField<int> m_nReactionTime;  // ms
    ReadOnlyField<int> m_nAskSaveCutList;
    ReadOnlyField<int> m_nPlayFromCursor;
    ReadOnlyField<int> m_nVuScale;
    ReadOnlyField<bool> m_bUseStatusProgress;
    ReadOnlyField<bool> m_bRecallLastPreset;
    ReadOnlyField<bool> m_bOpenLastEdited;
    ReadOnlyField<bool> m_bTrackPlayback;
    ReadOnlyField<bool> m_bReInitOnPlay;
    ReadOnlyField<int> m_nPreRollBuffs;      // at most 18
    ReadOnlyField<QString> m_strPresetPath;  // its default is known at run time: set by Load
    ReadOnlyField<QString> m_strTempPath;    // its default is known at run time: set by Load
    // 1 DirectSound-style device, 0 multimedia wave devices.
    ReadOnlyField<int> m_nDriverTechnology;
    ReadOnlyField<DeviceGuid> m_guidDevOut;
    ReadOnlyField<DeviceGuid> m_guidDevIn;
    ReadOnlyField<int> m_nMMERecDev;   // list position, 0 = default device
    ReadOnlyField<int> m_nMMEPlayDev;  // list position, 0 = default device
    ReadOnlyField<bool> m_bUseSounds;
    ReadOnlyField<bool> m_bSingleFileMode;
    // One bit per optional warning, set = shown; never written.
    ReadOnlyField<unsigned> m_nWarningFlags;

    // Values Load derives, read-only like the stored ones: Load sets them, and SetSingleFileMode
    // keeps the cut list mode in step.
    ReadOnlyField<QString> m_strProgramFolder;
    ReadOnlyField<QString> m_strChimePath;
    // The cut list mode, named apart from single-file mode because fast editing is what keeps a
    // cut list; it has no stored value of its own and follows m_bSingleFileMode everywhere.
    ReadOnlyField<bool> m_bCutListMode;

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

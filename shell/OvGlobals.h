// shell/OvGlobals.h — the settings object: the most used settings held in memory. Each stored one
// is an entry of one table (shell/OvGlobalsTable.h: key, field, when it is stored, conversion),
// which the constructor (defaults), Load (start-up), Save (exit) and Set (a change) all walk, so
// that no writer can change a field without its stored value following, as and when its entry
// says. Every subsystem reads the public fields directly and changes them through Set. The
// program-wide values held outside the object (temp folder, loop preview) are set by Load too.
#pragma once
#include "engine/ShellServices.h"
#include "library/TuneDbSettings.h"

#include <QChar>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

class COvGlobals;

// One entry of the settings table, named by the field it fills: made only from a constant member
// pointer, while compiling, and a field with no entry does not compile. A SettingField<T> names an
// entry that Set can write (its field holds a T).
class SettingRef {
public:
    template <typename T>
    consteval SettingRef(T COvGlobals::*field);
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
    consteval SettingField(T COvGlobals::*field);
};

class COvGlobals {
public:
    using DeviceGuid = std::array<std::uint8_t, 16>;    // a sound device id, stored as 16 bytes
    static constexpr int kFmtFieldSize = 5;             // 4 characters and the terminator
    static constexpr int kDispLimitUnit = 1'000'000;    // samples per stored "DispLimit" unit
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
    virtual ~COvGlobals();

    // Reads every entry of the table into its field, in the table's order, then sets the values
    // of the session derived from them, g_strTempPath and g_bLoopPreview. Returns 0.
    int Load();
    // Writes the entries the table marks as stored at exit, and g_bLoopPreview. Returns 0.
    int Save();

    // A change of one setting: the field takes the value, and the store its stored form when the
    // table says the setting is stored as it changes (the rest are stored by Save, at exit).
    void Set(SettingField<int> field, int value);
    void Set(SettingField<bool> field, bool value);
    void Set(SettingField<double> field, double value);
    void Set(SettingField<COLORREF> field, COLORREF value);
    void Set(SettingField<QString> field, const QString& value);
    void Set(SettingField<FmtField> field, const QString& text);  // as SetFmtField cuts it
    void Set(SettingField<DeviceGuid> field, const DeviceGuid& value);
    // Reads one entry of the table from the store into its field, as Load does.
    void LoadSetting(SettingRef field);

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

    // The stored settings: each has one entry in shell/OvGlobalsTable.h, which gives its key (value
    // name, default, rule) and conversion; the constructor sets every one to its key's default.
    // Read them directly; change them only through Set.
    int m_nAutoSaveDefault{};
    int m_nDontUsePeakFile{};
    int m_nShowSplash{};
    int m_nSpectroLinear{};      // 0 linear, 1 logarithmic frequency axis
    int m_nSpectroLogAmp{};      // 0 linear, 1 logarithmic level scale
    int m_nSpectroDecimation{};  // resolution exponent, -6..6
    int m_nDispTimeAxis{};
    int m_nDispFontSize{};  // points x 10, at least 20
    int m_nTimeFormat{};
    int m_nSpectroPalette{};  // 0..9
    int m_nSpectroScale{};    // frequency labels shown
    int m_nSpectroFFTSize{};  // power of two, 32..131072
    int m_nSpectroHiResFFT{};
    int m_nSpectroWindow{};   // window function index, 0..9
    double m_dSpectroFMin{};  // Hz
    double m_dSpectroFMax{};  // Hz
    bool m_bSpectroFDef{};
    double m_dLeftMargin{};  // inches
    double m_dRightMargin{};
    double m_dTopMargin{};
    double m_dBottomMargin{};
    int m_nPrintInfoFlags{};
    int m_nReactionTime{};  // ms
    int m_nAskSaveCutList{};
    bool m_bLockMarkers{};
    int m_nMinMousePixels{};
    int m_nPlayFromCursor{};
    int m_nVuScale{};
    bool m_bDefaultColors{};
    bool m_bUseStatusProgress{};
    bool m_bRecallLastPreset{};
    bool m_bDispAmpLabels{};
    bool m_bOpenLastEdited{};
    int m_nDispAmpFormat{};
    bool m_bTrackPlayback{};
    int m_nWMACodecIdx{};   // list index, >= 0
    int m_nWMAFormatIdx{};  // list index, >= 0
    int m_nWMAVbr{};
    bool m_bReInitOnPlay{};
    bool m_bAutoCDDB{};
    bool m_bRipCreatePlaylist{};
    int m_nRipLimitFactor{};  // 1..12
    bool m_bRipOpenFiles{};
    bool m_bRipJitter{};
    bool m_bRipLimitSpeed{};
    bool m_bRipOverwriteFiles{};
    QString m_strRipFormat;
    int m_nBurnSpeed{};  // index into the drive's write speeds, >= 0
    int m_nBurnMode{};   // 0 disc-at-once, 1 session-at-once, 2 track-at-once
    bool m_bBurnOPC{};
    bool m_bBurnBUP{};
    int m_nBurnConnectType{};
    bool m_bBurnWriteCDText{};
    double m_dBurnGapSec{};  // seconds, 0..20; stored in hundredths
    int m_nDispLimit{};      // samples; stored in millions
    int m_nPreRollBuffs{};   // at most 18
    bool m_bCleanDisp{};
    QString m_strPresetPath;       // its default is known at run time: set by Load
    QString m_strTempPath;         // its default is known at run time: set by Load
    QString m_strTuneLibraryRoot;  // its default is known at run time: set by Load; ends in '/'
    FmtField m_szFmtList{};
    FmtField m_szFmtCheck{};
    bool m_bUseTagInfo{};
    int m_nUseDirTagInfo{};
    bool m_bCheckForDupes{};
    bool m_bViewPlaylist{};
    COLORREF m_crBkColor{};
    COLORREF m_crFgColor{};
    COLORREF m_crWfmColor{};
    COLORREF m_crSpecAnalWf{};
    COLORREF m_crSpecAnalBk{};
    int m_nDriverTechnology{};  // 1 DirectSound-style device, 0 multimedia wave devices
    DeviceGuid m_guidDevOut{};
    DeviceGuid m_guidDevIn{};
    int m_nMMERecDev{};   // list position, 0 = default device
    int m_nMMEPlayDev{};  // list position, 0 = default device
    bool m_bUseSounds{};
    bool m_bSingleFileMode{};
    unsigned m_nWarningFlags{};  // one bit per optional warning, set = shown; never written

    // Values of the session that are not stored, or are derived from stored ones.
    QString m_strDefaultFolder = QStringLiteral("/");
    QString m_strProgramFolder;  // set by Load
    QString m_strChimePath;      // set by Load
    SkinBlock m_Skin;
    bool m_bTuneLibraryOpen = false;
    bool m_bCutListMode = false;  // always equal to m_bSingleFileMode

private:
    template <typename Field, typename Value>
    void SetEntry(std::size_t index, const Value& value);
};

// COvGlobals::Set's field argument, checked while compiling, and the entries of its table.
#include "OvGlobalsTable.h"

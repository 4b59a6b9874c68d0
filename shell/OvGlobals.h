// shell/OvGlobals.h — the settings object: the most used settings held in memory, with their
// settings sections, value names, defaults and conversions. Load reads them at start-up, Save
// writes them at exit; every subsystem reads the public fields directly. The program-wide values
// held outside the object (temp folder, loop preview) are set by Load as well.
#pragma once
#include "engine/ShellServices.h"
#include "library/TuneDbSettings.h"

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>

class COvGlobals {
public:
    using DeviceGuid = std::array<std::uint8_t, 16>;    // a sound device id, stored as 16 bytes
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
    virtual ~COvGlobals();

    // Loads the fields this object owns at start-up (the rest are read by the application's own
    // settings load), then sets g_strTempPath and g_bLoopPreview. Returns 0.
    int Load();
    // Writes the fields this object owns, and g_bLoopPreview. Returns 0.
    int Save();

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

    int m_nAutoSaveDefault = 1;
    int m_nDontUsePeakFile = 0;
    int m_nShowSplash = 1;
    int m_nSpectroLinear = 0;      // 0 linear, 1 logarithmic frequency axis
    int m_nSpectroLogAmp = 0;      // 0 linear, 1 logarithmic level scale
    int m_nSpectroDecimation = 0;  // resolution exponent, -6..6
    int m_nDispTimeAxis = 1;
    int m_nDispFontSize = 90;  // points x 10, at least 20
    int m_nTimeFormat = 0;
    int m_nSpectroPalette = 2;    // 0..9
    int m_nSpectroScale = 0;      // frequency labels shown
    int m_nSpectroFFTSize = 512;  // power of two, 32..131072
    int m_nSpectroHiResFFT = 0;
    int m_nSpectroWindow = 1;         // window function index, 0..9
    double m_dSpectroFMin = 10.0;     // Hz
    double m_dSpectroFMax = 20000.0;  // Hz
    bool m_bSpectroFDef = true;
    double m_dLeftMargin = 0.5;  // inches
    double m_dRightMargin = 0.5;
    double m_dTopMargin = 0.5;
    double m_dBottomMargin = 0.5;
    int m_nPrintInfoFlags = 7;
    int m_nReactionTime = 100;  // ms
    int m_nAskSaveCutList = 0;
    bool m_bLockMarkers = false;
    int m_nMinMousePixels = 5;
    int m_nPlayFromCursor = 0;
    int m_nVuScale = 0;
    bool m_bDefaultColors = false;
    bool m_bUseStatusProgress = false;
    bool m_bRecallLastPreset = false;
    bool m_bDispAmpLabels = true;
    bool m_bOpenLastEdited = false;
    int m_nDispAmpFormat = 0;
    bool m_bTrackPlayback = false;
    int m_nWMACodecIdx = 0;   // list index, >= 0
    int m_nWMAFormatIdx = 0;  // list index, >= 0
    int m_nWMAVbr = 0;
    bool m_bReInitOnPlay = false;
    bool m_bAutoCDDB = true;
    bool m_bRipCreatePlaylist = true;
    int m_nRipLimitFactor = 4;  // 1..12
    bool m_bRipOpenFiles = false;
    bool m_bRipJitter = false;
    bool m_bRipLimitSpeed = false;
    bool m_bRipOverwriteFiles = false;
    QString m_strRipFormat = QStringLiteral("<Track> <Title>");
    int m_nBurnSpeed = 2;  // index into the drive's write speeds, >= 0
    int m_nBurnMode = 2;   // 0 disc-at-once, 1 session-at-once, 2 track-at-once
    bool m_bBurnOPC = true;
    bool m_bBurnBUP = true;
    int m_nBurnConnectType = 1;
    bool m_bBurnWriteCDText = false;
    double m_dBurnGapSec = 2.0;  // seconds, 0..20
    int m_nDispLimit = 3'000'000;
    int m_nPreRollBuffs = 7;  // at most 18
    bool m_bCleanDisp = true;
    QString m_strDefaultFolder = QStringLiteral("/");
    QString m_strProgramFolder;    // set by Load
    QString m_strPresetPath;       // set by Load
    QString m_strTempPath;         // set by Load
    QString m_strTuneLibraryRoot;  // set by Load; ends in '/'
    FmtField m_szFmtList{};        // set by the constructor and Load
    FmtField m_szFmtCheck{};
    bool m_bUseTagInfo = true;
    int m_nUseDirTagInfo = 0;
    bool m_bCheckForDupes = true;
    bool m_bViewPlaylist = false;
    bool m_bTuneLibraryOpen = false;
    COLORREF m_crBkColor = 0xD0FFFF;   // R 255, G 255, B 208
    COLORREF m_crFgColor = 0x44FFFF;   // R 255, G 255, B 68
    COLORREF m_crWfmColor = 0x800000;  // R 0, G 0, B 128
    SkinBlock m_Skin;
    COLORREF m_crSpecAnalWf = 0xFFFF;
    COLORREF m_crSpecAnalBk = 0;
    int m_nDriverTechnology = 1;  // 1 DirectSound-style device, 0 multimedia wave devices
    DeviceGuid m_guidDevOut{};
    DeviceGuid m_guidDevIn{};
    int m_nMMERecDev = 0;    // list position, 0 = default device
    int m_nMMEPlayDev = 0;   // list position, 0 = default device
    QString m_strChimePath;  // set by Load
    bool m_bUseSounds = true;
    bool m_bSingleFileMode = false;
    bool m_bCutListMode = false;            // always equal to m_bSingleFileMode
    unsigned m_nWarningFlags = 0xFFFFFFFF;  // one bit per optional warning, set = shown

private:
    void LoadNumbers();
    void SaveNumbers() const;
    void LoadStrings();
    void SaveStrings() const;
    void LoadSpectroReals();
    void LoadBurnSettings();
    void SaveBurnSettings() const;
};

// engine/SettingKeys.h — the program's settings, each declared once with its section, value name,
// default and rule (platform/profile/SettingKey.h). Every subsystem reads and writes these
// settings through their keys, so that all readers of a setting get the same value from the same
// stored text. Settings that belong to one window only are declared in that window's file.
#pragma once
#include "TuneLibraryRoot.h"
#include "platform/profile/HundredthsKey.h"
#include "platform/profile/Setting.h"
#include "platform/profile/SettingKey.h"
#include "platform/profile/ShortText.h"

// Sections of the settings store.
inline constexpr const char* kSectionWavor = "Wavor";
inline constexpr const char* kSectionSettings = "Settings";
inline constexpr const char* kSectionCDRip = "CDRip";
inline constexpr const char* kSectionCDBurn = "CDBurn";
inline constexpr const char* kSectionTuneDB = "TuneDB";
inline constexpr const char* kSectionDataBurner = "DataBurner";

// Values whose stored form has no key of its own (binary, window positions, computed names).
inline constexpr const char* kValueProgressPosLeft = "ProgressPosLeft";
inline constexpr const char* kValueProgressPosTop = "PrograssPosTop";  // spelt as stored
inline constexpr const char* kValueWindowPos = "WindowPos";

namespace setting_rules {

// The pre-roll block count: at most 18; a count below 1 reads as the fallback.
constexpr int PreRollBuffers(int stored, int fallback)
{
    return stored > 18 ? 18 : stored < 1 ? fallback : stored;
}

// The undo depth: 1..500; any other stored depth gives 10 (a missing one the default).
constexpr int UndoLevels(int stored, int)
{
    return stored >= 1 && stored <= 500 ? stored : 10;
}

}  // namespace setting_rules

// The temp folder the settings give ("TempPath" of "Wavor", DefaultTempFolder() when unset or
// when it names the folder all users once shared under the system temp folder).
QString TempFolderSetting();
// The preset root folder the settings give ("PresetPath" of "Wavor", by default "Presets" in the
// user's data folder), absolute and clean.
QString StoredPresetFolder();

namespace settings {
using namespace setting_rules;

// Spectrogram. A transform length is a power of two from 32 to 131072.
inline Setting<IntKey> kSpectroLinear{{kSectionWavor, "SpectroLinear", 0, InRange<0, 1>}};
inline Setting<IntKey> kSpectroLogAmp{{kSectionWavor, "SpectroLogAmp", 0, InRange<0, 1>}};
inline Setting<IntKey> kSpectroDecimation{{kSectionWavor, "SpectroDecimation", 0, InRange<-6, 6>}};
inline Setting<IntKey> kSpectroPalette{{kSectionWavor, "SpectroPalette", 2, InRange<0, 9>}};
inline Setting<IntKey> kSpectroScale{{kSectionWavor, "SpectroScale", 0}};
inline Setting<IntKey> kSpectroFFTSize{
    {kSectionWavor, "SpectroFFTSize", 512, PowerOfTwoIn<32, 131072>}};
inline Setting<IntKey> kSpectroWindow{{kSectionWavor, "SpectroWindow", 1, InRange<0, 9>}};
inline Setting<IntKey> kSpectroHiResFFT{{kSectionWavor, "SpectroHiResFFT", 0}};
inline Setting<BoolKey> kSpectroFDef{{kSectionWavor, "SpectroFDef", true}};
inline Setting<RealKey> kSpectroFMin{{kSectionWavor, "SpectroFMinFp", "10.0"}};
inline Setting<RealKey> kSpectroFMax{{kSectionWavor, "SpectroFMaxFp", "20000.0"}};

// Display.
inline Setting<IntKey> kDontUsePeakFile{{kSectionWavor, "DontUsePeakFile", 0}};
inline Setting<IntKey> kDispLimit{{kSectionWavor, "DispLimit", 3, InRange<0, 2147>}};  // millions
inline Setting<BoolKey> kSyncHScroll{{kSectionWavor, "SyncHScroll", true}};
inline Setting<BoolKey> kCleanDisp{{kSectionWavor, "CleanDisp", true},
                                   {SettingStore::kOnChangeAndAtExit}};
inline Setting<IntKey> kTimeFormat{{kSectionWavor, "TimeFormat", 0}};
inline Setting<IntKey> kDispTimeAxis{{kSectionWavor, "DispTimeAxis", 1}};
inline Setting<IntKey> kDispFontSize{{kSectionWavor, "DispFontSize", 90, AtLeast<20>}};  // pt x 10
inline Setting<BoolKey> kDispAmpLabels{{kSectionWavor, "DispAmpLabels", true}};
inline Setting<IntKey> kDispAmpFormat{{kSectionWavor, "DispAmpFormat", 0}};
inline Setting<IntKey> kMinMousePixels{{kSectionWavor, "MinMousePixels", 5}};
inline Setting<BoolKey> kDefaultColors{{kSectionWavor, "DefaultColors", false}};
inline Setting<BoolKey> kLockMarkers{{kSectionWavor, "LockMarkers", false}};
inline Setting<ColorKey> kBkColor{{kSectionWavor, "BkColor", 0xD0FFFF}};
inline Setting<ColorKey> kFgColor{{kSectionWavor, "FgColor", 0x44FFFF}};
inline Setting<ColorKey> kWfmColor{{kSectionWavor, "WfmColor", 0x800000}};
inline Setting<IntKey> kSpecAnalWfColor{{kSectionWavor, "SpecAnalWfColor", 0xFFFF}};
inline Setting<IntKey> kSpecAnalBkColor{{kSectionWavor, "SpecAnalBkColor", 0}};
inline Setting<IntKey> kShowSplash{{kSectionWavor, "ShowSplash", 1}};
inline Setting<BoolKey> kTrackPlayback{{kSectionWavor, "TrackPlayback", false},
                                       {SettingStore::kAtExit}};

// Printing.
inline Setting<RealKey> kLeftMargin{{kSectionWavor, "LeftMargin", "0.5"}};  // inches
inline Setting<RealKey> kRightMargin{{kSectionWavor, "RightMargin", "0.5"}};
inline Setting<RealKey> kTopMargin{{kSectionWavor, "TopMargin", "0.5"}};
inline Setting<RealKey> kBottomMargin{{kSectionWavor, "BottomMargin", "0.5"}};
inline Setting<IntKey> kPrintInfoFlags{{kSectionWavor, "PrintInfoFlags", 7}};
inline constexpr StringKey kPageTitle{kSectionWavor, "PageTitle", "Orvane Audio Restoration Tools"};

// Editing and the general page.
inline Setting<IntKey> kReactionTime{{kSectionWavor, "ReactionTime", 100, AtLeast<0>}};  // ms
inline constexpr IntKey kMaxUndoLevs{kSectionWavor, "MaxUndoLevs", 20, UndoLevels};
inline Setting<IntKey> kNudge{{kSectionWavor, "Nudge", 100, InRange<1, 65535>}};  // bytes
// Filter previews start again at the range start while set.
inline Setting<BoolKey> kLoopPreview{{kSectionWavor, "LoopPreview", true},
                                     {SettingStore::kOnChangeAndAtExit}};
inline Setting<IntKey> kAutoSaveDefault{{kSectionWavor, "AutoSaveDefault", 1}};
// New documents open in fast edit, keeping a cut list (the cut list mode) while set.
inline Setting<BoolKey> kSingleFileMode{{kSectionWavor, "SingleFileMode", false}};
inline Setting<IntKey> kAskSaveCutList{{kSectionWavor, "AskSaveCutList", 0}};
inline Setting<BoolKey> kUseStatusProgress{{kSectionWavor, "UseStatusProgress", false}};
inline Setting<IntKey> kVuScale{{kSectionWavor, "VuScale", 0}};
inline Setting<IntKey> kPlayFromCursor{{kSectionWavor, "PlayFromCursor", 0}};
inline Setting<BoolKey> kRecallLastPreset{{kSectionWavor, "RecallLastPreset", false}};
inline constexpr BoolKey kUseOldFFT{kSectionWavor, "useOldFFT", false};
inline Setting<BoolKey> kOpenLastEdited{{kSectionWavor, "OpenLastEdited", false},
                                        {SettingStore::kAtExit}};
inline constexpr IntKey kSyncMode{kSectionWavor, "SYNCMODE", 1};
// One bit per optional warning, set = shown; never written.
inline Setting<UnsignedTextKey> kWarningFlags{{kSectionWavor, "WarningFlags", "0xFFFFFFFF"},
                                              {SettingStore::kByOwner}};

// Folders and paths; their defaults are known only at run time (engine/ShellServices.cpp).
inline Setting<StringKey> kTempPath{{kSectionWavor, "TempPath"},
                                    {SettingStore::kOnChangeAndAtExit, TempFolderSetting}};
inline Setting<StringKey> kPresetPath{{kSectionWavor, "PresetPath"},
                                      {SettingStore::kOnChangeAndAtExit, StoredPresetFolder}};
inline constexpr StringKey kLastPath{kSectionWavor, "LastPath"};

// Sound devices.
// The driver and the device ids are stored at exit (CWavorApp::SaveDeviceSettings stores the
// driver's own with them); a device id missing or short loads over the id held.
inline Setting<IntKey> kPreRollBuffs{{kSectionWavor, "PreRollBuffs", 7, PreRollBuffers}};
// 1 the thread-driven (DirectSound-style) device, 0 the multimedia wave devices.
inline Setting<IntKey> kDriverTechnology{{kSectionWavor, "DriverTechnology", 1},
                                         {SettingStore::kByOwner}};
inline Setting<DeviceIdKey> kGuidDevIn{{kSectionWavor, "GuidDevIn"},
                                       {SettingStore::kAtExit, nullptr, true}};
inline Setting<DeviceIdKey> kGuidDevOut{{kSectionWavor, "GuidDevOut"},
                                        {SettingStore::kAtExit, nullptr, true}};
// List positions, 0 the default device.
inline Setting<IntKey> kMMERecDev{{kSectionWavor, "MMERecDev", 0, NotNegative},
                                  {SettingStore::kAtExit}};
inline Setting<IntKey> kMMEPlayDev{{kSectionWavor, "MMEPlayDev", 0, NotNegative},
                                   {SettingStore::kAtExit}};
inline Setting<BoolKey> kReInitDSPlay{{kSectionWavor, "ReInitDSPlay", false}};
inline Setting<BoolKey> kUseSounds{{kSectionWavor, "UseSounds", true},
                                   {SettingStore::kOnChangeAndAtExit}};
inline constexpr StringKey kMixerProgram{kSectionWavor, "MixerProgram"};

// Encoders. Encoder types: 0 Blade, 1 lame, 2 Ogg Vorbis, 3 Xing, 4 other.
inline constexpr IntKey kMp3EncoderType{kSectionWavor, "MP3EncoderType", 1, InRange<0, 4>};
inline constexpr StringKey kMp3EncoderPath{kSectionWavor, "MP3EncoderPath"};
inline constexpr StringKey kMp3ExtraOptions{kSectionWavor, "MP3ExtraOptions"};
inline constexpr BoolKey kMp3UseDll{kSectionWavor, "MP3UseDll", false};
inline constexpr BoolKey kMp3WriteID3{kSectionWavor, "MP3WriteID3", false};
inline constexpr StringKey kMp3Artist{kSectionWavor, "MP3Artist"};
inline constexpr StringKey kMp3Album{kSectionWavor, "MP3Album"};
inline constexpr StringKey kMp3Genre{kSectionWavor, "MP3Genre"};
inline constexpr IntKey kMp3DefBitRate{kSectionWavor, "MP3DefBitRate", 128};  // kbit/s, 0 any
inline constexpr BoolKey kMp3UseVBR{kSectionWavor, "MP3UseVBR", false};
inline constexpr IntKey kMp3VBRQuality{kSectionWavor, "MP3VBRQuality", 5, InRange<0, 9>};
inline Setting<IntKey> kWMACodecIdx{{kSectionWavor, "WMACodecIdx", 0, NotNegative},
                                    {SettingStore::kAtExit}};
inline Setting<IntKey> kWMAFormatIdx{{kSectionWavor, "WMAFormatIdx", 0, NotNegative},
                                     {SettingStore::kAtExit}};
inline Setting<IntKey> kWMAVbr{{kSectionWavor, "WMAVbr", 0}, {SettingStore::kAtExit}};

// Disc ripping. Some keep the value held when the stored one is missing or refused.
inline Setting<BoolKey> kAutoCDDB{{kSectionWavor, "AutoCDDB", true}, {SettingStore::kAtExit}};
inline Setting<IntKey> kRipLimitFactor{{kSectionCDRip, "LimitFactor", 4, InRange<1, 12>},
                                       {SettingStore::kAtExit}};
inline Setting<BoolKey> kRipCreatePlaylist{{kSectionCDRip, "CreatePlaylist", true},
                                           {.store = SettingStore::kAtExit, .keepsCurrent = true}};
inline Setting<BoolKey> kRipOpenFiles{{kSectionCDRip, "OpenFiles", false},
                                      {.store = SettingStore::kAtExit, .keepsCurrent = true}};
inline Setting<BoolKey> kRipJitter{{kSectionCDRip, "Jitter", false},
                                   {.store = SettingStore::kAtExit, .keepsCurrent = true}};
inline Setting<BoolKey> kRipLimitSpeed{{kSectionCDRip, "LimitSpeed", false},
                                       {.store = SettingStore::kAtExit, .keepsCurrent = true}};
inline Setting<BoolKey> kRipOverwriteFiles{{kSectionCDRip, "OverwriteFiles", false},
                                           {SettingStore::kAtExit}};
inline Setting<StringKey> kRipFormat{{kSectionCDRip, "Format", "<Track> <Title>"},
                                     {SettingStore::kAtExit}};

// Disc burning. "DAO" is an older name of the write mode, read when "Mode" is absent.
inline Setting<IntKey> kBurnSpeed{{kSectionCDBurn, "BurnSpeed", 2, NotNegative},
                                  {SettingStore::kAtExit}};
inline Setting<IntKey> kBurnConnectType{{kSectionCDBurn, "ConnectType", 1},
                                        {SettingStore::kAtExit}};
inline Setting<BoolKey> kBurnOPC{{kSectionCDBurn, "OPC", true}, {SettingStore::kAtExit}};
inline Setting<BoolKey> kBurnBUP{{kSectionCDBurn, "BUP", true}, {SettingStore::kAtExit}};
inline Setting<BoolKey> kBurnWriteCDText{{kSectionCDBurn, "WriteCDText", false},
                                         {SettingStore::kAtExit}};
inline int ReadBurnMode();
inline Setting<IntKey> kBurnMode{{kSectionCDBurn, "Mode", 2, InRange<0, 2>},
                                 {SettingStore::kAtExit, ReadBurnMode}};
inline constexpr IntKey kBurnLegacyMode{kSectionCDBurn, "DAO", 2};
// "Mode", else "DAO"; a refused mode, stored under either name, reads as the default.
inline int ReadBurnMode()
{
    const IntKey& mode = kBurnMode.StoredKey();
    return mode.rule(mode.ReadOr(kBurnLegacyMode.Read()), mode.defaultValue);
}
// Seconds, 0..20, stored in hundredths: a gap read is written back as the same number.
inline Setting<HundredthsKey> kBurnGap{{kSectionCDBurn, "GapSec", 200, InRange<0, 2000>},
                                       {SettingStore::kAtExit}};
inline constexpr StringKey kBurnLastPath{kSectionCDBurn, "LastPath"};
inline constexpr IntKey kDataBurnerInterface{kSectionDataBurner, "Interface", 2};

// The tune library. Its folder's default is known at run time (TuneLibraryRoot.h).
inline Setting<StringKey> kTuneLibraryRoot{{kSectionTuneDB, "RootPath"},
                                           {SettingStore::kAtExit, ReadTuneLibraryRoot}};
inline Setting<BoolKey> kUseTagInfo{{kSectionTuneDB, "UseTagInfo", true},
                                    {.store = SettingStore::kAtExit, .keepsCurrent = true}};
inline Setting<IntKey> kUseDirTagInfo{{kSectionTuneDB, "UseDirTagInfo", 0},
                                      {.store = SettingStore::kAtExit, .keepsCurrent = true}};
inline Setting<BoolKey> kCheckForDupes{{kSectionTuneDB, "CheckForDupes", true},
                                       {SettingStore::kAtExit}};
inline Setting<BoolKey> kViewPlaylist{{kSectionTuneDB, "ViewPlaylist", false},
                                      {SettingStore::kAtExit}};
// The folder-name fields of a file without tags: a field code per place ("Fmtlist") and '1'
// where a place is used ("FmtCheck"), four places at most; a longer text is cut to four.
inline Setting<ShortTextKey<4>> kFmtList{{kSectionTuneDB, "Fmtlist", "3210"},
                                         {SettingStore::kAtExit}};
inline Setting<ShortTextKey<4>> kFmtCheck{{kSectionTuneDB, "FmtCheck", "0111"},
                                          {SettingStore::kAtExit}};
// The user's titles of five track list columns; by default the string table's titles.
inline constexpr StringKey kTitleCol{kSectionTuneDB, "TitleCol"};
inline constexpr StringKey kArtistCol{kSectionTuneDB, "ArtistCol"};
inline constexpr StringKey kAlbumCol{kSectionTuneDB, "AlbumCol"};
inline constexpr StringKey kGenreCol{kSectionTuneDB, "GenreCol"};
inline constexpr StringKey kTrackCol{kSectionTuneDB, "TrackCol"};

}  // namespace settings

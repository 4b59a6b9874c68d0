// tests/shell/OvGlobalsTest.cpp — the settings: every one loaded at start-up and stored back at
// exit in its own form, defaults, ranges, and the settings object that loads and saves them.
#include "engine/SettingKeys.h"
#include "engine/ShellServices.h"
#include "platform/profile/Profile.h"
#include "shell/OvGlobals.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace {

// One stored value of a fixture. `saved` is the text Save writes back: nullptr when it equals the
// stored value, "" when Save does not write the value at all.
struct StoredRow {
    const char* section;
    const char* name;
    // Its type decides how Store writes the row and how the test reads it back.
    QVariant value;  // QByteArray: a binary value; otherwise text
    const char* saved = nullptr;
};

// Writes the rows to the settings file in use, so the folder must be chosen first. It goes past
// the settings objects and can therefore store values they would refuse.
void Store(const std::vector<StoredRow>& rows)
{
    for (const StoredRow& row : rows) {
        if (row.value.typeId() == QMetaType::QByteArray)
            WriteProfileBinary(row.section, row.name, row.value.toByteArray());
        else
            WriteProfileString(row.section, row.name, row.value.toString());
    }
}

// Gives each call a fresh, empty settings file.
void UseFreshSettings(const QString& name)
{
    // The emptiness comes from the name: a name used twice would find the earlier file again,
    // which is why the table tests add a running number.
    SetProfileFolder(TestFolder() + '/' + name);
}

// Fills the id with sixteen consecutive bytes: GuidOf(1) is 0x01 to 0x10 and GuidOf(0xE0) is 0xE0
// to 0xEF. Two ids with different starts differ at every position, so a byte that was not copied
// shows up.
COvGlobals::DeviceGuid GuidOf(std::uint8_t first)
{
    COvGlobals::DeviceGuid guid{};
    for (std::size_t i = 0; i < guid.size(); ++i) guid[i] = static_cast<std::uint8_t>(first + i);
    return guid;
}

// The stored form of an id is its sixteen raw bytes. The QByteArray copies them, so the result
// does not depend on the id staying alive.
QByteArray Bytes(const COvGlobals::DeviceGuid& guid)
{
    return QByteArray(reinterpret_cast<const char*>(guid.data()), 16);
}

// A row's `saved`: the default the program finds at run time (RunTimeDefault).
const char* const kItsDefault = "<its default>";

// The two ids must stand above kEverySetting. Objects of one file are initialised in the order
// they are written, and the table's first rows read them.
const COvGlobals::DeviceGuid kGuidIn = GuidOf(1);
const COvGlobals::DeviceGuid kGuidOut = GuidOf(0xE0);

// A value other than the default for every setting Load reads.
// clang-format off
const std::vector<StoredRow> kEverySetting = {
    {"Wavor",  "GuidDevIn",         Bytes(kGuidIn)},
    {"Wavor",  "GuidDevOut",        Bytes(kGuidOut)},
    {"Wavor",  "MMERecDev",         "3"},
    {"Wavor",  "MMEPlayDev",        "2"},
    {"Wavor",  "AutoCDDB",          "0"},
    {"Wavor",  "WMACodecIdx",       "4"},
    {"Wavor",  "WMAFormatIdx",      "7"},
    {"Wavor",  "WMAVbr",            "1"},
    {"Wavor",  "ReInitDSPlay",      "1",                 ""},
    {"Wavor",  "OpenLastEdited",    "7",                 "1"},
    {"Wavor",  "TrackPlayback",     "1"},
    // Stored as it changes, so held as the file in use holds it: written at exit from that file.
    {"Wavor",  "CleanDisp",         "0",                 "1"},
    {"Wavor",  "TempPath",          "/scratch/wavs",     kItsDefault},
    {"Wavor",  "PresetPath",        "/srv/presets",      kItsDefault},
    {"Wavor",  "UseSounds",         "0",                 "1"},
    {"Wavor",  "LoopPreview",       "0",                 "1"},
    {"Wavor",  "SpectroLinear",     "1",                 ""},
    {"Wavor",  "SpectroLogAmp",     "1",                 ""},
    {"Wavor",  "SpectroDecimation", "-3",                ""},
    {"Wavor",  "SpectroPalette",    "7",                 ""},
    {"Wavor",  "SpectroScale",      "1",                 ""},
    {"Wavor",  "SpectroFFTSize",    "4096",              ""},
    {"Wavor",  "SpectroFMinFp",     "25.5",              ""},
    {"Wavor",  "SpectroFMaxFp",     "12000.25",          ""},
    {"Wavor",  "SpectroFDef",       "0",                 ""},
    {"Wavor",  "SpectroWindow",     "9",                 ""},
    {"Wavor",  "SpectroHiResFFT",   "1",                 ""},
    {"CDRip",  "CreatePlaylist",    "0"},
    {"CDRip",  "OpenFiles",         "1"},
    {"CDRip",  "Jitter",            "1"},
    {"CDRip",  "LimitSpeed",        "1"},
    {"CDRip",  "OverwriteFiles",    "1"},
    {"CDRip",  "LimitFactor",       "12"},
    {"CDRip",  "Format",            "<Artist> - <Title>"},
    {"TuneDB", "RootPath",          "/srv/music/lib/"},
    {"TuneDB", "UseTagInfo",        "0"},
    {"TuneDB", "UseDirTagInfo",     "5"},
    {"TuneDB", "CheckForDupes",     "0"},
    {"TuneDB", "ViewPlaylist",      "1"},
    {"TuneDB", "Fmtlist",           "0123"},
    {"TuneDB", "FmtCheck",          "1010"},
    {"CDBurn", "BurnSpeed",         "6"},
    {"CDBurn", "Mode",              "0"},
    {"CDBurn", "OPC",               "0"},
    {"CDBurn", "BUP",               "0"},
    {"CDBurn", "ConnectType",       "3"},
    {"CDBurn", "WriteCDText",       "1"},
    {"CDBurn", "GapSec",            "150"},
    // Read at start-up, written only where the user changes them.
    {"Wavor",  "ShowSplash",        "0",                 ""},
    {"Wavor",  "SingleFileMode",    "1",                 ""},
    {"Wavor",  "AskSaveCutList",    "1",                 ""},
    {"Wavor",  "PreRollBuffs",      "12",                ""},
    {"Wavor",  "AutoSaveDefault",   "0",                 ""},
    {"Wavor",  "DontUsePeakFile",   "1",                 ""},
    {"Wavor",  "TimeFormat",        "2",                 ""},
    {"Wavor",  "DriverTechnology",  "0",                 ""},
    {"Wavor",  "DispTimeAxis",      "0",                 ""},
    {"Wavor",  "DispFontSize",      "120",               ""},
    {"Wavor",  "DispAmpFormat",     "1",                 ""},
    {"Wavor",  "DispAmpLabels",     "0",                 ""},
    {"Wavor",  "DispLimit",         "250",               ""},
    {"Wavor",  "PrintInfoFlags",    "5",                 ""},
    {"Wavor",  "MinMousePixels",    "9",                 ""},
    {"Wavor",  "ReactionTime",      "250",               ""},
    {"Wavor",  "VuScale",           "1",                 ""},
    {"Wavor",  "PlayFromCursor",    "1",                 ""},
    {"Wavor",  "RecallLastPreset",  "1",                 ""},
    {"Wavor",  "DefaultColors",     "1",                 ""},
    {"Wavor",  "UseStatusProgress", "1",                 ""},
    {"Wavor",  "LockMarkers",       "1",                 ""},
    {"Wavor",  "WarningFlags",      "0x5",               ""},
    {"Wavor",  "SpecAnalWfColor",   "255",               ""},
    {"Wavor",  "SpecAnalBkColor",   "65280",             ""},
    {"Wavor",  "BkColorR",          "16",                ""},
    {"Wavor",  "BkColorG",          "32",                ""},
    {"Wavor",  "BkColorB",          "48",                ""},
    {"Wavor",  "FgColorR",          "1",                 ""},
    {"Wavor",  "FgColorG",          "2",                 ""},
    {"Wavor",  "FgColorB",          "3",                 ""},
    {"Wavor",  "WfmColorR",         "200",               ""},
    {"Wavor",  "WfmColorG",         "100",               ""},
    {"Wavor",  "WfmColorB",         "50",                ""},
    {"Wavor",  "LeftMargin",        "1.25",              ""},
    {"Wavor",  "RightMargin",       "0.75",              ""},
    {"Wavor",  "TopMargin",         "1",                 ""},
    {"Wavor",  "BottomMargin",      "2.5",               ""},
};
// clang-format on

// The settings held by themselves, as kEverySetting stores them.
void ExpectEverySettingHeld()
{
    using namespace settings;
    // The table holds text, while the settings return their own types: "0" becomes false here,
    // "-3" a negative number and "25.5" a real. Each row added to kEverySetting needs its
    // expectation in this function as well.
    EXPECT_FALSE(kCleanDisp.Read());
    EXPECT_EQ(kSpectroLinear.Read(), 1);
    EXPECT_EQ(kSpectroLogAmp.Read(), 1);
    EXPECT_EQ(kSpectroDecimation.Read(), -3);
    EXPECT_EQ(kSpectroPalette.Read(), 7);
    EXPECT_EQ(kSpectroScale.Read(), 1);
    EXPECT_EQ(kSpectroFFTSize.Read(), 4096);
    EXPECT_DOUBLE_EQ(kSpectroFMin.Read(), 25.5);
    EXPECT_DOUBLE_EQ(kSpectroFMax.Read(), 12000.25);
    EXPECT_FALSE(kSpectroFDef.Read());
    EXPECT_EQ(kSpectroWindow.Read(), 9);
    EXPECT_EQ(kSpectroHiResFFT.Read(), 1);
    EXPECT_EQ(kShowSplash.Read(), 0);
    EXPECT_EQ(kDontUsePeakFile.Read(), 1);
    EXPECT_EQ(kTimeFormat.Read(), 2);
    EXPECT_EQ(kDispTimeAxis.Read(), 0);
    EXPECT_EQ(kDispFontSize.Read(), 120);
    EXPECT_EQ(kDispAmpFormat.Read(), 1);
    EXPECT_FALSE(kDispAmpLabels.Read());
    EXPECT_EQ(kDispLimit.Read(), 250);
    EXPECT_EQ(kPrintInfoFlags.Read(), 5);
    EXPECT_EQ(kMinMousePixels.Read(), 9);
    EXPECT_TRUE(kDefaultColors.Read());
    EXPECT_TRUE(kLockMarkers.Read());
    EXPECT_EQ(kSpecAnalWfColor.Read(), 255);
    EXPECT_EQ(kSpecAnalBkColor.Read(), 65280);
    // Colours keep red in the low byte and blue in the high one. The stored 16, 32 and 48 are
    // 0x10, 0x20 and 0x30, which gives 0x302010.
    EXPECT_EQ(kBkColor.Read(), 0x302010u);
    EXPECT_EQ(kFgColor.Read(), 0x030201u);
    // 200, 100 and 50 are 0xC8, 0x64 and 0x32, so with blue on top the value is 0x3264C8.
    EXPECT_EQ(kWfmColor.Read(), 0x3264C8u);
    EXPECT_DOUBLE_EQ(kLeftMargin.Read(), 1.25);
    EXPECT_DOUBLE_EQ(kRightMargin.Read(), 0.75);
    EXPECT_DOUBLE_EQ(kTopMargin.Read(), 1.0);
    EXPECT_DOUBLE_EQ(kBottomMargin.Read(), 2.5);
    EXPECT_FALSE(kAutoCDDB.Read());
    EXPECT_EQ(kWMACodecIdx.Read(), 4);
    EXPECT_EQ(kWMAFormatIdx.Read(), 7);
    EXPECT_EQ(kWMAVbr.Read(), 1);
    EXPECT_FALSE(kRipCreatePlaylist.Read());
    EXPECT_TRUE(kRipOpenFiles.Read());
    EXPECT_TRUE(kRipJitter.Read());
    EXPECT_TRUE(kRipLimitSpeed.Read());
    EXPECT_TRUE(kRipOverwriteFiles.Read());
    EXPECT_EQ(kRipLimitFactor.Read(), 12);
    EXPECT_EQ(kRipFormat.Read(), "<Artist> - <Title>");
    EXPECT_EQ(kTuneLibraryRoot.Read(), "/srv/music/lib/");
    EXPECT_FALSE(kUseTagInfo.Read());
    EXPECT_EQ(kUseDirTagInfo.Read(), 5);
    EXPECT_FALSE(kCheckForDupes.Read());
    EXPECT_TRUE(kViewPlaylist.Read());
    EXPECT_EQ(kFmtList.Read().Text(), "0123");
    EXPECT_EQ(kFmtCheck.Read().Text(), "1010");
    EXPECT_EQ(kBurnSpeed.Read(), 6);
    EXPECT_EQ(kBurnMode.Read(), 0);
    EXPECT_FALSE(kBurnOPC.Read());
    EXPECT_FALSE(kBurnBUP.Read());
    EXPECT_EQ(kBurnConnectType.Read(), 3);
    EXPECT_TRUE(kBurnWriteCDText.Read());
    // The file holds hundredths of a second: 150 is read as 1.5.
    EXPECT_DOUBLE_EQ(kBurnGap.Read(), 1.5);
    EXPECT_EQ(kPresetPath.Read(), "/srv/presets");
    EXPECT_EQ(kTempPath.Read(), "/scratch/wavs");
    EXPECT_FALSE(kUseSounds.Read());
    EXPECT_EQ(kGuidDevIn.Read(), kGuidIn);
    EXPECT_EQ(kGuidDevOut.Read(), kGuidOut);
    EXPECT_EQ(kMMERecDev.Read(), 3);
    EXPECT_EQ(kMMEPlayDev.Read(), 2);
    EXPECT_FALSE(kLoopPreview.Read());
    EXPECT_TRUE(kReInitDSPlay.Read());
    // Stored as 7: a flag counts as set for this number too, and Save then writes it as 1, as the
    // row's saved text says.
    EXPECT_TRUE(kOpenLastEdited.Read());
    EXPECT_TRUE(kTrackPlayback.Read());
    EXPECT_TRUE(kSingleFileMode.Read());  // the cut list mode with it
    EXPECT_EQ(kAskSaveCutList.Read(), 1);
    EXPECT_EQ(kPreRollBuffs.Read(), 12);
    EXPECT_EQ(kAutoSaveDefault.Read(), 0);
    EXPECT_EQ(kDriverTechnology.Read(), 0);
    EXPECT_EQ(kReactionTime.Read(), 250);
    EXPECT_EQ(kVuScale.Read(), 1);
    EXPECT_EQ(kPlayFromCursor.Read(), 1);
    EXPECT_TRUE(kRecallLastPreset.Read());
    EXPECT_TRUE(kUseStatusProgress.Read());
    // Stored as "0x5"; the prefix makes it hexadecimal.
    EXPECT_EQ(kWarningFlags.Read(), 5u);
}

// Holds the value each setting stored at exit has now, as a session that set it would: the exit
// writes it whatever file is in use by then.
template <typename... Keys>
void HoldAsSet(Setting<Keys>&... held)
{
    (held.Write(held.Read()), ...);
}

// Has to run before the settings file is changed, because HoldAsSet reads each value and writes
// the same value back. The list must match the settings stored at exit: a row that expects its own
// value back from the new file relies on the setting being held.
void HoldEverySettingStoredAtExit()
{
    using namespace settings;
    HoldAsSet(kAutoCDDB, kWMACodecIdx, kWMAFormatIdx, kWMAVbr, kRipCreatePlaylist, kRipOpenFiles,
              kRipJitter, kRipLimitSpeed, kRipOverwriteFiles, kRipLimitFactor, kRipFormat,
              kTuneLibraryRoot, kUseTagInfo, kUseDirTagInfo, kCheckForDupes, kViewPlaylist,
              kFmtList, kFmtCheck, kBurnSpeed, kBurnMode, kBurnOPC, kBurnBUP, kBurnConnectType,
              kBurnWriteCDText, kBurnGap);
}

// The text a setting whose default is known only at run time is saved with from an empty file.
QString RunTimeDefault(const QString& name)
{
    // Only TempPath and PresetPath are marked with kItsDefault, so every name other than the first
    // gets the preset folder. Another row with that mark needs a branch of its own here.
    return name == "TempPath" ? DefaultTempFolder() : StoredPresetFolder();
}

// Works on its own copy of the list. Case and order are evened out because the comparison is about
// which names were written, not about how the file lists them.
QStringList SortedIgnoringCase(QStringList names)
{
    for (QString& name : names) name = name.toLower();
    names.sort();
    return names;
}

}  // namespace

// Loads a file that holds a value for each setting, checks what the program then holds, and saves
// into an empty second file. The second file is checked both ways: each expected value is there,
// and no other name is.
TEST(OvGlobals, EverySettingLoadsAndSavesBack)
{
    UseFreshSettings("stored");
    // The file stores 0 for this setting, so the check after the load proves that a stored value
    // replaces one already held.
    settings::kLoopPreview.Write(true);  // held before the load
    Store(kEverySetting);
    COvGlobals loaded;
    EXPECT_EQ(loaded.Load(), 0);
    ExpectEverySettingHeld();
    EXPECT_EQ(TempFolder(), "/scratch/wavs");
    EXPECT_FALSE(settings::kLoopPreview.Read());

    // The order matters: the values are taken while the first file is still in use, and only then
    // is the empty one chosen. What the second file contains afterwards was put there by Save.
    HoldEverySettingStoredAtExit();
    UseFreshSettings("saved");
    EXPECT_EQ(loaded.Save(), 0);
    std::map<QString, QStringList> savedNames;
    for (const StoredRow& row : kEverySetting) {
        SCOPED_TRACE(row.name);
        const bool binary = row.value.typeId() == QMetaType::QByteArray;
        // The null test comes first because a null saved means the stored value is expected back,
        // and it must not be dereferenced. An empty text means that Save leaves the name out.
        if (row.saved && *row.saved == '\0') {
            // The default text tells a missing entry from one stored as an empty text, which would
            // come back empty.
            EXPECT_EQ(GetProfileString(row.section, row.name, "<none>"), "<none>");
        } else if (binary) {
            EXPECT_EQ(GetProfileBinary(row.section, row.name), row.value.toByteArray());
        } else {
            // The mark is recognised by its address, not by its characters, so a row has to use
            // kItsDefault itself. Otherwise the row's own saved text counts, and without one the
            // stored value.
            const QString expected = row.saved == kItsDefault ? RunTimeDefault(row.name)
                                     : row.saved              ? QString(row.saved)
                                                              : row.value.toString();
            EXPECT_EQ(GetProfileString(row.section, row.name, "<none>"), expected);
        }
        // Gathers the names that should now exist, section by section; rows with an empty saved
        // text are left out.
        if (!row.saved || *row.saved) savedNames[row.section] << row.name;
    }
    for (const auto& [section, names] : savedNames) {
        SCOPED_TRACE(section.toStdString());
        // The loop above cannot see a value that Save writes without being asked to. Comparing the
        // full lists of names can.
        EXPECT_EQ(SortedIgnoringCase(GetProfileEntries(section)), SortedIgnoringCase(names));
    }
}

// With nothing stored, Load must bring in the defaults even over values a session held before, and
// Save must then write those defaults in their stored form.
TEST(OvGlobals, EmptySettingsLoadTheDefaults)
{
    // Values held before the load, whose stored values are gone again.
    settings::kLoopPreview.Write(false);
    settings::kTempPath.Write("/elsewhere");
    settings::kGuidDevIn.Write(GuidOf(9));
    // The writes above may have reached the file, so its section is removed; what is read after
    // the load then comes from the defaults and not from those values.
    DeleteProfileSection(kSectionWavor);
    COvGlobals loaded;
    loaded.Load();

    // The expected path is worked out from this machine's music and temporary folders, as neither
    // is the same everywhere.
    EXPECT_EQ(
        settings::kTuneLibraryRoot.Read(),
        DefaultTuneLibraryRoot(QStandardPaths::writableLocation(QStandardPaths::MusicLocation),
                               DefaultTempFolder()));
    EXPECT_EQ(settings::kFmtList.Read().Text(), "3210");
    EXPECT_EQ(settings::kFmtCheck.Read().Text(), "0111");
    EXPECT_EQ(settings::kBurnMode.Read(), 2);
    EXPECT_DOUBLE_EQ(settings::kBurnGap.Read(), 2.0);
    EXPECT_DOUBLE_EQ(settings::kSpectroFMax.Read(), 20000.0);
    EXPECT_EQ(settings::kTempPath.Read(), DefaultTempFolder());
    EXPECT_EQ(TempFolder(), DefaultTempFolder());
    EXPECT_EQ(settings::kPresetPath.Read(),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                  "/Orvane Studios/Tarsel75/Presets");
    EXPECT_TRUE(settings::kLoopPreview.Read());
    EXPECT_EQ(settings::kGuidDevIn.Read(), COvGlobals::DeviceGuid{});
    // Every bit set is the default, so a warning counts as switched on until something is stored.
    EXPECT_EQ(settings::kWarningFlags.Read(), 0xFFFFFFFFu);
    EXPECT_EQ(COvGlobals::ChimePath(), QCoreApplication::applicationDirPath() + "/Chime.wav");

    loaded.Save();
    // The default gap of 2.0 seconds goes to the file as 200 hundredths.
    EXPECT_EQ(GetProfileString("CDBurn", "GapSec"), "200");
    EXPECT_EQ(GetProfileString("CDBurn", "Mode"), "2");
    EXPECT_EQ(GetProfileString("Wavor", "LoopPreview"), "1");
    EXPECT_EQ(GetProfileBinary("Wavor", "GuidDevIn"), QByteArray(16, '\0'));
}

// An empty music folder means that the system named none, and the temporary folder takes its
// place. Either way the result ends in a slash, as a folder to which names can be added directly.
TEST(OvGlobals, TuneLibraryRootFallsBackToTheTempFolder)
{
    EXPECT_EQ(DefaultTuneLibraryRoot("", "/tmp/t"), "/tmp/t/ZA7/");
    EXPECT_EQ(DefaultTuneLibraryRoot("/home/u/Music", "/tmp/t"), "/home/u/Music/ZA7/");
}

// Each case loads a stored state, changes the mode, saves and loads again. DAO is consulted only
// when Mode is missing, and the change is written under Mode, so from then on the older name no
// longer decides.
TEST(OvGlobals, BurnModeIsKeptUnderModeAndDaoIsReadWhenModeIsMissing)
{
    struct Case {
        const char* name;
        std::vector<StoredRow> stored;
        int expected;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing stored",     {},                                                2},
        {"Mode only",          {{"CDBurn", "Mode", "1"}},                         1},
        {"DAO only",           {{"CDBurn", "DAO", "0"}},                          0},
        {"Mode wins over DAO", {{"CDBurn", "Mode", "1"}, {"CDBurn", "DAO", "0"}}, 1},
        {"other spelling",     {{"cdburn", "MODE", "0"}},                         0},
    };
    // clang-format on
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The running number gives each case a folder of its own, so a Mode saved by one case
        // cannot decide the next.
        UseFreshSettings(QString("mode%1").arg(folder++));
        Store(c.stored);
        COvGlobals first;
        first.Load();
        EXPECT_EQ(settings::kBurnMode.Read(), c.expected);

        // Yields another valid mode for each case: 2 becomes 0, 0 becomes 1 and 1 becomes 2. The
        // value read after the restart can then not be the one loaded at first.
        const int changed = (c.expected + 1) % 3;  // as the burner's options page would
        settings::kBurnMode.Write(changed);
        first.Save();
        COvGlobals restarted;
        restarted.Load();
        EXPECT_EQ(settings::kBurnMode.Read(), changed);
        // The fallback -1 is no valid mode, so a missing entry cannot pass for a stored one.
        EXPECT_EQ(GetProfileInt("CDBurn", "Mode", -1), changed);
    }
    // The file in use is the last case's, which was given only a Mode, so a DAO entry in it could
    // only have come from Save.
    EXPECT_EQ(GetProfileString("CDBurn", "DAO", "<none>"),
              "<none>");  // never written
}

// A pattern is cut when it is loaded, and Save writes the cut text back. Shorter and empty
// patterns stay as they are and are not filled up from the default.
TEST(OvGlobals, FormatPatternsAreCutToFourCharacters)
{
    struct Case {
        const char* name;
        QString stored, expected;
    };
    // The last case ends in a character that takes two UTF-16 units, five units in all. A plain
    // cut after four would keep half of it, so the whole character is dropped and "012" remains.
    const Case cases[] = {
        {"exact", "0123", "0123"},
        {"overlong", "0123456789", "0123"},
        {"short", "01", "01"},
        {"empty", "", ""},
        {"pair not split", QString("012") + QString::fromUcs4(U"\U0001F3B5"), "012"},
    };
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseFreshSettings(QString("fmt%1").arg(folder++));
        Store({{"TuneDB", "Fmtlist", c.stored}, {"TuneDB", "FmtCheck", "11110000"}});
        COvGlobals g;
        g.Load();
        EXPECT_EQ(settings::kFmtList.Read().Text(), c.expected);
        EXPECT_LE(settings::kFmtList.Read().Text().size(), 4);  // never longer, whatever is stored
        EXPECT_EQ(settings::kFmtCheck.Read().Text(), "1111");
        g.Save();
        EXPECT_EQ(GetProfileString("TuneDB", "Fmtlist"), c.expected);
        EXPECT_EQ(GetProfileString("TuneDB", "FmtCheck"), "1111");
    }
}

// For these settings a value outside the range is replaced by the default, not by the nearest
// limit: a LimitFactor of 13 loads as 4, not as 12. Rows with valid values, such as 1 for
// LimitFactor or 32 and 131072 for the FFT size, keep the range from being drawn too tightly.
TEST(OvGlobals, CountsAndIndexesOutsideTheirRangeLoadAsTheDefault)
{
    struct Case {
        const char* section;
        const char* name;
        const char* stored;
        // A pointer, so one loop can read whichever whole-number setting the row is about.
        const Setting<IntKey>* setting;
        int expected;
    };
    // clang-format off
    const Case cases[] = {
        {"Wavor",  "MMERecDev",         "-4",     &settings::kMMERecDev,         0},
        {"Wavor",  "MMEPlayDev",        "-1",     &settings::kMMEPlayDev,        0},
        {"Wavor",  "WMACodecIdx",       "-2",     &settings::kWMACodecIdx,       0},
        {"Wavor",  "WMAFormatIdx",      "-9",     &settings::kWMAFormatIdx,      0},
        {"CDRip",  "LimitFactor",       "0",      &settings::kRipLimitFactor,    4},
        {"CDRip",  "LimitFactor",       "13",     &settings::kRipLimitFactor,    4},
        {"CDRip",  "LimitFactor",       "1",      &settings::kRipLimitFactor,    1},
        {"Wavor",  "SpectroPalette",    "10",     &settings::kSpectroPalette,    2},
        {"Wavor",  "SpectroPalette",    "-1",     &settings::kSpectroPalette,    2},
        {"Wavor",  "SpectroPalette",    "0",      &settings::kSpectroPalette,    0},
        {"Wavor",  "SpectroWindow",     "10",     &settings::kSpectroWindow,     1},
        {"Wavor",  "SpectroDecimation", "7",      &settings::kSpectroDecimation, 0},
        {"Wavor",  "SpectroDecimation", "-6",     &settings::kSpectroDecimation, -6},
        {"Wavor",  "SpectroFFTSize",    "1000",   &settings::kSpectroFFTSize,    512},
        {"Wavor",  "SpectroFFTSize",    "16",     &settings::kSpectroFFTSize,    512},
        {"Wavor",  "SpectroFFTSize",    "262144", &settings::kSpectroFFTSize,    512},
        {"Wavor",  "SpectroFFTSize",    "32",     &settings::kSpectroFFTSize,    32},
        {"Wavor",  "SpectroFFTSize",    "131072", &settings::kSpectroFFTSize,    131072},
        {"Wavor",  "SpectroLinear",     "2",      &settings::kSpectroLinear,     0},
        {"CDBurn", "BurnSpeed",         "-1",     &settings::kBurnSpeed,         2},
        {"CDBurn", "Mode",              "3",      &settings::kBurnMode,          2},
        {"CDBurn", "Mode",              "-1",     &settings::kBurnMode,          2},
    };
    // clang-format on
    int folder = 0;
    for (const Case& c : cases) {
        // Several rows share a name, so the trace adds the stored text to show which one failed.
        SCOPED_TRACE(std::string(c.name) + "=" + c.stored);
        UseFreshSettings(QString("range%1").arg(folder++));
        Store({{c.section, c.name, c.stored}});
        COvGlobals g;
        g.Load();
        // An FFT size needs more than to lie between the limits: 1000 lies between 32 and 131072
        // and still loads as 512.
        EXPECT_EQ(c.setting->Read(), c.expected);
    }
}

// The gap goes from hundredths to seconds and back, and the saved text must be the stored one
// unless that was out of range. 0 and 2000 are still accepted; -5 and 2001 load as 2.0 seconds and
// are saved as 200.
TEST(OvGlobals, GapIsHeldInSecondsAndWrittenBackUnchanged)
{
    struct Case {
        const char* stored;
        double seconds;
        const char* saved;
    };
    // 29, 57 and 113 are there for a reason: 0.29 times 100 is slightly below 29 in binary
    // arithmetic, so simply dropping the fraction would save 28. The other two fall short in the
    // same way.
    const Case cases[] = {
        {"150", 1.5, "150"}, {"29", 0.29, "29"},     {"57", 0.57, "57"}, {"113", 1.13, "113"},
        {"0", 0.0, "0"},     {"2000", 20.0, "2000"}, {"-5", 2.0, "200"}, {"2001", 2.0, "200"},
    };
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        UseFreshSettings(QString("gap%1").arg(folder++));
        Store({{"CDBurn", "GapSec", c.stored}});
        COvGlobals g;
        g.Load();
        EXPECT_DOUBLE_EQ(settings::kBurnGap.Read(), c.seconds);
        g.Save();
        EXPECT_EQ(GetProfileString("CDBurn", "GapSec"), c.saved);
    }
    // Beyond that tiny error the rest is cut off, not rounded: 1.239 seconds are 123 hundredths,
    // although 123.9 is nearer to 124.
    EXPECT_EQ(HundredthsKey::ToHundredths(1.239), 123);
    // A product too large for an int gives the largest int; converting it directly would be
    // undefined.
    EXPECT_EQ(HundredthsKey::ToHundredths(1e300), INT_MAX);
}

// Two kinds of default stand side by side. Some options keep the value they hold when the file has
// none, so the values written here survive the load. RipOverwriteFiles, AutoCDDB and CheckForDupes
// go back to a fixed default and come out reversed.
TEST(OvGlobals, CurrentValueIsTheDefaultOfTheRipAndTagOptions)
{
    using namespace settings;
    COvGlobals g;
    kRipCreatePlaylist.Write(false);
    kUseTagInfo.Write(false);
    kUseDirTagInfo.Write(3);
    kRipOverwriteFiles.Write(true);  // loaded with a fixed default
    kRipOpenFiles.Write(true);
    kRipJitter.Write(true);
    kRipLimitSpeed.Write(true);
    kAutoCDDB.Write(false);  // loaded with a fixed default
    kCheckForDupes.Write(false);
    // Loads over the values just written. Each was chosen so that keeping it and resetting it give
    // different answers below, except where both kinds would agree on nothing else to compare.
    g.Load();
    EXPECT_FALSE(kRipCreatePlaylist.Read());
    EXPECT_FALSE(kUseTagInfo.Read());
    EXPECT_EQ(kUseDirTagInfo.Read(), 3);
    EXPECT_FALSE(kRipOverwriteFiles.Read());
    EXPECT_TRUE(kRipOpenFiles.Read());
    EXPECT_TRUE(kRipJitter.Read());
    EXPECT_TRUE(kRipLimitSpeed.Read());
    EXPECT_TRUE(kAutoCDDB.Read());
    EXPECT_TRUE(kCheckForDupes.Read());
}

namespace {

// A choice stored at exit: every reader has it at once, the file only when the program ends (its
// stored text), and the next start reads it back.
template <typename Key, typename Value>
void ExpectStoredAtExit(Setting<Key>& setting, const Value& value, const char* stored)
{
    // Follows one setting through a session: load, write, look at the file before and after Save,
    // then load again. The trace carries the setting's name, since the calls below differ only in
    // their arguments.
    SCOPED_TRACE(setting.Name().toStdString());
    // The setting's name becomes part of a folder name, so slashes in it are turned into dashes;
    // otherwise they would make nested folders.
    UseFreshSettings("exit-" + setting.Name().replace('/', '-'));
    COvGlobals g;
    g.Load();
    // Converts the argument to the setting's own type once, so the same value is written and
    // compared twice. The format patterns, for example, are passed in as plain strings.
    const typename Setting<Key>::Value held = value;
    setting.Write(held);
    EXPECT_TRUE(setting.Read() == held);
    const Key& key = setting.StoredKey();
    // Asks the file under the section and name of the setting's own key. Nothing may be there yet:
    // the write has changed only what the readers see.
    EXPECT_EQ(GetProfileString(key.section, key.name, "<none>"), "<none>");
    g.Save();
    EXPECT_EQ(GetProfileString(key.section, key.name, "<none>"), stored);
    COvGlobals restarted;
    restarted.Load();
    EXPECT_TRUE(setting.Read() == held);
}

}  // namespace

// The third argument is the text expected in the file, so each line also fixes the stored form:
// flags as 0 or 1, numbers in decimal, texts unchanged. A setting moved to being stored at once
// would fail the check made before Save.
TEST(OvGlobals, TheLibraryEncoderRipAndBurnChoicesAreStoredWhenTheProgramEnds)
{
    using namespace settings;
    ExpectStoredAtExit(kWMACodecIdx, 3, "3");
    ExpectStoredAtExit(kWMAFormatIdx, 2, "2");
    ExpectStoredAtExit(kWMAVbr, 1, "1");
    ExpectStoredAtExit(kAutoCDDB, false, "0");
    ExpectStoredAtExit(kRipLimitFactor, 9, "9");
    ExpectStoredAtExit(kRipCreatePlaylist, false, "0");
    ExpectStoredAtExit(kRipOpenFiles, true, "1");
    ExpectStoredAtExit(kRipJitter, true, "1");
    ExpectStoredAtExit(kRipLimitSpeed, true, "1");
    ExpectStoredAtExit(kRipOverwriteFiles, true, "1");
    ExpectStoredAtExit(kRipFormat, QStringLiteral("<Title>"), "<Title>");
    ExpectStoredAtExit(kBurnSpeed, 5, "5");
    ExpectStoredAtExit(kBurnConnectType, 0, "0");
    ExpectStoredAtExit(kBurnOPC, false, "0");
    ExpectStoredAtExit(kBurnBUP, false, "0");
    ExpectStoredAtExit(kBurnWriteCDText, true, "1");
    ExpectStoredAtExit(kBurnMode, 1, "1");
    // 1.25 seconds are stored as 125 hundredths.
    ExpectStoredAtExit(kBurnGap, 1.25, "125");
    ExpectStoredAtExit(kTuneLibraryRoot, QStringLiteral("/srv/lib/"), "/srv/lib/");
    ExpectStoredAtExit(kUseTagInfo, false, "0");
    ExpectStoredAtExit(kUseDirTagInfo, 2, "2");
    ExpectStoredAtExit(kCheckForDupes, false, "0");
    ExpectStoredAtExit(kViewPlaylist, true, "1");
    ExpectStoredAtExit(kFmtList, QStringLiteral("0123"), "0123");
    ExpectStoredAtExit(kFmtCheck, QStringLiteral("1100"), "1100");
}

// A stored id is copied over the held one, for at most sixteen bytes. A shorter value therefore
// changes only the front, and a longer one loses its end.
TEST(OvGlobals, DeviceIdsCopyAtMostSixteenBytesAndKeepTheRest)
{
    using settings::kGuidDevIn, settings::kGuidDevOut;
    kGuidDevIn.Write(GuidOf(0x40));
    kGuidDevOut.Write(GuidOf(0x80));
    // Four bytes for the input and twenty for the output, one on either side of the sixteen an id
    // holds. The lengths are passed along because these are raw bytes, not texts.
    Store({{"Wavor", "GuidDevIn", QByteArray("\x01\x02\x03\x04", 4)},
           {"Wavor", "GuidDevOut", QByteArray(20, '\x7F')}});
    LoadAllSettings();
    // The expected input id is the held one with its first four bytes replaced; bytes 4 to 15 are
    // still 0x44 to 0x4F.
    COvGlobals::DeviceGuid in = GuidOf(0x40);
    in[0] = 1, in[1] = 2, in[2] = 3, in[3] = 4;
    EXPECT_EQ(kGuidDevIn.Read(), in);
    COvGlobals::DeviceGuid out;
    out.fill(0x7F);
    EXPECT_EQ(kGuidDevOut.Read(), out);

    // A value that is missing altogether is treated differently from a short one: the held bytes
    // are not kept, and both ids load as their defaults.
    UseFreshSettings("none");
    LoadAllSettings();
    EXPECT_EQ(kGuidDevIn.Read(), COvGlobals::DeviceGuid{});
    EXPECT_EQ(kGuidDevOut.Read(), COvGlobals::DeviceGuid{});
}

// A colour is stored as three entries, the given name with R, G or B added. Each is read by
// itself, and a missing one takes its byte from the default.
TEST(OvGlobals, ColoursCombineTheLowBytesOfTheirComponents)
{
    const COLORREF defaultBk = 0xD0FFFF;
    EXPECT_EQ(COvGlobals::ReadColor("Wavor", "BkColor", defaultBk), defaultBk);
    Store({{"Wavor", "BkColorR", "300"}, {"Wavor", "BkColorG", "255"}});
    // 300 is 0x12C, of which the low byte 0x2C becomes red. Green is 255, or 0xFF, and blue has no
    // entry and keeps 0xD0 from the default, which gives 0xD0FF2C.
    EXPECT_EQ(COvGlobals::ReadColor("Wavor", "BkColor", defaultBk), 0xD0FF2Cu);

    EXPECT_TRUE(COvGlobals::WriteColor("Wavor", "WfmColor", 0x123456));
    // Red is the low byte of 0x123456, hence 0x56, and blue the high one, 0x12. Reading it back
    // with 0 as the default shows that all three parts were stored.
    EXPECT_EQ(GetProfileInt("Wavor", "WfmColorR", -1), 0x56);
    EXPECT_EQ(GetProfileInt("Wavor", "WfmColorB", -1), 0x12);
    EXPECT_EQ(COvGlobals::ReadColor("Wavor", "WfmColor", 0), 0x123456u);
}

// The rules are those of C number texts: 0x means hexadecimal, a leading 0 octal, so "010" is 8.
// Leading blanks and trailing letters are passed over, and a number too large gives the largest
// 32-bit value instead of wrapping round.
TEST(OvGlobals, UnsignedTextTakesItsBaseFromThePrefix)
{
    struct Case {
        const char* stored;
        unsigned expected;
    };
    // The entry exists in all of these cases, so "junk" and the empty text give 0 and not the
    // default.
    const Case cases[] = {
        {"0x2", 2},  {"2", 2}, {"0xFFFFFFFF", 0xFFFFFFFF},  {"010", 8},
        {"junk", 0}, {"", 0},  {"0x1FFFFFFFF", 0xFFFFFFFF}, {" 12abc", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteProfileString("Wavor", "WarningFlags", c.stored);
        EXPECT_EQ(COvGlobals::ReadUnsignedText("Wavor", "WarningFlags", "0xFFFFFFFF"), c.expected);
    }
    // Only a missing entry takes the default, which is itself a text read by the same rules.
    EXPECT_EQ(COvGlobals::ReadUnsignedText("Wavor", "Missing", "0xFFFFFFFF"), 0xFFFFFFFFu);
}

// Reading takes the number at the start of the text and writing uses a point, whatever language
// the user has. A text without a leading number gives 0, not the default, as do "nan" and a number
// too large for a double.
TEST(OvGlobals, RealsAreTheLeadingNumberInTheCLocale)
{
    const QLocale previous;
    // German writes a decimal comma, so code that followed the user's locale would read "1,5" as
    // 1.5. Here reading stops at the comma and gives 1.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char* stored;
        double expected;
    };
    const Case cases[] = {
        {"10.0", 10.0}, {" 2.5abc", 2.5}, {"abc", 0.0},   {"+3", 3.0},   {"-1e3", -1000.0},
        {"1,5", 1.0},   {"nan", 0.0},     {"1e999", 0.0}, {".25", 0.25}, {"", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteProfileString("Wavor", "LeftMargin", c.stored);
        EXPECT_DOUBLE_EQ(COvGlobals::ReadReal("Wavor", "LeftMargin", "0.5"), c.expected);
    }
    EXPECT_DOUBLE_EQ(COvGlobals::ReadReal("Wavor", "Missing", "0.5"), 0.5);
    // Written while the German locale is still set: the point in the stored text shows that the
    // locale has no say.
    EXPECT_TRUE(COvGlobals::WriteReal("Wavor", "SpectroFMinFp", 12.75));
    EXPECT_EQ(GetProfileString("Wavor", "SpectroFMinFp"), "12.75");
    // The default locale applies to the whole process, so the earlier one is put back. The checks
    // above are not fatal ones, so this line is reached even if one of them fails.
    QLocale::setDefault(previous);
}

// A settings file as the program writes it today: names in their stored spellings and case, a
// value out of its range and a value under an older name; what is missing takes its default.
TEST(OvGlobals, ASettingsFileOfTheCurrentFormatLoadsByTheTable)
{
    // The file is written byte by byte and not through the profile functions, so its folder must
    // be made first.
    QDir().mkpath(QFileInfo(ProfileFilePath()).path());
    // If the file cannot be written, the test ends here; the checks below would otherwise fail one
    // after another for a reason that has nothing to do with loading.
    ASSERT_NO_FATAL_FAILURE(WriteFileBytes(ProfileFilePath(), R"([Wavor]
PreRollBuffs=50
DispFontSize=8
spectropalette=12
SpectroFMinFp=25.5 Hz
DispLimit=250
BkColorR=300
WarningFlags=0x2
[CDRip]
Format=<Artist> - <Title>
LimitFactor=7
[CDBurn]
DAO=1
GapSec=150
[TuneDB]
Fmtlist=0123456
)"));

    COvGlobals g;
    g.Load();
    // The rows show two ways of treating a value out of range. PreRollBuffs=50 and DispFontSize=8
    // are moved to the nearest limit, 18 and 20, while a palette of 12 falls back to its default
    // of 2. The palette's name is in lower case in the file and is found all the same.
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas can capture nothing. They can leave the object
        // unused because the settings are reached through their namespace and not through
        // COvGlobals.
        QVariant (*field)(const COvGlobals&);
        QVariant expected;
    };
    // clang-format off
    const Case cases[] = {
        {"above its most: the most",     [](const COvGlobals&) { return QVariant(settings::kPreRollBuffs.Read()); },        18},
        {"below its least: the least",   [](const COvGlobals&) { return QVariant(settings::kDispFontSize.Read()); },        20},
        {"outside its range: default",   [](const COvGlobals&) { return QVariant(settings::kSpectroPalette.Read()); },      2},
        {"real: its leading number",     [](const COvGlobals&) { return QVariant(settings::kSpectroFMin.Read()); },         25.5},
        {"real missing: default",        [](const COvGlobals&) { return QVariant(settings::kSpectroFMax.Read()); },         20000.0},
        {"millions, as stored",          [](const COvGlobals&) { return QVariant(settings::kDispLimit.Read()); },           250},
        {"colour: low byte, rest default", [](const COvGlobals&) { return QVariant(settings::kBkColor.Read()); },          0xD0FF2Cu},
        {"flags in hexadecimal",         [](const COvGlobals&) { return QVariant(settings::kWarningFlags.Read()); },        2u},
        {"text",                         [](const COvGlobals&) { return QVariant(settings::kRipFormat.Read()); },         "<Artist> - <Title>"},
        {"in its range",                 [](const COvGlobals&) { return QVariant(settings::kRipLimitFactor.Read()); },      7},
        {"older name when Mode missing", [](const COvGlobals&) { return QVariant(settings::kBurnMode.Read()); },            1},
        {"hundredths to seconds",        [](const COvGlobals&) { return QVariant(settings::kBurnGap.Read()); },          1.5},
        {"pattern cut to four",          [](const COvGlobals&) { return QVariant(settings::kFmtList.Read().Text()); }, "0123"},
        {"pattern missing: default",     [](const COvGlobals&) { return QVariant(settings::kFmtCheck.Read().Text()); }, "0111"},
        {"number missing: default",      [](const COvGlobals&) { return QVariant(settings::kSpectroFFTSize.Read()); },      512},
        {"flag missing: default",        [](const COvGlobals&) { return QVariant(settings::kCleanDisp.Read()); },           true},
        {"section missing: default",     [](const COvGlobals&) { return QVariant(settings::kUseTagInfo.Read()); },          true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // QVariant lets one column hold numbers, flags, reals and texts. Each lambda wraps what
        // the setting returns, so the expected value must be of a kind that compares equal to it.
        EXPECT_EQ(c.field(g), c.expected);
    }

    // What Save writes back keeps the stored names and forms: a refused mode is never written under
    // its older name, and the file's values that Save does not own stay as they were.
    g.Save();
    // The mode came in through DAO=1 and goes out as Mode, while the DAO line stays untouched.
    EXPECT_EQ(GetProfileString("CDBurn", "Mode"), "1");
    EXPECT_EQ(GetProfileString("CDBurn", "DAO"), "1");
    EXPECT_EQ(GetProfileString("CDBurn", "GapSec"), "150");
    EXPECT_EQ(GetProfileString("TuneDB", "Fmtlist"), "0123");
    // The program works with 18, but the file keeps the 50: limiting a value on load does not
    // rewrite it. In the same way the next value keeps its "Hz".
    EXPECT_EQ(GetProfileString("Wavor", "PreRollBuffs"), "50");
    EXPECT_EQ(GetProfileString("Wavor", "SpectroFMinFp"), "25.5 Hz");
}

// Set changes the field, and the stored value in its own form: at once, or at exit for the
// settings the program stores when it ends. Either way a fresh load gives the field back.
TEST(OvGlobals, SetWritesTheFieldAndTheStoreTogether)
{
    // Says when the value reaches the file, and so what the check before Save expects: the stored
    // text or no entry at all.
    enum When { kAtOnce, kAtExit };
    struct Case {
        const char* name;
        void (*set)(COvGlobals&);
        When when;
        const char* section;
        const char* value;
        const char* stored;
        QVariant (*field)(const COvGlobals&);
        QVariant expected;
    };
    // The id is tested after the table, because its stored form is binary and does not fit the
    // column of expected texts.
    const COvGlobals::DeviceGuid guid = GuidOf(0x30);
    // clang-format off
    const Case cases[] = {
        {"number",
         [](COvGlobals&) { settings::kSpectroPalette.Write(7); },
         kAtOnce, "Wavor", "SpectroPalette", "7",
         [](const COvGlobals&) { return QVariant(settings::kSpectroPalette.Read()); }, 7},
        {"flag",
         [](COvGlobals&) { settings::kCleanDisp.Write(false); },
         kAtOnce, "Wavor", "CleanDisp", "0",
         [](const COvGlobals&) { return QVariant(settings::kCleanDisp.Read()); }, false},
        {"real, C locale",
         [](COvGlobals&) { settings::kLeftMargin.Write(1.75); },
         kAtOnce, "Wavor", "LeftMargin", "1.75",
         [](const COvGlobals&) { return QVariant(settings::kLeftMargin.Read()); }, 1.75},
        {"colour as components",
         [](COvGlobals&) { settings::kWfmColor.Write(0x123456); },
         kAtOnce, "Wavor", "WfmColorR", "86",
         [](const COvGlobals&) { return QVariant(settings::kWfmColor.Read()); }, 0x123456u},
        {"colour as one number",
         [](COvGlobals&) { settings::kSpecAnalBkColor.Write(0x00FF00); },
         kAtOnce, "Wavor", "SpecAnalBkColor", "65280",
         [](const COvGlobals&) { return QVariant(COLORREF(settings::kSpecAnalBkColor.Read())); }, 0x00FF00u},
        {"millions, as stored",
         [](COvGlobals&) { settings::kDispLimit.Write(250); },
         kAtOnce, "Wavor", "DispLimit", "250",
         [](const COvGlobals&) { return QVariant(settings::kDispLimit.Read()); }, 250},
        {"seconds to hundredths",
         [](COvGlobals&) { settings::kBurnGap.Write(1.13); },
         kAtExit, "CDBurn", "GapSec", "113",
         [](const COvGlobals&) { return QVariant(settings::kBurnGap.Read()); }, 1.13},
        {"mode under its own name",
         [](COvGlobals&) { settings::kBurnMode.Write(0); },
         kAtExit, "CDBurn", "Mode", "0",
         [](const COvGlobals&) { return QVariant(settings::kBurnMode.Read()); }, 0},
        {"text",
         [](COvGlobals&) { settings::kRipFormat.Write("<Title>"); },
         kAtExit, "CDRip", "Format", "<Title>",
         [](const COvGlobals&) { return QVariant(settings::kRipFormat.Read()); }, "<Title>"},
        {"pattern cut to four",
         [](COvGlobals&) { settings::kFmtCheck.Write(QStringLiteral("101010")); },
         kAtExit, "TuneDB", "FmtCheck", "1010",
         [](const COvGlobals&) { return QVariant(settings::kFmtCheck.Read().Text()); }, "1010"},
        {"splash switch",
         [](COvGlobals&) { settings::kShowSplash.Write(0); },
         kAtOnce, "Wavor", "ShowSplash", "0",
         [](const COvGlobals&) { return QVariant(settings::kShowSplash.Read()); }, 0},
    };
    // clang-format on
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseFreshSettings(QString("set%1").arg(folder++));
        COvGlobals g;
        // Nothing is loaded first: the file is fresh, so an entry found in it below was put there
        // by this write or by Save.
        c.set(g);
        EXPECT_EQ(c.field(g), c.expected);
        // For a colour one component stands for the rest: 0x123456 has the red byte 0x56, stored
        // as 86. SpecAnalBkColor is a single number instead, 0x00FF00 as 65280.
        EXPECT_EQ(GetProfileString(c.section, c.value, "<none>"),
                  c.when == kAtOnce ? c.stored : "<none>");
        g.Save();
        // Asked for both kinds: a setting stored at exit must have appeared by now, and one stored
        // at once must not have been changed or removed by Save.
        EXPECT_EQ(GetProfileString(c.section, c.value, "<none>"), c.stored);
        COvGlobals restarted;
        restarted.Load();
        // Reads again after a load from the file, so the stored text must lead back to the same
        // value, for instance 113 to 1.13 seconds.
        EXPECT_EQ(c.field(restarted), c.expected);
    }

    UseFreshSettings("guid");
    COvGlobals g;
    settings::kGuidDevIn.Write(guid);
    EXPECT_EQ(settings::kGuidDevIn.Read(), guid);
    // The write alone must leave no entry; the device id reaches the file with Save, as its
    // sixteen raw bytes.
    EXPECT_EQ(GetProfileString("Wavor", "GuidDevIn", "<none>"), "<none>");
    g.Save();
    EXPECT_EQ(GetProfileBinary("Wavor", "GuidDevIn"), Bytes(guid));
}

// tests/shell/PreferencesTest.cpp — the Preferences sheet's General and Sound Card pages:
// validation before any write, the values written and applied, the device lists and the device
// re-created on apply; and OK keeping what was changed outside the sheet.
#include "shell/AppDocumentServices.h"
#include "shell/GeneralPrefs.h"
#include "shell/IoPrefs.h"
#include "shell/PreferencesSheet.h"
#include "shell/SoundDeviceId.h"
#include "shell/WavorApp.h"

#include "engine/SettingKeys.h"
#include "engine/ShellServices.h"
#include "devices/video/VideoPlayback.h"
#include "engine/WaveIO.h"
#include "platform/profile/Profile.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SettingsDisk.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

GeneralPrefsValues ValidGeneral()
{
    GeneralPrefsValues v;
    v.tempFolder = TestFolder();
    v.presetFolder = TestFolder() + "/presets";
    v.undoLevels = 25;
    v.nudge = 300;
    v.reactionTime = 150;
    return v;
}

}  // namespace

TEST(GeneralPrefs, RefusalsComeBeforeAnyWrite)
{
    struct Case {
        const char* name;
        void (*change)(GeneralPrefsValues&);
        const char* fragment;
    };
    // clang-format off
    const Case cases[] = {
        {"undo 0",           [](GeneralPrefsValues& v) { v.undoLevels = 0; },    "between 1 and 50"},
        {"undo 51",          [](GeneralPrefsValues& v) { v.undoLevels = 51; },   "between 1 and 50"},
        {"nudge 0",          [](GeneralPrefsValues& v) { v.nudge = 0; },         "between 1 and 65535"},
        {"reaction 1001",    [](GeneralPrefsValues& v) { v.reactionTime = 1001; }, "between 0 and 1000"},
        {"preset 257 chars", [](GeneralPrefsValues& v) { v.presetFolder = QString(257, 'p'); }, "256"},
        {"empty temp",       [](GeneralPrefsValues& v) { v.tempFolder.clear(); }, "cannot be blank"},
        {"missing temp",     [](GeneralPrefsValues& v) { v.tempFolder = "/no/such/folder"; },
                             "was not found. Please enter a valid path/no/such/folder"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeneralPrefsValues v = ValidGeneral();
        c.change(v);
        const CPreferences::Refusal refusal = CPreferences::Validate(v);
        EXPECT_TRUE(refusal.text.contains(c.fragment)) << refusal.text.toStdString();
    }
    EXPECT_TRUE(CPreferences::Validate(ValidGeneral()).IsEmpty());
    GeneralPrefsValues edges = ValidGeneral();
    edges.undoLevels = 50;
    edges.nudge = 65535;
    edges.reactionTime = 0;
    edges.presetFolder = QString(256, 'p');
    EXPECT_TRUE(CPreferences::Validate(edges).IsEmpty());
}

TEST(GeneralPrefs, ARefusedPageWritesNothingAndStaysOpen)
{
    CWavorApp app;
    const QString before = ReadFileText(ProfileFilePath());
    CPreferences page(app);
    GeneralPrefsValues v = ValidGeneral();
    v.tempFolder = TestFolder() + "/gone";
    page.ToControls(v);
    TestMessages().Clear();
    EXPECT_FALSE(page.OnApply());
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_EQ(TestMessages().Shown()[0].caption, "Error");
    EXPECT_EQ(ReadFileText(ProfileFilePath()), before);
    TestMessages().Clear();
}

TEST(GeneralPrefs, OkWritesAndAppliesTheValues)
{
    CWavorApp app;
    GeneralPrefsValues v = ValidGeneral();
    v.fastEdit = true;
    v.vuScale = 1;
    v.openLastFile = true;
    CPreferences::Apply(v, app);
    EXPECT_EQ(TempFolder(), QDir::cleanPath(TestFolder()));
    EXPECT_EQ(settings::kTempPath.Read(), QDir::cleanPath(TestFolder()));
    EXPECT_EQ(GetProfileInt(kSectionWavor, "MaxUndoLevs", 0), 25);
    EXPECT_EQ(GetProfileInt(kSectionWavor, "Nudge", 0), 300);
    EXPECT_EQ(GetProfileInt(kSectionWavor, "SingleFileMode", 0), 1);
    EXPECT_EQ(GetProfileInt(kSectionWavor, "VuScale", 0), 1);
    EXPECT_EQ(settings::kNudge.Read(), 300);
    EXPECT_TRUE(app.IsSingleFileMode());
    EXPECT_EQ(settings::kVuScale.Read(), 1);
    EXPECT_EQ(app.GetPresetFolder(), TestFolder() + "/presets");
    EXPECT_TRUE(settings::kOpenLastEdited.Read());
    EXPECT_EQ(GetProfileString(kSectionWavor, "OpenLastEdited", "unset"), "unset")
        << "written only when the program ends";
}

namespace {

std::vector<SoundDeviceEntry> FakeDevices(bool capture)
{
    if (capture) return {{"Default device", ""}, {"Mic", "hw:1,0"}};
    return {{"Default device", ""}, {"Card", "hw:0,0"}, {"Plug", "plughw:0,0"}};
}

}  // namespace

TEST(IoPrefs, ListsTheDevicesAndSelectsTheStoredOnes)
{
    CWavorApp app;
    settings::kGuidDevOut.Write(*SoundDeviceIdFromName("plughw:0,0"));
    // Gone: the first item.
    settings::kGuidDevIn.Write(*SoundDeviceIdFromName("hw:9,9"));
    int lists = 0;
    CIOPrefs page(app, [&lists](bool capture) {
        ++lists;
        return FakeDevices(capture);
    });
    EXPECT_EQ(page.OutputCombo()->count(), 3);
    EXPECT_EQ(page.OutputCombo()->currentIndex(), 2);
    EXPECT_EQ(page.InputCombo()->currentIndex(), 0);
    const int before = lists;
    page.DriverGroup()->button(0)->click();  // the multimedia driver: the lists refill at once
    EXPECT_EQ(lists, before + 2);
    EXPECT_EQ(page.OutputCombo()->itemText(0), "Default ALSA device");
    EXPECT_TRUE(page.IsModified());
}

// The note on Re-Initialize stands right under its box and at its text, not beside another
// control; with WAVOR_SHOT_DIR set the page is saved there to be looked at.
TEST(IoPrefs, TheReInitializeNoteStandsUnderItsBox)
{
    CWavorApp app;
    CIOPrefs page(app, FakeDevices);
    page.resize(page.sizeHint());
    page.show();
    QCoreApplication::processEvents();
    if (const QString folder = qEnvironmentVariable("WAVOR_SHOT_DIR"); !folder.isEmpty())
        page.grab().save(folder + "/sound-card-page.png");
    const QLabel* note = nullptr;
    for (const QLabel* label : page.findChildren<QLabel*>())
        if (label->text().startsWith("Check this box")) note = label;
    ASSERT_NE(note, nullptr);
    const QRect box = page.ReInitCheck()->geometry();
    const QRect under = note->geometry();
    EXPECT_GE(under.top(), box.bottom()) << "beside the box, not under it";
    EXPECT_LE(under.top() - box.bottom(), box.height()) << "a line or more away from its box";
    EXPECT_LT(under.left(), box.right());
    EXPECT_GE(under.right(), box.right());
    for (QWidget* other : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == note || !other->isVisible()) continue;
        EXPECT_FALSE(other->geometry().intersects(under)) << other->metaObject()->className();
    }
}

TEST(IoPrefs, PreviewBuffersOutsideTwoToFiftyAreRefused)
{
    for (int n : {1, 51}) {
        IoPrefsValues v;
        v.previewBuffers = n;
        EXPECT_FALSE(CIOPrefs::Validate(v).isEmpty()) << n;
    }
    for (int n : {2, 50}) {
        IoPrefsValues v;
        v.previewBuffers = n;
        EXPECT_TRUE(CIOPrefs::Validate(v).isEmpty()) << n;
    }
}

TEST(IoPrefs, ApplyStoresTheChoiceAndReplacesTheDevice)
{
    CWavorApp app;
    app.CreateAudioDevice();
    CSoundIO* old = app.GetSoundIO();
    IoPrefsValues v;
    v.previewBuffers = 50;
    v.driverType = 1;
    v.reInitOnPlay = true;
    v.inputIndex = 1;
    v.outputIndex = 2;
    CIOPrefs::Apply(v, FakeDevices(true), FakeDevices(false), app);
    EXPECT_EQ(GetProfileInt(kSectionWavor, "PreRollBuffs", 0), 50);
    EXPECT_EQ(GetProfileInt(kSectionWavor, "ReInitDSPlay", 0), 1);
    // Stored as entered; read, by every reader alike, under the setting's rule: at most 18.
    EXPECT_EQ(settings::kPreRollBuffs.Read(), 18);
    EXPECT_EQ(SoundDeviceNameFromId(settings::kGuidDevIn.Read()), "hw:1,0");
    EXPECT_EQ(SoundDeviceNameFromId(settings::kGuidDevOut.Read()), "plughw:0,0");
    EXPECT_NE(app.GetSoundIO(), old);
    EXPECT_EQ(CWaveIO::Transport().Links().GetSoundDevice(), app.GetSoundIO());

    v.driverType = 0;
    CIOPrefs::Apply(v, FakeDevices(true), FakeDevices(false), app);
    EXPECT_EQ(settings::kMMERecDev.Read(), 1);
    EXPECT_EQ(settings::kMMEPlayDev.Read(), 2);
}

// A device chosen outside the page (the record window's device list writes the setting, held
// until the exit) is what the page opens on; OK with nothing changed keeps it, the device made
// after OK opens it, and the exit stores it.
TEST(IoPrefs, ADeviceChosenElsewhereIsShownKeptOpenedAndStoredAtExit)
{
    CWavorApp app;
    settings::kDriverTechnology.Write(1);
    settings::kGuidDevOut.Write(*SoundDeviceIdFromName("plughw:0,0"));
    settings::kGuidDevIn.Write(*SoundDeviceIdFromName("hw:1,0"));
    CIOPrefs page(app, FakeDevices);
    EXPECT_EQ(page.OutputCombo()->currentIndex(), 2);
    EXPECT_EQ(page.InputCombo()->currentIndex(), 1);
    EXPECT_TRUE(page.OnApply());
    EXPECT_EQ(SoundDeviceNameFromId(settings::kGuidDevOut.Read()), "plughw:0,0");
    EXPECT_EQ(SoundDeviceNameFromId(settings::kGuidDevIn.Read()), "hw:1,0");
    EXPECT_EQ(VideoPlayback::SoundOutputName(), "plughw:0,0") << "the device made after OK";
    EXPECT_TRUE(GetProfileBinary(kSectionWavor, "GuidDevOut").isNull()) << "held until the exit";
    app.StoreExitSettings();
    EXPECT_EQ(GetProfileBinary(kSectionWavor, "GuidDevOut").left(10), "plughw:0,0");
    EXPECT_EQ(GetProfileBinary(kSectionWavor, "GuidDevIn").size(), 16);
}

// The fast-edit command and the level meter's scale menu write their settings while the program
// runs; the General page opens on those values and OK keeps them, and the documents opened
// afterwards and the meter read them.
TEST(PreferencesSheet, OkKeepsTheFastEditModeAndMeterScaleACommandSet)
{
    WriteProfileString(kSectionWavor, "TempPath", TestFolder());
    CWavorApp app;
    app.m_Globals.Load();
    for (const bool fastEdit : {true, false}) {
        SCOPED_TRACE(fastEdit);
        app.SetSingleFileMode(fastEdit);
        app.SetVuScale(fastEdit ? 1 : 0);
        CPreferencesSheet sheet(app, 0);
        TestMessages().Clear();
        sheet.accept();
        ASSERT_EQ(sheet.result(), QDialog::Accepted) << TestMessages().Texts().size();
        EXPECT_EQ(app.IsSingleFileMode(), fastEdit);
        EXPECT_EQ(CAppDocumentServices(app).IsSingleFileMode(), fastEdit) << "a new document";
        EXPECT_EQ(settings::kVuScale.Read(), fastEdit ? 1 : 0);
        EXPECT_EQ(GetProfileInt(kSectionWavor, "SingleFileMode", -1), fastEdit ? 1 : 0);
    }
    TestMessages().Clear();
}

// OK stores every page's values with one new settings file, not one per value.
TEST(PreferencesSheet, OkWritesTheSettingsFileOnce)
{
    WriteProfileString(kSectionWavor, "TempPath", TestFolder());  // a folder the page accepts
    CWavorApp app;
    CPreferencesSheet sheet(app, 0);
    const SettingsDisk disk;
    sheet.accept();
    ASSERT_EQ(sheet.result(), QDialog::Accepted) << TestMessages().Texts().size();
    EXPECT_EQ(disk.WriteCalls(), 1);
    EXPECT_NE(GetProfileInt(kSectionWavor, "MaxUndoLevs", -1), -1) << "the pages' values stored";
}

TEST(PreferencesSheet, PagesInTheirOrderOpenAtTheAskedPage)
{
    CWavorApp app;
    CPreferencesSheet sheet(app, 1);
    EXPECT_EQ(sheet.windowTitle(), "Preferences");
    ASSERT_GE(sheet.Tabs()->count(), 2);
    EXPECT_EQ(sheet.Tabs()->tabText(0), "General");
    EXPECT_EQ(sheet.Tabs()->tabText(1), "Sound Card");
    EXPECT_EQ(sheet.Tabs()->currentIndex(), 1);
    EXPECT_FALSE(sheet.ApplyButton()->isEnabled());
    CPreferencesSheet first(app, -1);
    EXPECT_EQ(first.Tabs()->currentIndex(), 0);
}

namespace {

// Stored values other than `current` that a command could write, the likeliest first.
std::vector<int> OtherInts(int current)
{
    if (current == 0) return {1, 2};
    if (current == 1) return {0, 2};
    return {current + 1, current * 2, current - 1, current / 2};
}

template <typename Key>
const char* KeyName(const Key& key)
{
    if constexpr (requires { key.prefix; })
        return key.prefix;
    else
        return key.name;
}

// The value the store gives back through the key's rule.
template <typename Key>
auto StoredValue(const Key& key)
{
    if constexpr (requires { key.StoredKey(); })
        return key.StoredKey().Read();
    else
        return key.Read();
}

// A value as text.
template <typename Value>
QString TextOf(const Value& value)
{
    if constexpr (requires { value.Text(); })
        return value.Text();
    else
        return QVariant::fromValue(value).toString();
}

// Writes through `key`, as a command or window outside Preferences does, the first value other
// than the stored one that the key reads back as written (a setting stored at exit: as the exit
// stores it). The text of what it stored, or an empty string when no such value was found.
template <typename Key>
QString WriteOtherValue(Key& key)
{
    using Value = decltype(key.Read());
    const Value current = key.Read();
    std::vector<Value> candidates;
    if constexpr (requires { current.Text(); }) {
        QString reversed = current.Text();
        std::reverse(reversed.begin(), reversed.end());
        candidates = {reversed};
    } else if constexpr (std::is_same_v<Value, bool>) {
        candidates = {!current};
    } else if constexpr (std::is_same_v<Value, int>) {
        candidates = OtherInts(current);
    } else if constexpr (std::is_same_v<Value, double>) {
        candidates = {current + 1.0, current - 1.0};
    } else if constexpr (std::is_same_v<Value, std::uint32_t>) {
        candidates = {current ^ 0x102030u};
    } else if constexpr (std::is_same_v<Value, QString>) {
        const QString folder = TestFolder() + "/elsewhere-" + QString::fromLatin1(KeyName(key));
        QDir().mkpath(folder);
        // The tune library's page writes its folder with a '/' at the end.
        candidates = {std::string_view(KeyName(key)) == "RootPath" ? folder + '/' : folder};
    }
    for (const Value& value : candidates) {
        if (!key.Write(value)) continue;
        if constexpr (requires { key.Store(); })
            if (key.Store() == SettingStore::kAtExit) key.StoredKey().Write(value);
        if (StoredValue(key) != value) continue;
        return TextOf(value);
    }
    return QString();
}

}  // namespace

// Every setting may be changed outside Preferences, through its key or its setting (Lock Markers
// is a command); Preferences opens on that value, and OK, with nothing changed on any page, keeps
// it.
TEST(PreferencesSheet, OkKeepsWhatWasChangedOutsideIt)
{
    WriteProfileString(kSectionWavor, "TempPath", TestFolder());
    CWavorApp app;
    app.m_Globals.Load();
    int checked = 0;
    const auto changeThenOk = [&](auto& key) {
        SCOPED_TRACE(KeyName(key));
        const QString written = WriteOtherValue(key);
        ASSERT_FALSE(written.isEmpty()) << "no other value to write";
        CPreferencesSheet sheet(app, 0);
        TestMessages().Clear();
        sheet.accept();
        EXPECT_EQ(sheet.result(), QDialog::Accepted) << TestMessages().Texts().size();
        EXPECT_EQ(TextOf(key.Read()).toStdString(), written.toStdString());
        ++checked;
    };
    // A setting only its owner stores (the driver, the warning flags) is not one a command changes
    // through its key.
    const auto changeHeldThenOk = [&](auto* setting) {
        if (setting && setting->Store() != SettingStore::kByOwner) changeThenOk(*setting);
    };
    ForEachSetting([&](SettingBase& setting) {
        changeHeldThenOk(dynamic_cast<Setting<IntKey>*>(&setting));
        changeHeldThenOk(dynamic_cast<Setting<BoolKey>*>(&setting));
        changeHeldThenOk(dynamic_cast<Setting<RealKey>*>(&setting));
        changeHeldThenOk(dynamic_cast<Setting<ColorKey>*>(&setting));
        changeHeldThenOk(dynamic_cast<Setting<StringKey>*>(&setting));
        changeHeldThenOk(dynamic_cast<Setting<HundredthsKey>*>(&setting));
        changeHeldThenOk(dynamic_cast<Setting<ShortTextKey<4>>*>(&setting));
    });
    EXPECT_GT(checked, 40);
    TestMessages().Clear();
}

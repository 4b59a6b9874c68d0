// tests/shell/DisplayPrefsTest.cpp — the Display and Spectrogram pages of the Preferences sheet:
// each control reaches its setting with the stored text the program reads back, starting from an
// empty settings file; the pages open again on what was stored; validation refuses before anything
// is written; the preset of eleven integers keeps its order.
#include "shell/DispPrefs.h"
#include "shell/PreferencesSheet.h"
#include "shell/SpectroPrefs.h"
#include "shell/WavorApp.h"

#include "engine/SettingKeys.h"
#include "engine/ShellServices.h"
#include "platform/profile/Profile.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Setter = std::function<void(QWidget*)>;

// click() sends the same signals as a user's click and toggles a checkable button, but does
// nothing on a disabled one. The cast is unchecked, so the row's control must really be a button.
Setter Click()
{
    return [](QWidget* w) { static_cast<QAbstractButton*>(w)->click(); };
}
// setText() does not send textEdited, which Qt reserves for typing, so the signal is sent by hand
// for handlers that listen to it. The text goes in even while the field is disabled.
Setter Type(const char* text)
{
    return [text](QWidget* w) {
        auto* edit = static_cast<QLineEdit*>(w);
        edit->setText(QString::fromUtf8(text));
        emit edit->textEdited(edit->text());
    };
}
// Setting the index from code does not send activated, which stands for a choice by the user, so
// it is sent by hand.
Setter Choose(int index)
{
    return [index](QWidget* w) {
        auto* combo = static_cast<QComboBox*>(w);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    };
}

struct ControlRow {
    const char* control;  // object name
    Setter set;
    const char* setting;  // value name in "Wavor"
    const char* stored;   // its text in the settings file
};

// The fallback "unset" matches no expected text in the tables, so a value that was never written
// fails the comparison and does not pass as 0 or empty.
QString Stored(const char* name)
{
    return GetProfileString(kSectionWavor, QString::fromLatin1(name), QStringLiteral("unset"));
}

// Shows the tab first, then casts its widget. The result is null when the index holds another kind
// of page, so callers assert it before use.
template <typename Page>
Page* OpenAt(CPreferencesSheet& sheet, int index)
{
    sheet.Tabs()->setCurrentIndex(index);
    return dynamic_cast<Page*>(sheet.Tabs()->widget(index));
}

// Sets the controls in row order. An ASSERT leaves just this helper, not the calling test: after
// an unknown control name the remaining rows stay unset and the test goes on.
template <typename Page>
void SetControls(Page* page, const std::vector<ControlRow>& rows)
{
    for (const ControlRow& row : rows) {
        QWidget* control = page->template findChild<QWidget*>(QString::fromLatin1(row.control));
        ASSERT_NE(control, nullptr) << row.control;
        row.set(control);
    }
}

void ExpectStored(const std::vector<ControlRow>& rows)
{
    for (const ControlRow& row : rows)
        EXPECT_EQ(Stored(row.setting), QString::fromUtf8(row.stored))
            << row.control << " -> " << row.setting;
}

// Stands in for the colour dialog, with true as the accepted answer. The bytes explain the
// expected texts: 0x30 is 48 for a red value, 0x20 is 32 for green, 0x10 is 16 for blue, and the
// whole number 0x102030 is 1056816 where a colour is stored as one value.
bool ChooseTestColour(COLORREF& colour, QWidget*)
{
    colour = 0x102030;  // red 0x30, green 0x20, blue 0x10
    return true;
}

// The member takes the current chooser when the guard is created and the destructor puts it back,
// so the guard must come before the replacement is assigned. It restores the static pointer on an
// early ASSERT exit too.
struct GlobalsGuard {
    ~GlobalsGuard() { CDispPrefs::s_chooseColour = saved; }
    bool (*saved)(COLORREF&, QWidget*) = CDispPrefs::s_chooseColour;
};

}  // namespace

TEST(DispPrefs, EachControlStoresItsSettingAndOpensAgainOnIt)
{
    // Two passes follow. The first sets the controls in a sheet and applies the page; the second
    // builds a new program object and page from what was stored and compares their values.
    GlobalsGuard guard;
    CDispPrefs::s_chooseColour = &ChooseTestColour;
    // clang-format off
    const std::vector<ControlRow> rows = {
        {"ctl1603", Click(),      "DontUsePeakFile", "1"},
        {"ctl1113", Type("250"),  "DispLimit",       "250"},
        {"ctl1390", Click(),      "SyncHScroll",     "0"},
        {"ctl1385", Click(),      "CleanDisp",       "0"},
        {"ctl1720", Click(),      "ShowSplash",      "0"},
        {"ctl3514", Click(),      "LockMarkers",     "1"},
        {"ctl1810", Click(),      "DefaultColors",   "1"},
        {"ctl1643", Type("8.5"),  "DispFontSize",    "85"},
        {"ctl1692", [](QWidget* w) { static_cast<QSpinBox*>(w)->setValue(12); },
                                  "MinMousePixels",  "12"},
        {"ctl1753", Click(),      "DispTimeAxis",    "0"},
        {"ctl1730", Click(),      "TimeFormat",      "1"},
        {"ctl3560", Click(),      "DispAmpLabels",   "0"},
        {"ctl1542", Click(),      "DispAmpFormat",   "2"},
        {"ctl1217", Click(),      "BkColorR",        "48"},
        {"ctl1218", Click(),      "FgColorG",        "32"},
        {"ctl1740", Click(),      "WfmColorB",       "16"},
        {"ctl3625", Click(),      "SpecAnalWfColor", "1056816"},
        {"ctl3626", Click(),      "SpecAnalBkColor", "1056816"},
    };
    // clang-format on
    DispPrefsValues shown;
    {
        CWavorApp app;
        CPreferencesSheet sheet(app, 2);
        auto* page = OpenAt<CDispPrefs>(sheet, sheet.Tabs()->currentIndex());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(sheet.Tabs()->tabText(sheet.Tabs()->currentIndex()), "Display");
        // The field starts disabled and must be enabled once the rows have been applied, which
        // shows that the page updates dependent controls as they change.
        EXPECT_EQ(page->findChild<QLineEdit*>("ctl1113")->isEnabled(), false);
        SetControls(page, rows);
        EXPECT_TRUE(page->findChild<QLineEdit*>("ctl1113")->isEnabled());
        EXPECT_TRUE(sheet.ApplyButton()->isEnabled());
        // Taken before OnApply(), so it holds what the controls showed, for comparison with the
        // page opened later.
        shown = page->FromControls();
        ASSERT_TRUE(page->OnApply());  // what OK asks of this page
        ExpectStored(rows);
        EXPECT_EQ(settings::kDispLimit.Read(), 250);  // millions of samples
        // The font size is stored in tenths of a point: 8.5 typed becomes 85.
        EXPECT_EQ(settings::kDispFontSize.Read(), 85);
        // The stored red, green and blue parts come back as one number with red in the lowest
        // byte.
        EXPECT_EQ(settings::kBkColor.Read(), 0x102030u);
        EXPECT_FALSE(settings::kSyncHScroll.Read());
    }
    // The first program object and its sheet are gone by now, so the values below have to come
    // from stored settings. Loading comes before the page is built, because the constructor fills
    // the controls.
    CWavorApp again;
    again.m_Globals.Load();  // what start-up loads
    again.LoadSettings();
    CDispPrefs page(again);
    const DispPrefsValues read = page.FromControls();
    EXPECT_EQ(read.dontUsePeakFile, shown.dontUsePeakFile);
    EXPECT_EQ(read.dispLimitMb, 250);
    EXPECT_EQ(read.cleanDisp, false);
    EXPECT_EQ(read.lockMarkers, true);
    EXPECT_EQ(read.defaultColors, true);
    EXPECT_EQ(read.fontPoints, "8.5");
    EXPECT_EQ(read.minMousePixels, 12);
    EXPECT_EQ(read.timeAxis, false);
    EXPECT_EQ(read.timeFormat, 1);
    EXPECT_EQ(read.ampLabels, false);
    EXPECT_EQ(read.ampFormat, 2);
    EXPECT_EQ(read.colours, shown.colours);
}

TEST(DispPrefs, ValidationTable)
{
    // clang-format off
    const struct { const char* name; const char* font; int limit, mouse; bool ok; } cases[] = {
        {"8.5 points",      "8.5",    3,    5, true},
        {"2 points",        "2",      3,    5, true},
        {"500 points",      "500",    3,    5, true},
        {"1.5 points",      "1.5",    3,    5, false},
        {"500.5 points",    "500.5",  3,    5, false},
        {"no number",       "big",    3,    5, false},
        {"8,5 points",      "8,5",    3,    5, true},
        {"1,5 points",      "1,5",    3,    5, false},
        {"limit 0",         "9",      0,    5, true},
        {"limit 5000",      "9",   5000,    5, true},
        {"limit 5001",      "9",   5001,    5, false},
        {"limit -1",        "9",     -1,    5, false},
        {"mouse 0",         "9",      3,    0, false},
        {"mouse 51",        "9",      3,   51, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The fields that a row does not name keep their defaults, so a refusal comes from the
        // font size, the limit or the mouse distance.
        DispPrefsValues v;
        v.fontPoints = QString::fromLatin1(c.font);
        v.dispLimitMb = c.limit;
        v.minMousePixels = c.mouse;
        // Validate() returns the message to show, and an empty text means accepted. The ends of a
        // range belong to it: 2 and 500 points pass, as do limits of 0 and 5000.
        EXPECT_EQ(CDispPrefs::Validate(v).isEmpty(), c.ok) << c.name;
    }
    DispPrefsValues v;
    v.fontPoints = "1.5";
    EXPECT_EQ(CDispPrefs::Validate(v), "Please enter a number between 2 and 500.");
    // 8.7 has no exact binary form, so the tenths have to be rounded to be sure of 87; cutting off
    // the fraction could lose one.
    v.fontPoints = "8.7";
    EXPECT_EQ(CDispPrefs::FontTenths(v), 87);
    v.fontPoints = "8,7";
    EXPECT_EQ(CDispPrefs::FontTenths(v), 87);
}

TEST(DispPrefs, ARefusedPageWritesNothing)
{
    CWavorApp app;
    CDispPrefs page(app);
    page.findChild<QLineEdit*>("ctl1643")->setText("1.5");
    // Read after the program object and the page exist, so anything their construction writes is
    // not mistaken for a write by OnApply().
    const QString before = ReadFileText(ProfileFilePath());
    // The recorder is shared, so older messages are dropped first; the list compared below must
    // hold exactly the one refusal.
    TestMessages().Clear();
    EXPECT_FALSE(page.OnApply());
    EXPECT_EQ(TestMessages().Texts(),
              std::vector<QString>{"Please enter a number between 2 and 500."});
    EXPECT_EQ(ReadFileText(ProfileFilePath()), before);
    TestMessages().Clear();
}

TEST(SpectroPrefs, EachControlStoresItsSettingAndThePresetKeepsItsOrder)
{
    // clang-format off
    const std::vector<ControlRow> rows = {
        {"ctl1128", Click(),       "SpectroLinear",     "1"},
        {"ctl3737", Click(),       "SpectroLogAmp",     "1"},
        {"ctl1559", Click(),       "SpectroScale",      "1"},
        {"ctl1758", Click(),       "SpectroFDef",       "0"},
        {"ctl1676", Type("125.5"), "SpectroFMinFp",     "125.5"},
        {"ctl1642", Type("9000"),  "SpectroFMaxFp",     "9000"},
        {"ctl1757", Choose(7),     "SpectroFFTSize",    "4096"},
        {"ctl1422", Choose(9),     "SpectroWindow",     "9"},
        {"ctl1433", Choose(8),     "SpectroPalette",    "8"},
        {"ctl1702", [](QWidget* w) { static_cast<QSlider*>(w)->setValue(-3); },
                                   "SpectroDecimation", "-3"},
    };
    // clang-format on
    {
        CWavorApp app;
        CPreferencesSheet sheet(app, 3);
        auto* page = OpenAt<CSpectroPrefs>(sheet, sheet.Tabs()->currentIndex());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(sheet.Tabs()->tabText(sheet.Tabs()->currentIndex()), "Spectrogram");
        // The range fields are locked while the default range is on. The click on ctl1758 turns it
        // off, and the same field is expected to be enabled after the rows are set.
        EXPECT_FALSE(page->findChild<QLineEdit*>("ctl1676")->isEnabled());  // default range
        EXPECT_EQ(page->findChild<QComboBox*>("ctl1254")->currentText(), "Default");
        SetControls(page, rows);
        EXPECT_TRUE(page->findChild<QLineEdit*>("ctl1676")->isEnabled());
        // The slider holds a power of two whose sign picks the direction: -3 means decimation by 2
        // x 2 x 2 = 8.
        EXPECT_EQ(page->findChild<QLabel*>("ctl3766")->text(),
                  "Increase Frequency Resolution\nDecimation x8");
        ASSERT_TRUE(page->OnApply());  // what OK asks of this page
        ExpectStored(rows);
        // No row touches this setting, yet it reads "0" and not "unset", so a value exists for it
        // as well.
        EXPECT_EQ(Stored("SpectroHiResFFT"), "0");
        EXPECT_EQ(settings::kSpectroFFTSize.Read(), 4096);
        EXPECT_DOUBLE_EQ(settings::kSpectroFMin.Read(), 125.5);

        // Applying also saves the page under the selected preset, here "Default", so loading that
        // name must give the values just set and not the factory ones.
        int preset[CSaveParms::kPresetParams] = {};
        int count = CSaveParms::kPresetParams;
        // Loading reports success with 0, whereas SavePresetInts() reports it with 1, as the
        // preset test further down shows. The two results cannot be checked the same way.
        ASSERT_EQ(page->Presets().LoadPresetInts("Default", preset, count), 0);
        ASSERT_EQ(count, CSaveParms::kPresetParams);
        const std::vector<int> order(preset, preset + count);
        // labels, axis, palette, FFT item, hi-res, min x 100, max x 100, default, level, D, window
        EXPECT_EQ(order, (std::vector<int>{1, 1, 8, 7, 0, 12550, 900000, 0, 1, -3, 9}));
    }
    CWavorApp again;
    again.m_Globals.Load();
    again.LoadSettings();
    // Built after the settings are loaded, since the constructor reads them into the controls. The
    // FFT size stored as 4096 must come back as list item 7, because 32 doubled seven times is
    // 4096.
    CSpectroPrefs page(again);
    const SpectroPrefsValues read = page.FromControls();
    EXPECT_EQ(read.logFrequency, 1);
    EXPECT_EQ(read.logLevel, 1);
    EXPECT_TRUE(read.freqLabels);
    EXPECT_FALSE(read.defaultRange);
    EXPECT_EQ(read.minHz, "125.5");
    EXPECT_EQ(read.maxHz, "9000");
    EXPECT_EQ(read.fftItem, 7);
    EXPECT_EQ(read.window, 9);
    EXPECT_EQ(read.palette, 8);
    EXPECT_EQ(read.decimation, -3);
}

// Frequencies typed with a decimal comma are those numbers; the settings file and the preset keep
// the form they are written in (C locale text, hundredths).
TEST(SpectroPrefs, ACommaTypedIsTheDecimalPointAndTheStoredTextKeepsItsForm)
{
    CWavorApp app;
    CSpectroPrefs page(app);
    const std::vector<ControlRow> rows = {{"ctl1758", Click(), "SpectroFDef", "0"},
                                          {"ctl1676", Type("125,5"), "SpectroFMinFp", "125.5"},
                                          {"ctl1642", Type("9000,25"), "SpectroFMaxFp", "9000.25"}};
    SetControls(&page, rows);
    ASSERT_TRUE(page.OnApply());
    ExpectStored(rows);
    EXPECT_DOUBLE_EQ(settings::kSpectroFMin.Read(), 125.5);
    // Positions 5 and 6 of the preset are the lowest and highest frequency in hundredths of a
    // hertz: 125.5 becomes 12550 and 9000.25 becomes 900025.
    const auto preset = CSpectroPrefs::ToPreset(page.FromControls());
    EXPECT_EQ(preset[5], 12550);
    EXPECT_EQ(preset[6], 900025);
}

TEST(SpectroPrefs, StoredValuesWithoutAControlItem)
{
    WriteProfileInt(kSectionWavor, "SpectroFFTSize", 1000);
    // A maximum this low is no usable range: the page is expected to show 0 for it and to switch
    // to the default range, although SpectroFDef is stored as 0 just below.
    WriteProfileString(kSectionWavor, "SpectroFMaxFp", "0.5");
    WriteProfileInt(kSectionWavor, "SpectroFDef", 0);
    WriteProfileInt(kSectionWavor, "SpectroDecimation", 0);
    CWavorApp app;
    app.m_Globals.Load();
    // The setting's rule refuses a size that is no power of two; the page shows what it holds.
    settings::kSpectroFFTSize.Write(1000);
    CSpectroPrefs page(app);
    const SpectroPrefsValues v = page.FromControls();
    // 1000 matches no item of the list, so nothing is selected and the item is -1.
    EXPECT_EQ(v.fftItem, -1);
    EXPECT_EQ(v.minHz, "0");
    EXPECT_EQ(v.maxHz, "0");
    EXPECT_TRUE(v.defaultRange);
    EXPECT_EQ(page.findChild<QLabel*>("ctl3766")->text(), "No change");
    // Applying with no item selected stores the fallback size of 512, which replaces the 1000 that
    // the setting held.
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(Stored("SpectroFFTSize"), "512");
}

// The limits of 0 and 96000 apply even when the default range is on, as the row with -1 shows. The
// rule that the maximum must exceed the minimum is dropped in that case: 200 and 200 pass with the
// default range and fail without it.
TEST(SpectroPrefs, ValidationTable)
{
    // clang-format off
    const struct { const char* name; const char* min; const char* max; bool def; int d; const char* refusal; } cases[] = {
        {"range kept",          "100",   "200",   false,  0, ""},
        {"96000 accepted",      "0",     "96000", false,  0, ""},
        {"96001 refused",       "0",     "96001", false,  0, "Please enter a number between 0 and 96000."},
        {"negative refused",    "-1",    "200",   true,   0, "Please enter a number between 0 and 96000."},
        {"max not above min",   "200",   "200",   false,  0, "The maximum frequency must be greater than the minimum frequency."},
        {"ignored with default","200",   "200",   true,   0, ""},
        {"exponent 7",          "0",     "0",     true,   7, "Please enter an integer between -6 and 6."},
        {"decimal commas",      "100,5", "200,25", false, 0, ""},
        {"comma above 96000",   "0",     "96000,5", false, 0, "Please enter a number between 0 and 96000."},
    };
    // clang-format on
    for (const auto& c : cases) {
        SpectroPrefsValues v;
        v.minHz = c.min;
        v.maxHz = c.max;
        v.defaultRange = c.def;
        v.decimation = c.d;
        // The messages are compared in full, so a row also shows which rule refused the values; an
        // empty text means accepted.
        EXPECT_EQ(CSpectroPrefs::Validate(v), QString::fromUtf8(c.refusal)) << c.name;
    }
    // clang-format off
    const struct { int d; const char* text; } texts[] = {
        {-3, "Increase Frequency Resolution\nDecimation x8"},
        { 2, "Increase Time Resolution\nZero Pad x4"},
        { 0, "No change"},
    };
    // clang-format on
    for (const auto& t : texts) EXPECT_EQ(CSpectroPrefs::ResolutionText(t.d), t.text);
    // Item n stands for 32 doubled n times: item 0 is 32 and item 12 is 131072. An index outside
    // the list, such as 13 or the -1 of an empty selection, gives 512.
    EXPECT_EQ(CSpectroPrefs::FftSizeOfItem(0), 32);
    EXPECT_EQ(CSpectroPrefs::FftSizeOfItem(12), 131072);
    EXPECT_EQ(CSpectroPrefs::FftSizeOfItem(13), 512);
    EXPECT_EQ(CSpectroPrefs::FftSizeOfItem(-1), 512);
}

TEST(SpectroPrefs, ChoosingAPresetLoadsItsElevenValues)
{
    {
        // The preset has to be saved before the page is built, because the page's list of names is
        // looked up right after construction. The name set here ties the preset to the Spectrogram
        // page.
        CSaveParms store;
        store.SetParmsName("Spectrogram");
        // Same order as the preset saved by the page: labels, axis, palette, FFT item, hi-res,
        // minimum, maximum, default range, level, exponent, window. The frequencies are
        // hundredths, so 5000 must appear as "50" and 1500000 as "15000".
        const int wide[] = {1, 0, 5, 3, 1, 5000, 1500000, 0, 1, 2, 4};
        ASSERT_EQ(store.SavePresetInts("Wide", wide, 11), 1);
    }
    CWavorApp app;
    CSpectroPrefs page(app);
    auto* presets = page.findChild<QComboBox*>("ctl1254");
    const int index = presets->findText("Wide");
    ASSERT_GE(index, 0);
    presets->setCurrentIndex(index);
    // The preset is loaded in answer to this signal, which changing the index from code does not
    // send.
    emit presets->activated(index);
    const SpectroPrefsValues v = page.FromControls();
    EXPECT_TRUE(v.freqLabels);
    EXPECT_EQ(v.logFrequency, 0);
    EXPECT_EQ(v.palette, 5);
    EXPECT_EQ(v.fftItem, 3);
    EXPECT_TRUE(v.hiRes);
    EXPECT_EQ(v.minHz, "50");
    EXPECT_EQ(v.maxHz, "15000");
    EXPECT_FALSE(v.defaultRange);
    EXPECT_EQ(v.logLevel, 1);
    EXPECT_EQ(v.decimation, 2);
    EXPECT_EQ(v.window, 4);
    // Loading a preset counts as a change by the user, so the page is marked as modified.
    EXPECT_TRUE(page.IsModified());
    EXPECT_EQ(page.findChild<QLabel*>("ctl3766")->text(), "Increase Time Resolution\nZero Pad x4");
}

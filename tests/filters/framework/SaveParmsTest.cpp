// tests/filters/framework/SaveParmsTest.cpp — the tests of SaveParms.
#include "engine/ShellServices.h"
#include "filters/framework/MemoryPresetList.h"
#include "filters/framework/SaveParms.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/profile/Profile.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include <climits>
#include <optional>
#include <vector>

namespace {

// Answers the name question from a script: a name for OK, nullopt for Cancel.
class ScriptedPrompt final : public IPresetNamePrompt {
public:
    // Notes the name it is given before changing it, so a test can check what the question was
    // prefilled with. On Cancel the name is left alone.
    bool AskPresetName(QString& name) override
    {
        asked.push_back(name);
        if (!answer) return false;
        name = *answer;
        return true;
    }
    // Empty at first, so a test that sets no answer gets Cancel.
    std::optional<QString> answer;
    std::vector<QString> asked;  // the names the question was prefilled with
};

// Runs one CSaveParms against real files below the test folder. The name "Hiss" serves as both the
// folder and the section, so the helpers read and write the very files the store uses and can
// compare them byte for byte.
class SaveParmsTest : public testing::Test {
protected:
    // Points the preset root at the test folder and installs the scripted prompt, keeping the
    // previous one for TearDown.
    void SetUp() override
    {
        m_root = TestFolder() + "/presets";
        settings::kPresetPath.Write(m_root);
        m_store.SetParmsName("Hiss");
        m_previousPrompt = SetPresetNamePrompt(&m_prompt);
    }
    // Runs before the fixture's members are destroyed, so the installed prompt never points to a
    // dead object.
    void TearDown() override { SetPresetNamePrompt(m_previousPrompt); }

    QString Folder() const { return m_root + "/Hiss"; }
    // Makes the folder as needed, because some tests remove it and others leave its creation to
    // the store.
    void WriteFile(const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(Folder());
        WriteFileBytes(Folder() + '/' + name, bytes);
    }
    QByteArray ReadFile(const QString& name) const { return ReadFileBytes(Folder() + '/' + name); }
    // Sorted by name, so the lists compare the same way on any file system.
    QStringList Files() const { return QDir(Folder()).entryList(QDir::Files, QDir::Name); }

    QString m_root;
    CSaveParms m_store;
    ScriptedPrompt m_prompt;
    IPresetNamePrompt* m_previousPrompt = nullptr;
};

// What the caller's array holds before a load: an empty field leaves it (the value's default).
constexpr int kAsSet = -77;

// One stored text with the room offered for it, the expected return code and the values that must
// arrive.
struct SetCase {
    const char* name;
    const char* stored;
    int countIn;
    int result;
    // An empty field takes a place but keeps kAsSet, while a last comma adds no field: ",," gives
    // two places, "1,2,3," gives three values and "1,,3" gives 1, kAsSet, 3.
    std::vector<int> values;  // loaded values (count out = size)
};

// clang-format off
const SetCase kSetCases[] = {
    {"eleven values",         "1,2,3,4,5,6,7,8,9,10,11", 11, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {"one character loads",   "7",                       11, 0, {7}},
    {"ten characters load",   "1,2,3,4,56",              11, 0, {1, 2, 3, 4, 56}},
    {"empty value",           "",                        11, 1, {}},
    {"more than count",       "1,2,3,4,5",                3, 0, {1, 2, 3}},
    {"leading comma",         ",1,2,3,4,5,6",            11, 0, {kAsSet, 1, 2, 3, 4, 5, 6}},
    {"trailing comma",        "1,2,3,",                  11, 0, {1, 2, 3}},
    {"empty field in the middle", "1,,3",                11, 0, {1, kAsSet, 3}},
    {"empty first field",     ",5,6",                    11, 0, {kAsSet, 5, 6}},
    {"only commas",           ",,",                      11, 0, {kAsSet, kAsSet}},
    {"empty fields and more", "1,,2,,,3",                11, 0, {1, kAsSet, 2, kAsSet, kAsSet, 3}},
    {"empty field at the cut", "1,,3",                    2, 0, {1, kAsSet}},
    {"blanks and junk",       " 12abc, -3 ,x",           11, 0, {12, -3, 0}},
    {"beyond int range",      "99999999999,-99999999999", 11, 0, {INT_MAX, INT_MIN}},
};
// clang-format on

TEST_F(SaveParmsTest, LoadsStoredSetTexts)
{
    for (const SetCase& c : kSetCases) {
        SCOPED_TRACE(c.name);
        WriteFile("Case.pst", QByteArray("[Hiss]\nSet=") + c.stored + "\n");
        // One element more than the store is told about, so a write past the end hits the spare
        // one and is seen.
        std::vector<int> values(c.countIn + 1, kAsSet);
        // Goes in as the room available and comes out as the number of values loaded: five stored
        // values with room for 3 give 3.
        int count = c.countIn;
        ASSERT_EQ(m_store.LoadPresetInts("Case", values.data(), count), c.result);
        // A load that fails must leave the count as it went in; there are no values to compare.
        if (c.result != 0) {
            EXPECT_EQ(count, c.countIn);
            continue;
        }
        // Fatal, since the count is used below as a range and as an index into the array.
        ASSERT_EQ(count, int(c.values.size()));
        EXPECT_EQ(std::vector<int>(values.begin(), values.begin() + count), c.values);
        EXPECT_EQ(values[count], kAsSet);  // nothing written past the loaded values
        EXPECT_EQ(m_store.GetLastPreset(), "Case");
    }
}

TEST_F(SaveParmsTest, MissingFileSectionOrKeyLoadsNothing)
{
    // The first file has the key under another section, the second has the section without the
    // key. Neither may pass for a preset of this store.
    WriteFile("Other.pst", "[Spectral]\nSet=1,2,3\n");
    WriteFile("NoSet.pst", "[Hiss]\nAmp=1,2,3\n");
    for (const char* name : {"Absent", "Other", "NoSet", ""}) {
        SCOPED_TRACE(name);
        int values[11] = {};
        int count = 11;
        EXPECT_EQ(m_store.LoadPresetInts(name, values, count), 1);
        // The caller's count still holds the room offered, so it can be used for another attempt.
        EXPECT_EQ(count, 11);
    }
    // A failed load neither becomes the last preset nor shows a message.
    EXPECT_TRUE(m_store.GetLastPreset().isEmpty());
    EXPECT_TRUE(TestMessages().Shown().empty());
}

TEST_F(SaveParmsTest, SaveWritesSetAndKeepsOtherSectionsAndKeys)
{
    // Another section has a "Set" of its own and the right section has keys on both sides of it,
    // so a write to the wrong place or a reordering shows.
    WriteFile("Mix.pst", "[EzEnhance]\nSet=5\n[Hiss]\nAmp=0.5,\nSet=0\nBin=3,\n[Tail]\nX=1\n");
    const int values[] = {1, -2, 300};
    ASSERT_EQ(m_store.SavePresetInts("Mix", values, 3), 1);
    EXPECT_EQ(ReadFile("Mix.pst"),
              "[EzEnhance]\nSet=5\n[Hiss]\nAmp=0.5,\nSet=1,-2,300\nBin=3,\n[Tail]\nX=1\n");
    ASSERT_EQ(m_store.SavePresetInts("Fresh", values, 3), 1);  // the folder is made as needed
    EXPECT_EQ(ReadFile("Fresh.pst"), "[Hiss]\nSet=1,-2,300\n");
    // Key names match without regard to case.
    EXPECT_EQ(m_store.ReadParm("Mix", "amp"), "0.5,");
    EXPECT_TRUE(m_store.WriteParm("Mix", "Cof", "1.5,2"));
    EXPECT_EQ(m_store.ReadParm("Mix", "Cof"), "1.5,2");
    // An empty name is refused by the result alone; no message appears, as the next check
    // confirms.
    EXPECT_EQ(m_store.SavePresetInts("", values, 3), 0);
    EXPECT_TRUE(TestMessages().Shown().empty());
}

TEST_F(SaveParmsTest, LongValuesAreCutOnReading)
{
    // The value is longer than kMaxValueLength, so reading drops the surplus and does not fail.
    WriteFile("Long.pst", "[Hiss]\nAmp=" + QByteArray(5000, '1') + "\n");
    EXPECT_EQ(m_store.ReadParm("Long", "Amp").size(), CSaveParms::kMaxValueLength);
}

TEST_F(SaveParmsTest, NamesMatchFilesIgnoringCase)
{
    // The file differs from the asked name in case only. Saving must reuse it, since on a
    // case-sensitive file system a second "Default.pst" could otherwise appear beside it.
    WriteFile("default.pst", "[Hiss]\nSet=4\n");
    const int values[] = {9, 8};
    ASSERT_EQ(m_store.SavePresetInts("Default", values, 2), 1);
    EXPECT_EQ(Files(), QStringList({"default.pst"}));
    int loaded[11] = {};
    int count = 11;
    ASSERT_EQ(m_store.LoadPresetInts("DEFAULT", loaded, count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(loaded[0], 9);
    EXPECT_TRUE(m_store.DeletePresetFile("DeFault"));
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(SaveParmsTest, NamesLeavingTheFolderAreRefused)
{
    // Fetched by its id, so the test does not repeat the wording.
    const QString invalid = LoadStringId(kStringInvalidPresetName);
    const int values[] = {1};
    // These names hold a path separator or begin with a dot.
    for (const char* name : {"../escape", "a/b", "a\\b", "..", ".", ".hidden", "..x"}) {
        SCOPED_TRACE(name);
        // Cleared for each name because the check below compares the whole list, which must hold
        // exactly one message.
        TestMessages().Clear();
        EXPECT_TRUE(m_store.GetPresetPath(name).isEmpty());
        EXPECT_EQ(m_store.SavePresetInts(name, values, 1), 0);
        EXPECT_EQ(TestMessages().Texts(), std::vector<QString>{invalid});
        int count = 1;
        EXPECT_EQ(m_store.LoadPresetInts(name, const_cast<int*>(values), count), 1);
        EXPECT_FALSE(m_store.WriteParm(name, "Set", "1"));
    }
    // This is where "../escape" would have landed, one level above the "Hiss" folder.
    EXPECT_FALSE(QFile::exists(m_root + "/escape.pst"));
    // Dots inside or at the end, semicolons and question marks are allowed.
    for (const char* name : {"a..b", "x;y?", "trailing."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(m_store.SavePresetInts(name, values, 1), 1);
    }
    // Every preset saved is listed (a leading dot would hide its file from the list).
    MemoryPresetList combo;
    m_store.FillPresetCombo(combo);
    EXPECT_EQ(combo.Count(), 3);
}

TEST_F(SaveParmsTest, UnwritablePresetIsReported)
{
    QFile blocker(TestFolder() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the root folder should be
    blocker.close();
    // The store was set up with another root, so this works only because it looks the setting up
    // when it saves.
    settings::kPresetPath.Write(blocker.fileName());
    const int values[] = {1, 2};
    EXPECT_EQ(m_store.SavePresetInts("Any", values, 2), 0);
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    // The full path depends on the test folder, so only the start of the message and the file name
    // are checked.
    EXPECT_TRUE(TestMessages().Texts()[0].startsWith("ERROR: Cannot save the preset file"));
    EXPECT_TRUE(TestMessages().Texts()[0].contains("Any.pst"));
}

TEST_F(SaveParmsTest, ListsPresetsOfTheFolder)
{
    // The extension counts in either case and other files are skipped. A name starting with
    // "_@mf_" is left out, but one that has this text further on is listed.
    for (const char* file : {"b.PST", "A.pst", "x.y.pst", "_@mf_chain.pst", "notes.txt",
                             "EZone.pst", "ezlow.pst", "EZ_@mf_inner.pst"})
        WriteFile(file, "");
    MemoryPresetList combo;
    // Filling must replace the list, so this entry has to disappear.
    combo.AddName("stale");
    m_store.FillPresetCombo(combo);
    // Sorted without regard to case, which puts "ezlow" before "EZone". Only the last extension is
    // cut, so "x.y.pst" becomes "x.y".
    EXPECT_EQ(combo.Names(), QStringList({"A", "b", "EZ_@mf_inner", "ezlow", "EZone", "x.y"}));

    // With a prefix only names starting with it are listed, and it is cut off: "EZone" becomes
    // "one". Here case counts, so "ezlow" is dropped.
    m_store.SetPrefix("EZ");
    m_store.FillPresetCombo(combo);
    EXPECT_EQ(combo.Names(), QStringList({"_@mf_inner", "one"}));

    // Without a name the store has no presets of its own to list, and the call leaves the list
    // untouched instead of emptying it.
    CSaveParms unnamed;
    unnamed.SetParmsName("");
    unnamed.FillPresetCombo(combo);
    EXPECT_EQ(combo.Count(), 2);  // left as it was
}

// One run of the save question: what is typed, how the message boxes are answered and what the
// file, the messages and the list must look like afterwards.
struct SaveAsCase {
    const char* name;
    std::optional<QString> typed;  // nullopt: Cancel
    std::vector<int> answers;      // to the message boxes
    int result;
    std::vector<QString> texts;  // messages shown
    QByteArray loud;             // Loud.pst afterwards
    QString selected;            // the combo's selection afterwards
};

// The foreign section shows whether the file was replaced or edited: after Yes it is gone, after
// No it is still there.
const QByteArray kOldLoud = "[Hiss]\nSet=9\n[Foreign]\nK=1\n";
// Compared character for character, including the blank before the closing quote.
const QString kLoudExists = "The preset \"Loud \" already exists. Do you want to overwrite it?";

// clang-format off
const SaveAsCase kSaveAsCases[] = {
    {"cancel",          std::nullopt, {},             0, {}, kOldLoud, ""},
    {"empty name",      QString(""),  {},             0, {"Please enter a name to save these settings with."}, kOldLoud, ""},
    {"new name",        QString("Soft"), {},          1, {}, kOldLoud, "Soft"},
    {"listed, No",      QString("Loud"), {Msg::IdNo}, 0, {kLoudExists}, kOldLoud, ""},
    {"listed, Yes",     QString("Loud"), {Msg::IdYes}, 1, {kLoudExists}, "[Hiss]\nSet=1,2,3,4,5,6,7,8,9,10,11\n", "Loud"},
    {"Default, no ask", QString("Default"), {},       1, {}, kOldLoud, "Default"},
};
// clang-format on

TEST_F(SaveParmsTest, SaveAsAsksForNameAndBeforeOverwriting)
{
    const int params[CSaveParms::kPresetParams] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (const SaveAsCase& c : kSaveAsCases) {
        SCOPED_TRACE(c.name);
        // Starts each case from the same two files, since an earlier one may have added "Soft" or
        // replaced "Loud".
        QDir(Folder()).removeRecursively();
        WriteFile("Loud.pst", kOldLoud);
        WriteFile("Default.pst", "[Hiss]\nSet=8\n");
        TestMessages().Clear();
        // The answers must be queued before the save, because the message box is answered inside
        // that call.
        for (int answer : c.answers) TestMessages().Answer({answer});
        MemoryPresetList combo;
        m_store.FillPresetCombo(combo);
        // Set after the list is filled, so this text is what the name question is prefilled with.
        combo.SetText("typed");
        m_prompt.answer = c.typed;
        m_prompt.asked.clear();

        EXPECT_EQ(m_store.SavePresetAs(combo, params), c.result);
        EXPECT_EQ(m_prompt.asked, std::vector<QString>{"typed"});
        EXPECT_EQ(TestMessages().Texts(), c.texts);
        EXPECT_EQ(ReadFile("Loud.pst"), c.loud);
        // A refused or cancelled save leaves the text as typed; a successful one shows the new
        // name.
        EXPECT_EQ(combo.CurrentText(), c.selected.isEmpty() ? "typed" : c.selected);
        // Reading back proves that the values were stored. For "Default" the old file held a
        // single value, so a count of 11 also shows that it was overwritten.
        if (c.result == 1) {
            int loaded[11] = {};
            int count = 11;
            ASSERT_EQ(m_store.LoadPresetInts(c.selected, loaded, count), 0);
            EXPECT_EQ(count, 11);
        }
    }
}

TEST_F(SaveParmsTest, ReplacingAPresetKeepsWhatTheSameSaveWroteForOtherStores)
{
    // A composite saves its stages (other sections of the same file) first, then its own "Set".
    CSaveParms stage;
    stage.SetParmsName("Stage");
    // Its section differs but its folder is the same, so both stores write to one file.
    stage.SetFolderName("Hiss");
    const int stageValues[] = {5, 6};
    const int ownValues[] = {1, 2, 3};
    WriteFile("Loud.pst", kOldLoud);
    MemoryPresetList combo;
    m_store.FillPresetCombo(combo);
    m_prompt.answer = "Loud";
    TestMessages().Answer({Msg::IdYes});
    QString name;
    // The Yes here starts a replacement: what is saved under this name from now on is gathered
    // apart from the old file.
    ASSERT_TRUE(m_store.AskSaveAsName(combo, name));
    ASSERT_EQ(stage.SavePresetInts(name, stageValues, 2), 1);
    EXPECT_EQ(ReadFile("Loud.pst"), kOldLoud);  // the old preset lasts until the new one exists
    // Saving the store's own "Set" completes the replacement. The new file holds both sections,
    // and the old file's [Foreign] section is gone.
    ASSERT_EQ(m_store.SavePresetInts(name, ownValues, 3), 1);
    EXPECT_EQ(ReadFile("Loud.pst"), "[Stage]\nSet=5,6\n[Hiss]\nSet=1,2,3\n");
    // No working file may be left beside the preset.
    EXPECT_EQ(Files(), QStringList{"Loud.pst"});

    // A replacement that ended without saving is void: later writes keep the file's sections.
    TestMessages().Answer({Msg::IdYes});
    ASSERT_TRUE(m_store.AskSaveAsName(combo, name));
    // A count of zero makes the save fail, which ends the replacement that the second Yes began.
    EXPECT_EQ(m_store.SavePresetInts(name, ownValues, 0), 0);
    ASSERT_TRUE(m_store.WriteParm(name, "Extra", "1"));
    EXPECT_EQ(ReadFile("Loud.pst"), "[Stage]\nSet=5,6\n[Hiss]\nSet=1,2,3\nExtra=1\n");
    EXPECT_EQ(Files(), QStringList{"Loud.pst"});
}

TEST_F(SaveParmsTest, OverwriteQuestionHasItsCaption)
{
    WriteFile("Loud.pst", kOldLoud);
    MemoryPresetList combo;
    m_store.FillPresetCombo(combo);
    combo.SetText("Old");
    m_prompt.answer = "Loud";
    TestMessages().Answer({Msg::IdNo});
    const int values[] = {1, 2, 3};
    EXPECT_EQ(m_store.SavePresetArrayAs(combo, values, 3), 0);
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_EQ(TestMessages().Shown()[0].caption, "Setting Exists");
    // The mask picks out the button bits, so the check does not depend on the others.
    EXPECT_EQ(TestMessages().Shown()[0].style & Msg::ButtonsMask, unsigned(Msg::YesNo));
    EXPECT_EQ(m_store.GetLastPreset(), "Old");  // the combo's text when asked
}

// One deletion by the name in the list's text field, with the answer given and the files that must
// remain.
struct DeleteCase {
    const char* name;
    const char* text;  // the combo's text
    std::vector<int> answers;
    int result;
    std::vector<QString> texts;
    // Empty means that the caption is not checked.
    QString caption;  // of the first message
    QStringList filesAfter;
};

// clang-format off
const DeleteCase kDeleteCases[] = {
    {"Default refused", "Default", {},            0, {"The Default Settings cannot be deleted."}, "", {"Default.pst", "Loud.pst", "Soft.pst"}},
    {"not listed",      "Ghost",   {},            0, {"The Preset  Ghost  was not found"}, "Delete Setting", {"Default.pst", "Loud.pst", "Soft.pst"}},
    {"answered No",     "Loud",    {Msg::IdNo},   0, {"Are you sure you want to delete the preset: Loud ?"}, "Delete Preset", {"Default.pst", "Loud.pst", "Soft.pst"}},
    {"answered Yes",    "Loud",    {Msg::IdYes},  1, {"Are you sure you want to delete the preset: Loud ?"}, "Delete Preset", {"Default.pst", "Soft.pst"}},
    {"other case, Yes", "sOFT",    {Msg::IdYes},  1, {"Are you sure you want to delete the preset: sOFT ?"}, "Delete Preset", {"Default.pst", "Loud.pst"}},
};
// clang-format on

TEST_F(SaveParmsTest, DeleteAsksAndRemovesTheEntry)
{
    for (const DeleteCase& c : kDeleteCases) {
        SCOPED_TRACE(c.name);
        // Each case needs all three files again, since a Yes removes one of them.
        QDir(Folder()).removeRecursively();
        for (const char* file : {"Default.pst", "Loud.pst", "Soft.pst"})
            WriteFile(file, "[Hiss]\nSet=1\n");
        TestMessages().Clear();
        for (int answer : c.answers) TestMessages().Answer({answer});
        MemoryPresetList combo;
        m_store.FillPresetCombo(combo);
        // Only the text is set, and deletion goes by it. "sOFT" removes "Soft.pst", though the
        // question repeats the spelling as typed.
        combo.SetText(c.text);

        EXPECT_EQ(m_store.DeletePreset(combo), c.result);
        EXPECT_EQ(TestMessages().Texts(), c.texts);
        // Fatal, because the checks below read the first message.
        ASSERT_FALSE(TestMessages().Shown().empty());
        if (!c.caption.isEmpty()) {
            EXPECT_EQ(TestMessages().Shown()[0].caption, c.caption);
        }
        // Only the cases with an answer reach the question; the two refusals show a notice
        // instead.
        if (!c.answers.empty()) {
            EXPECT_EQ(TestMessages().Shown()[0].style, unsigned(Msg::YesNo | Msg::IconQuestion));
        }
        EXPECT_EQ(Files(), c.filesAfter);
        // Three entries less one leave two. The selection moves to the first, which is "Default"
        // in both successful cases, and the last preset follows it.
        if (c.result == 1) {
            EXPECT_EQ(combo.Count(), 2);
            EXPECT_EQ(combo.CurrentIndex(), 0);
            EXPECT_EQ(m_store.GetLastPreset(), "Default");
        }
    }
}

TEST_F(SaveParmsTest, DefaultAndSelectedPresetsOfElevenValues)
{
    MemoryPresetList combo;
    // The same value throughout makes it plain which places a later load has changed.
    int params[CSaveParms::kPresetParams] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    // There is no file yet, so the result is 1 and the parameters keep their fives.
    EXPECT_EQ(m_store.LoadDefaultPreset(combo, params), 1);  // adds and selects "Default"
    EXPECT_EQ(combo.Names(), QStringList({"Default"}));
    EXPECT_EQ(combo.CurrentText(), "Default");
    EXPECT_EQ(params[0], 5);

    WriteFile("Short.pst", "[Hiss]\nSet=1,2,3\n");
    // AddName gives the new entry's index. Selecting it matters, because LoadSelectedPreset goes
    // by the selection.
    combo.SetCurrentIndex(combo.AddName("Short"));
    ASSERT_EQ(m_store.LoadSelectedPreset(combo, params), 0);
    const int expected[] = {1, 2, 3, 5, 5, 5, 5, 5, 5, 5, 5};  // the rest left as they were
    EXPECT_TRUE(std::equal(std::begin(params), std::end(params), std::begin(expected)));

    const int saved[CSaveParms::kPresetParams] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    // "Short" is selected at this point; saving the default moves the selection to "Default".
    EXPECT_EQ(m_store.SaveDefaultPreset(combo, saved), 1);
    EXPECT_EQ(combo.CurrentText(), "Default");
    EXPECT_EQ(ReadFile("Default.pst"), "[Hiss]\nSet=11,10,9,8,7,6,5,4,3,2,1\n");
    // The preset exists, but typed text is not a selection, so nothing is loaded.
    combo.SetText("typed");  // no selection
    EXPECT_EQ(m_store.LoadSelectedPreset(combo, params), 1);
}

TEST_F(SaveParmsTest, ArrayPresetsHoldOneToAHundredValues)
{
    MemoryPresetList combo;
    // More values than an array preset holds, to show where the limit cuts in.
    std::vector<int> many(120);
    // Gives a different value at each place, from -7 upward, so a shifted or repeated value would
    // show.
    for (int i = 0; i < 120; ++i) many[i] = i * 3 - 7;
    // Nothing to store counts as a failure.
    EXPECT_EQ(m_store.SaveDefaultPresetArray(combo, many.data(), 0), 0);
    ASSERT_EQ(m_store.SaveDefaultPresetArray(combo, many.data(), 120), 1);

    std::vector<int> loaded(150, 0);
    // There is room for 150, so the 100 that comes back is the preset's limit and not the
    // buffer's.
    int count = 150;
    ASSERT_EQ(m_store.LoadDefaultPresetArray(combo, loaded.data(), count), 0);
    EXPECT_EQ(count, 100);
    EXPECT_TRUE(std::equal(loaded.begin(), loaded.begin() + 100, many.begin()));
    // The value at this place would have been 293; the zero shows that loading stopped after the
    // hundredth.
    EXPECT_EQ(loaded[100], 0);

    const int small[] = {20, 3};  // a short text like "20,3" loads too
    // Saved over the long preset, so the count of 2 below also proves that none of the old values
    // remain.
    ASSERT_EQ(m_store.SaveDefaultPresetArray(combo, small, 2), 1);
    // The count still holds 100 from the last load and must be set again before each call.
    count = 20;
    ASSERT_EQ(m_store.LoadSelectedPresetArray(combo, loaded.data(), count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(loaded[1], 3);

    // With no room offered the load fails, even though the selected preset exists.
    count = 0;
    EXPECT_EQ(m_store.LoadSelectedPresetArray(combo, loaded.data(), count), 1);
}

}  // namespace

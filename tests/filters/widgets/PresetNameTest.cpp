// tests/filters/widgets/PresetNameTest.cpp — the tests of PresetName.
#include "filters/widgets/PresetCombo.h"
#include "filters/widgets/PresetName.h"
#include "filters/widgets/PresetNamePrompt.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

struct NameCase {
    const char* name;
    const char* typed;
    bool accepted;
};

// clang-format off
const NameCase kNameCases[] = {
    {"plain",          "Loud and clear", true},
    {"semicolon, ?",   "a;b?",           true},
    {"empty",          "",               true},
    {"inner dots",     "v1..2",          true},
    {"colon",          "Loud:1",         false},
    {"backslash",      "a\\b",           false},
    {"slash",          "a/b",            false},
    {"double quote",   "say \"hi\"",     false},
    {"star",           "x*",             false},
    {"dots only",      "..",             false},
};
// clang-format on

TEST(PresetName, ShowsItsTextsAndLimitsTheName)
{
    CPresetName dialog;
    EXPECT_EQ(dialog.windowTitle(), "Preset Name");
    auto* label = dialog.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Enter a name for this preset");
    auto* edit = dialog.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 128);
}

TEST(PresetName, RefusesNamesThatCannotNameAFile)
{
    const QString invalid = LoadStringId(kStringInvalidPresetName);
    ASSERT_TRUE(invalid.startsWith("ERROR: Invalid character in the preset name."));
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.name);
        TestMessages().Clear();
        CPresetName dialog;
        dialog.show();
        dialog.findChild<QLineEdit*>()->setText(c.typed);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.m_strName, c.typed);
            EXPECT_TRUE(TestMessages().Shown().empty());
        } else {
            EXPECT_EQ(TestMessages().Texts(), std::vector<QString>{invalid});
        }
    }
}

// Answers the next modal "Preset Name" dialog from the event loop.
void AnswerNextPrompt(const QString& typed, bool ok)
{
    QTimer::singleShot(0, [typed, ok] {
        auto* dialog = dynamic_cast<CPresetName*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QLineEdit*>()->text(), "Prefilled");
        dialog->findChild<QLineEdit*>()->setText(typed);
        if (ok)
            dialog->accept();
        else
            dialog->reject();
    });
}

TEST(PresetName, PromptAsksWithTheDialog)
{
    CPresetNamePrompt prompt;
    QString name = "Prefilled";
    AnswerNextPrompt("Bright", true);
    EXPECT_TRUE(prompt.AskPresetName(name));
    EXPECT_EQ(name, "Bright");

    name = "Prefilled";
    AnswerNextPrompt("Ignored", false);
    EXPECT_FALSE(prompt.AskPresetName(name));
    EXPECT_EQ(name, "Prefilled");
}

TEST(PresetCombo, KeepsNamesSortedAndSelectsNothingByItself)
{
    for (bool editable : {false, true}) {
        SCOPED_TRACE(editable ? "editable" : "drop-down list");
        QComboBox box;
        box.setEditable(editable);
        CPresetCombo combo(&box);
        for (const char* name : {"loud", "Default", "bright", "Zed"}) combo.AddName(name);
        EXPECT_EQ(combo.CurrentIndex(), -1);
        QStringList names;
        for (int i = 0; i < combo.Count(); ++i) names << combo.TextAt(i);
        EXPECT_EQ(names, QStringList({"bright", "Default", "loud", "Zed"}));
        EXPECT_EQ(combo.FindName("LOUD"), 2);
        EXPECT_EQ(combo.FindName("lou"), -1);
        combo.SetCurrentIndex(combo.FindName("zed"));
        EXPECT_EQ(combo.CurrentText(), "Zed");
    }
}

}  // namespace

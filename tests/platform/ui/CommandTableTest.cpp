// tests/platform/ui/CommandTableTest.cpp — the command table: menu texts, shortcuts, tooltips and
// prompts from one row per id; a key shown by a menu item but claimed by an accelerator row belongs
// to the accelerator.
#include "platform/ui/CommandTable.h"

#include <gtest/gtest.h>
#include <QAction>

// Checks how one row of text becomes the label, shortcut, tooltip and status prompt of a QAction.
// The split functions work on a bare menu text, cut at its tab; Register feeds rows into a table,
// and Dress applies an id's row to an action. The table is shared by the whole program, so the
// tests that register rows clear it before and after. In the cases here "Num" becomes the keypad
// modifier, so "Num  +" reads as "Num++", while a tooltip loses its single ampersands and turns a
// double one into one.
TEST(CommandTable, MenuTextsSplitIntoTextShortcutAndTooltip)
{
    struct Case {
        const char* menuText;
        const char* text;
        const char* keys;  // portable form; "" for none
        const char* tooltip;
    };
    // clang-format off
    const Case cases[] = {
        {"&Open Source...\tCtrl+O",           "&Open Source...",    "Ctrl+O",   "Open Source"},
        {"Goto Previous Marker\tShift+N",     "Goto Previous Marker", "Shift+N", "Goto Previous Marker"},
        {"Zoom In X2\tNum  +",                "Zoom In X2",         "Num++",    "Zoom In X2"},
        {"Zoom Out X2\tNum -",                "Zoom Out X2",        "Num+-",    "Zoom Out X2"},
        {"P&lay File\tSpace",                 "P&lay File",         "Space",    "Play File"},
        {"Interpolate \tI",                   "Interpolate",        "I",        "Interpolate"},
        {"Ba&tch File Editor...",              "Ba&tch File Editor...", "",       "Batch File Editor"},
        {"Save && Run",                       "Save && Run",        "",         "Save & Run"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menuText);
        EXPECT_EQ(CommandTable::StripShortcut(c.menuText), c.text);
        EXPECT_EQ(CommandTable::ParseShortcut(c.menuText).toString(QKeySequence::PortableText),
                  c.keys);
        EXPECT_EQ(CommandTable::TooltipFromMenuText(c.menuText), c.tooltip);
    }
}

TEST(CommandTable, AnAcceleratorRowOwnsTheKeyAMenuItemOnlyShows)
{
    // A row holds the id, menu text, prompt, tooltip and accelerator keys, the latter separated by
    // semicolons. Null means there is none: 7002 and 7004 are pure accelerator rows without a menu
    // text.
    static const CommandText rows[] = {
        {7001, "P&lay File\tSpace", "Play the selection", "Play"},
        {7002, nullptr, "Play or stop", nullptr, "Space"},
        {7003, "&Open\tCtrl+O", "Open a file"},
        {7004, nullptr, "Interpolate left", nullptr, "Shift+I;J"},
    };
    // Rows left by another test could claim the same keys and change the result.
    CommandTable::Clear();
    CommandTable::Register(rows);
    // 7001 shows Space, but 7002 claims it as an accelerator, so 7001 gets no binding. Two actions
    // with the same shortcut would be ambiguous to Qt. No row claims Ctrl+O, so 7003 keeps its
    // own.
    EXPECT_TRUE(CommandTable::Shortcuts(7001).isEmpty());
    EXPECT_EQ(CommandTable::Shortcuts(7002), QList<QKeySequence>{QKeySequence(Qt::Key_Space)});
    EXPECT_EQ(CommandTable::Shortcuts(7003), QList<QKeySequence>{QKeySequence("Ctrl+O")});
    EXPECT_EQ(CommandTable::Shortcuts(7004),
              (QList<QKeySequence>{QKeySequence("Shift+I"), QKeySequence("J")}));

    QAction play, open;
    CommandTable::Dress(&play, 7001);
    CommandTable::Dress(&open, 7003);
    EXPECT_TRUE(play.shortcut().isEmpty());
    EXPECT_TRUE(play.text().endsWith("\tSpace")) << "the menu still shows the key";
    EXPECT_EQ(play.toolTip(), "Play");
    EXPECT_EQ(play.statusTip(), "Play the selection");
    // Here the key leaves the text, because the action has it as a real shortcut and the menu can
    // draw it from there.
    EXPECT_EQ(open.text(), "&Open");
    EXPECT_EQ(open.shortcut(), QKeySequence("Ctrl+O"));
    // The row gives no tooltip, so it is made from the menu text without ampersand and key.
    EXPECT_EQ(open.toolTip(), "Open");
    CommandTable::Clear();
}

// The keypad modifier keeps these apart from the plus and minus of the main keys. The label stays
// in the text although the shortcut is bound, and its double blank shrinks to one: "Num  +" is
// shown as "Num +".
TEST(CommandTable, KeypadKeysAreBoundAndShownAsNumPlusAndMinus)
{
    static const CommandText rows[] = {
        {7101, "Zoom In X2\tNum  +", "Zoom in"},
        {7102, "Zoom Out X2\tNum -", "Zoom out"},
    };
    CommandTable::Clear();
    CommandTable::Register(rows);
    QAction in, out;
    CommandTable::Dress(&in, 7101);
    CommandTable::Dress(&out, 7102);
    EXPECT_EQ(in.shortcut(), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
    EXPECT_EQ(out.shortcut(), QKeySequence(Qt::KeypadModifier | Qt::Key_Minus));
    EXPECT_EQ(in.text(), "Zoom In X2\tNum +");
    EXPECT_EQ(out.text(), "Zoom Out X2\tNum -");
    CommandTable::Clear();
}

// Nothing follows the tab, so the menu text itself names no key; the accelerator column supplies
// Ctrl+U. Dress keeps the tab, since Qt takes what follows it as the shortcut label, here blank.
// MenuText returns the text without it.
TEST(CommandTable, AMenuTextEndingInATabKeepsItsKeyUnlabelled)
{
    static const CommandText rows[] = {{7201, "Undo Last Edit\t", "Undo", nullptr, "Ctrl+U"}};
    CommandTable::Clear();
    CommandTable::Register(rows);
    QAction undo;
    CommandTable::Dress(&undo, 7201);
    EXPECT_EQ(undo.shortcut(), QKeySequence("Ctrl+U"));
    EXPECT_EQ(undo.text(), "Undo Last Edit\t");  // a menu shows no second "Ctrl+U"
    EXPECT_EQ(CommandTable::MenuText(7201), "Undo Last Edit");
    CommandTable::Clear();
}

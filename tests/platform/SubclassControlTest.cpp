// tests/platform/SubclassControlTest.cpp — the tests of SubclassControl.
#include "platform/ui/ShadeButton.h"
#include "platform/ui/SubclassControl.h"

#include <gtest/gtest.h>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

// Checks that controls are found by a number attached to them, and that SubclassControl puts a
// widget of another class in the place of a found one. The id links the two steps: FindControl
// gives the widget to replace, and the replacement answers to the same id afterwards.
TEST(SubclassControl, FindsControlsByTheirId)
{
    QWidget dialog;
    // The label sits one level deeper than the dialog's children, so the search has to go through
    // all descendants.
    auto* inner = new QWidget(&dialog);
    auto* label = new QLabel("level", inner);
    SetControlId(label, 1627);
    EXPECT_EQ(FindControl(&dialog, 1627), label);
    EXPECT_EQ(ControlId(label), 1627);
    EXPECT_EQ(FindControl(&dialog, 1628), nullptr);
    EXPECT_EQ(ControlId(inner), -1);
    EXPECT_EQ(FindControl(nullptr, 1627), nullptr);
}

TEST(SubclassControl, ReplacesAControlInPlace)
{
    QWidget dialog;
    auto* layout = new QHBoxLayout(&dialog);
    auto* first = new QPushButton("First", &dialog);
    auto* reset = new QPushButton("&Reset", &dialog);
    auto* last = new QPushButton("Last", &dialog);
    for (QPushButton* b : {first, reset, last}) layout->addWidget(b);
    SetControlId(reset, 1929);
    reset->setProperty("role", "reset");
    reset->setToolTip("Clears the peaks");
    reset->setEnabled(false);
    reset->setDefault(true);
    dialog.resize(300, 40);
    // The dialog is never shown, so the layout is run by hand; otherwise the geometry saved next
    // would not be the laid-out one.
    layout->activate();
    const QRect geometry = reset->geometry();
    // A QPointer turns null when its object is deleted, which lets the test see that the old
    // button is gone.
    QPointer<QPushButton> old(reset);

    CxShadeButton* shaded = SubclassControl<CxShadeButton>(FindControl(&dialog, 1929));

    ASSERT_NE(shaded, nullptr);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(FindControl(&dialog, 1929), shaded);
    EXPECT_EQ(shaded->parentWidget(), &dialog);
    EXPECT_EQ(shaded->geometry(), geometry);
    EXPECT_EQ(layout->indexOf(shaded), 1);
    EXPECT_EQ(shaded->text(), "&Reset");
    EXPECT_EQ(shaded->property("role").toString(), "reset");
    EXPECT_EQ(shaded->toolTip(), "Clears the peaks");
    EXPECT_FALSE(shaded->isEnabled());
    EXPECT_TRUE(shaded->isDefault());
    EXPECT_EQ(first->nextInFocusChain(), shaded);
    EXPECT_EQ(shaded->nextInFocusChain(), last);
}

TEST(SubclassControl, NothingToReplaceGivesNull)
{
    EXPECT_EQ(SubclassControl<CxShadeButton>(nullptr), nullptr);
}

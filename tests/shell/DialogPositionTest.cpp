// tests/shell/DialogPositionTest.cpp — the tests of DialogPosition.
#include "platform/profile/Profile.h"
#include "shell/DialogPosition.h"
#include "tests/support/SettingsDisk.h"
#include "tests/support/WindowFit.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>
#include <optional>

namespace {

// The rectangle the settings hold: frame top-left, content size.
QRect WindowRect(const QWidget& window)
{
    return QRect(window.pos(), window.size());
}

// The tests below share this section, and several of them expect it to be empty when they start,
// such as those that check centring.
const QString kToolWindowSection = "ToolWindow";

// A control that would like to be a given size and can do with 10 x 10.
class PreferredSize : public QWidget {
public:
    PreferredSize(QSize preferred, QWidget* parent) : QWidget(parent), m_preferred(preferred) {}
    QSize sizeHint() const override { return m_preferred; }
    QSize minimumSizeHint() const override { return {10, 10}; }

private:
    QSize m_preferred;
};

// clang-format off
struct PlaceCase {
    const char* name;
    bool rememberSize;
    std::optional<int> x, y, width, height;  // stored values; nullopt = not stored
    QRect current;                           // the window's current outer rectangle
    QRect expected;
};
// clang-format on

void StoreIf(const char* entry, const std::optional<int>& value)
{
    // A missing entry must stay missing: writing 0 in its place would be a stored position at the
    // corner, not a window that was never placed.
    if (value) WriteProfileInt(kToolWindowSection, entry, *value);
}

// Each row stores some entries and checks the rectangle computed from them, with no window
// involved. Centring halves in whole numbers: a width of 201 gives 400 - 100 = 300. Past the right
// edge, x becomes 800 - 200 = 600. Where the window is larger than the desktop the far edge still
// wins, so a width of 900 gives x = -100 and a height of 650 gives y = -50.
TEST(DialogPositionTest, PlacedRectFollowsTheDesktopRules)
{
    const QRect desktop(0, 0, 800, 600);
    // A window stored above the top edge comes down to this y, not to 0. The row "left of and
    // above" shows the difference: x = -50 becomes 0, while y = -20 becomes this value.
    const int yTopRule = 2 * CDialogPosition::CaptionButtonHeight() + 5;
    // clang-format off
    const PlaceCase cases[] = {
        {"never stored: centred", false, {}, {}, {}, {}, QRect(5, 5, 201, 101),
         QRect(400 - 100, 300 - 50, 201, 101)},
        {"stored inside: kept", false, 30, 40, {}, {}, QRect(0, 0, 200, 100),
         QRect(30, 40, 200, 100)},
        {"left of and above", false, -50, -20, {}, {}, QRect(0, 0, 200, 100),
         QRect(0, yTopRule, 200, 100)},
        {"past right and bottom", false, 700, 590, {}, {}, QRect(0, 0, 200, 100),
         QRect(600, 500, 200, 100)},
        {"wider than the desktop", false, 0, 0, {}, {}, QRect(0, 0, 900, 100),
         QRect(-100, 0, 900, 100)},
        {"above and taller", false, 0, -5, {}, {}, QRect(0, 0, 100, 650),
         QRect(0, -50, 100, 650)},
        {"size: 9 and 0 ignored", true, 10, 10, 9, 0, QRect(0, 0, 200, 100),
         QRect(10, 10, 200, 100)},
        {"size: 10 accepted", true, 10, 10, 10, 10, QRect(0, 0, 200, 100),
         QRect(10, 10, 10, 10)},
        {"size restored, then clamped", true, 700, 10, 300, 50, QRect(0, 0, 200, 100),
         QRect(500, 10, 300, 50)},
        {"size not remembered", false, 10, 10, 300, 50, QRect(0, 0, 200, 100),
         QRect(10, 10, 200, 100)},
    };
    // clang-format on
    for (const PlaceCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Clears what the previous row stored; otherwise a row with nullopt entries would pick up
        // the old values.
        DeleteProfileSection(kToolWindowSection);
        StoreIf("LastXPos", row.x);
        StoreIf("LastYPos", row.y);
        StoreIf("LastWidth", row.width);
        StoreIf("LastHeight", row.height);
        CDialogPosition position;
        position.m_bRememberSize = row.rememberSize;
        position.Restore(nullptr, kToolWindowSection);  // sets the section only
        EXPECT_EQ(position.PlacedRect(row.current, desktop), row.expected);
    }
}

TEST(DialogPositionTest, DesktopNotAtOriginUsesItsEdges)
{
    const QRect desktop(100, 50, 400, 300);  // right 500, bottom 350
    CDialogPosition position;
    position.Restore(nullptr, kToolWindowSection);
    // Centred within the offset desktop: x = 100 + 200 - 50 = 250 and y = 50 + 150 - 30 = 170.
    EXPECT_EQ(position.PlacedRect(QRect(0, 0, 100, 60), desktop), QRect(250, 170, 100, 60));
    // Written after Restore() and still honoured below, so PlacedRect() reads the entries when it
    // is called and keeps no copy from Restore(). The stored x of 20 is left of the edge and
    // becomes 100; y = 600 is too low and becomes 350 - 60 = 290.
    WriteProfileInt(kToolWindowSection, "LastXPos", 20);
    WriteProfileInt(kToolWindowSection, "LastYPos", 600);
    EXPECT_EQ(position.PlacedRect(QRect(0, 0, 100, 60), desktop), QRect(100, 290, 100, 60));
}

TEST(DialogPositionTest, PositionAndSizeRoundTripThroughTheSettings)
{
    QWidget first;
    first.setGeometry(60, 70, 220, 130);
    first.show();
    CDialogPosition saved;
    saved.m_bRememberSize = true;
    saved.Restore(&first, kToolWindowSection);  // centres the unsaved window
    first.move(40, 80);
    first.resize(250, 140);
    {
        // A move is one new settings file, not one per value.
        const SettingsDisk disk;
        saved.Save(&first);
        EXPECT_EQ(disk.WriteCalls(), 1);
    }
    const QRect outer = WindowRect(first);
    EXPECT_EQ(GetProfileInt(kToolWindowSection, "LastXPos", -1), outer.x());
    EXPECT_EQ(GetProfileInt(kToolWindowSection, "LastWidth", -1), outer.width());

    QWidget second;
    // Differs from the saved 250 x 140, so the match below can come only from the stored size.
    second.resize(100, 100);
    CDialogPosition restored;
    restored.m_bRememberSize = true;
    restored.Restore(&second, kToolWindowSection);
    second.show();
    EXPECT_EQ(WindowRect(second), outer);
    // Restore() marks the window as open with 1, and MarkClosed() turns that into 0 while the
    // stored position stays in the section.
    EXPECT_EQ(GetProfileInt(kToolWindowSection, "LastState", -1), 1);
    EXPECT_TRUE(restored.MarkClosed());
    EXPECT_EQ(GetProfileInt(kToolWindowSection, "LastState", -1), 0);
}

TEST(DialogPositionTest, NeverStoredSectionCentresOnTheScreen)
{
    const QRect desktop = CDialogPosition::DesktopRect();
    ASSERT_FALSE(desktop.isEmpty());
    QWidget window;
    window.resize(200, 100);
    CDialogPosition position;
    position.Restore(&window, kToolWindowSection);
    const QRect outer = WindowRect(window);
    EXPECT_EQ(outer.size(), QSize(200, 100));
    // Both halves are taken before the subtraction, to round as the placement does. On a desktop
    // 1920 wide this gives 960 - 100 = 860 from its left edge.
    EXPECT_EQ(outer.x(), desktop.x() + (desktop.width() / 2 - 100));
    EXPECT_EQ(outer.y(), desktop.y() + (desktop.height() / 2 - 50));
    EXPECT_EQ(GetProfileInt(kToolWindowSection, "LastState", -1), 1);
}

TEST(DialogPositionTest, AWindowIsPlacedByTheSizeItsControlsNeed)
{
    const QRect desktop = CDialogPosition::DesktopRect();
    ASSERT_FALSE(desktop.isEmpty());
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* wide = new QWidget(&window);
    // Wide enough to expose placement by the old width. On a desktop 1000 wide, centring the 200
    // pixels set below gives x = 400, and a window that then grew to 800 would end at 1200, past
    // the right edge.
    wide->setMinimumSize(desktop.width() * 4 / 5, 50);
    layout->addWidget(wide);
    window.resize(200, 100);  // what the window held before its layout was applied
    CDialogPosition position;
    position.Restore(&window, kToolWindowSection);
    window.show();
    const QRect outer = WindowRect(window);
    EXPECT_GE(outer.width(), desktop.width() * 4 / 5);
    EXPECT_GE(outer.x(), desktop.x());
    EXPECT_LE(outer.x() + outer.width(), desktop.x() + desktop.width())
        << "not past the right edge";
}

TEST(DialogPositionTest, AWindowOpensAtItsLayoutsSizeAndAsWideAsItsTitle)
{
    const QRect desktop = CDialogPosition::DesktopRect();
    ASSERT_FALSE(desktop.isEmpty());
    // clang-format off
    const struct { const char* name; const char* title; int preferredWidth; QSize given; } cases[] = {
        {"layout wider than its minimum", "Eq", desktop.width() * 9 / 10, {}},
        {"title wider than the size given", "Volume Control of a rather long name", 20, {60, 40}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setWindowTitle(QString::fromLatin1(c.title));
        auto* layout = new QHBoxLayout(&window);
        // The control accepts 10 x 10, so the layout's minimum lies well below its preferred
        // width. A window opened at the minimum would fail the width check below.
        layout->addWidget(new PreferredSize(QSize(c.preferredWidth, 40), &window));
        // An empty initializer makes a QSize of -1 x -1, which is not valid, so the first case
        // leaves the window without an explicit size.
        if (c.given.isValid()) window.resize(c.given);
        CDialogPosition position;
        position.Restore(&window, kToolWindowSection);
        window.show();
        // Lets pending layout and resize events run, so that the measurements below see the final
        // geometry.
        QApplication::processEvents();
        EXPECT_EQ(WindowFitProblems(window), QStringList());
        EXPECT_GE(window.width(), c.preferredWidth);
        // Restore() has written to the section, and the next case must again start as a window
        // that was never stored.
        DeleteProfileSection(kToolWindowSection);
    }
}

TEST(DialogPositionTest, WithoutRememberSizeSizeIsNeitherReadNorWritten)
{
    WriteProfileInt(kToolWindowSection, "LastWidth", 400);
    WriteProfileInt(kToolWindowSection, "LastHeight", 300);
    QWidget window;
    window.resize(150, 90);
    CDialogPosition position;
    position.Restore(&window, kToolWindowSection);
    window.show();
    EXPECT_EQ(window.size(), QSize(150, 90));
    // Removes the planted size and the LastState that Restore() wrote, so the count below covers
    // just what Save() writes.
    DeleteProfileSection(kToolWindowSection);
    position.Save(&window);
    EXPECT_EQ(GetProfileEntries(kToolWindowSection).size(), 2);  // LastXPos and LastYPos only
    EXPECT_EQ(GetProfileInt(kToolWindowSection, "LastWidth", -1), -1);
}

TEST(DialogPositionTest, NothingHappensWithoutASectionOrWhenHidden)
{
    QWidget window;
    window.setGeometry(33, 44, 120, 80);
    window.show();
    const QRect before = WindowRect(window);

    CDialogPosition unnamed;
    // Without a section name there is nowhere to store: Save() must do nothing and MarkClosed()
    // reports false. Restore() with an empty name must also leave the window where it is.
    unnamed.Save(&window);
    EXPECT_FALSE(unnamed.MarkClosed());
    unnamed.Restore(&window, QString());
    EXPECT_EQ(WindowRect(window), before);

    CDialogPosition named("Hidden");
    // The section has a name this time, so it is the hidden window alone that keeps Save() from
    // writing.
    window.hide();
    named.Save(&window);
    EXPECT_TRUE(GetProfileEntries("Hidden").isEmpty());
    EXPECT_TRUE(GetProfileEntries(QString()).isEmpty());
}

}  // namespace

// tests/platform/ui/RecentFileListTest.cpp — the recent-file list: newest first, no doubles, four
// entries, kept in the settings; and the menu items that show it.
#include "UiTestDoubles.h"
#include "platform/profile/Profile.h"
#include "platform/ui/ActionCmdUI.h"
#include "platform/ui/RecentFileList.h"

#include <gtest/gtest.h>
#include <QAction>

namespace {

struct RecentCase {
    const char* name;
    QStringList added;     // in order of adding
    QStringList expected;  // newest first
};

// clang-format off
const RecentCase kRecentCases[] = {
    {"newest first",            {"/m/a.wav", "/m/b.wav"},                          {"/m/b.wav", "/m/a.wav"}},
    {"a repeat moves up",       {"/m/a.wav", "/m/b.wav", "/m/a.wav"},              {"/m/a.wav", "/m/b.wav"}},
    {"the oldest drops at 5",   {"/m/1", "/m/2", "/m/3", "/m/4", "/m/5"},          {"/m/5", "/m/4", "/m/3", "/m/2"}},
    {"repeat at the cap keeps", {"/m/1", "/m/2", "/m/3", "/m/4", "/m/1"},          {"/m/1", "/m/4", "/m/3", "/m/2"}},
    {"letter case differs",     {"/m/a.wav", "/m/A.wav"},                          {"/m/A.wav", "/m/a.wav"}},
    {"same file, two spellings",{"/m/x/../a.wav", "/m/a.wav"},                     {"/m/a.wav"}},
    {"empty paths ignored",     {"/m/a.wav", ""},                                  {"/m/a.wav"}},
};
// clang-format on

}  // namespace

TEST(RecentFileList, KeepsOrderWithoutDoublesUpToFour)
{
    for (const RecentCase& c : kRecentCases) {
        SCOPED_TRACE(c.name);
        RecentFileList list(4);
        for (const QString& path : c.added) list.Add(path);
        EXPECT_EQ(list.Paths(), c.expected);

        // The list survives a save and a load, and a shorter list leaves no stale values.
        list.Save();
        RecentFileList loaded(4);
        loaded.Load();
        EXPECT_EQ(loaded.Paths(), c.expected);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(GetProfileString("Recent File List", QString("File%1").arg(i + 1)),
                      c.expected.value(i));
    }
}

TEST(RecentFileList, RemovesByIndexAndReadsOnlyItsCapacity)
{
    WriteProfileString("Recent File List", "File1", "/m/a.wav");
    WriteProfileString("Recent File List", "File2", "");
    WriteProfileString("Recent File List", "File3", "/m/c.wav");
    WriteProfileString("Recent File List", "File5", "/m/e.wav");
    RecentFileList list(4);
    list.Load();
    EXPECT_EQ(list.Paths(), (QStringList{"/m/a.wav", "/m/c.wav"}));
    list.Remove(7);
    list.Remove(-1);
    list.Remove(0);
    EXPECT_EQ(list.Paths(), QStringList{"/m/c.wav"});
    EXPECT_EQ(list.At(1), QString());
}

TEST(RecentFileList, MenuItemsShowTheEntries)
{
    TestProgram program;
    const auto update = [&program](unsigned index) {
        QAction* action = program.frame->CommandAction(Cmd::kRecentFileFirst + index);
        ActionCmdUI ui(Cmd::kRecentFileFirst + index, action);
        RouteUpdate(*program.frame, ui);
        return action;
    };
    QAction* first = update(0);
    EXPECT_EQ(first->text(), "Recent &File");
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(update(1)->isVisible());

    program.app.AddToRecentFileList("/m/Rock & Roll.wav");
    program.app.AddToRecentFileList("/m/b.wav");
    EXPECT_EQ(update(0)->text(), "&1 /m/b.wav");
    EXPECT_TRUE(update(0)->isEnabled());
    EXPECT_EQ(update(1)->text(), "&2 /m/Rock && Roll.wav");
    EXPECT_TRUE(update(1)->isVisible());
    EXPECT_FALSE(update(2)->isVisible());
}

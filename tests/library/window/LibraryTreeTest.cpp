// Tests of the library tree: its items, playlist names that differ only in letter case, renames
// onto existing names, deleting, and tracks dropped on playlist items and elsewhere.
#include "LibraryWindowFixture.h"

#include "library/XmlPlayList.h"
#include "platform/controls/LibraryDragData.h"
#include "tests/support/MessageRecorder.h"

#include <QFile>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

void SavePlaylist(const QString& root, const QString& name, const QStringList& entries = {})
{
    CXMLPlayList playlist;
    playlist.SetLibraryFolder(root);
    playlist.Entries() = entries;
    ASSERT_TRUE(playlist.Save(name));
}

QTreeWidgetItem* PlaylistItem(CLeftView* tree, const QString& name)
{
    QTreeWidgetItem* root = tree->PlaylistsRoot();
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0) == name) return root->child(i);
    return nullptr;
}

}  // namespace

TEST(LibraryTree, ShowsTheRootsAndEveryPlaylistFile)
{
    LibraryWindow window;
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    CLeftView* tree = doc->GetLeftView();
    EXPECT_EQ(tree->LibraryRoot()->text(0), "Library");
    EXPECT_EQ(tree->PlaylistsRoot()->text(0), "PlayLists");
    EXPECT_EQ(tree->LibraryRoot()->child(0)->text(0), "All Songs");
    EXPECT_EQ(tree->LibraryRoot()->child(1)->text(0), "Recently Added");
    EXPECT_FALSE(tree->RefreshPlaylists()) << "no playlist files yet";
    SavePlaylist(window.Root(), "Road");
    SavePlaylist(window.Root(), "Evening");
    EXPECT_TRUE(tree->RefreshPlaylists());
    EXPECT_EQ(tree->PlaylistNames(), (QStringList{"Evening", "Road"}));
}

TEST(LibraryTree, NamesDifferingOnlyInCaseAreTaken)
{
    LibraryWindow window;
    SavePlaylist(window.Root(), "Road");
    SavePlaylist(window.Root(), "Evening");
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    CLeftView* tree = doc->GetLeftView();

    // New: "ROAD" is asked again; "Night" is saved.
    window.names = {"ROAD", "Night"};
    tree->NewPlaylist();
    EXPECT_EQ(
        TestMessages().Texts(),
        std::vector<QString>{"That Playlist name already exists, please choose another name"});
    EXPECT_EQ(tree->PlaylistNames(), (QStringList{"Evening", "Night", "Road"}));

    // Rename onto an existing name (exact or in other case): 1508, both files kept.
    struct Case {
        const char* name;
        const char* target;
    };
    const Case cases[] = {{"exact", "Evening"}, {"other case", "EVENING"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMessages().Clear();
        tree->Tree()->setCurrentItem(PlaylistItem(tree, "Road"));
        window.names = {c.target};  // then Cancel
        tree->RenamePlaylist();
        EXPECT_EQ(TestMessages().Texts(), std::vector<QString>{"Duplicate Playlist Name"});
        EXPECT_EQ(tree->PlaylistNames(), (QStringList{"Evening", "Night", "Road"}));
        CXMLPlayList check;
        check.SetLibraryFolder(window.Root());
        EXPECT_TRUE(QFileInfo::exists(check.PlaylistPath("Road")));
        EXPECT_TRUE(QFileInfo::exists(check.PlaylistPath("Evening")));
    }

    // The same name in other case: nothing is moved.
    TestMessages().Clear();
    tree->Tree()->setCurrentItem(PlaylistItem(tree, "Road"));
    window.names = {"road"};
    tree->RenamePlaylist();
    EXPECT_TRUE(TestMessages().Shown().empty());
    EXPECT_EQ(tree->PlaylistNames(), (QStringList{"Evening", "Night", "Road"}));

    // A free name renames the file.
    tree->Tree()->setCurrentItem(PlaylistItem(tree, "Road"));
    window.names = {"Highway"};
    tree->RenamePlaylist();
    EXPECT_EQ(tree->PlaylistNames(), (QStringList{"Evening", "Highway", "Night"}));

    // Delete asks first.
    tree->Tree()->setCurrentItem(PlaylistItem(tree, "Night"));
    TestMessages().Answer({Msg::IdYes});
    tree->DeletePlaylist();
    EXPECT_EQ(tree->PlaylistNames(), (QStringList{"Evening", "Highway"}));
}

TEST(LibraryTree, TracksDroppedOnAPlaylistAreAppendedElsewhereNothing)
{
    LibraryWindow window;
    const QString a = WriteLibraryWave(window.Root() + "/music/Band/Record/a.wav", 441);
    const QString b = WriteLibraryWave(window.Root() + "/music/Band/Record/b.wav", 441);
    SavePlaylist(window.Root(), "Road", {a});
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    CLeftView* tree = doc->GetLeftView();
    CRightView* list = doc->GetRightView();
    list->DropFiles({a, b});
    list->OnColumnClick(4);
    list->OnColumnClick(4);  // a, b
    list->SelectRows({0, 1});
    list->BeginRowDrag(0);
    EXPECT_FALSE(tree->DropTracksOn(tree->LibraryRoot()->child(0))) << "All Songs";
    list->BeginRowDrag(0);
    EXPECT_FALSE(tree->DropTracksOn(tree->PlaylistsRoot())) << "a root";
    list->BeginRowDrag(0);
    EXPECT_TRUE(tree->DropTracksOn(PlaylistItem(tree, "Road")));
    CXMLPlayList road;
    road.SetLibraryFolder(window.Root());
    ASSERT_TRUE(road.LoadByName("Road"));
    EXPECT_EQ(road.Entries(), (QStringList{a, a, b}));
}

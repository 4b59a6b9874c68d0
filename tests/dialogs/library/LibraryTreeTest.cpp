// tests/dialogs/library/LibraryTreeTest.cpp — tests of the library tree: its items, playlist names
// that differ only in letter case, renames onto existing names (by the dialog and in place),
// deleting, tracks dropped on playlist items and elsewhere, and the playlists handed to the burner
// and the batch editor.
#include "LibraryWindowFixture.h"

#include "library/XmlPlayList.h"
#include "dialogs/library/LibraryCommandIds.h"
#include "platform/controls/LibraryDragData.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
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

namespace {

// Starts an in-place edit of the item as F2 does; the editor, or null when none opened.
QLineEdit* StartLabelEdit(CLeftView* tree, QTreeWidgetItem* item)
{
    tree->Tree()->setCurrentItem(item);
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(tree->Tree(), &f2);
    return tree->Tree()->viewport()->findChild<QLineEdit*>();
}

void TreeTestKey(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

}  // namespace

TEST(LibraryTree, LabelEditedInPlaceRenamesThePlaylistFile)
{
    LibraryWindow window;
    SavePlaylist(window.Root(), "Road", {"/m/a.wav"});
    SavePlaylist(window.Root(), "Evening");
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    LibraryWindow::FrameOf(doc)->show();
    CLeftView* tree = doc->GetLeftView();
    CXMLPlayList files;
    files.SetLibraryFolder(window.Root());

    struct Case {
        const char* name;
        const char* typed;
        int key;  // Enter commits, Escape cancels
        QStringList names;
        std::vector<QString> messages;
    };
    const Case cases[] = {
        {"Escape", "Highway", Qt::Key_Escape, {"Evening", "Road"}, {}},
        {"empty text", "", Qt::Key_Return, {"Evening", "Road"}, {}},
        {"same name in other case", "ROAD", Qt::Key_Return, {"Evening", "Road"}, {}},
        {"existing name",
         "evening",
         Qt::Key_Return,
         {"Evening", "Road"},
         {"Duplicate Playlist Name"}},
        {"free name", "Highway", Qt::Key_Return, {"Evening", "Highway"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMessages().Clear();
        QLineEdit* editor = StartLabelEdit(tree, PlaylistItem(tree, "Road"));
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(tree->IsEditingLabel());
        editor->setText(QString::fromUtf8(c.typed));
        TreeTestKey(editor, c.key);
        // The editor commits and closes through a queued call, the view then takes the end of
        // the edit through another.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(tree->IsEditingLabel());
        EXPECT_EQ(tree->PlaylistNames(), c.names);
        EXPECT_EQ(TestMessages().Texts(), c.messages);
        for (const QString& name : c.names)
            EXPECT_TRUE(QFileInfo::exists(files.PlaylistPath(name))) << name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(files.PlaylistPath("Road")));
    CXMLPlayList highway;
    highway.SetLibraryFolder(window.Root());
    ASSERT_TRUE(highway.LoadByName("Highway"));
    EXPECT_EQ(highway.Entries(), QStringList{"/m/a.wav"});

    // Only playlists are labels the user may edit.
    EXPECT_EQ(StartLabelEdit(tree, tree->LibraryRoot()->child(0)), nullptr) << "All Songs";
    EXPECT_EQ(StartLabelEdit(tree, tree->PlaylistsRoot()), nullptr) << "the playlists root";
    EXPECT_FALSE(tree->IsEditingLabel());
}

TEST(LibraryTree, RenamingTheShownPlaylistKeepsLaterEditsInTheRenamedFile)
{
    LibraryWindow window;
    const QString a = WriteLibraryWave(window.Root() + "/music/Band/Record/a.wav", 441);
    const QString b = WriteLibraryWave(window.Root() + "/music/Band/Record/b.wav", 441);
    SavePlaylist(window.Root(), "Road", {a, b});
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    CLeftView* tree = doc->GetLeftView();
    CRightView* list = doc->GetRightView();
    list->DropFiles({a, b});
    tree->SelectPlaylist("Road");
    ASSERT_EQ(list->ShownPlaylist(), "Road");
    window.names = {"Highway"};
    tree->RenamePlaylist();
    EXPECT_EQ(list->ShownPlaylist(), "Highway");
    list->SelectRows({0});
    list->OnRemoveTracks();
    CXMLPlayList files;
    files.SetLibraryFolder(window.Root());
    EXPECT_FALSE(QFileInfo::exists(files.PlaylistPath("Road"))) << "the old file stays gone";
    ASSERT_TRUE(files.LoadByName("Highway"));
    EXPECT_EQ(files.Entries(), QStringList{b});
}

TEST(LibraryTree, BurnAndBatchTakeTheSelectedPlaylist)
{
    LibraryWindow window;
    const QString a = WriteLibraryWave(window.Root() + "/music/Band/Record/a.wav", 441);
    const QString b = WriteLibraryWave(window.Root() + "/music/Band/Record/b.wav", 441);
    const QString c = WriteLibraryWave(window.Root() + "/music/Band/Record/c.wav", 441);
    SavePlaylist(window.Root(), "Road", {c, a});
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    CLeftView* tree = doc->GetLeftView();
    CRightView* list = doc->GetRightView();
    list->DropFiles({a, b, c});

    // Neither runs on a library item.
    tree->SelectAllSongs();
    tree->BurnPlaylist();
    tree->BatchPlaylist();
    EXPECT_TRUE(window.host.burnt.empty());
    EXPECT_TRUE(window.host.batched.isEmpty());

    // The document's Burn command with a playlist selected: the list shows it and the burner
    // gets its every row in playlist order.
    tree->Tree()->setCurrentItem(PlaylistItem(tree, "Road"));
    ASSERT_TRUE(RouteCommand(*doc, LibCmd::kBurnPlaylist));
    EXPECT_EQ(list->ShownPlaylist(), "Road");
    ASSERT_EQ(window.host.burnt.size(), 1u);
    std::vector<QString> burnt;
    for (const LibraryDragTrack& t : window.host.burnt.front()) burnt.push_back(t.path);
    EXPECT_EQ(burnt, (std::vector<QString>{c, a}));
    EXPECT_EQ(window.host.burnt.front().back().artist, "Band");
    EXPECT_EQ(window.host.burnt.front().back().album, "Record");

    tree->BatchPlaylist();
    EXPECT_EQ(window.host.batched, QStringList{"Road"});
}

// A renamed playlist's file names itself by its new name; its tracks stay.
TEST(LibraryTree, RenamedPlaylistFileCarriesItsNewName)
{
    LibraryWindow window;
    SavePlaylist(window.Root(), "Road", {"/m/a.wav", "/m/b & c.wav"});
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    CLeftView* tree = doc->GetLeftView();
    tree->Tree()->setCurrentItem(PlaylistItem(tree, "Road"));
    window.names = {"Highway"};
    tree->RenamePlaylist();
    CXMLPlayList files;
    files.SetLibraryFolder(window.Root());
    const QString text = QString::fromUtf8(ReadFileBytes(files.PlaylistPath("Highway")));
    EXPECT_TRUE(text.contains("<Name>Highway</Name>")) << text.toStdString();
    EXPECT_FALSE(text.contains("Road")) << text.toStdString();
    ASSERT_TRUE(files.LoadByName("Highway"));
    EXPECT_EQ(files.Entries(), (QStringList{"/m/a.wav", "/m/b & c.wav"}));
}

// tests/shell/TuneLibraryToolsTest.cpp — the tune library hands its tracks to the program's own
// windows: Burn a CD from Selected Tracks opens the audio CD burner with the selected files, in row
// order, and the CD-Text of the last one; Run Batch Processing on a playlist opens the batch editor
// with the playlist's files. The whole program runs, with real wave files in a library folder of
// the test folder.
#include "dialogs/batch/BatchEdit.h"
#include "dialogs/burn/CdBurner.h"
#include "library/XmlPlayList.h"
#include "dialogs/library/LibraryCommandIds.h"
#include "dialogs/library/LibraryTree.h"
#include "dialogs/library/OVPlaylistDoc.h"
#include "dialogs/library/TrackList.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/WindowTimers.h"
#include "shell/MainFrame.h"
#include "shell/WavorCommandIds.h"
#include "tests/shell/TestApplication.h"
#include "tests/support/WavBuilder.h"

#include <QListWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QString ToolsTestWave(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    WavBuilder().Format(1, 2, 44100, 16).Data(QByteArray(4 * 4410, '\1')).WriteTo(path);
    return path;
}

QTreeWidgetItem* ToolsTestPlaylistItem(CLeftView* tree, const QString& name)
{
    QTreeWidgetItem* root = tree->PlaylistsRoot();
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0) == name) return root->child(i);
    return nullptr;
}

}  // namespace

TEST(TuneLibraryTools, BurnerAndBatchEditorGetTheLibrarysTracks)
{
    const QString root = TestFolder() + "/tools-library";
    const QString a = ToolsTestWave(root + "/music/Band/Record/a.wav");
    const QString b = ToolsTestWave(root + "/music/Other/Disc/b.wav");
    {
        CXMLPlayList road;
        road.SetLibraryFolder(root);
        road.Entries() = {b, a};
        ASSERT_TRUE(road.Save("Road"));
    }
    std::unique_ptr<CWavorApp> app = StartTestApplication();
    ASSERT_NE(app, nullptr);
    settings::kTuneLibraryRoot.Write(root + "/");
    CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(frame->TriggerCommand(AppCmd::kOpenTuneLibrary));
    QCoreApplication::processEvents();
    ASSERT_EQ(app->Documents().size(), 1);
    auto* doc = dynamic_cast<COVPlaylistDoc*>(app->Documents().first());
    ASSERT_NE(doc, nullptr);
    CRightView* list = doc->GetRightView();
    KillWindowTimer(list, CRightView::kEmptyOfferTimer);
    list->DropFiles({a, b});
    list->OnColumnClick(4);
    list->OnColumnClick(4);  // by file name: a, b
    ASSERT_EQ(list->Db().RecordAt(0).FullPath(), a);

    list->SelectRows({0, 1});
    ASSERT_TRUE(RouteCommand(*doc, LibCmd::kBurnSelected));
    ASSERT_NE(g_pCdBurner, nullptr);
    ASSERT_EQ(g_pCdBurner->RowCount(), 2);
    EXPECT_EQ(g_pCdBurner->RowText(0, CCdBurner::kPath), a);
    EXPECT_EQ(g_pCdBurner->RowText(1, CCdBurner::kPath), b);
    EXPECT_EQ(g_pCdBurner->RowText(1, CCdBurner::kArtist), "Other");
    EXPECT_EQ(g_pCdBurner->CdTextPerformer(), "Other");
    EXPECT_EQ(g_pCdBurner->CdTextTitle(), "Disc");

    CLeftView* tree = doc->GetLeftView();
    tree->Tree()->setCurrentItem(ToolsTestPlaylistItem(tree, "Road"));
    tree->BatchPlaylist();
    ASSERT_NE(g_pBatchEdit, nullptr);
    QStringList files;
    for (int i = 0; i < g_pBatchEdit->Files()->count(); ++i)
        files.append(g_pBatchEdit->Files()->item(i)->text());
    EXPECT_EQ(files, (QStringList{b, a}));
    EXPECT_EQ(g_pBatchEdit->LoadPlaylist("Missing"), 1);
    EXPECT_EQ(g_pBatchEdit->Files()->count(), 2)
        << "a playlist that cannot be read changes nothing";

    EndTestApplication(app);
}

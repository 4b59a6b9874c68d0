// tests/dialogs/library/TrackListTest.cpp — tests of the track list with a real library folder of
// generated waves: Add Folder, search, a playlist from the selection shown through the tree,
// reordering it by a drag, removing rows (asked from the fourth on), sorting, Check Tracks, file
// drops, the properties merge, and the library coming back the same after close and reopen.
#include "LibraryWindowFixture.h"

#include "dialogs/library/TkPropsDlg.h"
#include "library/XmlPlayList.h"
#include "dialogs/library/LibraryCommandIds.h"
#include "dialogs/library/SearchBar.h"
#include "dialogs/library/TrackColumns.h"
#include "dialogs/library/TrackListModel.h"
#include "dialogs/library/TrackTable.h"
#include "platform/controls/HeaderCtrlEx.h"
#include "platform/controls/LibraryDragData.h"
#include "platform/profile/Profile.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/OpenWatchdog.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

namespace {

// Eight waves: five by "Band" (folder Band/Record), three by "Other" (folder Other/Disc).
QStringList MakeMusic(const QString& root)
{
    // The order is relied on below: indexes 0 to 4 are band1 to band5, 5 to 7 are other1 to
    // other3, so music[3] is band4.wav.
    QStringList paths;
    for (int i = 1; i <= 5; ++i)
        paths.append(WriteLibraryWave(root + QString("/music/Band/Record/band%1.wav").arg(i), 441));
    for (int i = 1; i <= 3; ++i)
        paths.append(WriteLibraryWave(root + QString("/music/Other/Disc/other%1.wav").arg(i), 441));
    return paths;
}

// The titles as listed, top to bottom: a row number in the model is also the record's index for
// RecordAt.
QStringList Titles(CRightView* view)
{
    QStringList titles;
    for (int row = 0; row < view->Model()->rowCount(); ++row)
        titles.append(view->Db().RecordAt(row).Title);
    return titles;
}

// Sorted, so that two states of the library compare equal whatever order their records are held
// in. It reads the whole library, not the rows on show.
QStringList LibraryPaths(const CTuneDb& db)
{
    QStringList paths;
    for (const TUNERECORD& r : db.Library()) paths.append(r.FullPath());
    paths.sort();
    return paths;
}

}  // namespace

// A library window over the eight generated waves, with their folder added to the library.
class TrackList : public ::testing::Test {
protected:
    // The music has to exist and the folder answer has to be in place before OnAddFolder runs. If
    // the window does not open, the fatal assertion also keeps the test body from running.
    void SetUp() override
    {
        MakeMusic(window.Root());
        doc = window.Open();
        ASSERT_NE(doc, nullptr);
        list = doc->GetRightView();
        window.folders = {window.Root() + "/music"};
        list->OnAddFolder();
    }

    LibraryWindow window;
    COVPlaylistDoc* doc = nullptr;
    CRightView* list = nullptr;
};

// One long session in which each step builds on the one before: the search narrows the list, its
// rows become the playlist, the playlist is reordered, and the removals decide what must come back
// after reopening.
TEST_F(TrackList, AddSearchPlaylistDragRemoveAndReopen)
{
    CLeftView* tree = doc->GetLeftView();
    CSplitChildFrame* frame = LibraryWindow::FrameOf(doc);
    ASSERT_TRUE(list && tree && frame);

    EXPECT_EQ(list->Model()->rowCount(), 8);
    EXPECT_EQ(TestMessages().Texts().back(), "Added 8 files to the database.");

    // Search "BAND": the artist comes from the folder "Band".
    frame->SearchBar()->SearchBox()->setEditText("BAND");
    // "BAND" finds the five tracks of "Band", so case is ignored, and the three by "Other" drop
    // out.
    frame->SearchBar()->GoButton()->click();
    EXPECT_EQ(list->Model()->rowCount(), 5);
    EXPECT_EQ(frame->SearchBar()->SearchBox()->count(), 1) << "the text joins the box's list";

    // A playlist from the selection, then shown through the tree.
    list->SelectRows({0, 1, 2, 3, 4});
    const QStringList chosen = Titles(list);
    // The answer to the name question, set before the command that asks it.
    window.names = {"Mix"};
    list->OnNewPlaylistFromSelection();
    EXPECT_EQ(tree->PlaylistNames(), QStringList{"Mix"});
    tree->SelectPlaylist("Mix");
    ASSERT_EQ(list->ShownPlaylist(), "Mix");
    ASSERT_EQ(Titles(list), chosen);

    // Drag row 3 onto row 1: the third track becomes the first, in the file too.
    list->SelectRows({2});
    // Rows count from 0 here, so this takes the third track and drops it at the top; the two that
    // stood before it move down by one and the last two stay.
    list->BeginRowDrag(2);
    list->DropDraggedRows(0);
    const QStringList moved = {chosen[2], chosen[0], chosen[1], chosen[3], chosen[4]};
    EXPECT_EQ(Titles(list), moved);
    // A separate object reads the playlist from disk, so the check sees what was saved and not
    // what the view holds. The library folder must be set before loading by name.
    CXMLPlayList saved;
    saved.SetLibraryFolder(window.Root());
    ASSERT_TRUE(saved.LoadByName("Mix"));
    ASSERT_EQ(saved.Entries().size(), 5);
    EXPECT_TRUE(saved.Entries()[0].endsWith(list->Db().RecordAt(0).FileName));

    // In All Songs the same drag moves nothing.
    tree->SelectAllSongs();
    ASSERT_TRUE(list->ShownPlaylist().isEmpty());
    const QStringList all = Titles(list);
    list->SelectRows({2});
    list->BeginRowDrag(2);
    list->DropDraggedRows(0);
    EXPECT_EQ(Titles(list), all);

    // Three rows go without a question; four are asked about first.
    TestMessages().Clear();
    // All Songs lists the eight tracks again: three removed leave five, and four more leave one.
    list->SelectRows({0, 1, 2});
    list->OnRemoveTracks();
    EXPECT_TRUE(TestMessages().Shown().empty());
    EXPECT_EQ(list->Model()->rowCount(), 5);
    list->SelectRows({0, 1, 2, 3});
    // The question comes up inside OnRemoveTracks, so the answer has to be waiting beforehand.
    TestMessages().Answer({Msg::IdNo});
    list->OnRemoveTracks();
    EXPECT_EQ(list->Model()->rowCount(), 5) << "No keeps them";
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_EQ(TestMessages().Shown()[0].caption, "OV Tune Library");
    // The rows are not selected again: the selection outlives the No, and the second call asks
    // about the same four.
    TestMessages().Answer({Msg::IdYes});
    list->OnRemoveTracks();
    EXPECT_EQ(list->Model()->rowCount(), 1);

    // Taken after the removals, so reopening must bring back the one remaining track and none of
    // the removed ones.
    const QStringList before = LibraryPaths(doc->TuneDb());
    ASSERT_TRUE(window.Close(doc));
    // Only doc is renewed; list still points to the view of the closed document and is not used
    // from here on.
    doc = window.Open();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(LibraryPaths(doc->TuneDb()), before);
    EXPECT_EQ(doc->GetLeftView()->PlaylistNames(), QStringList{"Mix"});
}

// The direction flips from click to click even when the column changes: column 0 sorts descending
// first, then column 4 sorts ascending.
TEST_F(TrackList, ColumnClicksSortDescendingFirst)
{
    list->OnColumnClick(0);
    QStringList titles = Titles(list);
    QStringList sorted = titles;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        // The titles are compared without regard to case, as the list is expected to do.
        return a.compare(b, Qt::CaseInsensitive) > 0;
    });
    EXPECT_EQ(titles, sorted) << "first click: descending";
    list->OnColumnClick(4);
    titles = Titles(list);
    EXPECT_EQ(list->Db().RecordAt(0).FileName, "band1.wav") << "next click: ascending";
}

TEST(TrackListEmptyLibrary, DroppedFilesAddOnlyMusicFilesAndCheckTracksFindsTheMissing)
{
    LibraryWindow window;
    const QStringList music = MakeMusic(window.Root());
    const QString ogg = window.Root() + "/music/tune.ogg";
    // The bytes are those of a good wave, so being refused under this name shows that playable
    // content alone does not get a file in.
    QFile::copy(music[0], ogg);
    const QString mixedCase = window.Root() + "/music/Loud.WaV";
    QFile::copy(music[1], mixedCase);
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    CRightView* list = doc->GetRightView();
    // Four files dropped, three rows expected: ".WaV" counts as a wave despite its mixed case.
    list->DropFiles({ogg, mixedCase, music[2], music[3]});
    EXPECT_EQ(list->Model()->rowCount(), 3) << "the OGG file adds nothing";

    list->OnCheckTracks();
    EXPECT_EQ(TestMessages().Shown().back().caption, "No Missing Audio Files");
    // Deleted after it was added, so the record stays in the library while its file is gone.
    QFile::remove(music[3]);
    list->OnCheckTracks();
    EXPECT_EQ(TestMessages().Shown().back().caption, "Missing Audio Files");
    EXPECT_TRUE(TestMessages().Shown().back().text.startsWith("Found 1 Tracks"));
    // Check Tracks leaves the missing tracks selected, which is how the test finds out which one
    // it was.
    ASSERT_EQ(list->SelectedRows().size(), 1u);
    EXPECT_EQ(list->Db().RecordAt(list->SelectedRows()[0]).FileName, "band4.wav");
}

// A track whose file has become a named pipe is missing: Check Tracks never waits on it (run in
// a child process that a deadline ends, so that a wait fails the test instead of hanging it).
TEST(TrackListEmptyLibrary, CheckTracksCountsAPipeAsMissingWithoutWaiting)
{
    LibraryWindow window;
    const QStringList music = MakeMusic(window.Root());
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    CRightView* list = doc->GetRightView();
    list->DropFiles({music[0], music[3]});
    ASSERT_EQ(list->Model()->rowCount(), 2);
    // The file has to go first, as mkfifo fails on a path that exists.
    ASSERT_TRUE(QFile::remove(music[3]));
    // The path exists again, so a test for existence alone would pass it. Opening a pipe to read
    // normally blocks until a writer comes, and here none does.
    ASSERT_EQ(::mkfifo(QFile::encodeName(music[3]).constData(), 0600), 0);
    // What the child process does to the list and the messages does not reach this one, so the
    // checks are made inside and come back as a single yes or no.
    const WatchedRun run = RunWatched([list] {
        list->OnCheckTracks();
        const std::vector<int> rows = list->SelectedRows();
        return TestMessages().Shown().back().caption == "Missing Audio Files" && rows.size() == 1 &&
               list->Db().RecordAt(rows[0]).FileName == "band4.wav";
    });
    EXPECT_EQ(run, WatchedRun::Accepted);
}

// The rows are selected as 4, 1 but must arrive as 1, 4: tracks[0] is row 1 and tracks[1] is row
// 4.
TEST_F(TrackList, DragDataCarriesEachSelectedTrackInListOrder)
{
    list->SelectRows({4, 1});
    // MakeDragData hands over a new object that the test has to delete.
    std::unique_ptr<QMimeData> data(list->MakeDragData());
    const std::vector<LibraryDragTrack> tracks = LibraryDragTracks(data.get());
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].path, list->Db().RecordAt(1).FullPath());
    EXPECT_EQ(tracks[1].title, list->Db().RecordAt(4).Title);
    EXPECT_EQ(tracks[1].artist, list->Db().RecordAt(4).Artist);
    EXPECT_EQ(tracks[1].album, list->Db().RecordAt(4).Album);
}

TEST_F(TrackList, PropertiesOnSeveralTracksLeaveUnchangedMixedFieldsAlone)
{
    list->OnColumnClick(4);
    list->OnColumnClick(4);  // ascending by file name: band1..5, other1..3
    // Rows 4 and 5: "Band"/"Record" and "Other"/"Disc".
    list->SelectRows({4, 5});
    // Stands in for the user while the dialog is up, and its return value is taken as the dialog's
    // result. The cast to a reference throws if some other dialog appears.
    window.modal = [](QDialog& dialog) {
        auto& props = dynamic_cast<CTkPropsDlg&>(dialog);
        props.show();
        EXPECT_TRUE(props.AlbumEdit()->text().isEmpty()) << "mixed albums show empty";
        props.GenreBox()->setCurrentText("Jazz");
        props.accept();
        return props.result();
    };
    list->OnProperties();
    // Finds records by file name in the whole library, so the checks do not depend on where the
    // rows stand after the edit.
    auto byName = [&](const QString& fileName) {
        for (const TUNERECORD& r : list->Db().Library())
            if (r.FileName == fileName) return r;
        return TUNERECORD();
    };
    const TUNERECORD band = byName("band5.wav");
    const TUNERECORD other = byName("other1.wav");
    EXPECT_EQ(band.Genre, "Jazz");
    EXPECT_EQ(other.Genre, "Jazz");
    EXPECT_EQ(band.Album, "Record");
    EXPECT_EQ(other.Album, "Disc");
    EXPECT_EQ(band.Artist, "Band");
    EXPECT_EQ(other.Artist, "Other");
    EXPECT_EQ(byName("band4.wav").Genre, "") << "unselected rows untouched";
    EXPECT_TRUE(list->ShownPlaylist().isEmpty());
    EXPECT_EQ(list->Model()->rowCount(), 8) << "All Songs still shows all songs";
}

// Checks that the command hands over rows 6 and 2 as 2, 6, and that an empty selection still
// reaches the burner, once, with no tracks.
TEST_F(TrackList, BurnSelectedTracksHandsTheSelectionInRowOrder)
{
    struct Case {
        const char* name;
        std::vector<int> rows;
    };
    const Case cases[] = {{"two rows", {6, 2}}, {"no selection: the burner opens empty", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the count of one below covers this command alone.
        window.host.burnt.clear();
        list->SelectRows(c.rows);
        ASSERT_TRUE(RouteCommand(*doc, LibCmd::kBurnSelected));
        ASSERT_EQ(window.host.burnt.size(), 1u);
        const std::vector<LibraryDragTrack>& tracks = window.host.burnt.front();
        ASSERT_EQ(tracks.size(), c.rows.size());
        // The expected order is the row order, whatever the order of selection.
        std::vector<int> sorted = c.rows;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 0; i < sorted.size(); ++i) {
            const TUNERECORD& r = list->Db().RecordAt(sorted[i]);
            EXPECT_EQ(tracks[i], (LibraryDragTrack{r.FullPath(), r.Title, r.Artist, r.Album}));
        }
    }
}

TEST(TrackListEmptyLibrary, ColumnDroppedBehindHiddenOnesComesBackInFrontOfThem)
{
    LibraryWindow window;
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    CRightView* list = doc->GetRightView();
    CHeaderCtrlEx* header = list->Header();
    // Wide enough to give the header room for its columns, and shown, because the drag below works
    // with real positions on screen.
    LibraryWindow::FrameOf(doc)->resize(2000, 400);
    LibraryWindow::FrameOf(doc)->show();
    header->ShowColumn(8, false);
    header->ShowColumn(9, false);
    const std::vector<int> before = header->OrderArray();
    // Accepts 8 and 9 in either order, as long as they hold the last two places.
    const auto hiddenLast = [](const std::vector<int>& order) {
        std::vector<int> last(order.end() - 2, order.end());
        std::sort(last.begin(), last.end());
        return last == std::vector<int>{8, 9};
    };
    ASSERT_TRUE(hiddenLast(before));
    // The user drags "Artist" by its middle to the right end of the header, past the hidden
    // columns' zero-width places.
    const int from = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;
    // Two pixels inside the right edge of column 7, the last visible one, so the drop counts as
    // behind it.
    const int to = header->sectionViewportPosition(7) + header->sectionSize(7) - 2;
    // Sends one mouse event to the header's viewport. As in Qt's own events, a move names no
    // button as its cause and lists those held, while a release names the left button and holds
    // none.
    const auto mouse = [header](QEvent::Type type, int x, Qt::MouseButtons held) {
        const QPointF pos(x, header->height() / 2);
        QMouseEvent e(type, pos, header->viewport()->mapToGlobal(pos),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &e);
    };
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Small steps, like a hand dragging, so the header sees the pointer cross each column. The
    // extra move after the loop reaches the exact end, which steps of 20 can miss.
    for (int x = from; x <= to; x += 20) mouse(QEvent::MouseMove, x, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    // Without this, a drag that did nothing would pass the checks on the hidden columns.
    ASSERT_NE(header->OrderArray(), before) << "the drag moved no column";
    // Delivers queued events first, so that a correction of the order posted during the drag is
    // done before the order is read.
    QCoreApplication::sendPostedEvents();
    const std::vector<int> order = header->OrderArray();
    EXPECT_TRUE(hiddenLast(order)) << "hidden columns stay behind every visible one";
    // Ten columns less two hidden ones fill places 0 to 7, so place 7 is the last visible; 1 is
    // "Artist".
    EXPECT_EQ(order[7], 1) << "the dragged column is the last visible one";
    // The layout saved with the view is that order.
    list->SaveColumnLayout();
    std::vector<int> saved;
    ASSERT_TRUE(TrackColumns::UnpackInt32(
        GetProfileBinary(QStringLiteral("OVPlaylistColumns"), QStringLiteral("Column Order")), 10,
        saved));
    EXPECT_EQ(saved, order);
}

// Tries both ways in: the F2 key on the table, and a direct setData on the model, which must
// refuse by itself without relying on the view.
TEST_F(TrackList, InPlaceEditsOfCellsAreRefused)
{
    LibraryWindow::FrameOf(doc)->show();
    const QString title = list->Db().RecordAt(0).Title;
    const QModelIndex cell = list->Model()->index(0, 0);
    // F2 edits the current cell, so without one the key would prove nothing.
    list->Table()->setCurrentIndex(cell);
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(list->Table(), &f2);
    // An editor for a text cell would normally be a line edit inside the table, so finding none
    // means that editing did not start.
    EXPECT_EQ(list->Table()->findChild<QLineEdit*>(), nullptr) << "F2 opens no editor";
    EXPECT_FALSE(list->Model()->setData(cell, QStringLiteral("Changed"), Qt::EditRole));
    EXPECT_EQ(list->Db().RecordAt(0).Title, title);
    EXPECT_EQ(list->Model()->data(cell, Qt::DisplayRole).toString(), title);
}

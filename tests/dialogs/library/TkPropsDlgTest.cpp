// tests/dialogs/library/TkPropsDlgTest.cpp — tests of the track properties dialog (merging several
// records, what an update gives each track, the genre list, the file test and Browse) and of the
// column titles dialog.
#include "dialogs/library/EditTuneHdrs.h"
#include "dialogs/library/TkPropsDlg.h"
#include "platform/profile/Profile.h"
#include "tests/support/ReadOnlyMount.h"
#include "tests/support/TestEnvironment.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds a record whose title, track number, path, file name and length are the same for each
// caller, so that merges differ only in the arguments passed. The path "/nowhere" matters too: the
// file test below relies on the file not being found there.
TUNERECORD Track(const char* album, const char* artist, const char* genre, int disc, int year,
                 const char* title = "Song")
{
    TUNERECORD r;
    r.Title = title;
    r.Album = album;
    r.Artist = artist;
    r.Genre = genre;
    r.AlbumNum = disc;
    r.Year = year;
    r.TrackNum = 3;
    r.Path = "/nowhere";
    r.FileName = "song.mp3";
    r.Type = "mp3";
    // 2 * 60 + 5 seconds, which the info text must show as "2:05".
    r.Length = 125;
    // The info text is expected to show this value divided by 1000, as "128kbps".
    r.SampleRate = 128000;
    return r;
}

}  // namespace

// Texts that differ come out empty, but a difference in case alone does not count: "Blue" and
// "BLUE" merge to the first spelling, "Blue". Disc and year are not emptied when mixed: discs 1
// and 2 give 2, years 1990, 1991 and 1995 give 1995, the highest, which in these cases is also the
// last added.
TEST(TkPropsDlg, MergeShowsSharedValuesAndEmptiesMixedOnes)
{
    struct Case {
        const char* name;
        std::vector<TUNERECORD> records;
        const char *album, *artist, *genre;
        int disc, year;
        const char* info;
    };
    // clang-format off
    const Case cases[] = {
        {"one track", {Track("A", "X", "Rock", 1, 1990)}, "A", "X", "Rock", 1, 1990,
         "Length = 2:05\nFile Type:mp3, 128kbps, 16bits"},
        {"albums differing in case", {Track("Blue", "X", "Rock", 1, 1990), Track("BLUE", "X", "rock", 2, 1991)},
         "Blue", "X", "Rock", 2, 1991, "2 tracks selected, Multiple Values"},
        {"different albums", {Track("A", "X", "Rock", 1, 1990), Track("B", "Y", "Rock", 1, 1990)},
         "", "", "Rock", 1, 1990, "2 tracks selected, Multiple Values"},
        {"three tracks", {Track("A", "X", "Pop", 1, 1990), Track("A", "X", "Pop", 1, 1991), Track("A", "X", "Pop", 4, 1995)},
         "A", "X", "Pop", 4, 1995, "3 tracks selected, Multiple Values"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTkPropsDlg dialog;
        // The records go in without the dialog being shown, so the info text describes the track
        // although its file does not exist. The missing-file text is tested after show() further
        // down.
        for (const TUNERECORD& r : c.records) dialog.AddRecord(r);
        TUNERECORD merged;
        dialog.GetResult(merged);
        EXPECT_EQ(merged.Album, c.album);
        EXPECT_EQ(merged.Artist, c.artist);
        EXPECT_EQ(merged.Genre, c.genre);
        EXPECT_EQ(merged.AlbumNum, c.disc);
        EXPECT_EQ(merged.Year, c.year);
        EXPECT_EQ(merged.Title, "Song");
        EXPECT_EQ(dialog.InfoText(), c.info);
        // With several records one path or date would mislead, so the path carries a placeholder
        // text and the date stays empty.
        if (c.records.size() > 1) {
            EXPECT_EQ(merged.Path, "Multiple Values");
            EXPECT_TRUE(dialog.DateText().isEmpty());
        }
    }
}

// Runs the full round: add the records, show, edit, accept, take the merged result, then apply it
// to a copy of each track. A field counts as changed when it differs from what the dialog showed,
// so an album box that opened empty because the albums differ and is left empty wipes neither
// album.
TEST(TkPropsDlg, UpdateGivesChangedFieldsToAllAndKeepsUnchangedMixedOnes)
{
    struct Case {
        const char* name;
        // Plays the user's part; it runs between show() and accept().
        std::function<void(CTkPropsDlg&)> edit;
        // Expected album, artist, genre, disc, year of the first and second track.
        TUNERECORD first, second;
    };
    // The two share the genre and differ in album, artist, disc and year. The dialog therefore
    // opens with album and artist empty, disc 2 and year 2001.
    const TUNERECORD a = Track("Record", "Band", "Rock", 1, 1990);
    const TUNERECORD b = Track("Disc", "Other", "Rock", 2, 2001);
    // Takes the record by value, so a and b stay as they are for the later cases.
    auto with = [](TUNERECORD r, auto change) {
        change(r);
        return r;
    };
    // In the last case the disc box already shows 2, so typing 2 changes nothing and the first
    // track keeps disc 1 instead of getting the merged number.
    const Case cases[] = {
        {"nothing changed", [](CTkPropsDlg&) {}, a, b},
        {"genre set", [](CTkPropsDlg& d) { d.GenreBox()->setCurrentText("Jazz"); },
         with(a, [](TUNERECORD& r) { r.Genre = "Jazz"; }),
         with(b, [](TUNERECORD& r) { r.Genre = "Jazz"; })},
        {"album typed", [](CTkPropsDlg& d) { d.AlbumEdit()->setText("Best of"); },
         with(a, [](TUNERECORD& r) { r.Album = "Best of"; }),
         with(b, [](TUNERECORD& r) { r.Album = "Best of"; })},
        {"year changed", [](CTkPropsDlg& d) { d.YearEdit()->setText("1977"); },
         with(a, [](TUNERECORD& r) { r.Year = 1977; }),
         with(b, [](TUNERECORD& r) { r.Year = 1977; })},
        {"disc left as shown", [](CTkPropsDlg& d) { d.DiscEdit()->setText("2"); }, a, b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTkPropsDlg dialog;
        dialog.AddRecord(a);
        dialog.AddRecord(b);
        dialog.show();
        c.edit(dialog);
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        TUNERECORD merged;
        dialog.GetResult(merged);
        // Copies again, because ApplyResult writes into the record it is given and a and b serve
        // the next case too.
        TUNERECORD first = a, second = b;
        dialog.ApplyResult(merged, first, false);
        dialog.ApplyResult(merged, second, false);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

// The semicolon ends a genre rather than separating two, and parsing stops at the first empty
// piece.
TEST(TkPropsDlg, GenreListParsing)
{
    // clang-format off
    const std::pair<const char*, QStringList> cases[] = {
        {"Rock;Pop;",     {"Rock", "Pop"}},
        {"Rock;Pop",      {"Rock"}},          // a last piece without ";" is ignored
        {";Rock;",        {}},                // an empty first piece ends the list
        {"Rock;;Pop;",    {"Rock"}},          // so does an empty piece later on
        {"",              {}},
    };
    // clang-format on
    for (const auto& [value, genres] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(CTkPropsDlg::ParseGenreList(value), genres);
    }
    // Since an unclosed last piece is dropped, the default list reaches 16 only if its last genre
    // ends in ";" as well.
    EXPECT_EQ(CTkPropsDlg::ParseGenreList(CTkPropsDlg::DefaultGenreList()).size(), 16);
}

TEST(TkPropsDlg, NewGenreIsKeptAndOtherCaseAddsNothing)
{
    // Stored before the dialog exists and out of alphabetical order, so the sorted result below
    // shows that the list was rewritten.
    WriteProfileString("Wavor", "GenreList", "Rock;Pop;");
    {
        CTkPropsDlg dialog;
        dialog.AddRecord(Track("A", "X", "Rock", 1, 1990));
        dialog.show();
        dialog.GenreBox()->setCurrentText("Ska");
        dialog.accept();
    }
    // "Ska" joins the two stored genres, the list comes back sorted, and each genre is closed by
    // ";", which ParseGenreList needs to read the last one.
    EXPECT_EQ(GetProfileString("Wavor", "GenreList"), "Pop;Rock;Ska;");
    CTkPropsDlg dialog;
    dialog.AddRecord(Track("A", "X", "Rock", 1, 1990));
    dialog.show();
    // Differs from the stored "Ska" in case alone; neither a second entry nor a new spelling may
    // reach the profile.
    dialog.GenreBox()->setCurrentText("SKA");
    dialog.accept();
    EXPECT_EQ(GetProfileString("Wavor", "GenreList"), "Pop;Rock;Ska;");
}

// accept() returns nothing, so the refusal is read from its effects: the result is not Accepted
// and the dialog stays open for the number to be corrected.
TEST(TkPropsDlg, DiscNumberAboveTheRangeIsRefused)
{
    CTkPropsDlg dialog;
    dialog.AddRecord(Track("A", "X", "Rock", 1, 1990));
    dialog.show();
    dialog.DiscEdit()->setText("10000");
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.isVisible());
}

TEST(TkPropsDlg, FileTestReportsAMissingFileAndNeverOpensItForWriting)
{
    const QString folder = TestFolder() + "/songs";
    QDir().mkpath(folder);
    const QString path = folder + "/song.mp3";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    // Time and size are taken before the dialog sees the file; truncating or rewriting it would
    // show in one of them.
    const QDateTime before = QFileInfo(path).lastModified();
    TUNERECORD present = Track("A", "X", "Rock", 1, 1990);
    present.Path = folder;
    {
        CTkPropsDlg dialog;
        dialog.AddRecord(present);
        dialog.show();
        // The three bytes "abc" hold no audio, so the length shown can only come from the record's
        // 125 seconds.
        EXPECT_TRUE(dialog.InfoText().startsWith("Length = 2:05"));
    }
    EXPECT_EQ(QFileInfo(path).lastModified(), before);
    EXPECT_EQ(QFileInfo(path).size(), 3);
    CTkPropsDlg dialog;
    dialog.AddRecord(Track("A", "X", "Rock", 1, 1990));  // in /nowhere
    dialog.show();
    EXPECT_EQ(dialog.InfoText(),
              "ERROR: This file cannot be found. Use the Browse button to locate the file.");
}

// A file that is there but cannot be written is told as such, never as missing: read-only by
// its mode (for a user other than root, who writes such a file anyway) and on a read-only file
// system.
TEST(TkPropsDlg, FileTestTellsAReadOnlyFileFromAMissingOne)
{
    const QString readOnlyText =
        "ERROR: This file cannot be written (it is read-only): its tags cannot be changed.";
    // The dialog has to be shown before its text is read, as the file test's message appears after
    // show().
    auto shownInfo = [](const QString& folder) {
        TUNERECORD record = Track("A", "X", "Rock", 1, 1990);
        record.Path = folder;
        CTkPropsDlg dialog;
        dialog.AddRecord(record);
        dialog.show();
        return dialog.InfoText();
    };
    // True only if the file opened and all three bytes were taken; the file closes when song goes
    // out of scope.
    auto putSong = [](const QString& folder) {
        QFile song(folder + "/song.mp3");
        return song.open(QIODevice::WriteOnly) && song.write("abc") == 3;
    };
    if (::geteuid() != 0) {
        const QString folder = TestFolder() + "/readonly-mode";
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(putSong(folder));
        // The mode changes after the content is written, since the file could not be opened for
        // writing afterwards.
        ASSERT_EQ(::chmod(QFile::encodeName(folder + "/song.mp3").constData(), 0444), 0);
        EXPECT_EQ(shownInfo(folder), readOnlyText);
    }
    const QString medium = TestFolder() + "/readonly-medium";
    ASSERT_TRUE(QDir().mkpath(medium));
    // The first callback fills the folder, which needs it still writable; the second compares the
    // dialog's text and hands back a plain yes or no.
    const ReadOnlyMountResult result = RunOnReadOnlyFolder(
        medium, [&] { return putSong(medium); }, [&] { return shownInfo(medium) == readOnlyText; });
    // Skipping here comes after the file mode check, so a failure recorded there still fails the
    // test.
    if (result == ReadOnlyMountResult::Unsupported)
        GTEST_SKIP() << "no mount space of its own here";
    EXPECT_EQ(result, ReadOnlyMountResult::Held);
}

// "File Not Found" is the title of a track whose file was missing; browsing replaces it with the
// new file's name without its extension. The path is split into folder and file name, and the file
// itself is not created here.
TEST(TkPropsDlg, BrowseNamesTheFileAndRetitlesAMissingTrack)
{
    CTkPropsDlg dialog;
    dialog.AddRecord(Track("A", "X", "Rock", 1, 1990, "File Not Found"));
    dialog.BrowseTo(TestFolder() + "/found/New Song.wav");
    TUNERECORD merged;
    dialog.GetResult(merged);
    EXPECT_EQ(merged.Path, TestFolder() + "/found");
    EXPECT_EQ(merged.FileName, "New Song.wav");
    EXPECT_EQ(merged.Title, "New Song");
}

TEST(EditTuneHdrs, ResetThenSaveWritesTheDefaultTitles)
{
    // Stores one title of its own, so the dialog must show it in box 0 while box 4, with no
    // setting written here, shows its default.
    WriteProfileString("TuneDB", "TitleCol", "Name");
    CEditTuneHdrs dialog;
    EXPECT_EQ(dialog.Edit(0)->text(), "Name");
    EXPECT_EQ(dialog.Edit(4)->text(), "Track#");
    dialog.OnReset();
    dialog.accept();
    // Both arrays follow the order of the dialog's boxes, 0 to 4. Saving writes the five settings,
    // not just the one that the reset changed.
    const char* const settings[] = {"TitleCol", "ArtistCol", "AlbumCol", "GenreCol", "TrackCol"};
    const char* const titles[] = {"Title", "Artist", "Album", "Genre", "Track#"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(GetProfileString("TuneDB", settings[i]), titles[i]);
}

// tests/library/TuneDbViewsTest.cpp — the views on six records: sorting, search, the newest
// tunes, playlists shown and edited through a filtered index, and the rows' records.
#include "LibraryFixtures.h"

#include "library/TuneDb.h"
#include "library/XmlPlayList.h"

#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

void Fill(CTuneDb& db, const std::vector<TUNERECORD>& records)
{
    for (const TUNERECORD& r : records) db.Append(r);
}

QStringList Titles(const CTuneDb& db)
{
    QStringList titles;
    for (int row = 0; row < db.GetRowCount(); ++row) titles << db.RecordAt(row).Title;
    return titles;
}

QStringList Split(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

}  // namespace

TEST(TuneDbViews, SortByColumn)
{
    struct Case {
        int column;
        int ascending;
        const char* titles;
    };
    // clang-format off
    const Case cases[] = {
        { 0, 1, "Alpha Bravo charlie delta echo Foxtrot"},
        { 0, 0, "Foxtrot echo delta charlie Bravo Alpha"},
        { 1, 1, "Foxtrot Alpha charlie Bravo echo delta"},   // alan ann Bob carl Dee Zed
        { 2, 1, "charlie echo delta Foxtrot Alpha Bravo"},   // Amber azure Blue Cyan green Red
        { 6, 0, "charlie echo delta Foxtrot Alpha Bravo"},   // tracks 9 7 4 3 2 1
        { 7, 1, "echo Alpha Bravo charlie delta Foxtrot"},   // lengths
        {12, 1, "Alpha echo charlie Foxtrot delta Bravo"},   // past 9: modification date
        {-1, 1, "delta Alpha charlie Bravo echo Foxtrot"},   // storage order stays
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        CTuneDb db;
        Fill(db, SixRecords());
        db.SortByColumn(c.column, c.ascending);
        EXPECT_EQ(Titles(db), Split(c.titles));
        EXPECT_EQ(db.SortColumn(), 8);
        EXPECT_EQ(db.SortDirection(), c.ascending);
        // The records themselves moved: storage order is the shown order.
        EXPECT_EQ(db.Library()[0].Title, Titles(db).front());
    }
}

TEST(TuneDbViews, SearchFlagKGuardsListColumnK)
{
    struct Case {
        const char* text;
        std::array<int32_t, 8> flags;
        const char* titles;
    };
    // clang-format off
    const Case cases[] = {
        {"ROCK", {1, 1, 1, 1, 1, 1, 1, 1}, "delta charlie"},          // Classic Rock, rock
        {"a",    {1, 0, 0, 0, 1, 1, 1, 1}, "delta Alpha charlie Bravo"},
        {"an",   {0, 1, 0, 0, 0, 0, 0, 0}, "Alpha Foxtrot"},          // artists ann, alan
        {"bl",   {0, 0, 1, 0, 0, 0, 0, 0}, "delta"},                  // album Blue
        {"bl",   {0, 0, 0, 1, 0, 0, 0, 0}, "Bravo"},                  // genre Blues
        {"qq",   {1, 1, 1, 1, 1, 1, 1, 1}, ""},
        {"",     {0, 0, 0, 0, 0, 0, 0, 0}, "delta Alpha charlie Bravo echo Foxtrot"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CTuneDb db;
        Fill(db, SixRecords());
        db.SetSearchFlags(c.flags);
        EXPECT_EQ(db.Search(QString::fromUtf8(c.text)), Split(c.titles).size());
        EXPECT_EQ(Titles(db), Split(c.titles));
    }
}

TEST(TuneDbViews, SortingKeepsTheSearch)
{
    CTuneDb db;
    Fill(db, SixRecords());
    db.SetSearchFlags({1, 0, 0, 0, 0, 0, 0, 0});
    db.Search(QStringLiteral("a"));
    db.SortByColumn(0, 0);
    EXPECT_EQ(Titles(db), Split("delta charlie Bravo Alpha"));
}

TEST(TuneDbViews, RecentlyAddedShowsTheNewestFirst)
{
    for (const int records : {80, 10}) {
        SCOPED_TRACE(records);
        CTuneDb db;
        for (int n = 0; n < records; ++n) db.Append(MakeRecord(n));
        EXPECT_EQ(db.ShowRecentlyAdded(50), std::min(records, 50));
        EXPECT_EQ(db.RecordAt(0).Added, MakeRecord(records - 1).Added);
        for (int row = 1; row < db.GetRowCount(); ++row)
            EXPECT_GT(db.RecordAt(row - 1).Added, db.RecordAt(row).Added);
    }
}

TEST(TuneDbViews, RowsAndTheirRecords)
{
    CTuneDb db;
    EXPECT_EQ(db.RecordAt(0), TUNERECORD());  // no record: an empty one
    Fill(db, {MakeRecord(0), MakeRecord(1), MakeRecord(2)});
    EXPECT_EQ(db.RecordAt(3).Title, QStringLiteral("Title 2"));
    EXPECT_EQ(db.RecordAt(99).Title, QStringLiteral("Title 2"));
    EXPECT_EQ(db.EraseAt(0), 2);
    EXPECT_EQ(db.Index(), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(db.EraseAt(5), 2);
    EXPECT_EQ(db.InsertAt(MakeRecord(7), 1), 3);
    EXPECT_EQ(Titles(db), (QStringList{"Title 1", "Title 7", "Title 2"}));
}

TEST(TuneDbViews, EditsOnASearchedViewChangeTheRowsRecord)
{
    CTuneDb db;
    Fill(db, SixRecords());
    db.SetSearchFlags({1, 0, 0, 0, 0, 0, 0, 0});
    db.Search(QStringLiteral("a"));  // delta Alpha charlie Bravo
    ASSERT_EQ(db.EraseAt(1), 3);     // Alpha
    EXPECT_EQ(Titles(db), Split("delta charlie Bravo"));
    EXPECT_EQ(db.GetRecordCount(), 5);
    TUNERECORD added = MakeRecord(9);
    added.Title = QStringLiteral("Zebra");
    db.InsertAt(added, 2);  // before Bravo, in the records too
    EXPECT_EQ(Titles(db), Split("delta charlie Zebra Bravo"));
    for (uint32_t position : db.Index()) EXPECT_LT(position, db.Library().size());
}

TEST(TuneDbViews, PlaylistViewsEditTheCopiesAndFindTheLibraryRecordByFile)
{
    const std::vector<TUNERECORD> six = SixRecords();
    CTuneDb db;
    TuneDbSettings settings;
    settings.rootPath = QFileInfo(LibraryTestPath("root/x")).absolutePath();
    db.SetSettings(settings);
    Fill(db, six);
    CXMLPlayList playlist;
    for (int n : {5, 2, 0, 3}) playlist.AddTune(six[size_t(n)]);  // Foxtrot charlie delta Bravo
    ASSERT_EQ(db.ShowPlaylist(playlist), 4);
    EXPECT_TRUE(db.IsPlaylistShown());

    // Remove and move while searched; the saved playlist holds what the view now holds.
    db.SetSearchFlags({1, 0, 0, 0, 0, 0, 0, 0});
    db.Search(QStringLiteral("o"));  // titles Foxtrot Bravo
    ASSERT_EQ(Titles(db), Split("Foxtrot Bravo"));
    const TUNERECORD moved = db.RecordAt(1);
    db.EraseAt(1);
    db.InsertAt(moved, 0);
    db.EraseAt(1);  // Foxtrot
    ASSERT_EQ(db.SavePlaylist(QStringLiteral("mix")), 0);
    CXMLPlayList saved;
    saved.SetLibraryFolder(settings.rootPath);
    ASSERT_TRUE(saved.LoadByName(QStringLiteral("mix")));
    EXPECT_EQ(saved.Entries(),
              (QStringList{six[3].FullPath(), six[2].FullPath(), six[0].FullPath()}));
    EXPECT_EQ(db.GetRecordCount(), 6);  // the library keeps its records

    // A properties edit in the playlist view replaces the library record of the same file.
    db.Search(QString());
    TUNERECORD edited = db.RecordAt(1);  // charlie
    edited.Title = QStringLiteral("Charlie Edited");
    db.UpdateAt(1, edited);
    EXPECT_EQ(db.Library()[2].Title, QStringLiteral("Charlie Edited"));
    EXPECT_EQ(db.Library()[1].Title, QStringLiteral("Alpha"));
    EXPECT_EQ(db.RecordAt(1).Title, QStringLiteral("Charlie Edited"));
}

TEST(TuneDbViews, PlaylistEntriesTheLibraryLacks)
{
    CTuneDb db;
    TUNERECORD first = MakeRecord(1);
    TUNERECORD twin = first;
    twin.Title = QStringLiteral("Twin");
    Fill(db, {first, twin});
    const QString other = LibraryTestPath("music/other.ogg");
    WriteFileBytes(other, "not audio the library takes");
    CXMLPlayList playlist;
    playlist.Entries() << first.FullPath() << LibraryTestPath("music/gone.mp3") << other;
    ASSERT_EQ(db.ShowPlaylist(playlist), 2);
    EXPECT_EQ(db.RecordAt(0).Title, first.Title);  // the first of two records of one file
    EXPECT_EQ(db.RecordAt(1).Title, QStringLiteral("File Not Found"));
    EXPECT_EQ(db.GetRecordCount(), 3);  // the missing file's record stays in the library
    EXPECT_EQ(db.ShowAll(), 3);
}

TEST(TuneDbViews, AFailedPlaylistSaveSaysSo)
{
    CTuneDb db;
    TuneDbSettings settings;
    settings.rootPath = QString();
    db.SetSettings(settings);
    Fill(db, SixRecords());
    EXPECT_EQ(db.SavePlaylist(QStringLiteral("x")), 1);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(
        TestMessages().Texts()[0].startsWith("ERROR: An error occurred saving the playlist"));
}

// tests/dialogs/library/TrackColumnsTest.cpp — tests of the track list's columns: the text of each
// column with the time zone pinned, and the column layout settings with their checks (count, order
// permutation, exact sizes).
#include "dialogs/library/TrackColumns.h"
#include "engine/codecs/Id3TagFile.h"
#include "platform/controls/HeaderCtrlEx.h"
#include "platform/profile/Profile.h"

#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Pins TZ for the test's lifetime.
class TimeZone {
public:
    // TZ belongs to the whole process, so the old value is kept for the destructor. tzset() makes
    // the C library take up the new zone.
    explicit TimeZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        // Kept apart from the text, because an unset TZ and an empty one mean different things and
        // each must be restored as it was.
        m_had = old != nullptr;
        // Copied now: the pointer from getenv may no longer hold the old value after setenv.
        if (old) m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // Runs also when a failed ASSERT leaves the test early, so a pinned zone does not leak into
    // the tests that follow.
    ~TimeZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

TUNERECORD SampleRecord()
{
    TUNERECORD r;
    r.Title = "Song";
    r.Artist = "Band";
    r.Album = "Record";
    r.Genre = "Rock";
    r.FileName = "song.mp3";
    r.Path = "/music/Band/Record";
    r.Type = "mp3";
    r.TrackNum = 7;
    // 185 seconds, shown as "3:05" in column 7.
    r.Length = 3 * 60 + 5;
    r.Modified = 1'000'000'000;  // 2001-09-09 01:46:40 UTC, a Sunday
    return r;
}

}  // namespace

// Columns run from 0 to 9; 10 and -1 lie just outside on either side and must give "unknown"
// rather than read past the end.
TEST(TrackColumns, RowTextsOfEveryColumn)
{
    // Column 9 is a local time, so the zone has to be set before the first RowText call.
    TimeZone utc("UTC");
    const TUNERECORD r = SampleRecord();
    // clang-format off
    const std::pair<int, const char*> cases[] = {
        {0, "Song"}, {1, "Band"}, {2, "Record"}, {3, "Rock"}, {4, "song.mp3"},
        {5, "/music/Band/Record"}, {6, "7"}, {7, "3:05"}, {8, "mp3"},
        {9, "Sun Sep  9 01:46:40 2001"}, {10, "unknown"}, {-1, "unknown"},
    };
    // clang-format on
    for (const auto& [column, text] : cases) {
        SCOPED_TRACE(column);
        EXPECT_EQ(TrackColumns::RowText(r, column), QString::fromUtf8(text));
    }
}

// A record stored with texts longer than any tag keeps now (a database written before the cap)
// shows each cut to that length.
TEST(TrackColumns, LongTextsAreShownCut)
{
    // The lengths test the cap from far above, one above and exactly at it, where nothing may be
    // lost. The genre case also needs the cap to be no more than 5,000, or its expected text would
    // be longer than the genre itself.
    TUNERECORD r = SampleRecord();
    const qsizetype max = Id3TagTexts::kMaxChars;
    r.Title = QString(600'000, 't');
    r.Artist = QString(max + 1, 'a');
    r.Album = QString(max, 'b');
    r.Genre = QString(5'000, 'g');
    const std::pair<int, QString> cases[] = {{0, QString(max, 't')},
                                             {1, QString(max, 'a')},
                                             {2, QString(max, 'b')},
                                             {3, QString(max, 'g')}};
    for (const auto& [column, text] : cases) {
        SCOPED_TRACE(column);
        EXPECT_EQ(TrackColumns::RowText(r, column), text);
    }
}

// One stored instant, three zones: New York is four hours behind UTC in September, which moves
// 01:46 back to 21:46 on Saturday, so weekday and day change as well as the hour.
TEST(TrackColumns, DatesFollowTheLocalTimeZone)
{
    const TUNERECORD r = SampleRecord();
    struct Case {
        const char* zone;
        const char* text;
    };
    const Case cases[] = {
        {"UTC", "Sun Sep  9 01:46:40 2001"},
        {"America/New_York", "Sat Sep  8 21:46:40 2001"},
        {"Asia/Tokyo", "Sun Sep  9 10:46:40 2001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // Lives for one pass of the loop, so the previous zone is back before the next is set.
        TimeZone zone(c.zone);
        const QString text = TrackColumns::RowText(r, 9);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        // A one-digit day is padded with a space ("Sep  9"), which keeps the text at 24
        // characters.
        EXPECT_EQ(text.size(), 24);
    }
}

// Loading goes through count, order, widths and visibility in that order, stops at the first value
// that fails and returns the number of steps applied. With widths too long, count and order have
// passed, so the result is 2 and the new order stays in force.
TEST(TrackColumns, ColumnLayoutIsRestoredOnlyWhenEveryValueChecksOut)
{
    using TrackColumns::PackInt32;
    const QString section = QStringLiteral("OVPlaylistColumns");
    // Lists the column at each place, so column 3 comes first. The widths below go by column
    // instead: column 3 gets 80.
    const std::vector<int> order{3, 0, 1, 2, 4, 5, 6, 7, 8, 9};
    const std::vector<int> widths{50, 60, 70, 80, 90, 100, 110, 120, 130, 140};
    std::vector<int> visible(10, 1);
    visible[5] = 0;
    struct Case {
        const char* name;
        int count;
        QByteArray order, widths, visible;
        int steps;  // layout steps applied
    };
    // Both are bad permutations of the right size: here column 3 appears twice and 0 is lost;
    // below, 10 is past the last index, 9.
    std::vector<int> repeated = order;
    repeated[1] = 3;
    std::vector<int> outOfRange = order;
    outOfRange[0] = 10;
    // Ten values of four bytes make 40 bytes. The faulty sizes are 39, 44 and 36 bytes, the last
    // being nine whole flags, so even a size that divides by four is refused.
    const Case cases[] = {
        {"good", 10, PackInt32(order), PackInt32(widths), PackInt32(visible), 4},
        {"wrong count", 9, PackInt32(order), PackInt32(widths), PackInt32(visible), 0},
        {"repeated index", 10, PackInt32(repeated), PackInt32(widths), PackInt32(visible), 1},
        {"index out of range", 10, PackInt32(outOfRange), PackInt32(widths), PackInt32(visible), 1},
        {"order one byte short", 10, PackInt32(order).chopped(1), PackInt32(widths),
         PackInt32(visible), 1},
        {"widths too long", 10, PackInt32(order), PackInt32(widths) + QByteArray(4, 0),
         PackInt32(visible), 2},
        {"visible flags short", 10, PackInt32(order), PackInt32(widths),
         PackInt32(visible).left(36), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStandardItemModel model(1, 10);
        QTableView table;
        auto* header = new CHeaderCtrlEx(&table);
        table.setModel(&model);
        table.setHorizontalHeader(header);
        // 150 is not among the stored widths, so a section still at 150 proves that the widths
        // were not applied.
        for (int i = 0; i < 10; ++i) header->resizeSection(i, 150);
        // The four settings are written anew for each case, so nothing from the one before
        // remains.
        WriteProfileInt(section, "Column Count", c.count);
        WriteProfileBinary(section, "Column Order", c.order);
        WriteProfileBinary(section, "Column Width", c.widths);
        WriteProfileBinary(section, "Column Visible", c.visible);
        EXPECT_EQ(TrackColumns::LoadLayout(*header, section), c.steps);
        const std::vector<int> defaultOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        if (c.steps < 2) {
            EXPECT_EQ(header->OrderArray(), defaultOrder) << "the order stays";
        }
        if (c.steps < 3) {
            EXPECT_EQ(header->sectionSize(0), 150) << "the widths stay";
        }
        EXPECT_EQ(header->IsColumnVisible(5), c.steps < 4) << "visibility applied last";
        if (c.steps == 4) {
            EXPECT_EQ(header->OrderArray().front(), 3);
            EXPECT_EQ(header->sectionSize(3), 80);
        }
    }
}

TEST(TrackColumns, SavedLayoutComesBackAsLittleEndianValues)
{
    const QString section = QStringLiteral("OVPlaylistColumns");
    QStandardItemModel model(1, 10);
    QTableView table;
    auto* header = new CHeaderCtrlEx(&table);
    table.setModel(&model);
    table.setHorizontalHeader(header);
    // A different width for each column, so a value stored in the wrong place would be noticed.
    for (int i = 0; i < 10; ++i) header->resizeSection(i, 100 + i);
    TrackColumns::SaveLayout(*header, section);
    EXPECT_EQ(GetProfileInt(section, "Column Count", 0), 10);
    const QByteArray widths = GetProfileBinary(section, "Column Width");
    ASSERT_EQ(widths.size(), 40);
    // Column 1 is 101 wide, 0x65, and its four bytes begin at offset 4 with the lowest first.
    EXPECT_EQ(widths.mid(4, 4), QByteArray("\x65\x00\x00\x00", 4)) << "101, little-endian";
    std::vector<int> values;
    ASSERT_TRUE(TrackColumns::UnpackInt32(GetProfileBinary(section, "Column Order"), 10, values));
    EXPECT_TRUE(TrackColumns::IsPermutation(values, 10));
    // What SaveLayout writes must pass each of LoadLayout's four checks.
    EXPECT_EQ(TrackColumns::LoadLayout(*header, section), 4);
}

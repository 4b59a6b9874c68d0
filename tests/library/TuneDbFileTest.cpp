// tests/library/TuneDbFileTest.cpp — the database file: round trips, the load rules, the
// writer's bytes, the backup rule and saves that fail part-way.
#include "LibraryFixtures.h"

#include "library/TuneDb.h"
#include "library/XmlDoc.h"

#include "engine/WorkFiles.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/KillAtRename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

#include <utility>
#include <vector>

namespace {

// Wraps ready-made markup in a root element and encodes it as UTF-8. Nothing is escaped, so a
// caller must pass valid XML. Passing rootAttributes replaces the whole default string, which is
// how the version cases below leave out or change dbVersion.
QByteArray DatabaseText(const QString& tunes,
                        const QString& rootAttributes = "searchable=\"1\" dbVersion=\"1.0\"")
{
    return ("<?xml version=\"1.0\"?><OVTunedb " + rootAttributes + ">\r\n" + tunes +
            "</OVTunedb>\r\n")
        .toUtf8();
}

// Reuses one path, so each call overwrites the text of the one before, and hands back the record
// count that Load reports.
int LoadText(CTuneDb& db, const QByteArray& text)
{
    const QString path = LibraryTestPath("load/OvTuneDb.xml");
    WriteFileBytes(path, text);
    return db.Load(path);
}

// A record's sixteen children in file order, as text.
std::vector<std::pair<const char*, QString>> Children(const TUNERECORD& r)
{
    // Takes 64 bits so that the int32_t and the wider fields share one conversion: 5,000,000,000
    // and -5 both keep their full decimal text.
    const auto n = [](qint64 v) { return QString::number(v); };
    // The order counts here, because the result is compared byte for byte with what Save writes. A
    // new field has to go in at the same position in both places.
    return {{"Title", r.Title},
            {"Path", r.Path},
            {"FileName", r.FileName},
            {"FileSize", n(r.FileSize)},
            {"Type", r.Type},
            {"Album", r.Album},
            {"Artist", r.Artist},
            {"Genre", r.Genre},
            {"Year", n(r.Year)},
            {"TrackNum", n(r.TrackNum)},
            {"AlbumNum", n(r.AlbumNum)},
            {"SampleRate", n(r.SampleRate)},
            {"Bits", n(r.Bits)},
            {"Length", n(r.Length)},
            {"Modified", n(r.Modified)},
            {"Added", n(r.Added)}};
}

// The database as a document built element by element (the editing side of the XML class),
// saved through it.
QByteArray BuiltElementByElement(const CTuneDb& db)
{
    CXmlDoc doc;
    doc.SetDocument("<?xml version=\"1.0\"?>");
    doc.AddElement("OVTunedb", QString(), 0);
    doc.SetAttribute("searchable", QStringLiteral("1"));
    doc.SetAttribute("dbVersion", QStringLiteral("1.0"));
    doc.SetAttribute("ProgramVersion", QStringLiteral("6.5"));
    doc.AddElement("Sort", QString(), CXmlDoc::kAddChild);
    // Makes Sort the current element. Dir and Col, added with kAddChild, then land inside it,
    // while a Tune added with flag 0 lands beside it under the root. Without this step the tree
    // would not match the written file.
    doc.EnterElement();
    doc.AddElementInt("Dir", db.SortDirection(), CXmlDoc::kAddChild);
    doc.AddElementInt("Col", db.SortColumn(), CXmlDoc::kAddChild);
    for (size_t i = 0; i < db.Library().size(); ++i) {
        doc.AddElement("Tune", QString(), 0);
        // The id written is the position in the library at the time of saving, counted from 0.
        doc.SetAttributeInt("id", int32_t(i));
        for (const auto& [name, text] : Children(db.Library()[i]))
            doc.AddElement(name, text, CXmlDoc::kAddChild);
    }
    const QString path = LibraryTestPath("reference/OvTuneDb.xml");
    // An EXPECT rather than an ASSERT, since a fatal gtest assertion cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(doc.SaveFile(path));
    return ReadFileBytes(path);
}

// Gathers the values that strain a writer: markup characters, a CDATA end mark, a line break and a
// tab, a character outside the basic plane, outer spaces, negative numbers and numbers beyond 32
// bits. It serves the byte comparison only; the round-trip test makes its own record, without the
// line break and tab.
TUNERECORD AwkwardRecord()
{
    TUNERECORD r = MakeRecord(1, QString::fromUtf8("/music/Rock & Roll/東京"));
    r.Title = QString::fromUtf8("Ünïcode 🎺 <&> \"quoted\" 'single' ]]> a\r\nb\tc");
    r.FileName = QString::fromUtf8("tränen & \"x\".mp3");
    r.Artist = QStringLiteral("  spaced  ");
    r.FileSize = 3LL * 1024 * 1024 * 1024;
    r.Length = 5'000'000'000LL;
    r.Added = -5;
    r.Year = -1;
    return r;
}

}  // namespace

// The file is written in one pass; its bytes are those of the same database built as a document
// element by element, for empty, awkward and several records and a stored sort.
TEST(TuneDbFile, TheWrittenTextIsTheDocumentBuiltElementByElement)
{
    TUNERECORD empty;
    // Clear is not the same as a fresh record: a fresh one is saved with Bits 16, a cleared one
    // has Bits 0.
    empty.Clear();
    const std::vector<std::vector<TUNERECORD>> libraries = {
        {}, {empty}, {AwkwardRecord()}, {MakeRecord(1), AwkwardRecord(), empty, MakeRecord(4)}};
    for (size_t i = 0; i < libraries.size(); ++i) {
        SCOPED_TRACE(i);
        CTuneDb db;
        for (const TUNERECORD& r : libraries[i]) db.Append(r);
        // Gives the last library a stored sort other than 0/0. The reference document is built
        // from the database after this call, so both sides see the same record order and sort
        // fields.
        if (i == 3) db.SortByColumn(2, 1);
        const QString path = LibraryTestPath("onepass/OvTuneDb.xml");
        ASSERT_TRUE(db.Save(path));
        EXPECT_EQ(ReadFileBytes(path), BuiltElementByElement(db));
    }
}

TEST(TuneDbFile, ASavedLibraryLoadsBackWithNothingLost)
{
    CTuneDb db;
    TUNERECORD big = MakeRecord(1, QString::fromUtf8("/music/Rock & Roll/東京"));
    big.Title = QString::fromUtf8("Ünïcode 🎺 <&> \"quoted\" 'single'");
    big.FileName = QString::fromUtf8("tränen & \"x\".mp3");
    big.FileSize = 3LL * 1024 * 1024 * 1024;  // 3 GiB
    big.Length = 5'000'000'000LL;
    // This is 4,294,967,297, which would come back as 1 if it passed through 32 bits on the way.
    big.Modified = 0x1'0000'0001LL;
    big.Added = -5;
    // The outer spaces must survive loading, so neither the writer nor the reader may trim text.
    big.Genre = QStringLiteral("  spaced  ");
    TUNERECORD empty;
    empty.Clear();
    empty.Path = QStringLiteral("/");
    empty.FileName = QStringLiteral("x.wav");
    for (const TUNERECORD& r : {big, MakeRecord(2), empty}) db.Append(r);
    const QString path = LibraryTestPath("lib/OvTuneDb.xml");
    ASSERT_TRUE(db.Save(path));

    CTuneDb loaded;
    ASSERT_EQ(loaded.Load(path), 3);
    EXPECT_EQ(loaded.Library(), db.Library());
    EXPECT_EQ(loaded.DatabasePath(), path);
    // Load fills the rows as well as the records; no sort or other call is needed in between.
    EXPECT_EQ(loaded.GetRowCount(), 3);
}

TEST(TuneDbFile, TheWriterGivesTheseBytes)
{
    CTuneDb db;
    TUNERECORD r;
    r.Title = QStringLiteral("A & B");
    r.Path = QStringLiteral("/m");
    r.FileName = QStringLiteral("a.wav");
    r.FileSize = 44;
    r.Type = QStringLiteral("wav");
    r.Year = 2001;
    r.Length = 3;
    r.SampleRate = 44100;
    r.Modified = 5;
    r.Added = 6;
    db.Append(r);
    const QString path = LibraryTestPath("golden/OvTuneDb.xml");
    ASSERT_TRUE(db.Save(path));
    // Pins the layout: the root follows the declaration on the same line, each later tag line ends
    // in CR LF, and an empty text becomes a self-closing tag. Bits was not set above, so its 16 is
    // the default of a fresh record.
    EXPECT_EQ(ReadFileBytes(path),
              QByteArray("<?xml version=\"1.0\"?><OVTunedb searchable=\"1\" dbVersion=\"1.0\" "
                         "ProgramVersion=\"6.5\">\r\n"
                         "<Sort>\r\n<Dir>0</Dir>\r\n<Col>0</Col>\r\n</Sort>\r\n"
                         "<Tune id=\"0\">\r\n<Title>A &amp; B</Title>\r\n<Path>/m</Path>\r\n"
                         "<FileName>a.wav</FileName>\r\n<FileSize>44</FileSize>\r\n"
                         "<Type>wav</Type>\r\n<Album/>\r\n<Artist/>\r\n<Genre/>\r\n"
                         "<Year>2001</Year>\r\n<TrackNum>0</TrackNum>\r\n<AlbumNum>0</AlbumNum>\r\n"
                         "<SampleRate>44100</SampleRate>\r\n<Bits>16</Bits>\r\n"
                         "<Length>3</Length>\r\n<Modified>5</Modified>\r\n<Added>6</Added>\r\n"
                         "</Tune>\r\n</OVTunedb>\r\n"));
}

TEST(TuneDbFile, LoadRules)
{
    struct Case {
        const char* name;
        QByteArray text;
        int count;
        const char* title;
        const char* path;
        const char* genre;
        int64_t fileSize;
    };
    // Leaves out FileName, Type, Album and Artist, yet Genre must still be found, so a missing
    // child does not end the reading of a record. A child ahead of its turn is lost, though: with
    // Path before Title, the path stays empty while Genre is read. The version is matched as text,
    // so "1.00" is refused. The negative size is what 3 GiB becomes in a signed 32-bit number
    // (3,221,225,472 - 4,294,967,296), and it loads unchanged.
    const QString tune =
        "<Tune id=\"9\"><Title>T</Title><Path>/p</Path>"
        "<FileSize>%1</FileSize><Genre>G</Genre></Tune>\r\n";
    // clang-format off
    const Case cases[] = {
        {"plain",               DatabaseText(tune.arg(12)),  1, "T", "/p", "G", 12},
        {"version 1.00",        DatabaseText(tune.arg(1), "dbVersion=\"1.00\""), 0, "", "", "", 0},
        {"version 1.1",         DatabaseText(tune.arg(1), "dbVersion=\"1.1\""),  0, "", "", "", 0},
        {"no version",          DatabaseText(tune.arg(1), "searchable=\"1\""),   0, "", "", "", 0},
        {"Path before Title",   DatabaseText("<Tune><Path>/p</Path><Title>T</Title><Genre>G</Genre></Tune>"),
                                1, "T", "", "G", 0},
        {"no Genre",            DatabaseText("<Tune><Title>T</Title><Path>/p</Path><FileSize>7</FileSize></Tune>"),
                                1, "T", "/p", "", 7},
        {"old negative size",   DatabaseText(tune.arg(-1073741824)), 1, "T", "/p", "G", -1073741824},
        {"not a number",        DatabaseText(tune.arg("lots")), 1, "T", "/p", "G", 0},
        {"other root",          "<?xml version=\"1.0\"?><Other dbVersion=\"1.0\"/>", 0, "", "", "", 0},
        {"not well-formed",     "<OVTunedb dbVersion=\"1.0\"><Tune>", 0, "", "", "", 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTuneDb db;
        EXPECT_EQ(LoadText(db, c.text), c.count);
        // Fatal, because RecordAt(0) below needs a record to be there.
        ASSERT_EQ(db.GetRecordCount(), c.count);
        if (c.count == 0) continue;
        const TUNERECORD& r = db.RecordAt(0);
        EXPECT_EQ(r.Title, QString::fromUtf8(c.title));
        EXPECT_EQ(r.Path, QString::fromUtf8(c.path));
        EXPECT_EQ(r.Genre, QString::fromUtf8(c.genre));
        EXPECT_EQ(r.FileSize, c.fileSize);
        // The file says id 9, but a loaded record is numbered by its position.
        EXPECT_EQ(r.Id, 0);
        EXPECT_EQ(r.Bits, 0);  // a cleared record; no "Bits" child
    }
}

TEST(TuneDbFile, TheSortFieldsLoadWhenPresent)
{
    CTuneDb db;
    db.SortByColumn(3, 1);  // stored as column 8, direction 1
    const QString path = LibraryTestPath("sort/OvTuneDb.xml");
    ASSERT_TRUE(db.Save(path));
    EXPECT_TRUE(ReadFileText(path).contains("<Sort>\r\n<Dir>1</Dir>\r\n<Col>8</Col>\r\n</Sort>"));

    CTuneDb withoutSort;
    // Sets values other than 0 first, so that a Load which reset the sort would show.
    withoutSort.SortByColumn(0, 1);
    WriteFileBytes(path, DatabaseText(""));
    withoutSort.Load(path);
    EXPECT_EQ(withoutSort.SortDirection(), 1);  // unchanged
    EXPECT_EQ(withoutSort.SortColumn(), 8);

    CTuneDb noDir;
    noDir.SortByColumn(0, 1);
    WriteFileBytes(path, DatabaseText("<Sort><Col>4</Col></Sort>\r\n"));
    noDir.Load(path);
    // Once a Sort element is present both fields are taken from it, and a missing Dir counts as 0;
    // the earlier direction 1 does not stay.
    EXPECT_EQ(noDir.SortDirection(), 0);
    EXPECT_EQ(noDir.SortColumn(), 4);
}

TEST(TuneDbFile, TheOldFileBecomesTheBackupAbove400Bytes)
{
    for (const int size : {400, 401}) {
        SCOPED_TRACE(size);
        const QString path = LibraryTestPath(QStringLiteral("b%1/OvTuneDb.xml").arg(size));
        const QString backup = LibraryTestPath(QStringLiteral("b%1/OvTuneDb.bak.xml").arg(size));
        // Not a database at all: the backup rule goes by the size of the old file, not by its
        // content.
        const QByteArray old(size, 'o');
        WriteFileBytes(path, old);
        WriteFileBytes(backup, "previous backup");
        CTuneDb db;
        db.Append(MakeRecord(1));
        ASSERT_TRUE(db.Save(path));
        EXPECT_EQ(ReadFileBytes(backup), size > 400 ? old : QByteArray("previous backup"));
        CTuneDb loaded;
        EXPECT_EQ(loaded.Load(path), 1);
        EXPECT_FALSE(QFileInfo::exists(path + ".new"));
    }
}

TEST(TuneDbFile, AFailedSaveLeavesDatabaseAndBackup)
{
    const QString path = LibraryTestPath("full/OvTuneDb.xml");
    const QString backup = LibraryTestPath("full/OvTuneDb.bak.xml");
    // Above the 400-byte limit, so a successful save would have replaced the backup. Finding the
    // previous backup intact shows that it is touched only after the new text has been written in
    // full.
    const QByteArray old(1000, 'o');
    WriteFileBytes(path, old);
    WriteFileBytes(backup, "previous backup");
    CTuneDb db;
    // Sixteen elements a record make the text far longer than the 2,000 bytes allowed below, so
    // the write is sure to break off part-way.
    for (int n = 0; n < 50; ++n) db.Append(MakeRecord(n));
    {
        const FileSizeLimit full(2000);  // the disk fills after 2,000 bytes of any one file
        EXPECT_FALSE(db.Save(path));
    }
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(ReadFileBytes(backup), QByteArray("previous backup"));

    if (::geteuid() != 0) {  // root writes into read-only folders anyway
        const QString folder = QFileInfo(path).absolutePath();
        // Without the write bit no file can be created or renamed in the folder, while those in it
        // can still be opened.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_FALSE(db.Save(path));
        // Gives the write bit back, so that files in the folder can be created and removed again.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(ReadFileBytes(path), old);
        EXPECT_EQ(ReadFileBytes(backup), QByteArray("previous backup"));
    }
    EXPECT_FALSE(db.Save(QString()));
}

// A save killed as the new database would take its name leaves the database and its backup,
// and nothing beside them once the next start has cleared what the dead process left.
TEST(TuneDbFile, AKilledSaveLeavesNothingTheNextStartKeeps)
{
    const QString path = LibraryTestPath("killed/OvTuneDb.xml");
    CTuneDb db;
    for (int n = 0; n < 20; ++n) db.Append(MakeRecord(n));
    ASSERT_TRUE(db.Save(path));
    const QByteArray before = ReadFileBytes(path);
    // Makes the text of the killed save differ from the first one, so that equality with the
    // earlier bytes proves the old database is still there.
    db.Append(MakeRecord(20));
    ASSERT_TRUE(KilledRenamingOnto(QDir::cleanPath(QFileInfo(path).absoluteFilePath()),
                                   [&] { db.Save(path); }));
    RemoveLeftoverWorkFiles();  // what the next start does
    EXPECT_EQ(ReadFileBytes(path), before);
    // The first save had no old file to back up, so the backup comes from the killed one: it is
    // made before the final rename, and without moving the database away. Hidden and system files
    // are listed too, so a leftover work file with a dot name would also fail the test.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath())
                  .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{"OvTuneDb.bak.xml", "OvTuneDb.xml"}));
}

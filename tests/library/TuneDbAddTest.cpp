// tests/library/TuneDbAddTest.cpp — adding files and folders with their information and tags,
// folder-name tags, stopping a scan, and writing tags back (files made by sox and ffmpeg,
// checked with ffprobe and TagLib).
#include "LibraryFixtures.h"

#include "library/TuneDb.h"
#include "library/WmaTagFile.h"

#include "engine/RunGlobals.h"
#include "engine/codecs/Id3TagFile.h"
#include "tests/support/FileHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QtEndian>

#include <taglib/asffile.h>
#include <taglib/asftag.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include <unistd.h>

namespace {

QString Wave(const QString& name, double seconds = 0.25)
{
    const QString path = LibraryTestPath(name);
    RunProgram("sox", {"-n", "-r", "8000", "-c", "1", "-b", "16", path, "trim", "0",
                       QString::number(seconds)});
    return path;
}

QStringList Mp3Tags(const QString& track)
{
    return {"-c:a",           "libmp3lame",
            "-id3v2_version", "3",
            "-write_id3v1",   "1",
            "-metadata",      "title=Tagged Title",
            "-metadata",      "artist=Tag Artist",
            "-metadata",      "album=Tag Album",
            "-metadata",      "genre=Jazz",
            "-metadata",      "track=" + track,
            "-metadata",      "date=1999"};
}

class CountingProgress final : public IFolderScanProgress {
public:
    explicit CountingProgress(QStringList& shown) : m_shown(shown) {}
    void SetFolder(const QString& text) override { m_shown << text; }

private:
    QStringList& m_shown;
};

}  // namespace

TEST(TuneDbAdd, AddFileTakesWhatTheLibraryTakes)
{
    const QString wave = Wave("m/Band/Record/SONG.WAV", 2.5);
    CTuneDb db;
    EXPECT_EQ(db.AddFile(LibraryTestPath("m/Band/x/..") + "/Record//SONG.WAV", true), 1);
    const TUNERECORD& r = db.RecordAt(0);
    EXPECT_EQ(r.Path, QFileInfo(wave).absolutePath());
    EXPECT_EQ(r.FileName, QStringLiteral("SONG.WAV"));
    EXPECT_EQ(r.Type, QStringLiteral("wav"));
    EXPECT_EQ(r.Bits, 16);
    EXPECT_EQ(r.SampleRate, 8000);
    EXPECT_EQ(r.Length, 2);
    EXPECT_EQ(r.FileSize, QFileInfo(wave).size());
    EXPECT_GT(r.Added, 0);
    EXPECT_EQ(r.Title, QStringLiteral("SONG"));  // folder-name tags: Band, Record, SONG
    EXPECT_EQ(r.Artist, QStringLiteral("Band"));
    EXPECT_EQ(r.Album, QStringLiteral("Record"));
    EXPECT_TRUE(r.Genre.isEmpty());

    EXPECT_EQ(db.AddFile(wave, true), 1);   // a duplicate
    EXPECT_EQ(db.AddFile(wave, false), 2);  // without the test
    const QString ogg = LibraryTestPath("m/x.ogg");
    WriteFileBytes(ogg, "ogg");
    EXPECT_EQ(db.AddFile(ogg, true), 2);
    EXPECT_EQ(db.AddFile(LibraryTestPath("m/gone.ogg"), true), 3);
    EXPECT_EQ(db.RecordAt(2).Title, QStringLiteral("File Not Found"));
    EXPECT_TRUE(db.RecordAt(2).Type.isEmpty());
    EXPECT_EQ(db.RecordAt(2).Bits, 0);
}

// A tag's long texts are cut when the record is made, to what a tag's text read keeps.
TEST(TuneDbAdd, LongTagTextsAreStoredCut)
{
    const QString mp3 = LibraryTestPath("long/long.mp3");
    QDir().mkpath(QFileInfo(mp3).absolutePath());
    const qsizetype max = Id3TagTexts::kMaxChars;
    ASSERT_TRUE(MakeAudioFile(
        mp3,
        {"-c:a", "libmp3lame", "-id3v2_version", "3", "-metadata", "title=" + QString(20'000, 't'),
         "-metadata", "artist=" + QString(max + 1, 'a'), "-metadata", "album=Short"}));
    CTuneDb db;
    ASSERT_EQ(db.AddFile(mp3, false), 1);
    const TUNERECORD& r = db.RecordAt(0);
    EXPECT_EQ(r.Title, QString(max, 't'));
    EXPECT_EQ(r.Artist, QString(max, 'a'));
    EXPECT_EQ(r.Album, "Short");
}

TEST(TuneDbAdd, FolderNameTags)
{
    struct Case {
        const char* path;
        const char* list;
        const char* check;
        const char* title;
        const char* album;
        const char* artist;
        const char* genre;
    };
    // clang-format off
    const Case cases[] = {
        {"/Band/Record",   "3210", "0111", "Song", "Record", "Band", ""},
        {"/G/Band/Record", "3210", "1111", "Song", "Record", "Band", "G"},
        {"/",              "3210", "0111", "Song", "",       "",     ""},    // the root has no name
        {"/Record",        "3210", "0111", "Song", "Record", "",     ""},
        {"/Band/Record",   "3210", "0000", "",     "",       "",     ""},
        {"/Band/Record",   "9910", "0111", "Song", "Record", "",     ""},    // code 9 names nothing
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.check);
        TUNERECORD r;
        r.Path = QString::fromUtf8(c.path);
        r.FileName = QStringLiteral("Song.mp3");
        CTuneDb::ApplyFolderTags(r, QString::fromUtf8(c.list), QString::fromUtf8(c.check));
        EXPECT_EQ(r.Title, QString::fromUtf8(c.title));
        EXPECT_EQ(r.Album, QString::fromUtf8(c.album));
        EXPECT_EQ(r.Artist, QString::fromUtf8(c.artist));
        EXPECT_EQ(r.Genre, QString::fromUtf8(c.genre));
    }
    TUNERECORD tagged;
    tagged.Path = QStringLiteral("/Band/Record");
    tagged.FileName = QStringLiteral("Song.mp3");
    tagged.Artist = QStringLiteral("From Tag");
    CTuneDb::ApplyFolderTags(tagged, QStringLiteral("3210"), QStringLiteral("0111"));
    EXPECT_EQ(tagged.Artist, QStringLiteral("From Tag"));
}

TEST(TuneDbAdd, Mp3TagsAreReadAndWrittenBack)
{
    const QString mp3 = LibraryTestPath("m/Folder Band/Folder Album/file.mp3");
    ASSERT_TRUE(MakeAudioFile(mp3, Mp3Tags("300")));
    CTuneDb db;
    ASSERT_EQ(db.AddFile(mp3, true), 1);
    TUNERECORD r = db.RecordAt(0);
    EXPECT_EQ(r.Type, QStringLiteral("mp3"));
    EXPECT_EQ(r.Title, QStringLiteral("Tagged Title"));
    EXPECT_EQ(r.Artist, QStringLiteral("Tag Artist"));
    EXPECT_EQ(r.Album, QStringLiteral("Tag Album"));
    EXPECT_EQ(r.Genre, QStringLiteral("Jazz"));
    EXPECT_EQ(r.TrackNum, 300);
    EXPECT_EQ(r.Year, 1999);
    EXPECT_GT(r.SampleRate, 0);  // the bit rate

    // Year 0 leaves the year alone; the track goes whole into the tag.
    r.Title = QString::fromUtf8("Neu – Ünïcode");
    r.Year = 0;
    r.TrackNum = 300;
    ASSERT_TRUE(db.WriteTags(r));
    EXPECT_EQ(ProbeTag(mp3, "title"), r.Title);
    EXPECT_EQ(ProbeTag(mp3, "track"), QStringLiteral("300"));
    EXPECT_EQ(ProbeTag(mp3, "date"), QStringLiteral("1999"));

    TuneDbSettings noTags;
    noTags.useTagInfo = false;
    CTuneDb plain;
    plain.SetSettings(noTags);
    ASSERT_EQ(plain.AddFile(mp3, true), 1);
    EXPECT_EQ(plain.RecordAt(0).Title, QStringLiteral("file"));
    EXPECT_EQ(plain.RecordAt(0).Artist, QStringLiteral("Folder Band"));
    EXPECT_EQ(plain.RecordAt(0).TrackNum, 0);
}

TEST(TuneDbAdd, WritingTagsFailsWhereItCannotWrite)
{
    CTuneDb db;
    TUNERECORD missing;
    missing.Path = LibraryTestPath("m");
    missing.FileName = QStringLiteral("gone.mp3");
    EXPECT_FALSE(db.WriteTags(missing));
    missing.FileName = QStringLiteral("gone.ogg");
    EXPECT_FALSE(db.WriteTags(missing));
    missing.FileName = QStringLiteral("gone.wav");
    EXPECT_TRUE(db.WriteTags(missing));  // nothing to write in a wave
    if (::geteuid() == 0) return;        // root writes read-only files anyway
    const QString mp3 = LibraryTestPath("ro/locked.mp3");
    ASSERT_TRUE(MakeAudioFile(mp3, Mp3Tags("1")));
    QFile::setPermissions(mp3, QFile::ReadOwner);
    TUNERECORD r;
    r.Path = QFileInfo(mp3).absolutePath();
    r.FileName = QStringLiteral("locked.mp3");
    EXPECT_FALSE(db.WriteTags(r));
}

TEST(TuneDbAdd, WmaAttributes)
{
    const QString text = LibraryTestPath("w/text.wma");
    ASSERT_TRUE(MakeAudioFile(
        text, {"-c:a", "wmav2", "-metadata", "title=Wma Title", "-metadata", "artist=Wma Artist",
               "-metadata", "album=Wma Album", "-metadata", "genre=Ska", "-metadata", "track=7"}));
    const QString dword = LibraryTestPath("w/dword.wma");
    ASSERT_TRUE(QFile::copy(text, dword));
    {
        TagLib::ASF::File file(QFile::encodeName(dword).constData());
        ASSERT_TRUE(file.isValid());
        file.tag()->setAttribute("WM/TrackNumber", TagLib::ASF::Attribute(7u));
        ASSERT_TRUE(file.save());
    }
    for (const QString& path : {text, dword}) {
        SCOPED_TRACE(path.toStdString());
        CTuneDb db;
        ASSERT_EQ(db.AddFile(path, true), 1);
        const TUNERECORD& r = db.RecordAt(0);
        EXPECT_EQ(r.Type, QStringLiteral("wma"));
        EXPECT_EQ(r.Title, QStringLiteral("Wma Title"));
        EXPECT_EQ(r.Artist, QStringLiteral("Wma Artist"));
        EXPECT_EQ(r.Album, QStringLiteral("Wma Album"));
        EXPECT_EQ(r.Genre, QStringLiteral("Ska"));
        EXPECT_EQ(r.TrackNum, 7);
        EXPECT_EQ(r.Bits, 16);
    }
    CTuneDb db;
    db.AddFile(text, true);
    TUNERECORD r = db.RecordAt(0);
    r.Title = QString::fromUtf8("Neuer Titel ü");
    r.TrackNum = 12;
    r.Year = 2003;
    ASSERT_TRUE(db.WriteTags(r));
    EXPECT_EQ(ProbeTag(text, "title"), r.Title);
    CTuneDb again;
    ASSERT_EQ(again.AddFile(text, true), 1);
    EXPECT_EQ(again.RecordAt(0).TrackNum, 12);
    EXPECT_EQ(again.RecordAt(0).Year, 2003);
}

// Each field of the keep mask leaves its attribute as the file had it while every other one is
// written; an attribute the file lacked stays missing.
TEST(TuneDbAdd, WmaKeepMaskLeavesItsFieldsAlone)
{
    const QString original = LibraryTestPath("keep/original.wma");
    ASSERT_TRUE(
        MakeAudioFile(original, {"-c:a", "wmav2", "-metadata", "title=Old Title", "-metadata",
                                 "artist=Old Artist", "-metadata", "album=Old Album", "-metadata",
                                 "genre=Ska", "-metadata", "date=1980", "-metadata", "track=2"}));
    TUNERECORD before;
    ASSERT_TRUE(ReadWmaAttributes(original, before));
    TUNERECORD edited = before;
    edited.Title = QStringLiteral("New Title");
    edited.Artist = QStringLiteral("New Artist");
    edited.Album = QStringLiteral("New Album");
    edited.Genre = QStringLiteral("Jazz");
    edited.Year = 2020;
    edited.TrackNum = 9;
    edited.AlbumNum = 5;
    struct Field {
        const char* name;
        unsigned bit;
        QString TUNERECORD::*text;
        int32_t TUNERECORD::*number;
    };
    const Field fields[] = {
        {"title", CTuneDb::kTagTitle, &TUNERECORD::Title, nullptr},
        {"artist", CTuneDb::kTagArtist, &TUNERECORD::Artist, nullptr},
        {"album", CTuneDb::kTagAlbum, &TUNERECORD::Album, nullptr},
        {"genre", CTuneDb::kTagGenre, &TUNERECORD::Genre, nullptr},
        {"year", CTuneDb::kTagYear, nullptr, &TUNERECORD::Year},
        {"track", CTuneDb::kTagTrack, nullptr, &TUNERECORD::TrackNum},
        {"disc", CTuneDb::kTagDisc, nullptr, &TUNERECORD::AlbumNum},
    };
    for (const Field& kept : fields) {
        SCOPED_TRACE(kept.name);
        const QString path = LibraryTestPath(QString("keep/%1.wma").arg(kept.name));
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(original, path));
        ASSERT_TRUE(WriteWmaAttributes(path, edited, kept.bit));
        TUNERECORD after;
        ASSERT_TRUE(ReadWmaAttributes(path, after));
        for (const Field& f : fields) {
            const TUNERECORD& expected = f.bit == kept.bit ? before : edited;
            if (f.text)
                EXPECT_EQ(after.*f.text, expected.*f.text) << f.name;
            else
                EXPECT_EQ(after.*f.number, expected.*f.number) << f.name;
        }
        TagLib::ASF::File file(QFile::encodeName(path).constData());
        ASSERT_TRUE(file.isValid());
        EXPECT_EQ(file.tag()->attributeListMap().contains("WM/AlbumSortOrder"),
                  kept.bit != CTuneDb::kTagDisc)
            << "the disc number attribute is written only when not kept";
    }
}

TEST(TuneDbAdd, FolderScansEnterEachRealFolderOnce)
{
    Wave("scan/a.wav");
    Wave("scan/sub/b.wav");
    Wave("scan/sub/deeper/c.wav");
    WriteFileBytes(LibraryTestPath("scan/notes.txt"), "x");
    ASSERT_EQ(::symlink("..", QFile::encodeName(LibraryTestPath("scan/sub/loop")).constData()), 0);
    CTuneDb db;
    QStringList shown;
    db.SetProgressFactory([&shown] { return std::make_unique<CountingProgress>(shown); });
    EXPECT_EQ(db.ScanFolder(LibraryTestPath("scan") + "/", true, true), 3);
    EXPECT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.value(0), LibraryTestPath("scan") + "/*.*");

    CTuneDb flat;
    flat.AddFolder(LibraryTestPath("scan"), false, true);
    EXPECT_EQ(flat.GetRecordCount(), 1);
    flat.AddFolder(LibraryTestPath("scan"), true, true);  // duplicates skipped
    EXPECT_EQ(flat.GetRecordCount(), 3);
}

TEST(TuneDbAdd, AStopRequestEndsTheScanWithinOneFile)
{
    for (int n = 0; n < 6; ++n) Wave(QStringLiteral("stop/t%1.wav").arg(n));
    CTuneDb db;
    // The stop arrives while the first file's events are dispatched, as Cancel would.
    QTimer::singleShot(0, [] { g_bAbort = 1; });
    EXPECT_EQ(db.ScanFolder(LibraryTestPath("stop"), true, true), 1);
    g_bAbort = 0;
}

// A stream header claiming 3.2 Gbit/s (the fuzzer found one): the bit rate is held, not
// overflowed.
TEST(TuneDbAdd, AWmaBitRateBeyondAnIntIsClamped)
{
    const QString path = LibraryTestPath("rate/fast.wma");
    ASSERT_TRUE(MakeAudioFile(path, {"-c:a", "wmav2"}));
    QByteArray bytes = ReadFileBytes(path);
    // The stream's WAVEFORMATEX: WMA2, one channel, 44100 Hz, then the bytes per second.
    const qsizetype at = bytes.indexOf(QByteArray::fromHex("6101010044ac0000"));
    ASSERT_GE(at, 0);
    bytes.replace(at + 8, 4, QByteArray::fromHex("0084d717"));  // 400,000,000
    WriteFileBytes(path, bytes);
    TUNERECORD record;
    ASSERT_TRUE(ReadWmaAttributes(path, record));
    EXPECT_EQ(record.SampleRate, std::numeric_limits<int32_t>::max());
}

// A record count its object cannot hold (the fuzzer found 58,510 attributes in 324 bytes, and
// 64,256 metadata records in a 26-byte metadata object inside the header extension, each of which
// kept TagLib parsing for seconds), or one in an object the header counts but does not hold,
// refuses the file at once.
TEST(TuneDbAdd, AWmaRecordCountBeyondItsObjectIsRefused)
{
    const auto u64At = [](const QByteArray& b, qsizetype at) {
        return qFromLittleEndian<quint64>(b.constData() + at);
    };
    const auto addTo = [](QByteArray& b, qsizetype at, int bytes, quint64 add) {
        quint64 value = 0;
        for (int i = bytes - 1; i >= 0; --i) value = value << 8 | quint8(b[at + i]);
        value += add;
        for (int i = 0; i < bytes; ++i) b[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    // The extended content description ffmpeg writes, its count raised to 65,535.
    const auto extendedContent = [&](QByteArray& bytes) {
        const qsizetype at = bytes.indexOf(QByteArray::fromHex("40a4d0d207e3d21197f000a0c95ea850"));
        if (at < 0) return false;
        bytes.replace(at + 24, 2, QByteArray::fromHex("ffff"));
        return true;
    };
    // A 26-byte metadata object claiming 65,535 records, added at the end of the header
    // extension (whose size, data size and the header's size grow by its 26 bytes).
    const auto metadata = [&](QByteArray& bytes) {
        const qsizetype ext =
            bytes.indexOf(QByteArray::fromHex("b503bf5f2ea9cf118ee300c00c205365"));
        if (ext < 0) return false;
        QByteArray object = QByteArray::fromHex("eacbf8c5af5b77488467aa8c44fa4cca");
        object += QByteArray::fromHex("1a00000000000000ffff");
        bytes.insert(ext + qsizetype(u64At(bytes, ext + 16)), object);
        addTo(bytes, ext + 16, 8, 26);
        addTo(bytes, ext + 42, 4, 26);
        addTo(bytes, 16, 8, 26);
        return true;
    };
    // The header claiming only its own 30 bytes: TagLib still walks the objects it counts, after
    // it (a 59-byte file whose one object claimed 65,535 records kept it busy for seconds).
    const auto headerSize = [&](QByteArray& bytes) {
        bytes.replace(16, 8, QByteArray::fromHex("1e00000000000000"));
        return true;
    };
    const struct {
        const char* object;
        std::function<bool(QByteArray&)> plant;
    } cases[] = {{"extended content description", extendedContent},
                 {"metadata", metadata},
                 {"header", headerSize}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        const QString path = LibraryTestPath(QStringLiteral("count/%1.wma").arg(c.object));
        ASSERT_TRUE(MakeAudioFile(path, {"-c:a", "wmav2", "-metadata", "genre=Ska"}));
        TUNERECORD record;
        ASSERT_TRUE(ReadWmaAttributes(path, record));
        EXPECT_EQ(record.Genre, QStringLiteral("Ska"));
        QByteArray bytes = ReadFileBytes(path);
        ASSERT_TRUE(c.plant(bytes));
        WriteFileBytes(path, bytes);
        TUNERECORD refused;
        refused.Title = QStringLiteral("kept");
        EXPECT_FALSE(ReadWmaAttributes(path, refused));
        EXPECT_EQ(refused.Title, QStringLiteral("kept"));
    }
}

// A preroll longer than the play time (the fuzzer found one) gives no negative length.
TEST(TuneDbAdd, AWmaPrerollBeyondItsPlayTimeGivesNoNegativeLength)
{
    const QString path = LibraryTestPath("preroll/long.wma");
    ASSERT_TRUE(MakeAudioFile(path, {"-c:a", "wmav2"}));
    QByteArray bytes = ReadFileBytes(path);
    // The file properties object: its GUID, size, file id, sizes and times, then the preroll.
    const qsizetype at = bytes.indexOf(QByteArray::fromHex("a1dcab8c47a9cf118ee400c00c205365"));
    ASSERT_GE(at, 0);
    bytes.replace(at + 80, 8, QByteArray::fromHex("ffffffff00000000"));  // 49 days, in ms
    WriteFileBytes(path, bytes);
    TUNERECORD record;
    ASSERT_TRUE(ReadWmaAttributes(path, record));
    EXPECT_EQ(record.Length, 0);
}

// tests/engine/codecs/Id3TagFileTest.cpp — ID3 tags written into MP3 files made by the real lame
// and ffmpeg programs, read back by TagLib as an independent reader: both tag versions, Latin-1 and
// wider text, tags already in the file, and failed writes that must leave the audio alone.
#include "engine/codecs/Id3TagFile.h"
#include "tests/engine/codecs/CodecFixtures.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <unistd.h>

#include <functional>
#include <map>

namespace {

QString FromTag(const TagLib::String& s)
{
    return QString::fromStdWString(s.toWString());
}

struct ReadBack {
    bool hasV1 = false, hasV2 = false;
    QString v1Title, v1Artist, v1Album, v1Genre, v1Comment;
    unsigned v1Year = 0, v1Track = 0;
    QString v2Title, v2Artist, v2Album, v2Genre, v2Comment;
    unsigned v2Year = 0, v2Track = 0;
    std::map<std::string, int> v2FrameCount;  // frame id -> frames of that id
};

ReadBack ReadWithTagLib(const QString& path)
{
    ReadBack r;
    TagLib::MPEG::File file(QFile::encodeName(path).constData());
    r.hasV1 = file.hasID3v1Tag();
    r.hasV2 = file.hasID3v2Tag();
    if (TagLib::ID3v1::Tag* t = file.ID3v1Tag()) {
        r.v1Title = FromTag(t->title());
        r.v1Artist = FromTag(t->artist());
        r.v1Album = FromTag(t->album());
        r.v1Genre = FromTag(t->genre());
        r.v1Comment = FromTag(t->comment());
        r.v1Year = t->year();
        r.v1Track = t->track();
    }
    if (TagLib::ID3v2::Tag* t = file.ID3v2Tag()) {
        r.v2Title = FromTag(t->title());
        r.v2Artist = FromTag(t->artist());
        r.v2Album = FromTag(t->album());
        r.v2Genre = FromTag(t->genre());
        r.v2Comment = FromTag(t->comment());
        r.v2Year = t->year();
        r.v2Track = t->track();
        for (const auto& entry : t->frameListMap())
            r.v2FrameCount[std::string(entry.first.data(), entry.first.size())] =
                int(entry.second.size());
    }
    return r;
}

// The MPEG audio of a file: everything between a leading ID3v2 tag and a trailing ID3v1 tag.
QByteArray AudioBytes(const QByteArray& file)
{
    qsizetype begin = 0, end = file.size();
    if (file.size() >= 10 && file.startsWith("ID3")) {
        const auto b = [&](int i) { return qsizetype(quint8(file[i]) & 0x7F); };
        begin = 10 + (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9));
    }
    if (end - begin >= 128 && file.mid(end - 128, 3) == "TAG") end -= 128;
    return file.mid(begin, end - begin);
}

// A short stereo MP3 made by lame; extra lame options (tags) before the files.
QString LameMp3(const QString& name, const QStringList& options = {})
{
    const QString wave = MakeToneWave(name + ".wav", 44100, 2, 0.3);
    const QString mp3 = FormatTestPath(name + ".mp3");
    if (!RunFormatTool("lame", QStringList{"--quiet"} + options + QStringList{wave, mp3}))
        return {};
    return mp3;
}

struct TagCase {
    const char* name;
    Id3TagTexts written;
    // What TagLib reads back from each tag.
    QString v1Title, v1Artist, v1Album, v1Genre;
};

}  // namespace

TEST(Id3TagFile, BothTagsReadBackByAnIndependentReader)
{
    const auto texts = [](QString title, QString artist, QString album, QString genre,
                          QString year = {}, QString comment = {}, int track = 0) {
        return Id3TagTexts{title, artist, album, genre, year, comment, track};
    };
    // clang-format off
    const TagCase cases[] = {
        {"every field in ASCII",
         texts("Night Train", "The Locals", "Live 1962", "Blues", "1962", "side A", 7),
         "Night Train", "The Locals", "Live 1962", "Blues"},
        {"Latin-1 accents fit both tags",
         texts(u"Été à Paris"_qs, u"Müller & Søn"_qs, u"Café"_qs, "jazz"),
         u"Été à Paris"_qs, u"Müller & Søn"_qs, u"Café"_qs, "Jazz"},
        {"wider text: full in v2, blank in v1",
         texts(u"Łódź 中文"_qs, u"Дмитрий"_qs, "Plain", u"Ska 🎺"_qs, "1971", u"коммент"_qs, 12),
         "", "", "Plain", ""},
        {"genre outside the v1 list",
         texts("T", "A", "B", "Chiptune Jazz"),
         "T", "A", "B", ""},
    };
    // clang-format on
    const QString plain = LameMp3("plain");
    ASSERT_FALSE(plain.isEmpty());
    const QByteArray plainBytes = ReadFileBytes(plain);
    int n = 0;
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString mp3 = FormatTestPath(QStringLiteral("case%1.mp3").arg(n++));
        ASSERT_NO_FATAL_FAILURE(WriteFileBytes(mp3, plainBytes));
        ASSERT_TRUE(CId3TagFile::Write(mp3, c.written));

        const ReadBack r = ReadWithTagLib(mp3);
        EXPECT_TRUE(r.hasV1);
        EXPECT_TRUE(r.hasV2);
        EXPECT_EQ(r.v2Title, c.written.title);
        EXPECT_EQ(r.v2Artist, c.written.artist);
        EXPECT_EQ(r.v2Album, c.written.album);
        EXPECT_EQ(r.v2Genre, c.written.genre);
        EXPECT_EQ(r.v2Comment, c.written.comment);
        EXPECT_EQ(r.v2Year, c.written.year.toUInt());
        EXPECT_EQ(r.v2Track, unsigned(c.written.track));
        EXPECT_EQ(r.v1Title, c.v1Title);
        EXPECT_EQ(r.v1Artist, c.v1Artist);
        EXPECT_EQ(r.v1Album, c.v1Album);
        EXPECT_EQ(r.v1Genre, c.v1Genre);
        if (c.written.comment == c.written.comment.toLatin1()) {
            EXPECT_EQ(r.v1Comment, c.written.comment);
            EXPECT_EQ(r.v1Year, c.written.year.toUInt());
            EXPECT_EQ(r.v1Track, unsigned(c.written.track));
        }
        EXPECT_EQ(AudioBytes(ReadFileBytes(mp3)), AudioBytes(plainBytes));
    }
}

TEST(Id3TagFile, TheSaveAsCallWritesEmptyFramesAndReplacesOnEveryWrite)
{
    const QString mp3 = LameMp3("again");
    ASSERT_FALSE(mp3.isEmpty());
    const QByteArray audio = AudioBytes(ReadFileBytes(mp3));
    ASSERT_EQ(WriteId3Tags(mp3, "First", "", "", ""), 0);
    ASSERT_EQ(WriteId3Tags(mp3, u"Second – longer title"_qs, "Artist", "", "Rock"), 0);

    const ReadBack r = ReadWithTagLib(mp3);
    EXPECT_EQ(r.v2Title, u"Second – longer title"_qs);
    EXPECT_EQ(r.v2Artist, "Artist");
    EXPECT_EQ(r.v2Genre, "Rock");
    EXPECT_EQ(r.v1Title, "");  // the dash is not Latin-1
    EXPECT_EQ(r.v1Genre, "Rock");
    for (const char* id : {"TIT2", "TPE1", "TALB", "TCON"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(r.v2FrameCount.count(id) ? r.v2FrameCount.at(id) : 0, 1);
    }
    EXPECT_EQ(AudioBytes(ReadFileBytes(mp3)), audio);
}

TEST(Id3TagFile, KeepsTheFramesAnotherToolWroteThatItDoesNotReplace)
{
    const QString mp3 =
        LameMp3("lametagged", {"--id3v2-utf16", "--tt", "Old title", "--ta", "Old artist", "--ty",
                               "1999", "--tn", "7", "--tc", u"Cömment 中"_qs});
    ASSERT_FALSE(mp3.isEmpty());
    const ReadBack before = ReadWithTagLib(mp3);
    ASSERT_EQ(before.v2Comment, u"Cömment 中"_qs);  // the fixture holds what we think

    ASSERT_EQ(WriteId3Tags(mp3, "New title", u"Nový"_qs, "Album", "Blues"), 0);
    const ReadBack r = ReadWithTagLib(mp3);
    EXPECT_EQ(r.v2Title, "New title");
    EXPECT_EQ(r.v2Artist, u"Nový"_qs);
    EXPECT_EQ(r.v2Comment, u"Cömment 中"_qs);
    EXPECT_EQ(r.v2Year, 1999u);
    EXPECT_EQ(r.v2Track, 7u);
    EXPECT_EQ(r.v1Title, "New title");
    EXPECT_EQ(r.v1Year, 1999u);
    EXPECT_EQ(r.v1Track, 7u);
    EXPECT_EQ(r.v2FrameCount.at("TIT2"), 1);
    // The file still decodes as the tone it was.
    EXPECT_FALSE(FfmpegDecode(mp3).empty());
}

TEST(Id3TagFile, AnId3v24TagIsReadAndWrittenBackAs24)
{
    // ffmpeg writes ID3v2.4.
    const QString newer = FormatTestPath("v24.mp3");
    ASSERT_TRUE(FfmpegConvert(MakeToneWave("v24.wav", 44100, 1, 0.3),
                              {"-metadata", "title=Kept", "-metadata", "date=2001", "-metadata",
                               "artist=Old", "-metadata", "album=Albüm 中"},
                              newer));
    const QByteArray newerBytes = ReadFileBytes(newer);
    ASSERT_EQ(newerBytes.mid(0, 4), QByteArray("ID3\x04"));

    Id3TagTexts read;
    ASSERT_TRUE(CId3TagFile::Read(newer, read));
    EXPECT_EQ(read.title, "Kept");
    EXPECT_EQ(read.artist, "Old");
    EXPECT_EQ(read.album, u"Albüm 中"_qs);
    EXPECT_EQ(read.year, "2001");

    ASSERT_EQ(WriteId3Tags(newer, u"Nový 中"_qs, "New", u"Albüm 中"_qs, "Blues"), 0);
    const QByteArray written = ReadFileBytes(newer);
    EXPECT_EQ(written.mid(0, 4), QByteArray("ID3\x04"));
    const ReadBack r = ReadWithTagLib(newer);
    EXPECT_EQ(r.v2Title, u"Nový 中"_qs);
    EXPECT_EQ(r.v2Artist, "New");
    EXPECT_EQ(r.v2Album, u"Albüm 中"_qs);
    EXPECT_EQ(r.v2Genre, "Blues");
    EXPECT_EQ(r.v2Year, 2001u);  // a frame the write did not replace stays
    EXPECT_EQ(r.v1Genre, "Blues");
    EXPECT_EQ(AudioBytes(written), AudioBytes(newerBytes));
    Id3TagTexts again;
    ASSERT_TRUE(CId3TagFile::Read(newer, again));
    EXPECT_EQ(again.title, u"Nový 中"_qs);
}

TEST(Id3TagFile, ReadsUtf16TitlesAsLameWritesThem)
{
    const QString title = u"Titlé ü 中"_qs;
    const QString mp3 = LameMp3("utf16", {"--id3v2-utf16", "--tt", title, "--ta", u"Ärtist"_qs,
                                          "--tl", u"Альбом"_qs, "--ty", "1987", "--tn", "4/9"});
    ASSERT_FALSE(mp3.isEmpty());
    Id3TagTexts read;
    ASSERT_TRUE(CId3TagFile::Read(mp3, read));
    EXPECT_EQ(read.title, title);
    EXPECT_EQ(read.artist, u"Ärtist"_qs);
    EXPECT_EQ(read.album, u"Альбом"_qs);
    EXPECT_EQ(read.year, "1987");
    EXPECT_EQ(read.track, 4);
}

namespace {

// A 157-byte MP3 as a crafted file holds it: an ID3v2.3 tag with one zlib-compressed title
// frame (its data the decompressed size, then the zlib stream, the layout qCompress makes)
// and the start of an MPEG frame. declaredSize replaces the frame's decompressed size when set.
QByteArray CompressedFrameMp3(const QByteArray& payload, qint64 declaredSize, bool corrupt,
                              int level = 9)
{
    QByteArray data = qCompress(payload, level);
    if (declaredSize >= 0)
        for (int i = 0; i < 4; ++i) data[i] = char((quint64(declaredSize) >> (24 - 8 * i)) & 0xFF);
    if (corrupt) data[data.size() / 2] = char(data[data.size() / 2] ^ 0x5A);
    QByteArray frame = "TIT2";
    for (int i = 0; i < 4; ++i) frame.append(char((data.size() >> (24 - 8 * i)) & 0xFF));
    frame.append('\0').append('\x80');  // format flags: compressed
    frame += data;
    const int tagSize = int(frame.size());
    QByteArray file = "ID3\x03";
    file.append('\0').append('\0');
    for (int shift : {21, 14, 7, 0}) file.append(char((tagSize >> shift) & 0x7F));
    file += frame;
    file += QByteArray::fromHex("fffb9064");  // MPEG-1 Layer III, 128 kbit/s, 44.1 kHz
    file.append(157 - file.size(), '\0');
    return file;
}

}  // namespace

TEST(Id3TagFile, ACompressedFrameInATinyFileIsReadSafely)
{
    struct Case {
        const char* name;
        qint64 declaredSize;  // -1: the true size
        bool corrupt;
        QString title;  // what a read gives; empty: anything, as long as it is safe
    };
    const QByteArray payload = QByteArray("\0Compressed title ", 18) + QByteArray(40, 'x');
    const Case cases[] = {
        {"true size", -1, false, "Compressed title " + QString(40, u'x')},
        {"declared too small", 3, false, {}},
        {"declared huge", 0xFFFFFFF0LL, false, {}},
        {"declared zero", 0, false, {}},
        {"broken stream", -1, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = CompressedFrameMp3(payload, c.declaredSize, c.corrupt);
        ASSERT_EQ(bytes.size(), 157);
        const QString mp3 = FormatTestPath(QStringLiteral("compressed-%1.mp3").arg(c.name));
        ASSERT_NO_FATAL_FAILURE(WriteFileBytes(mp3, bytes));
        Id3TagTexts read;
        const bool found = CId3TagFile::Read(mp3, read);
        if (!c.title.isEmpty()) {
            EXPECT_TRUE(found);
            EXPECT_EQ(read.title, c.title);
        }
        // Writing keeps the file usable and readable.
        ASSERT_EQ(WriteId3Tags(mp3, "Retagged", "", "", ""), 0);
        Id3TagTexts again;
        ASSERT_TRUE(CId3TagFile::Read(mp3, again));
        EXPECT_EQ(again.title, "Retagged");
    }
}

// A compressed title of 8 MB of one letter is 36 KB in the file: it is not inflated, and the
// tag, which could then be written back only in part, is not rewritten.
TEST(Id3TagFile, ACompressedFrameThatInflatesToMegabytesIsNotRead)
{
    const QByteArray payload = QByteArray(1, '\0') + QByteArray(8 * 1024 * 1024, 'x');
    const QByteArray bytes = CompressedFrameMp3(payload, -1, false, 1);
    ASSERT_GT(bytes.size(), 32 * 1024);
    const QString mp3 = FormatTestPath("inflating.mp3");
    ASSERT_NO_FATAL_FAILURE(WriteFileBytes(mp3, bytes));
    Id3TagTexts read;
    CId3TagFile::Read(mp3, read);
    EXPECT_TRUE(read.title.isEmpty()) << read.title.size() << " characters read";
    EXPECT_NE(WriteId3Tags(mp3, "Retagged", "", "", ""), 0);
    EXPECT_EQ(ReadFileBytes(mp3), bytes) << "a refused write leaves the file as it was";
}

TEST(Id3TagFile, ATagThatClaimsMoreThanTheFileHoldsIsNotWrittenHalf)
{
    // An ID3v2.3 tag that says it is 1,149 bytes long in a 236-byte file that ends in an ID3v1
    // tag: TagLib would write the new tag into the claimed room and cut its own frames off.
    const auto frame = [](const char* id, const QByteArray& body) {
        QByteArray out(id);
        for (int shift : {24, 16, 8, 0}) out.append(char((body.size() >> shift) & 0xFF));
        return out + QByteArray(2, '\0') + body;
    };
    QByteArray bytes = QByteArray("ID3\x03\0\0\0\0\x08\x7d", 10);
    bytes += frame("TIT2", QByteArray("\0Old title", 10)) +
             frame("TALB", QByteArray("\0Plain", 6)) +
             frame("TRCK", QByteArray("\0"
                                      "12",
                                      3));
    bytes.append(236 - 128 - bytes.size(), '\0');
    QByteArray v1 = "TAG";
    v1 += QByteArray("Old title").leftJustified(90, '\0') + "2001";
    bytes += v1.leftJustified(127, '\0') + QByteArray(1, '\x0c');
    ASSERT_EQ(bytes.size(), 236);
    const QString mp3 = FormatTestPath("overlong.mp3");
    ASSERT_NO_FATAL_FAILURE(WriteFileBytes(mp3, bytes));

    const Id3TagTexts texts{"New title", "Artist", "Album", "Blues", {}, {}, 3};
    EXPECT_FALSE(CId3TagFile::Write(mp3, texts));
    EXPECT_EQ(ReadFileBytes(mp3), bytes) << "a refused write leaves the file as it was";
    Id3TagTexts read;
    EXPECT_TRUE(CId3TagFile::Read(mp3, read));
    EXPECT_EQ(read.title, "Old title");
    EXPECT_EQ(
        QDir(QFileInfo(mp3).absolutePath()).entryList({".*tag-*"}, QDir::Hidden | QDir::Files),
        QStringList())
        << "no copy left behind";
}

TEST(Id3TagFile, ReadsRegularFilesOnly)
{
    const QString fifo = FormatTestPath("pipe.mp3");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = FormatTestPath("folder.mp3");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& path : {fifo, folder, FormatTestPath("missing.mp3")}) {
        SCOPED_TRACE(path.toStdString());
        Id3TagTexts read;
        EXPECT_FALSE(
            CId3TagFile::Read(path, read));  // and returns at once: nothing waits on a pipe
        EXPECT_EQ(WriteId3Tags(path, "T", "", "", ""), -1);
    }
    EXPECT_TRUE(QFileInfo(fifo).exists());
}

TEST(Id3TagFile, FailedWritesReportFailureAndLeaveTheFileAlone)
{
    const QString plain = LameMp3("source");
    ASSERT_FALSE(plain.isEmpty());
    const QByteArray plainBytes = ReadFileBytes(plain);

    const QString missing = FormatTestPath("missing.mp3");
    EXPECT_EQ(WriteId3Tags(missing, "T", "", "", ""), -1);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(WriteId3Tags(TestFolder(), "T", "", "", ""), -1);

    // Permissions: a read-only file, and a writable file in a read-only folder (the tags are
    // written into a new file beside it, which that folder refuses).
    ASSERT_EQ(chmod(QFile::encodeName(TestFolder()).constData(), 0755), 0);
    const QString lockedDir = TestFolder() + "/locked";
    ASSERT_TRUE(QDir().mkpath(lockedDir));
    struct PermissionCase {
        const char* name;
        QString path;
        mode_t fileMode;
    };
    const PermissionCase cases[] = {
        {"read-only file", TestFolder() + "/readonly.mp3", 0444},
        {"read-only folder", lockedDir + "/inside.mp3", 0666},
    };
    for (const PermissionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(WriteFileBytes(c.path, plainBytes));
        ASSERT_EQ(chmod(QFile::encodeName(c.path).constData(), c.fileMode), 0);
        ASSERT_EQ(chmod(QFile::encodeName(lockedDir).constData(), 0555), 0);
        const int code = RunUnprivileged([&] {
            return WriteId3Tags(c.path, QString(300, u'x'), "A", "B", "Blues") == -1 ? 0 : 1;
        });
        EXPECT_EQ(code, 0);
        ASSERT_EQ(chmod(QFile::encodeName(lockedDir).constData(), 0755), 0);
        EXPECT_EQ(ReadFileBytes(c.path), plainBytes);
    }
}

// tests/library/PlayListImportTest.cpp — importing wave lists, M3U files and cue sheets, and
// exporting cue sheets and tables.
#include "LibraryFixtures.h"

#include "library/XmlPlayList.h"

#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kCannotRead =
    "ERROR: Could not read that file. The file may be corrupt or locked by another program";

QByteArray WaveList(int records, int extra, bool goodHeader = true)
{
    QByteArray bytes(CXMLPlayList::kWaveListHeaderBytes, '\0');
    if (goodHeader) bytes.replace(0, 29, QByteArray(CXMLPlayList::kWaveListHeader, 29));
    for (int i = 0; i < records; ++i) {
        QByteArray record(CXMLPlayList::kWaveListRecordBytes, 'z');
        const QByteArray path =
            QStringLiteral("/w/take%1.wav").toUtf8().replace("%1", QByteArray::number(i));
        record.replace(0, path.size() + 1, path + '\0');
        bytes += record;
    }
    return bytes + QByteArray(extra, 'x');
}

}  // namespace

TEST(PlayListImport, WaveLists)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int result;
        int entries;
        bool message;
    };
    // clang-format off
    const Case cases[] = {
        {"three records",        WaveList(3, 0),         1, 3, false},
        {"a short trailing one", WaveList(3, 100),       1, 3, false},
        {"523 bytes",            QByteArray(523, 'a'),   1, 0, false},
        {"bad header",           WaveList(2, 0, false),  0, 0, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMessages().Clear();
        const QString path = LibraryTestPath("list.WLS");
        WriteFileBytes(path, c.bytes);
        CXMLPlayList playlist;
        playlist.Entries() << "/old.wav";
        EXPECT_EQ(playlist.Import(path), c.result);
        EXPECT_EQ(playlist.Entries().size(), c.entries);
        if (c.entries > 0) {
            EXPECT_EQ(playlist.Entries()[2], QStringLiteral("/w/take2.wav"));
        }
        EXPECT_EQ(TestMessages().Texts().size(), c.message ? 1u : 0u);
    }
    CXMLPlayList missing;
    missing.Entries() << "/old.wav";
    EXPECT_EQ(missing.Import(LibraryTestPath("none.wls")), 1);
    EXPECT_EQ(missing.Entries(), QStringList{"/old.wav"});
}

TEST(PlayListImport, M3uLinesResolveAgainstTheListsFolder)
{
    const QString path = LibraryTestPath("lists/mix.m3u");
    const QString folder = QFileInfo(path).absolutePath();
    WriteFileBytes(path,
                   "#EXTM3U\r\n"
                   "   # an indented comment\r\n"
                   "\r\n"
                   "   \r\n"
                   "song one.mp3\r\n"
                   "  ../up/two.wav\r\n"
                   "/abs/three.mp3 \r\n"
                   "sub//./four.wma\n"
                   ":/icons/five.png\n"
                   "last.mp3");
    CXMLPlayList playlist;
    playlist.Entries() << "/old.wav";
    ASSERT_EQ(playlist.Import(path), 1);
    EXPECT_EQ(playlist.Entries(),
              (QStringList{folder + "/song one.mp3", LibraryTestPath("up/two.wav"),
                           "/abs/three.mp3 ", folder + "/sub/four.wma",
                           folder + "/:/icons/five.png", folder + "/last.mp3"}));
}

TEST(PlayListImport, XmlPlaylistEntriesResolveLikeM3uLines)
{
    const QString path = LibraryTestPath("lists/mix.xml");
    const QString folder = QFileInfo(path).absolutePath();
    WriteFileBytes(path,
                   "<OVPlaylist><Name>mix</Name><List>"
                   "<Tune>song one.mp3</Tune>"
                   "<Tune></Tune>"
                   "<Tune>  </Tune>"
                   "<Tune>../up/two.wav</Tune>"
                   "<Tune>/abs//three.mp3</Tune>"
                   "<Tune>:/icons/five.png</Tune>"
                   "</List></OVPlaylist>");
    CXMLPlayList playlist;
    ASSERT_EQ(playlist.Import(path), 1);
    EXPECT_EQ(playlist.Entries(),
              (QStringList{folder + "/song one.mp3", LibraryTestPath("up/two.wav"),
                           "/abs/three.mp3", folder + "/:/icons/five.png"}));
}

TEST(PlayListImport, OnlyRegularListFilesOfASaneSizeAreRead)
{
    const QString fifo = LibraryTestPath("pipe.m3u");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = LibraryTestPath("zero.cue");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString zeroList = LibraryTestPath("zero.wls");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeroList));
    // Sparse: no disk space is taken.
    const QString huge = LibraryTestPath("huge.cue");
    WriteFileBytes(huge, "FILE \"a.wav\" WAVE\n");
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), qint64(65) << 20), 0);
    const QString manyLines = LibraryTestPath("lines.m3u");
    WriteFileBytes(manyLines, QByteArray(1'000'000, '\n'));
    const auto tooLarge = [](const QString& p) {
        return QStringLiteral("ERROR: %1 is too large for a playlist.").arg(p);
    };
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {fifo, kCannotRead},
        {zero, kCannotRead},
        {zeroList, kCannotRead},
        {huge, tooLarge(huge)},
        {manyLines, tooLarge(manyLines)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        TestMessages().Clear();
        CXMLPlayList playlist;
        playlist.Entries() << "/old.wav";
        EXPECT_EQ(playlist.Import(c.path), 0);
        EXPECT_EQ(playlist.Entries(), QStringList{"/old.wav"});
        EXPECT_EQ(TestMessages().Texts(), std::vector<QString>{c.message});
    }
}

TEST(PlayListImport, CueSheetsTakeTheirFileLines)
{
    const QString path = LibraryTestPath("cue/disc.CUE");
    const QString folder = QFileInfo(path).absolutePath();
    WriteFileBytes(path,
                   "PERFORMER \"Band\"\r\n"
                   "FILE \"/abs/one.wav\" WAVE\r\n"
                   "  TRACK 01 AUDIO\r\n"
                   "    TITLE \"FILE \\\"no\\\"\"\r\n"
                   "  file \"two.wav\" WAVE\r\n"
                   "FILE \"unterminated\r\n"
                   "FILEX \"/not.wav\"\r\n");
    CXMLPlayList playlist;
    ASSERT_EQ(playlist.Import(path), 1);
    EXPECT_EQ(playlist.Entries(), (QStringList{"/abs/one.wav", folder + "/two.wav"}));
}

TEST(PlayListImport, UnreadableAndUnknownFiles)
{
    CXMLPlayList playlist;
    playlist.Entries() << "/old.wav";
    EXPECT_EQ(playlist.Import(LibraryTestPath("list.txt")), 0);
    EXPECT_EQ(playlist.Entries().size(), 1);
    for (const char* name : {"missing.m3u", "missing.cue"}) {
        TestMessages().Clear();
        EXPECT_EQ(playlist.Import(LibraryTestPath(name)), 0);
        EXPECT_EQ(TestMessages().Texts(), std::vector<QString>{kCannotRead});
    }
    EXPECT_EQ(playlist.Import(LibraryTestPath("missing.xml")), 0);
}

TEST(PlayListImport, ExportsWriteTheseBytes)
{
    const QString wave = LibraryTestPath("music/long take.wav");
    ASSERT_EQ(
        RunProgram("sox", {"-n", "-r", "8000", "-c", "1", "-b", "16", wave, "trim", "0", "205.5"}),
        0);
    CXMLPlayList playlist;
    playlist.Entries() << wave << "/gone/x.y.mp3";
    const QString cue = LibraryTestPath("out/list.cue");
    ASSERT_EQ(playlist.Export(cue, true), 0);
    EXPECT_EQ(ReadFileText(cue), "FILE \"" + wave +
                                     "\" WAVE\n  TRACK 01 AUDIO\n"
                                     "    INDEX 01 00:00:00\n    TITLE \"long take\"\n"
                                     "FILE \"/gone/x.y.mp3\" MP3\n  TRACK 02 AUDIO\n"
                                     "    INDEX 01 00:00:00\n    TITLE \"x.y\"\n");
    const QString table = LibraryTestPath("out/list.txt");
    ASSERT_EQ(playlist.Export(table, false), 0);
    EXPECT_EQ(ReadFileText(table),
              "Track\tTitle\tLength\tFilePath\r\n"
              "1\tlong take\t03:25.500\t" +
                  wave +
                  "\r\n"
                  "2\tx.y\t00:0.000\t/gone/x.y.mp3\r\n"
                  "Total Playing Time: 03:25.500");

    TestMessages().Clear();
    EXPECT_EQ(playlist.Export(LibraryTestPath("out") + "/no/such/list.cue", true), 1);
    EXPECT_EQ(playlist.Export(LibraryTestPath("out") + "/no/such/list.txt", false), -1);
    ASSERT_EQ(TestMessages().Texts().size(), 2u);
    EXPECT_TRUE(TestMessages().Texts()[0].startsWith("ERROR: Cannot create the cuesheet file"));
    EXPECT_TRUE(
        TestMessages().Texts()[1].startsWith("ERROR: An error occurred creating the playlist"));
}

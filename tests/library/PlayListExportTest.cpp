// tests/library/PlayListExportTest.cpp — playlists exported for other programs: cue sheets and
// M3U/M3U8 lists read back by our importer and by cuetools, and entries such a list cannot hold.
#include "LibraryFixtures.h"

#include "library/XmlPlayList.h"

#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A WAV and an AIFF of 1.5 s made by sox, an MP3 of 0.5 s made by ffmpeg; names with blanks
// and letters beyond ASCII.
QStringList MakeExportFiles()
{
    const QString wave = LibraryTestPath(QString::fromUtf8("music/Café – take 1.wav"));
    const QString mp3 = LibraryTestPath(QString::fromUtf8("music/Straße 2.mp3"));
    const QString aiff = LibraryTestPath("music/plain.aiff");
    for (const QString& path : {wave, aiff})
        EXPECT_EQ(RunProgram("sox",
                             {"-n", "-r", "8000", "-c", "1", "-b", "16", path, "trim", "0", "1.5"}),
                  0);
    EXPECT_TRUE(MakeAudioFile(mp3, {"-c:a", "libmp3lame"}));
    return {wave, mp3, aiff};
}

}  // namespace

TEST(PlayListExport, ListsReadBackByOurImporterAndByCuetools)
{
    const QStringList files = MakeExportFiles();
    CXMLPlayList playlist;
    playlist.Entries() = files;
    for (const char* name : {"list.cue", "list.m3u", "list.m3u8"}) {
        SCOPED_TRACE(name);
        const QString path = LibraryTestPath(QStringLiteral("out/") + name);
        ASSERT_EQ(playlist.Export(path, CXMLPlayList::ExportFormatOf(path)), 0);
        EXPECT_FALSE(ReadFileBytes(path).contains('\r')) << "LF line ends";
        CXMLPlayList back;
        ASSERT_EQ(back.Import(path), 1);
        EXPECT_EQ(back.Entries(), files);
    }

    const QString m3u = QString::fromUtf8(ReadFileBytes(LibraryTestPath("out/list.m3u8")));
    EXPECT_EQ(m3u, QString::fromUtf8("#EXTM3U\n#EXTINF:2,Café – take 1\n") + files[0] +
                       QString::fromUtf8("\n#EXTINF:1,Straße 2\n") + files[1] +
                       "\n#EXTINF:2,plain\n" + files[2] + "\n");

    const QString cue = LibraryTestPath("out/list.cue");
    const QString text = QString::fromUtf8(ReadFileBytes(cue));
    EXPECT_TRUE(text.contains("FILE \"" + files[0] + "\" WAVE\n"));
    EXPECT_TRUE(text.contains("FILE \"" + files[1] + "\" MP3\n"));
    EXPECT_TRUE(text.contains("FILE \"" + files[2] + "\" AIFF\n"));
    QString titles;
    ASSERT_EQ(RunProgram("cueprint", {"-d", "", "-t", "%n|%t\\n", cue}, &titles), 0);
    EXPECT_EQ(titles, QString::fromUtf8("1|Café – take 1\n2|Straße 2\n3|plain\n"));
    QString toc;
    ASSERT_EQ(RunProgram("cueconvert", {"-i", "cue", "-o", "toc", cue}, &toc), 0);
    for (const QString& file : files)
        EXPECT_TRUE(toc.contains("FILE \"" + file + "\" 0")) << file.toStdString();
}

TEST(PlayListExport, EntriesAListCannotHoldAreRefusedAndNothingIsWritten)
{
    QStringList hundred;
    for (int i = 1; i <= 100; ++i) hundred << QStringLiteral("/m/t%1.wav").arg(i);
    struct Case {
        const char* name;
        const char* file;
        QStringList entries;
        const char* reason;
    };
    const Case cases[] = {
        {"a cue sheet of 100 tracks", "a.cue", hundred, "at most 99 tracks"},
        {"a quote in a cue sheet's file", "b.cue", {"/m/say \"hi\".wav"}, "cannot name the file"},
        {"a line end in a cue sheet", "c.cue", {"/m/one\ntwo.wav"}, "cannot name the file"},
        {"a line end in an M3U list", "d.m3u", {"/m/one\ntwo.wav"}, "cannot name the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMessages().Clear();
        CXMLPlayList playlist;
        playlist.Entries() = c.entries;
        const QString path = LibraryTestPath(QStringLiteral("out/") + c.file);
        EXPECT_EQ(playlist.Export(path, CXMLPlayList::ExportFormatOf(path)), 1);
        ASSERT_EQ(TestMessages().Texts().size(), 1u);
        EXPECT_TRUE(TestMessages().Texts()[0].startsWith("ERROR: " + path + " was not written"));
        EXPECT_TRUE(TestMessages().Texts()[0].contains(c.reason));
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

// A tagged file is listed by its tags' title and performer; an untagged one by its name.
TEST(PlayListExport, TaggedFilesAreListedByTheirTitleAndPerformer)
{
    const QString wave = LibraryTestPath("tagged/m00.wav");
    const QString tagged = LibraryTestPath("tagged/m01.mp3");
    const QString untagged = LibraryTestPath("tagged/m02.mp3");
    ASSERT_EQ(
        RunProgram("sox", {"-n", "-r", "44100", "-c", "1", "-b", "16", wave, "trim", "0", "1"}), 0);
    ASSERT_EQ(
        RunProgram("lame", {"--quiet", "--tt", "Song \"01\"", "--ta", "The Band", wave, tagged}),
        0);
    ASSERT_EQ(RunProgram("lame", {"--quiet", wave, untagged}), 0);
    CXMLPlayList playlist;
    playlist.Entries() = {tagged, untagged};

    const QString m3u = LibraryTestPath("tagged/list.m3u");
    ASSERT_EQ(playlist.Export(m3u, CXMLPlayList::ExportFormatOf(m3u)), 0);
    EXPECT_EQ(QString::fromUtf8(ReadFileBytes(m3u)), "#EXTM3U\n#EXTINF:1,The Band - Song \"01\"\n" +
                                                         tagged + "\n#EXTINF:1,m02\n" + untagged +
                                                         "\n");

    const QString cue = LibraryTestPath("tagged/list.cue");
    ASSERT_EQ(playlist.Export(cue, CXMLPlayList::ExportFormatOf(cue)), 0);
    QString names;
    ASSERT_EQ(RunProgram("cueprint", {"-d", "", "-t", "%n|%t|%p\\n", cue}, &names), 0);
    EXPECT_EQ(names, "1|Song '01'|The Band\n2|m02|\n");
}

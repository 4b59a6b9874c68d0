// tests/dialogs/library/TagMergeTest.cpp — a genre set through Track Properties on MP3s and on WMA
// files of two albums: each file keeps its own album, artist, year and disc number, as ffprobe
// reads them, and gets the new genre. One track pointed at another tagged file keeps the fields
// typed in the dialog.
#include "LibraryWindowFixture.h"

#include "dialogs/library/TkPropsDlg.h"
#include "library/TuneDb.h"
#include "library/WmaTagFile.h"
#include "dialogs/library/TrackListModel.h"
#include "tests/library/LibraryFixtures.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

QStringList TagMergeMp3Args(const char* album, const char* artist, const char* year,
                            const char* disc)
{
    return {"-c:a",           "libmp3lame",
            "-id3v2_version", "3",
            "-write_id3v1",   "1",
            "-metadata",      QString("title=Song of ") + album,
            "-metadata",      QString("album=") + album,
            "-metadata",      QString("artist=") + artist,
            "-metadata",      QString("date=") + year,
            "-metadata",      QString("disc=") + disc,
            "-metadata",      "genre=Rock"};
}

// Opens the library with the two files, selects both and sets the genre "Jazz" through Track
// Properties, leaving every other field as the dialog shows it.
void SetGenreOnBoth(LibraryWindow& window, const QString& first, const QString& second)
{
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    CRightView* list = doc->GetRightView();
    list->DropFiles({first, second});
    ASSERT_EQ(list->Model()->rowCount(), 2);
    list->SelectRows({0, 1});
    window.modal = [](QDialog& dialog) {
        auto& props = dynamic_cast<CTkPropsDlg&>(dialog);
        props.show();
        props.GenreBox()->setCurrentText("Jazz");
        props.accept();
        return props.result();
    };
    list->OnProperties();
}

}  // namespace

TEST(TagMerge, GenreOnTwoAlbumsKeepsEachFilesOtherTags)
{
    LibraryWindow window;
    const QString first = window.Root() + "/music/first.mp3";
    const QString second = window.Root() + "/music/second.mp3";
    QDir().mkpath(window.Root() + "/music");
    ASSERT_TRUE(MakeAudioFile(first, TagMergeMp3Args("Record", "Band", "1990", "1")));
    ASSERT_TRUE(MakeAudioFile(second, TagMergeMp3Args("Disc", "Other", "2001", "2")));
    SetGenreOnBoth(window, first, second);
    struct Expected {
        QString path;
        const char *album, *artist, *year, *disc, *title;
    };
    const Expected files[] = {{first, "Record", "Band", "1990", "1", "Song of Record"},
                              {second, "Disc", "Other", "2001", "2", "Song of Disc"}};
    for (const Expected& e : files) {
        SCOPED_TRACE(e.album);
        EXPECT_EQ(ProbeTag(e.path, "genre"), "Jazz");
        EXPECT_EQ(ProbeTag(e.path, "album"), e.album);
        EXPECT_EQ(ProbeTag(e.path, "artist"), e.artist);
        EXPECT_EQ(ProbeTag(e.path, "date"), e.year);
        EXPECT_EQ(ProbeTag(e.path, "disc"), e.disc);
        EXPECT_EQ(ProbeTag(e.path, "title"), e.title);
    }
}

// The same edit on WMA files: the attributes of the fields left alone stay as each file had
// them, a missing one stays missing (the second file has no disc number and no track).
TEST(TagMerge, GenreOnTwoWmaAlbumsKeepsEachFilesOtherAttributes)
{
    LibraryWindow window;
    const QString first = window.Root() + "/music/first.wma";
    const QString second = window.Root() + "/music/second.wma";
    QDir().mkpath(window.Root() + "/music");
    const auto args = [](const char* album, const char* artist, const char* year) {
        return QStringList{"-c:a",      "wmav2",
                           "-metadata", QString("title=Song of ") + album,
                           "-metadata", QString("album=") + album,
                           "-metadata", QString("artist=") + artist,
                           "-metadata", QString("date=") + year,
                           "-metadata", "genre=Rock"};
    };
    ASSERT_TRUE(MakeAudioFile(first, args("Record", "Band", "1990")));
    ASSERT_TRUE(MakeAudioFile(second, args("Disc", "Other", "2001")));
    {
        // The first file gets a disc number and a track: all of its attributes written once.
        TUNERECORD r;
        ASSERT_TRUE(ReadWmaAttributes(first, r));
        r.AlbumNum = 3;
        r.TrackNum = 4;
        ASSERT_TRUE(WriteWmaAttributes(first, r));
    }
    SetGenreOnBoth(window, first, second);
    struct Expected {
        QString path;
        const char *album, *artist, *year, *title;
        int disc, track;
        const char* discAttribute;  // as ffprobe lists it; empty: absent
    };
    const Expected files[] = {
        {first, "Record", "Band", "1990", "Song of Record", 3, 4, "3"},
        {second, "Disc", "Other", "2001", "Song of Disc", 0, 0, ""},
    };
    for (const Expected& e : files) {
        SCOPED_TRACE(e.album);
        EXPECT_EQ(ProbeTag(e.path, "genre"), "Jazz");
        EXPECT_EQ(ProbeTag(e.path, "album"), e.album);
        EXPECT_EQ(ProbeTag(e.path, "artist"), e.artist);
        EXPECT_EQ(ProbeTag(e.path, "date"), e.year);
        EXPECT_EQ(ProbeTag(e.path, "title"), e.title);
        EXPECT_EQ(ProbeTag(e.path, "WM/AlbumSortOrder"), e.discAttribute);
        TUNERECORD r;
        ASSERT_TRUE(ReadWmaAttributes(e.path, r));
        EXPECT_EQ(r.AlbumNum, e.disc);
        EXPECT_EQ(r.TrackNum, e.track);
    }
}

// Track Properties on one track, Title, Track, Album, Artist, Genre and Year typed before or
// after a Browse to a tagged file: the record and the new file's tags take the typed values, not
// the tags the new file had; the window describes the chosen file.
TEST(TagMerge, BrowseToATaggedFileKeepsTheTypedFields)
{
    struct Case {
        const char* name;
        QStringList format;  // codec and tag version
        const char* year;    // the year's tag, as ffmpeg writes and ffprobe lists it
    };
    const Case cases[] = {
        {"new.mp3", {"-c:a", "libmp3lame", "-id3v2_version", "3", "-write_id3v1", "1"}, "date"},
        {"new.wma", {"-c:a", "wmav2"}, "WM/Year"},
    };
    for (const Case& c : cases)
        for (const bool typedFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (typedFirst ? ", typed before Browse" : ""));
            LibraryWindow window(TestFolder() + "/" + c.name + (typedFirst ? "-first" : "") +
                                 "-library");
            const QString old = WriteLibraryWave(window.Root() + "/music/old.wav", 441);
            const QString chosen = window.Root() + "/music/" + c.name;
            ASSERT_TRUE(MakeAudioFile(
                chosen, c.format + QStringList{"-metadata", "title=Tagged Song", "-metadata",
                                               "album=Tag Album", "-metadata", "artist=Tag Artist",
                                               "-metadata", QString(c.year) + "=1990", "-metadata",
                                               "genre=Rock", "-metadata", "track=3"}));
            COVPlaylistDoc* doc = window.Open();
            ASSERT_NE(doc, nullptr);
            CRightView* list = doc->GetRightView();
            list->DropFiles({old});
            ASSERT_EQ(list->Model()->rowCount(), 1);
            list->SelectRows({0});
            QString infoShown;
            window.modal = [&](QDialog& dialog) {
                auto& props = dynamic_cast<CTkPropsDlg&>(dialog);
                props.show();
                const auto type = [&] {
                    props.TitleEdit()->setText("Typed Title");
                    props.TrackEdit()->setText("7");
                    props.AlbumEdit()->setText("Typed Album");
                    props.ArtistEdit()->setText("Typed Artist");
                    props.GenreBox()->setCurrentText("Jazz");
                    props.YearEdit()->setText("2020");
                };
                if (typedFirst) type();
                props.BrowseTo(chosen);
                if (!typedFirst) type();
                infoShown = props.InfoText();
                props.accept();
                return props.result();
            };
            list->OnProperties();
            EXPECT_TRUE(infoShown.contains(QString("File Type:") + QFileInfo(chosen).suffix()))
                << infoShown.toStdString();
            const TUNERECORD& r = doc->TuneDb().RecordAt(0);
            EXPECT_EQ(r.FullPath(), chosen);
            EXPECT_EQ(r.Album, "Typed Album");
            EXPECT_EQ(r.Artist, "Typed Artist");
            EXPECT_EQ(r.Genre, "Jazz");
            EXPECT_EQ(r.Year, 2020);
            EXPECT_EQ(r.Title, "Typed Title");
            EXPECT_EQ(r.TrackNum, 7);
            EXPECT_EQ(ProbeTag(chosen, "album"), "Typed Album");
            EXPECT_EQ(ProbeTag(chosen, "artist"), "Typed Artist");
            EXPECT_EQ(ProbeTag(chosen, "genre"), "Jazz");
            EXPECT_EQ(ProbeTag(chosen, c.year), "2020");
            EXPECT_EQ(ProbeTag(chosen, "title"), "Typed Title");
            TUNERECORD tags;  // the track as TagLib reads the file's tags back
            tags.Clear();
            tags.Path = QFileInfo(chosen).absolutePath();
            tags.FileName = QFileInfo(chosen).fileName();
            ASSERT_TRUE(CTuneDb().ReadFileInfo(tags));
            EXPECT_EQ(tags.Title, "Typed Title");
            EXPECT_EQ(tags.TrackNum, 7);
        }
}

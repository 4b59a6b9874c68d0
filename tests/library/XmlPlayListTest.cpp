// tests/library/XmlPlayListTest.cpp — playlist files: saving, loading, names that are refused,
// the folder found ignoring case, deleting and renaming without replacing.
#include "LibraryFixtures.h"

#include "library/XmlPlayList.h"

#include "tests/support/FileHelpers.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Only sets the folder on the object; the disk is not touched until the playlist is saved or
// loaded.
CXMLPlayList InFolder(const QString& folder)
{
    CXMLPlayList playlist;
    playlist.SetLibraryFolder(folder);
    return playlist;
}

// An existing library folder in the test's folder.
QString Root(const char* name)
{
    const QString folder = LibraryTestPath(name);
    QDir().mkpath(folder);
    return folder;
}

}  // namespace

// The first and third entries are equal on purpose: a playlist may hold a tune twice, and both the
// order and the duplicate have to survive.
TEST(XmlPlayList, SavedEntriesLoadBackUnchanged)
{
    const QString root = Root("lib");
    CXMLPlayList playlist = InFolder(root);
    const QStringList entries = {"/m/Rock & Roll/a.mp3", QString::fromUtf8("/m/東京/🎺 <b>.wav"),
                                 "/m/Rock & Roll/a.mp3", "/m/caf\u00e9.wma"};
    playlist.Entries() = entries;
    ASSERT_TRUE(playlist.Save(QStringLiteral("Mix")));
    EXPECT_EQ(playlist.Name(), QStringLiteral("Mix"));
    const QString file = root + "/OVplaylists/Mix.xml";
    // Comparing raw bytes pins the line ends and the escaping, which a save and load through the
    // same class could both get wrong without showing it.
    EXPECT_EQ(
        ReadFileBytes(file),
        QString::fromUtf8("<?xml version=\"1.0\"?><OVPlaylist>\r\n<Name>Mix</Name>\r\n<List>\r\n"
                          "<Tune>/m/Rock &amp; Roll/a.mp3</Tune>\r\n"
                          "<Tune>/m/東京/🎺 &lt;b&gt;.wav</Tune>\r\n"
                          "<Tune>/m/Rock &amp; Roll/a.mp3</Tune>\r\n"
                          "<Tune>/m/café.wma</Tune>\r\n"
                          "</List>\r\n</OVPlaylist>\r\n")
            .toUtf8());
    CXMLPlayList loaded = InFolder(root);
    ASSERT_TRUE(loaded.LoadByName(QStringLiteral("Mix")));
    EXPECT_EQ(loaded.Entries(), entries);
    // Loading fills the entries but not the name, although the file has a Name element.
    EXPECT_TRUE(loaded.Name().isEmpty());

    CXMLPlayList empty = InFolder(root);
    ASSERT_TRUE(empty.Save(QStringLiteral("Empty")));
    EXPECT_TRUE(ReadFileText(root + "/OVplaylists/Empty.xml").contains("<List/>\r\n"));
    CXMLPlayList emptyLoaded;
    // LoadFile takes a full path, so this playlist needs no library folder.
    ASSERT_TRUE(emptyLoaded.LoadFile(root + "/OVplaylists/Empty.xml"));
    EXPECT_TRUE(emptyLoaded.Entries().isEmpty());
}

// A name becomes a file name, so empty names, separators, dot names and a NUL are refused by each
// operation before it reaches the disk.
TEST(XmlPlayList, RefusedNamesAndFoldersWriteNothing)
{
    const QString root = Root("refused");
    for (const QString& name :
         {QString(), QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral(".."),
          QStringLiteral("."), QStringLiteral("a") + QChar(0)}) {
        SCOPED_TRACE(name.toStdString());
        CXMLPlayList playlist = InFolder(root);
        playlist.Entries() << "/m/a.mp3";
        EXPECT_FALSE(playlist.Save(name));
        EXPECT_FALSE(playlist.LoadByName(name));
        EXPECT_EQ(playlist.Delete(name), -1);
        // Rename returns 0 when nothing was renamed. The bad name is tried as the old and as the
        // new one, since both end up in a path.
        EXPECT_EQ(playlist.Rename(name, QStringLiteral("ok")), 0);
        EXPECT_EQ(playlist.Rename(QStringLiteral("ok"), name), 0);
    }
    CXMLPlayList noFolder = InFolder(QString());
    EXPECT_FALSE(noFolder.Save(QStringLiteral("x")));
    // Hidden entries are listed too. An empty result shows that not even the playlist folder was
    // created for a refused name.
    const QStringList written =
        QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_TRUE(written.isEmpty()) << written.join(", ").toStdString();
    // This path lies beside the root, where a name starting with ../ could have ended up.
    EXPECT_FALSE(QFileInfo::exists(LibraryTestPath("x.xml")));
}

TEST(XmlPlayList, TheFolderIsFoundWhateverItsCase)
{
    const QString root = Root("case");
    ASSERT_TRUE(QDir(root).mkdir("ovPLAYLISTS"));
    CXMLPlayList playlist = InFolder(root);
    playlist.Entries() << "/m/a.mp3";
    ASSERT_TRUE(playlist.Save(QStringLiteral("One")));
    EXPECT_TRUE(QFileInfo::exists(root + "/ovPLAYLISTS/One.xml"));
    // Meaningful only on a case-sensitive file system; elsewhere this name would find the existing
    // folder.
    EXPECT_FALSE(QFileInfo::exists(root + "/OVplaylists"));
    CXMLPlayList loaded = InFolder(root);
    EXPECT_TRUE(loaded.LoadByName(QStringLiteral("One")));
    EXPECT_EQ(loaded.Entries().size(), 1);
}

TEST(XmlPlayList, RenameNeverReplacesAndDeleteSaysWhatHappened)
{
    const QString root = Root("rename");
    CXMLPlayList a = InFolder(root);
    a.Entries() << "/m/a.mp3";
    ASSERT_TRUE(a.Save(QStringLiteral("A")));
    CXMLPlayList b = InFolder(root);
    b.Entries() << "/m/b.mp3";
    ASSERT_TRUE(b.Save(QStringLiteral("B")));
    // Both files are read before the attempt, to prove that a refused rename changes neither.
    // Paths for A and B can come from the same object because they depend on its folder and the
    // given name.
    const QByteArray aBytes = ReadFileBytes(a.PlaylistPath("A"));
    const QByteArray bBytes = ReadFileBytes(a.PlaylistPath("B"));

    EXPECT_EQ(a.Rename(QStringLiteral("A"), QStringLiteral("B")), 0);
    EXPECT_EQ(ReadFileBytes(a.PlaylistPath("A")), aBytes);
    EXPECT_EQ(ReadFileBytes(a.PlaylistPath("B")), bBytes);

    // Non-zero means success here, the reverse of Delete below, which returns 0 when the file is
    // gone and -1 when there was none to remove.
    EXPECT_NE(a.Rename(QStringLiteral("A"), QStringLiteral("C")), 0);
    EXPECT_FALSE(QFileInfo::exists(a.PlaylistPath("A")));
    EXPECT_EQ(ReadFileBytes(a.PlaylistPath("C")), aBytes);  // "Name" inside stays "A"
    EXPECT_EQ(a.Rename(QStringLiteral("missing"), QStringLiteral("D")), 0);

    EXPECT_EQ(a.Delete(QStringLiteral("C")), 0);
    EXPECT_EQ(a.Delete(QStringLiteral("C")), -1);
}

// A playlist without a List is valid and empty, while a wrong root or a broken text fails. In the
// broken case a complete Tune precedes the fault, and still no entry is kept.
TEST(XmlPlayList, LoadingOtherFiles)
{
    struct Case {
        const char* name;
        const char* text;
        bool loads;
        int entries;
    };
    // clang-format off
    const Case cases[] = {
        {"other root",      "<Other><List><Tune>/a</Tune></List></Other>",      false, 0},
        {"no List",         "<OVPlaylist><Name>x</Name></OVPlaylist>",           true,  0},
        {"not well-formed", "<OVPlaylist><List><Tune>/a</Tune></List>",          false, 0},
        {"other children",  "<OVPlaylist><List><X>/x</X><Tune>/a</Tune></List></OVPlaylist>", true, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = LibraryTestPath("other.xml");
        WriteFileBytes(path, c.text);
        CXMLPlayList playlist;
        EXPECT_EQ(playlist.LoadFile(path), c.loads);
        // Children of List with another name are skipped, so X adds nothing and the count is 1.
        EXPECT_EQ(playlist.Entries().size(), c.entries);
    }
}

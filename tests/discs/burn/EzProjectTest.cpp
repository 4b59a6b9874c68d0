// tests/discs/burn/EzProjectTest.cpp — the burn project file against golden bytes.
#include "discs/burn/EzProject.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {
QByteArray EzProjectSignatureBytes()
{
    return QByteArray(1, char(38)) + QByteArray(CEzProject::kSignature);
}
}  // namespace

TEST(EzProject, EmptyProjectGolden)
{
    CEzProject project;
    const QString path = TestFolder() + "/empty.ezp";
    ASSERT_EQ(project.Save(path), 0);
    EXPECT_EQ(ReadFileBytes(path), EzProjectSignatureBytes() + QByteArray("\0\0\0\0\0", 5));
}

TEST(EzProject, EntriesGolden)
{
    CEzProject project;
    EXPECT_EQ(project.AddFile("/music//a/Song.one.wav"), 0);
    const QString path = TestFolder() + "/one.ezp";
    ASSERT_EQ(project.Save(path), 0);
    QByteArray expected = EzProjectSignatureBytes();
    expected += QByteArray("\0", 1);                          // title
    expected += QByteArray("\1\0\0\0", 4);                    // count
    expected += QByteArray("\x08Song.one", 9);                // title
    expected += QByteArray("\0", 1);                          // second text
    expected += QByteArray("\x15/music/a/Song.one.wav", 22);  // path, doubled '/' collapsed
    expected += QByteArray("\0", 1);                          // fourth text
    expected += QByteArray(4 + 5, '\0');                      // number, five flags
    EXPECT_EQ(ReadFileBytes(path), expected);
    CEzProject loaded;
    ASSERT_TRUE(loaded.Load(path));
    ASSERT_EQ(loaded.m_entries.size(), 1u);
    EXPECT_EQ(loaded.m_entries[0]->m_path, "/music/a/Song.one.wav");
}

TEST(EzProject, LongPathTakesSixteenBitLength)
{
    CEzProject project;
    const QString longPath = "/" + QString(299, 'x');
    project.AddFile(longPath);
    const QString path = TestFolder() + "/long.ezp";
    ASSERT_EQ(project.Save(path), 0);
    const QByteArray bytes = ReadFileBytes(path);
    const QByteArray prefix("\xFF\x2C\x01", 3);  // 0xFF, then 300 little-endian
    EXPECT_TRUE(bytes.contains(prefix + QByteArray("/x")));
}

TEST(EzProject, EmptyPathOrUncreatableWritesNothing)
{
    CEzProject project;
    EXPECT_EQ(project.Save(QString()), 1);
    EXPECT_EQ(project.Save(TestFolder() + "/missing/folder/p.ezp"), 1);
    EXPECT_FALSE(QFileInfo::exists(TestFolder() + "/missing"));
}

TEST(EzProject, ShortFileDoesNotLoad)
{
    CEzProject project;
    project.AddFile("/a.wav");
    const QString path = TestFolder() + "/p.ezp";
    ASSERT_EQ(project.Save(path), 0);
    WriteFileBytes(path, ReadFileBytes(path).left(50));
    CEzProject loaded;
    EXPECT_FALSE(loaded.Load(path));
    // A file cut short inside its entries leaves a project as it was, not half replaced.
    loaded.m_title = "Kept";
    loaded.AddFile("/kept.wav");
    EXPECT_FALSE(loaded.Load(path));
    EXPECT_EQ(loaded.m_title, "Kept");
    ASSERT_EQ(loaded.m_entries.size(), 1u);
    EXPECT_EQ(loaded.m_entries[0]->m_path, "/kept.wav");
}

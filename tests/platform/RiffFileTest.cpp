// Tests of the RIFF layer's byte access at its edges.
#include "platform/riff/RiffFile.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

TEST(RiffFile, ReadingNothingCopiesNothing)
{
    const QString path = TestFolder() + "/r.bin";
    WriteFileBytes(path, QByteArray("RIFF\x04\x00\x00\x00WAVE", 12));
    for (const bool buffered : {true, false}) {
        SCOPED_TRACE(buffered);
        riff::RiffFile file;
        ASSERT_TRUE(file.Open(path, riff::OpenMode::Read));
        file.SetBuffered(buffered);
        EXPECT_EQ(file.Read(nullptr, 0), 0);  // before anything is cached
        char bytes[4];
        EXPECT_EQ(file.Read(bytes, 4), 4);
        EXPECT_EQ(file.Read(nullptr, 0), 0);
        EXPECT_EQ(file.Tell(), 4);
    }
}

TEST(RiffFile, OnlyRegularFilesOpen)
{
    // A named pipe would block the opening until a writer came; a folder is no file either.
    const QString fifo = TestFolder() + "/pipe.wav";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const riff::OpenMode mode :
         {riff::OpenMode::Read, riff::OpenMode::ReadWrite, riff::OpenMode::Create}) {
        riff::RiffFile file;
        EXPECT_FALSE(file.Open(fifo, mode));
        EXPECT_FALSE(file.Open(TestFolder(), mode));
    }
}

TEST(RiffFile, ANewFileIsNeverWrittenThroughALink)
{
    // A link planted under the new file's name would send the data wherever it points.
    const QString elsewhere = TestFolder() + "/elsewhere.wav";
    const QString link = TestFolder() + "/planted.wav";
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(link).constData()),
              0);
    riff::RiffFile file;
    EXPECT_FALSE(file.Open(link, riff::OpenMode::Create));
    EXPECT_FALSE(QFile::exists(elsewhere));
    EXPECT_EQ(QFile::symLinkTarget(link), elsewhere);
}

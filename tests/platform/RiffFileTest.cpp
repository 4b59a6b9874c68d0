// Tests of the RIFF layer's byte access at its edges.
#include "platform/riff/RiffFile.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>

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

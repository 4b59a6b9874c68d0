// tests/platform/RiffFileTest.cpp — tests of the RIFF layer's byte access at its edges.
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
    ASSERT_EQ(
        ::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(link).constData()),
        0);
    riff::RiffFile file;
    EXPECT_FALSE(file.Open(link, riff::OpenMode::Create));
    EXPECT_FALSE(QFile::exists(elsewhere));
    EXPECT_EQ(QFile::symLinkTarget(link), elsewhere);
}

// The read cache is sized by what the file holds: a file shorter than one cache fill, then the
// same file grown by another writer while it is open, read on in pieces of odd sizes that
// straddle the end of each fill, must give exactly the file's bytes.
TEST(RiffFile, TheReadCacheFollowsAFileThatGrowsWhileOpen)
{
    const QString path = TestFolder() + "/grow.bin";
    QByteArray all(200000, '\0');
    for (int i = 0; i < all.size(); ++i) all[i] = char(i * 31 % 251);
    WriteFileBytes(path, all.left(100));
    riff::RiffFile file;
    ASSERT_TRUE(file.Open(path, riff::OpenMode::Read));
    QByteArray got;
    const auto readPieces = [&](int until) {
        for (int piece = 7; file.Tell() < until; piece = piece * 5 % 9973 + 1) {
            char bytes[10000];
            const int64_t n = file.Read(bytes, piece);
            ASSERT_GT(n, 0) << "at " << file.Tell();
            got.append(bytes, int(n));
        }
    };
    readPieces(100);
    char end[8];
    EXPECT_EQ(file.Read(end, 8), 0);  // the short file ends there, for now
    QFile grow(path);
    ASSERT_TRUE(grow.open(QIODevice::Append));
    grow.write(all.mid(100, 70000));
    grow.flush();
    readPieces(70100);  // past the first fill's end and a whole cache beyond
    grow.write(all.mid(70100));
    grow.close();
    readPieces(int(all.size()));
    EXPECT_EQ(file.Read(end, 8), 0);
    EXPECT_EQ(got, all);
}

// A RIFF size a writer never came back to (0) runs to the end of the file; the sizes written so
// far go in while the chunks stay open, the position and the pending bytes kept.
TEST(RiffFile, AnUnwrittenRiffSizeRunsToTheEndAndSizesGoInWhileWriting)
{
    const QString path = TestFolder() + "/open.wav";
    {
        riff::RiffFile file;
        ASSERT_TRUE(file.Open(path, riff::OpenMode::Create));
        riff::RiffChunk form, data;
        form.formType = riff::FourCC("WAVE");
        data.id = riff::FourCC("data");
        ASSERT_TRUE(file.CreateChunk(form, riff::Find::Riff));
        ASSERT_TRUE(file.CreateChunk(data));
        ASSERT_EQ(file.Write("abcdefg", 7), 7);  // pending in the write-back buffer
        EXPECT_EQ(ReadFileBytes(path), QByteArray());
        ASSERT_TRUE(file.WriteSizesSoFar(form, data));
        EXPECT_EQ(file.Tell(), 27);
        EXPECT_EQ(ReadFileBytes(path), QByteArray("RIFF\x13\0\0\0WAVEdata\x07\0\0\0abcdefg", 27));
        EXPECT_TRUE(form.flags & riff::kDirty);  // the close still writes the last sizes
        ASSERT_EQ(file.Write("h", 1), 1);
        ASSERT_TRUE(file.Ascend(data));
        ASSERT_TRUE(file.Ascend(form));
    }
    EXPECT_EQ(ReadFileBytes(path), QByteArray("RIFF\x14\0\0\0WAVEdata\x08\0\0\0abcdefgh", 28));

    WriteFileBytes(path, QByteArray("RIFF\0\0\0\0WAVEdata\x08\0\0\0abcdefgh", 28));
    riff::RiffFile file;
    ASSERT_TRUE(file.Open(path, riff::OpenMode::Read));
    riff::RiffChunk form;
    ASSERT_TRUE(file.Descend(form, nullptr, riff::Find::Riff));
    EXPECT_EQ(form.size, 20u);
    EXPECT_TRUE(form.flags & riff::kTruncated);
    riff::RiffChunk data;
    data.id = riff::FourCC("data");
    ASSERT_TRUE(file.Descend(data, &form, riff::Find::Chunk));
    EXPECT_EQ(data.size, 8u);
}

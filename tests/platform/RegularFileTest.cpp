// tests/platform/RegularFileTest.cpp — tests of the one way a file from outside is opened for
// reading: regular files of a sane size.
#include "platform/riff/RegularFile.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

// A named pipe or a link to a device handed to a reader is refused at once (the pipe would
// block the opening until a writer came, the device never end); so is a file larger than the
// format's sane size, before anything is read.
TEST(RegularFile, OnlyRegularFilesOfASaneSizeOpen)
{
    const QString folder = TestFolder() + "/regular";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString plain = folder + "/plain.ses";
    WriteFileBytes(plain, QByteArray(100, 'x'));
    const QString fifo = folder + "/pipe.mp3";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = folder + "/zero.ses";
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(zero).constData()), 0);
    using riff::OpenRefusal;
    struct Case {
        const char* name;
        QString path;
        int64_t maxBytes;
        OpenRefusal refusal;
    };
    const Case cases[] = {
        {"regular file", plain, 0, OpenRefusal::Opened},
        {"as large as allowed", plain, 100, OpenRefusal::Opened},
        {"larger than allowed", plain, 99, OpenRefusal::TooLarge},
        {"named pipe", fifo, 0, OpenRefusal::NotRegular},
        {"link to a device", zero, 1000, OpenRefusal::NotRegular},
        {"folder", folder, 0, OpenRefusal::NotRegular},
        {"missing", folder + "/none.ses", 0, OpenRefusal::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool opens = c.refusal == OpenRefusal::Opened;
        OpenRefusal refusal = OpenRefusal::Missing;
        QFile file;
        EXPECT_EQ(riff::OpenRegularFile(file, c.path, c.maxBytes, &refusal), opens);
        EXPECT_EQ(refusal, c.refusal);
        if (opens) {
            EXPECT_EQ(file.readAll().size(), 100);
        }
        std::FILE* stream = riff::OpenRegularStream(c.path, c.maxBytes);
        EXPECT_EQ(stream != nullptr, opens);
        if (stream) std::fclose(stream);
    }
}

// A library that takes only names (FFmpeg) is handed the descriptor's name: it opens the file
// that was checked, even when the user's name has come to name a pipe meanwhile (which the
// opener, read or read-write, refuses).
TEST(RegularFile, TheDescriptorsNameOpensTheCheckedFile)
{
    const QString folder = TestFolder() + "/handed";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString name = folder + "/song.wma";
    WriteFileBytes(name, QByteArray("checked"));
    const int fd = riff::OpenRegularFile(name);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(QFile::remove(name));
    ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    QFile handed(QFile::decodeName(riff::DescriptorPath(fd)));
    EXPECT_TRUE(handed.open(QIODevice::ReadOnly));
    EXPECT_EQ(handed.readAll(), QByteArray("checked"));
    ::close(fd);
    for (const riff::Access access : {riff::Access::Read, riff::Access::ReadWrite}) {
        riff::OpenRefusal refusal = riff::OpenRefusal::Missing;
        EXPECT_EQ(riff::OpenRegularFile(name, 0, &refusal, access), -1);
        EXPECT_EQ(refusal, riff::OpenRefusal::NotRegular);
    }
}

namespace {
// A file whose size is the one it had when first asked: what a reader sees when the file grows
// between the reader's look at its size and its reads.
class SizeSeenOnceFile final : public QFile {
public:
    qint64 size() const override
    {
        if (m_seen < 0) m_seen = QFile::size();
        return m_seen;
    }

private:
    mutable qint64 m_seen = -1;
};
}  // namespace

// A reader takes what the file holds, up to its format's cap: the whole of a file smaller than
// the cap or as large, the cap's worth of a larger one, and what was added after its size was
// looked at (up to the cap).
TEST(RegularFile, ReadsWhatTheFileHoldsUpToTheCap)
{
    const QString folder = TestFolder() + "/capped";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/held.ses";
    QByteArray content(40000, Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i) content[i] = char(i * 7 + i / 251);
    struct Case {
        const char* name;
        qsizetype size;    // the file's bytes when opened
        qsizetype added;   // bytes appended after the open
        int64_t maxBytes;  // the reader's cap
        qsizetype read;    // what it reads
    };
    // clang-format off
    const Case cases[] = {
        {"smaller than the cap",   100,     0,     1000,  100},
        {"as large as the cap",    1000,    0,     1000,  1000},
        {"larger than the cap",    30000,   0,     1000,  1000},
        {"no cap",                 30000,   0,     0,     30000},
        {"empty",                  0,       0,     1000,  0},
        {"grows within the cap",   100,     30000, 40000, 30100},
        {"grows past the cap",     100,     30000, 20000, 20000},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(path, content.left(c.size));
        SizeSeenOnceFile file;
        ASSERT_TRUE(riff::OpenRegularFile(file, path));
        EXPECT_EQ(file.size(), c.size);
        if (c.added > 0) {
            QFile appender(path);
            ASSERT_TRUE(appender.open(QIODevice::Append));
            ASSERT_EQ(appender.write(content.mid(c.size, c.added)), c.added);
        }
        EXPECT_EQ(riff::ReadAtMost(file, c.maxBytes), content.left(c.read));
    }
}

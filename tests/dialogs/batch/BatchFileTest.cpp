// tests/dialogs/batch/BatchFileTest.cpp — batch files against bytes built by hand (archive strings
// at the lengths where the prefix changes), damaged batch files that change nothing, wave lists
// with partial and NUL-less records, result names, and the operation tables.
#include "dialogs/batch/BatchFile.h"
#include "dialogs/batch/BatchOperations.h"
#include "dialogs/batch/BatchOutputName.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cstring>
#include <set>

namespace {

// Builds batch files and wave lists byte by byte and checks the readers and the writer against
// them, then checks result names and the operation tables. Le and Text assemble the expected bytes
// without calling the code under test, so an error in the writer can't cancel out against the same
// error in the reader. Le writes as many bytes as its argument's type has, which is why callers
// cast: int32_t(28) gives 1C 00 00 00. The damage cases patch fixed offsets, so they depend on the
// field order spelled out in the byte-for-byte test.
template <class T>
QByteArray Le(T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, sizeof(T));
}

// The prefix counts bytes, not characters: the accented path below has 14 characters but 16 bytes,
// so its prefix is 16. A length of 65533 still fits the 16-bit form; 65534 (0xFFFE) already takes
// the 32-bit one.
QByteArray Text(const QByteArray& s)
{
    const auto n = s.size();
    if (n < 255) return Le(uint8_t(n)) + s;
    if (n < 0xFFFE) return Le(uint8_t(0xFF)) + Le(uint16_t(n)) + s;
    return Le(uint8_t(0xFF)) + Le(uint16_t(0xFFFF)) + Le(uint32_t(n)) + s;
}

}  // namespace

TEST(BatchFile, IsWrittenByteForByte)
{
    // Both sides of each prefix change, plus the empty string and one length well inside the
    // 32-bit form.
    for (const int length : {0, 254, 255, 65533, 65534, 70000}) {
        SCOPED_TRACE(length);
        const QByteArray preset(length, 'p');
        BatchSettings s;
        s.type = 28;
        s.rangeMode = 3;
        s.firstSeconds = 1.5;
        s.lastSeconds = 2.25;
        s.fromSeconds = 0.125;
        s.toSeconds = 999.0;
        s.preset = QString::fromLatin1(preset);
        s.files = {"/music/a.wav", QString::fromUtf8("/music/\xc3\xa9t\xc3\xa9.wav")};
        // 0x20 is the one-byte prefix of the 32-character header, so the fields start at offset
        // 33: type at 33, range mode at 37, the four doubles at 41, 49, 57 and 65, and the
        // preset's prefix at 73.
        QByteArray expected = QByteArray::fromHex("20") + "WAVOR32 BATCH FILE VER 1.00 1999";
        expected += Le(int32_t(28)) + Le(int32_t(3)) + Le(1.5) + Le(2.25) + Le(0.125) + Le(999.0);
        expected += Text(preset) + Le(int32_t(2)) + Text("/music/a.wav") +
                    Text("/music/\xc3\xa9t\xc3\xa9.wav");
        const QByteArray written = WriteBatchFile(s);
        EXPECT_EQ(written, expected);
        // Where the prefix changes: 254 in one byte, 255 .. 65533 after 0xFF, longer after 0xFFFF.
        if (length == 254) {
            // The cast matters where char is signed: the byte 0xFE would otherwise compare as -2.
            EXPECT_EQ(uint8_t(written[73]), 254);
        }
        BatchSettings back;
        ASSERT_EQ(ReadBatchFile(written, back), BatchRead::kLoaded);
        EXPECT_EQ(back.type, 28);
        EXPECT_EQ(back.rangeMode, 3);
        EXPECT_EQ(back.lastSeconds, 2.25);
        EXPECT_EQ(back.preset, s.preset);
        EXPECT_EQ(back.files, s.files);
    }
}

TEST(BatchFile, AShortOrBadFileChangesNothing)
{
    BatchSettings good;
    good.type = -1;  // no operation selected
    good.files = {"/a.wav", "/b.wav"};
    const QByteArray bytes = WriteBatchFile(good);
    struct Case {
        const char* name;
        QByteArray bytes;
        BatchRead expected;
    };
    QByteArray hugeCount = bytes;
    // Steps back over the path's one-byte prefix and the four-byte count, so the new count
    // replaces the old one. It promises 2147483647 paths and one follows.
    hugeCount.truncate(bytes.indexOf("/a.wav") - 5);
    hugeCount += Le(int32_t(0x7FFFFFFF)) + Text("/a.wav");
    QByteArray badMode = bytes;
    // Offset 37 is the range mode, after the 33 header bytes and the four-byte type.
    std::memcpy(badMode.data() + 37, "\x07\x00\x00\x00", 4);
    QByteArray nanSeconds = bytes;
    const double nan = std::nan("");
    // Offset 41 is the first of the four doubles.
    std::memcpy(nanSeconds.data() + 41, &nan, 8);
    // Only a wrong header gives kOtherHeader, even with an intact body behind it; damage after a
    // good header gives kDamaged. The cut at 50 leaves one byte of the second double, and the
    // 9000-byte string has no bytes after its prefix.
    const Case cases[] = {
        {"empty", {}, BatchRead::kOtherHeader},
        {"other header", Text("WAVOR32 BATCH FILE VER 2.00 1999") + bytes.mid(33),
         BatchRead::kOtherHeader},
        {"cut in the seconds", bytes.left(50), BatchRead::kDamaged},
        {"cut in a path", bytes.left(bytes.size() - 3), BatchRead::kDamaged},
        {"a count beyond the bytes", hugeCount, BatchRead::kDamaged},
        {"a string longer than the file", bytes.left(73) + Le(uint8_t(0xFF)) + Le(uint16_t(9000)),
         BatchRead::kDamaged},
        {"range mode 7", badMode, BatchRead::kDamaged},
        {"seconds not a number", nanSeconds, BatchRead::kDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand, so that a reader storing fields before it has checked the whole file
        // would be caught.
        BatchSettings kept;
        kept.preset = "kept";
        kept.files = {"/kept.wav"};
        EXPECT_EQ(ReadBatchFile(c.bytes, kept), c.expected);
        EXPECT_EQ(kept.preset, "kept");
        EXPECT_EQ(kept.files, QStringList{"/kept.wav"});
    }
    // The undamaged bytes do load, so the refusals above come from the damage and not from the
    // type -1.
    BatchSettings none;
    ASSERT_EQ(ReadBatchFile(bytes, none), BatchRead::kLoaded);
    EXPECT_EQ(none.type, -1);
}

TEST(WaveListFile, ReadsWholeRecordsOnly)
{
    // 29 takes in the NUL after the 28 characters.
    QByteArray header("Wavor WaveList Ver 1.00 1997", 29);
    header.resize(192, '\0');
    const auto record = [](const QByteArray& path, bool terminated = true) {
        QByteArray r = path;
        r.resize(524, terminated ? '\0' : 'x');
        return r;
    };
    const QByteArray noNul = record("/m/", false);
    // A successful read replaces this entry instead of adding to it.
    QStringList paths = {"/unchanged"};
    // Records start after the header; the count is the file's length over 524.
    const QByteArray list =
        header + record("/m/a.wav") + record("b.wav") + noNul + record("/m/partial.wav").left(400);
    ASSERT_TRUE(ReadWaveListFile(list, "/lists", paths));
    ASSERT_EQ(paths.size(), 3);
    EXPECT_EQ(paths[0], "/m/a.wav");
    // A relative path is joined to the folder passed in; an absolute one stays as it is.
    EXPECT_EQ(paths[1], "/lists/b.wav");
    // Without a NUL the path ends with its record: 3 + 521 = 524 characters.
    EXPECT_EQ(paths[2], QString("/m/") + QString(521, 'x'));
    // Too short, or another header: string 140 for the caller, the list unchanged.
    for (const QByteArray& bad : {header.left(191), QByteArray(600, 'W')}) {
        QStringList kept = {"/kept"};
        EXPECT_FALSE(ReadWaveListFile(bad, "/lists", kept));
        EXPECT_EQ(kept, QStringList{"/kept"});
    }
}

TEST(BatchOutputName, FollowsTheDestinationAndOverwrite)
{
    const QString in = TestFolder() + "/in";
    QDir().mkpath(in);
    // Opening for writing creates the empty file, and the temporary closes it at the end of the
    // statement.
    QFile(in + "/taken.wav").open(QIODevice::WriteOnly);
    struct Case {
        const char* name;
        QString path, extension;
        BatchDestination destination;
        QString expected;
    };
    // The destination's braces hold whether to use the folder, the folder, and overwrite. An empty
    // extension keeps the file's own.
    const Case cases[] = {
        {"folder", in + "/x.wav", "", {true, "/out", false}, "/out/x.wav"},
        {"folder with a trailing slash", in + "/x.wav", "", {true, "/out/", true}, "/out/x.wav"},
        {"folder and extension", in + "/x.mp3", "wav", {true, "/out", false}, "/out/x.wav"},
        {"root folder", in + "/x.wav", "", {true, "/", false}, "/x.wav"},
        {"overwrite keeps the name", in + "/taken.wav", "", {false, "", true}, in + "/taken.wav"},
        {"a free name is kept", in + "/free.wav", "", {false, "", false}, in + "/free1.wav"},
        {"a taken name is numbered", in + "/taken.wav", "", {false, "", false}, in + "/taken1.wav"},
        {"extension replaces the last", in + "/a.b.aif", "wav", {false, "", true}, in + "/a.b.wav"},
        {"a dot in a folder is no extension",
         "/x.d/name",
         "wav",
         {false, "", true},
         "/x.d/name.wav"},
        {"a leading dot is no extension", "/m/.hidden", "wav", {false, "", true}, "/m/.hidden.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildBatchOutputName(c.path, c.extension, c.destination), c.expected);
    }
}

TEST(BatchOperations, TablesHoldTheirRows)
{
    EXPECT_EQ(BatchOperationTypes().size(), 46u);
    // The set drops duplicates, so 46 again means that no two rows share a type. A batch file
    // stores only that number for its operation.
    std::set<int> types;
    for (const FILTERTYPEINFO& row : BatchOperationTypes()) types.insert(row.type);
    EXPECT_EQ(types.size(), 46u);
    EXPECT_EQ(BatchOutputFormats().size(), 30u);
    const BatchOutputFormat row8 = BatchOutputFormats()[kBatchDefaultFormatEntry];
    EXPECT_EQ(row8.bits, 16);
    EXPECT_EQ(row8.rate, 44100);
    EXPECT_EQ(row8.dither, 0);
    EXPECT_EQ(BatchFormatEntries()[8], "16bits, 44kHz, No Dither");
    EXPECT_EQ(BatchBitRateEntries()[0], "Use Default");
    EXPECT_EQ(BatchBitRateEntries()[kBatchDefaultBitRateEntry], "128kBps");
    EXPECT_TRUE(BatchHasNoSettings(42));
    EXPECT_FALSE(BatchHasNoSettings(28));
}

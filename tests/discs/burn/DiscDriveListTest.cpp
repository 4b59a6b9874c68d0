// tests/discs/burn/DiscDriveListTest.cpp — speed probing, the scan and one drive's query against
// the recorder double.
#include "RecorderDouble.h"
#include "discs/burn/DiscDriveList.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <future>

namespace {

QStringList SpeedTexts(const std::vector<SpeedEntry>& list)
{
    QStringList out;
    for (const SpeedEntry& e : list) out << QStringLiteral("%1 %2").arg(e.speedKBs).arg(e.label);
    return out;
}

struct ProbeCase {
    const char* name;
    int mediaCode;
    bool nwaValid;
    uint32_t maxWrite;
    std::map<uint32_t, uint32_t> answers;
    QStringList expected;
};

}  // namespace

TEST(DiscDriveList, ProbesWriteSpeedsPerMedium)
{
    // clang-format off
    const ProbeCase cases[] = {
        {"CD up to its 8x maximum", 2, true, 1400, {},
         {"176 1.0x", "353 2.0x", "387 2.2x", "528 3.0x", "706 4.0x", "1400 8.0x"}},
        {"20x is 3250", 2, true, 3250, {{2800, 0}},
         {"176 1.0x", "353 2.0x", "387 2.2x", "528 3.0x", "706 4.0x", "1400 8.0x",
          "1760 10.0x", "2112 12.0x", "3250 20.0x"}},
        {"same actual twice is listed once", 3, true, 706,
         {{387, 353}, {528, 353}},
         {"176 1.0x", "353 2.0x", "706 4.0x"}},
        {"odd actual labelled by the nearer entry", 11, true, 528, {{387, 370}},
         {"176 1.0x", "353 2.0x", "370 2.0x", "528 3.0x"}},
        {"above 52x not listed", 2, true, 9152, {{9152, 9999}},
         {"176 1.0x", "353 2.0x", "387 2.2x", "528 3.0x", "706 4.0x", "1400 8.0x",
          "1760 10.0x", "2112 12.0x", "2800 16.0x", "3250 20.0x", "4224 24.0x",
          "5632 32.0x", "7040 40.0x", "7744 44.0x", "8448 48.0x"}},
        {"no disc: CD table to the maximum", 14, true, 1000, {},
         {"176 1.0x", "353 2.0x", "387 2.2x", "528 3.0x", "706 4.0x"}},
        {"DVD-ROM has none", 4, true, 22160, {}, {}},
        {"BD-RE without NWA: the maximum", 19, false, 8991, {}, {"8991 2.0x"}},
        {"BD-RE without NWA, maximum outside the table", 19, false, 1000, {}, {}},
    };
    // clang-format on
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecorderDouble layer;
        DoubleDrive drive;
        drive.mediaCode = c.mediaCode;
        drive.maxWrite = c.maxWrite;
        drive.speedAnswer = c.answers;
        layer.drives = {drive};
        CDDVDINFO info;
        info.address = {2, drive.name};
        info.mediaCode = c.mediaCode;
        info.nwaValid = c.nwaValid;
        std::vector<SpeedEntry> list;
        ProbeSpeeds(layer, list, info, false);
        EXPECT_EQ(SpeedTexts(list), c.expected);
    }
}

TEST(DiscDriveList, ScanDropsUnopenableAndNonWriters)
{
    RecorderDouble layer;
    DoubleDrive writer, reader, broken;
    reader.name = QStringLiteral("/dev/sr1");
    reader.formatBytes = {};
    broken.name = QStringLiteral("/dev/sr2");
    broken.openable = false;
    layer.drives = {writer, reader, broken};
    CDiscDriveList list(layer);
    std::promise<size_t> reported;
    list.StartScan(
        [&](intptr_t value, std::vector<CDDVDINFO>* drives) {
            EXPECT_EQ(value, 77);
            reported.set_value(drives->size());
        },
        77, 2, true);
    ASSERT_EQ(reported.get_future().get(), 1u);
    const CDDVDINFO& info = list.Drives()[0];
    EXPECT_EQ(info.address.name, writer.name);
    EXPECT_EQ(info.mediaName, "CD-R");
    EXPECT_EQ(info.capacityText, "Blank");
    EXPECT_TRUE(info.isCd);
    EXPECT_EQ(info.capacitySeconds, 359849 / 75);
    EXPECT_TRUE(info.tao && info.sao && info.daoPq && info.daoRawPw);
}

TEST(DiscDriveList, UnknownInterfaceReportsEmptyList)
{
    RecorderDouble layer;
    layer.drives = {DoubleDrive{}};
    CDiscDriveList list(layer);
    std::promise<size_t> reported;
    list.StartScan([&](intptr_t, std::vector<CDDVDINFO>* d) { reported.set_value(d->size()); }, 0,
                   4, true);
    EXPECT_EQ(reported.get_future().get(), 0u);
}

TEST(DiscDriveList, QueryOfEmptyDriveAndUsedDisc)
{
    RecorderDouble layer;
    DoubleDrive empty;
    empty.mediaCode = 14;
    empty.maxWrite = 706;
    DoubleDrive used;
    used.name = QStringLiteral("/dev/sr1");
    used.blank = false;
    used.used = 3 * 1048576 + 1048576 / 2;
    layer.drives = {empty, used};
    CDiscDriveList list(layer);
    std::promise<void> done;
    list.StartScan([&](intptr_t, std::vector<CDDVDINFO>*) { done.set_value(); }, 0, 1, true);
    done.get_future().wait();
    ASSERT_EQ(list.Drives().size(), 2u);
    EXPECT_EQ(list.Drives()[0].mediaName, "Empty");
    EXPECT_EQ(list.Drives()[0].capacityText, "");
    EXPECT_EQ(list.Drives()[0].writeSpeeds.size(), 5u);
    EXPECT_EQ(list.Drives()[1].capacityText, "3.50 MB");
    EXPECT_FALSE(list.QueryDrive(2));
    layer.drives[1].openable = false;
    EXPECT_FALSE(list.QueryDrive(1));
    EXPECT_EQ(list.Drives()[1].capacityText, "3.50 MB");  // kept
}

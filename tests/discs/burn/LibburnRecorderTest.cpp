// tests/discs/burn/LibburnRecorderTest.cpp — the libburn layer for real: a stdio: test drive
// found and queried, a track source that yields exactly the wave's data chunk, and the CD-Text
// input sheet libburn makes of our items.
#include "discs/burn/BurnService.h"
#include "discs/burn/DiscDriveList.h"
#include "discs/burn/LibburnRecorder.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <gtest/gtest.h>

#include <libburn/libburn.h>

#include <QFileInfo>

#include <future>

TEST(LibburnRecorder, TrackSourceIsTheDataChunk)
{
    QByteArray samples;
    for (int i = 0; i < 1000; ++i) samples.append(char(i * 7));
    const QString path = TestFolder() + "/list.wav";
    ASSERT_TRUE(WavBuilder()
                    .Format(1, 2, 44100, 16)
                    .Chunk("LIST", QByteArray("INFOISFT\5\0\0\0abcd\0\0", 18))
                    .Data(samples)
                    .Chunk("cue ", QByteArray(4, 'c'))
                    .WriteTo(path));
    burn::burn_source* source = MakeWaveTrackSource(path);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->get_size(source), off_t(samples.size()));
    QByteArray read;
    unsigned char buffer[2352];
    int got = 0;
    while ((got = source->read(source, buffer, sizeof buffer)) > 0)
        read.append(reinterpret_cast<char*>(buffer), got);
    burn::burn_source_free(source);
    EXPECT_EQ(read, samples);
    EXPECT_EQ(MakeWaveTrackSource(TestFolder() + "/none.wav"), nullptr);
}

TEST(LibburnRecorder, CdTextSheetGolden)
{
    ASSERT_TRUE(BurnService::Instance().Available());
    CdTextItems items;
    items.discTitle = QStringLiteral("Album");
    items.discPerformer = QStringLiteral("Band");
    items.titles = {QStringLiteral("One"), QStringLiteral("Café"), QStringLiteral("東京")};
    items.performers = {QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")};
    const QByteArray sheet = CdTextInputSheet(items, 3);
    ASSERT_FALSE(sheet.isEmpty());
    const QString goldenPath = QStringLiteral(WAVOR_TEST_DATA) + "/cdtext-sheet.v07t";
    if (qEnvironmentVariableIsSet("WAVOR_UPDATE_GOLDEN")) WriteFileBytes(goldenPath, sheet);
    // ISO-8859-1 bytes: "Café" keeps its é, the Japanese title stays empty (never "?").
    EXPECT_EQ(sheet, ReadFileBytes(goldenPath));
}

TEST(LibburnRecorder, StdioDriveIsAnEmptyDvdRamWriter)
{
    const QString target = TestFolder() + "/disc.iso";
    BurnService::Instance().AddTestDrive(target);
    LibburnRecorderLayer layer;
    CDiscDriveList list(layer);
    std::promise<void> done;
    list.StartScan([&](intptr_t, std::vector<CDDVDINFO>*) { done.set_value(); }, 0, 2, true);
    done.get_future().wait();
    BurnService::Instance().ClearTestDrives();
    const auto& drives = list.Drives();
    auto it = std::find_if(drives.begin(), drives.end(),
                           [&](const CDDVDINFO& d) { return d.address.name == "stdio:" + target; });
    ASSERT_NE(it, drives.end());
    EXPECT_EQ(it->mediaCode, 6);
    EXPECT_EQ(it->mediaName, "DVD-RAM");
    EXPECT_TRUE(it->blank);
    EXPECT_TRUE(it->tao && it->daoPq);
    EXPECT_FALSE(it->sao || it->daoRawPw);
    EXPECT_TRUE(it->writeSpeeds.empty());
    EXPECT_TRUE(it->nwaValid);
}

TEST(LibburnRecorder, TrackAtOnceGathersTheTracksIntoOneWriteAtCloseSession)
{
    ASSERT_TRUE(BurnService::Instance().Available());
    // libburn writes audio only to CD media, so a stdio: drive refuses the session's one write:
    // until CloseSession no track is written (a write per track would fail at the first).
    std::vector<QString> waves;
    for (int t = 0; t < 3; ++t) {
        const QString path = TestFolder() + QString::asprintf("/t%d.wav", t);
        ASSERT_TRUE(WavBuilder()
                        .Format(1, 2, 44100, 16)
                        .Data(QByteArray(2352 * 8, char('a' + t)))
                        .WriteTo(path));
        waves.push_back(path);
    }
    const QString target = TestFolder() + "/tao.bin";
    LibburnRecorderLayer layer;
    RecorderStatus status;
    std::unique_ptr<IDiscGrabber> grabber =
        layer.Open({2, QStringLiteral("stdio:") + target}, false, status);
    ASSERT_TRUE(grabber) << status.text.toStdString();
    for (const QString& wave : waves) EXPECT_TRUE(grabber->TrackAtOnce({wave}, 150, {}).ok());
    EXPECT_FALSE(grabber->TrackAtOnce({TestFolder() + "/none.wav"}, 150, {}).ok());
    EXPECT_FALSE(QFileInfo::exists(target) && QFileInfo(target).size() > 0);
    const RecorderStatus closed = grabber->CloseSession();
    EXPECT_FALSE(closed.ok());
    EXPECT_TRUE(closed.text.contains("audio track prohibited")) << closed.text.toStdString();
    EXPECT_TRUE(grabber->CloseSession().ok());  // nothing is pending any more
}

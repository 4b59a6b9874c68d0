// tests/dialogs/record/RecordKilledTakeTest.cpp — a take whose program is killed while it records
// (take_recorder, TakeRecorderMain.cpp, on ALSA's file source): the header it kept up to date
// makes the take a whole file that sox reads, the program's reader opens it with the same whole
// frames, and its recovery takes in the frames written after the last update.
#include "engine/WaveBuffer.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveUtils.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr uint32_t kKilledTakeSecond = 176400;  // bytes of 16-bit stereo at 44.1 kHz

// Starts the recorder on the folder and reads the take's name up to its "ready"; kills it.
QString RecordAndKill(const QString& folder)
{
    QProcess recorder;
    recorder.start(QStringLiteral(TAKE_RECORDER_PROGRAM), {folder});
    QString take;
    for (bool ready = false; !ready;) {
        while (!recorder.canReadLine())
            if (!recorder.waitForReadyRead(60000)) return {};
        const QString line = QString::fromLocal8Bit(recorder.readLine()).trimmed();
        ready = line == QLatin1String("ready");
        if (!ready) take = line;
    }
    ::kill(pid_t(recorder.processId()), SIGKILL);
    recorder.waitForFinished(60000);
    return take;
}

}  // namespace

TEST(RecordKilledTake, IsAWholeFileThatSoxAndTheReaderReadAlike)
{
    if (QStandardPaths::findExecutable("sox").isEmpty()) GTEST_SKIP() << "sox is not installed";
    const QString in = TestFolder() + "/in.raw";
    ASSERT_NO_FATAL_FAILURE(WriteTestAlsaConfig(TestFolder() + "/out.raw", in));
    QByteArray input;  // 6 s of a ramp
    for (uint32_t i = 0; input.size() < int(6 * kKilledTakeSecond); ++i)
        WavBuilder::PutLe(input, i * 97 + 1, 2);
    ASSERT_NO_FATAL_FAILURE(WriteFileBytes(in, input));

    const QString take = RecordAndKill(TestFolder());
    ASSERT_FALSE(take.isEmpty());
    // sox reads the sizes the recording last wrote: at least its first two seconds.
    bool counted = false;
    const uint32_t stored = SoxInfo(take, "s").toUInt(&counted) * 4;
    ASSERT_TRUE(counted);
    EXPECT_GE(stored, 2 * kKilledTakeSecond);
    // What was captured (an overrun under load may drop input, so the ramp's start only) lies
    // right after the 44-byte header.
    const QByteArray onDisk = ReadFileBytes(take).mid(44, int(stored));
    EXPECT_TRUE(onDisk.startsWith(input.left(2000)));
    const QString raw = TestFolder() + "/take.raw";
    ASSERT_TRUE(RunFormatTool("sox", {take, "-t", "raw", raw}));
    EXPECT_EQ(ReadFileBytes(raw), onDisk);
    // The header is at most two seconds (and a block) behind the audio on the disk.
    EXPECT_LT(QFileInfo(take).size() - 44 - stored, 3 * kKilledTakeSecond);

    CWaveBuffer reader(4096, 4096);
    ASSERT_EQ(reader.OpenForRead(take, true), 0);
    EXPECT_EQ(reader.GetDataLength(), stored);
    QByteArray data(int(stored), '\0');
    EXPECT_EQ(reader.ReadRaw(data.data(), data.size()), int(stored));
    reader.Close();
    EXPECT_EQ(data, onDisk);
    uint32_t bytes = 0;  // the recovery window's length
    int channels = 0, rate = 0;
    EXPECT_EQ(wavefile::GetFileInfo(take, bytes, channels, rate, true), 0);
    EXPECT_EQ(bytes, stored);

    // Offered after the crash (the start-up clean-up recovers an ended program's take), the take
    // holds every whole frame on the disk, also those after its last header update; Save As (the
    // recovery window's move) keeps them, and sox reads them all.
    const qint64 whole = (QFileInfo(take).size() - 44) / 4 * 4;
    EXPECT_TRUE(wavefile::RecoverTakeTail(take));
    EXPECT_EQ(SoxInfo(take, "s").toLongLong() * 4, whole);
    QString saved = TestFolder() + "/saved.wav";
    ASSERT_EQ(CWaveUtils().MoveWaveFile(take, saved, false), 1);
    EXPECT_EQ(SoxInfo(saved, "s").toLongLong() * 4, whole);
    EXPECT_TRUE(ReadFileBytes(saved).mid(44).startsWith(onDisk));
}

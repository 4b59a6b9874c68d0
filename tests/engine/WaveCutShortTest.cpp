// tests/engine/WaveCutShortTest.cpp — waves whose writer never came back to their sizes: a take
// cut short by a crash (RIFF and data size 0), a stream that sox or ffmpeg wrote to a pipe
// (sizes past the end of the file) and a file cut short. Each opens with every whole frame up
// to the end of the file and is left as it is; Save As (copy or move) writes the sizes that
// every tool reads.
#include "engine/WaveBuffer.h"
#include "engine/WaveChunkMoves.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveUtils.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// What a tool writes to its standard output, a pipe it cannot seek back in.
QByteArray PipedOutput(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
    return p.readAllStandardOutput();
}

bool ToolsMissing()
{
    return QStandardPaths::findExecutable("sox").isEmpty() ||
           QStandardPaths::findExecutable("ffmpeg").isEmpty();
}

// The raw samples a tool decodes from a wave: as sox or ffmpeg read it.
QByteArray DecodedBy(const QString& program, const QString& wave)
{
    if (program == "sox") return PipedOutput("sox", {wave, "-t", "raw", "-"});
    return PipedOutput("ffmpeg", {"-v", "quiet", "-i", wave, "-f", "s16le", "-"});
}

QByteArray WithSizes(QByteArray bytes, uint32_t riff, uint32_t data, int dataSizeAt)
{
    qToLittleEndian<quint32>(riff, bytes.data() + 4);
    qToLittleEndian<quint32>(data, bytes.data() + dataSizeAt);
    return bytes;
}

// A stereo 16-bit wave of 1 s at 8 kHz as sox writes it to a file (44-byte header).
QByteArray SoxFile()
{
    const QString path = TestFolder() + "/sox-file.wav";
    if (!RunFormatTool("sox", {"-n", "-r", "8000", "-c", "2", "-b", "16", path, "synth", "1",
                               "sine", "440", "sine", "660"}))
        return {};
    return ReadFileBytes(path);
}

struct CutShortCase {
    const char* name;
    QByteArray bytes;
    int dataAt;             // first data byte
    int frames;             // whole frames the reader gives
    const char* decodedBy;  // the tool whose reading is the reference, or null
};

std::vector<CutShortCase> CutShortCases()
{
    const QByteArray file = SoxFile();  // 44 + 32000 bytes
    const QByteArray soxPipe = PipedOutput("sox", {"-n", "-r", "8000", "-c", "2", "-b", "16", "-t",
                                                   "wav", "-", "synth", "0.5", "sine", "440"});
    const QByteArray ffmpegPipe =
        PipedOutput("ffmpeg", {"-v", "quiet", "-f", "lavfi", "-i", "sine=f=440:d=0.5:r=8000", "-ac",
                               "2", "-f", "wav", "pipe:"});
    const int soxDataAt = int(soxPipe.indexOf("data")) + 8;
    const int ffmpegDataAt = int(ffmpegPipe.indexOf("data")) + 8;
    // clang-format off
    return {
        {"sox to a pipe",                soxPipe, soxDataAt, 4000, "sox"},
        {"ffmpeg to a pipe",             ffmpegPipe, ffmpegDataAt, 4000, "ffmpeg"},
        {"RIFF size 0",                  WithSizes(file, 0, 32000, 40), 44, 8000, "ffmpeg"},
        {"data size 0",                  WithSizes(file, 32036, 0, 40), 44, 8000, "ffmpeg"},
        {"both 0 (a take killed)",       WithSizes(file, 0, 0, 40), 44, 8000, "ffmpeg"},
        {"both 0, cut inside a frame",   WithSizes(file, 0, 0, 40).left(44 + 4001), 44, 1000, nullptr},
        {"sizes past the end (cut short)", file.left(44 + 2003), 44, 500, nullptr},
        {"header only, sizes 0",         WithSizes(file, 0, 0, 40).left(44), 44, 0, nullptr},
    };
    // clang-format on
}

}  // namespace

TEST(WaveCutShort, OpensWithEveryWholeFrameAndStaysUntouched)
{
    if (ToolsMissing()) GTEST_SKIP() << "sox or ffmpeg is not installed";
    for (const CutShortCase& c : CutShortCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.bytes.size(), 44);
        const QString path = TestFolder() + "/cut.wav";
        ASSERT_NO_FATAL_FAILURE(WriteFileBytes(path, c.bytes));
        const QByteArray audio = c.bytes.mid(c.dataAt, c.frames * 4);
        if (c.decodedBy) {
            EXPECT_EQ(DecodedBy(c.decodedBy, path), audio);
        }

        for (bool readOnly : {true, false}) {
            CWaveBuffer b(4096, 4096);
            ASSERT_EQ(b.OpenForRead(path, readOnly), 0);
            EXPECT_EQ(b.GetDataLength(), uint32_t(audio.size()));
            QByteArray read(audio.size() + 64, '\0');
            read.truncate(std::max(b.ReadRaw(read.data(), int(read.size())), 0));
            EXPECT_EQ(read, audio);
            b.Close();
        }
        // The length a list shows (the recovery window's) and the peak path's reader agree.
        uint32_t bytes = 0;
        int channels = 0, rate = 0;
        EXPECT_EQ(wavefile::GetFileInfo(path, bytes, channels, rate, true), 0);
        EXPECT_EQ(bytes, uint32_t(audio.size()));
        EXPECT_EQ(wavefile::DataLength(path), uint32_t(audio.size()));
        // None of the audio is taken for chunks after the data (an edit's work copy).
        QByteArray after;
        EXPECT_TRUE(ReadChunksAfterData(path, after));
        EXPECT_TRUE(after.isEmpty());
        EXPECT_EQ(ReadFileBytes(path), c.bytes);  // nothing was written
    }
}

// A data size that holds is kept, whatever the RIFF size says: the chunk after it stays a
// chunk, not audio.
TEST(WaveCutShort, ADataSizeThatHoldsIsKept)
{
    const QString path = TestFolder() + "/kept.wav";
    const WavBuilder wav = WavBuilder()
                               .Format(1, 2, 8000, 16)
                               .Data(QByteArray(400, 'a'))
                               .Chunk("LIST", "INFOtrailing")
                               .RiffSize(0);
    ASSERT_TRUE(wav.WriteTo(path));
    CWaveBuffer b(4096, 4096);
    ASSERT_EQ(b.OpenForRead(path, true), 0);
    EXPECT_EQ(b.GetDataLength(), 400u);
    b.Close();
}

// An empty wave (a whole recording cut away) with chunks after its data: the data size 0 is its
// own, not a size never written, so the chunks stay chunks.
TEST(WaveCutShort, AnEmptyDataChunkFollowedByAChunkStaysEmpty)
{
    const QString path = TestFolder() + "/empty.wav";
    const WavBuilder wav =
        WavBuilder().Format(1, 1, 8000, 8).Data(QByteArray()).Chunk("LIST", "INFOtrailing");
    ASSERT_TRUE(wav.WriteTo(path));
    CWaveBuffer b(4096, 4096);
    ASSERT_EQ(b.OpenForRead(path, true), 0);
    EXPECT_EQ(b.GetDataLength(), 0u);
    b.Close();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    WaveDataEnd end;
    ASSERT_TRUE(FindWaveDataEnd(file.handle(), end));
    EXPECT_EQ(end.dataBytes, 0u);
    EXPECT_EQ(end.end, 44);
}

// Save As of a take cut short, by copy (an opened file) and by move (the recovery window and a
// temp destination): the saved file has the sizes sox reads, and the audio whole.
TEST(WaveCutShort, SaveAsWritesTheSizesEveryToolReads)
{
    if (ToolsMissing()) GTEST_SKIP() << "sox or ffmpeg is not installed";
    const QByteArray file = SoxFile();
    ASSERT_FALSE(file.isEmpty());
    const QByteArray cut = WithSizes(file, 0, 0, 40).left(44 + 20002);  // 5000 frames and a bit
    const QByteArray audio = cut.mid(44, 20000);
    for (bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        const QString source = TestFolder() + "/take-cut.wav";
        QString saved = TestFolder() + "/saved.wav";
        QFile::remove(saved);
        ASSERT_NO_FATAL_FAILURE(WriteFileBytes(source, cut));
        const int result = move ? CWaveUtils().MoveWaveFile(source, saved, false)
                                : CWaveUtils().CopyWaveFile(source, saved);
        ASSERT_EQ(result, 1);
        EXPECT_TRUE(TestMessages().Shown().empty());
        if (!move) {
            EXPECT_EQ(ReadFileBytes(source), cut);  // a copy's source stays as it was
        }
        const QByteArray out = ReadFileBytes(saved);
        ASSERT_GE(out.size(), 44);
        EXPECT_EQ(qFromLittleEndian<quint32>(out.constData() + 4), 36u + 20000u);
        EXPECT_EQ(qFromLittleEndian<quint32>(out.constData() + 40), 20000u);
        EXPECT_EQ(SoxInfo(saved, "s"), "5000");
        EXPECT_EQ(DecodedBy("sox", saved), audio);
        EXPECT_EQ(DecodedBy("ffmpeg", saved), audio);
    }
}

// A take whose recorder was killed between two header updates: the audio written after the
// last update follows the data chunk, which ends the RIFF. The recovery takes every whole frame
// of it in; a wave with a chunk after its data (bytes after the RIFF are then no audio) and a
// take whose sizes hold are left alone.
TEST(WaveCutShort, ATakesAudioAfterItsLastHeaderUpdateIsRecovered)
{
    if (ToolsMissing()) GTEST_SKIP() << "sox or ffmpeg is not installed";
    const QByteArray file = SoxFile();  // 44 + 32000 bytes, stereo 16-bit
    ASSERT_FALSE(file.isEmpty());
    const QString path = TestFolder() + "/take-lagging.wav";
    // The header counts 2000 frames; 6000 more and half a frame follow.
    const QByteArray lagging = WithSizes(file, 36 + 8000, 8000, 40).left(44 + 32000 - 2);
    ASSERT_NO_FATAL_FAILURE(WriteFileBytes(path, lagging));
    EXPECT_TRUE(wavefile::RecoverTakeTail(path));
    const QByteArray recovered = ReadFileBytes(path);
    EXPECT_EQ(qFromLittleEndian<quint32>(recovered.constData() + 4), 36u + 31996u);
    EXPECT_EQ(qFromLittleEndian<quint32>(recovered.constData() + 40), 31996u);
    EXPECT_EQ(recovered.mid(44), lagging.mid(44));
    EXPECT_EQ(SoxInfo(path, "s"), "7999");
    EXPECT_TRUE(wavefile::RecoverTakeTail(path));
    EXPECT_EQ(ReadFileBytes(path), recovered);  // sizes that hold stay

    const QString tagged = TestFolder() + "/tagged.wav";
    const WavBuilder wav =
        WavBuilder().Format(1, 2, 8000, 16).Data(QByteArray(400, 'a')).Chunk("LIST", "INFOtail");
    ASSERT_TRUE(wav.WriteTo(tagged));
    QFile out(tagged);
    ASSERT_TRUE(out.open(QIODevice::Append));
    out.write(QByteArray(64, 'b'));
    out.close();
    const QByteArray before = ReadFileBytes(tagged);
    EXPECT_TRUE(wavefile::RecoverTakeTail(tagged));
    EXPECT_EQ(ReadFileBytes(tagged), before);
}

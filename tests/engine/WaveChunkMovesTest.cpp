// tests/engine/WaveChunkMovesTest.cpp — a wave's own markers after a cut or an insert: each cue
// point after the data follows the audio it marks (a point inside a cut goes to the cut's start),
// the fact count follows the frames, and the undo of the edit gives the file back byte for byte. On
// a 24-bit file as sox writes it (extensible header with a fact chunk), through every in-place path
// that changes the length.
#include "engine/InPlaceCut.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveChunkMoves.h"
#include "engine/WaveUtils.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaveFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kMovesFrames = 4000;
const std::vector<uint32_t> kMovesCues = {500, 2500};

QString MovesPath(const QString& name)
{
    return TestFolder() + "/" + name;
}

}  // namespace

TEST(WaveChunkMoves, CutsAndInsertsMoveTheCuePointsAndTheFactCount)
{
    const ToolWave& kind = kToolWaves[0];  // sox 24-bit mono at 48 kHz: extensible, with fact
    const uint32_t frame = uint32_t(kind.channels * kind.bits / 8);
    const CWaveUtils utils;
    struct Case {
        const char* name;
        uint32_t clipFrom, clipTo;  // frames of the file the clip holds
        std::function<bool(const QString& file, const QString& clip)> edit;
        // Gives the file back as it was before the edit; `chunks` are those after its data then.
        std::function<bool(const QString& file, const QString& clip, const QByteArray& chunks)>
            undo;
        std::vector<uint32_t> cues;
        int64_t frames;
    };
    const auto cutUndo = [&](uint32_t at) {
        return [&utils, at, frame](const QString& f, const QString& c, const QByteArray& chunks) {
            return utils.InsertFileAt(f, at * frame, c, &chunks) == 1;
        };
    };
    const auto insertUndo = [&](uint32_t at) {
        return [&utils, at, frame](const QString& f, const QString&, const QByteArray&) {
            return utils.DeleteRange(f, at * frame, (at + 300) * frame) == 1;
        };
    };
    // The clip holds the frames a cut takes out (which its undo puts back), or the 300 frames an
    // insert puts in.
    // clang-format off
    const Case cases[] = {
        {"cut over the second point", 1000, 3000,
         [&](const QString& f, const QString&) { return utils.DeleteRange(f, 1000 * frame, 3000 * frame) == 1; },
         cutUndo(1000), {500, 1000}, 2000},
        {"cut before both", 200, 600,
         [&](const QString& f, const QString&) { return utils.DeleteRange(f, 200 * frame, 600 * frame) == 1; },
         cutUndo(200), {200, 2100}, 3600},
        {"cut of the buffer's own file", 1000, 3000,
         [&](const QString& f, const QString&) {
             CWaveBuffer buffer(4096, 4096);
             buffer.SetFileName(f);
             return CutWaveInPlace(buffer, 1000 * frame, 3000 * frame) == 1;
         },
         cutUndo(1000), {500, 1000}, 2000},
        {"insert between", 0, 300,
         [&](const QString& f, const QString& c) { return utils.InsertFileAt(f, 1000 * frame, c) == 1; },
         insertUndo(1000), {500, 2800}, 4300},
        {"insert at a point", 0, 300,
         [&](const QString& f, const QString& c) { return utils.InsertFileAt(f, 500 * frame, c) == 1; },
         insertUndo(500), {800, 2800}, 4300},
    };
    // clang-format on
    const QString file = MovesPath("take.wav"), clip = MovesPath("clip.wav");
    ASSERT_TRUE(WriteToolWave(file, kind, kMovesFrames));
    ASSERT_TRUE(AppendCuePoints(file, kMovesCues));
    const QByteArray original = ReadFileBytes(file);
    ASSERT_EQ(FactCount(original), kMovesFrames) << "sox writes a fact chunk";
    QByteArray chunks;
    ASSERT_TRUE(ReadChunksAfterData(file, chunks));
    ASSERT_EQ(CueFrames(chunks, false), kMovesCues);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(clip);
        ASSERT_EQ(utils.CopyRangeToFile(file, clip, c.clipFrom * frame, c.clipTo * frame, 0, 0), 1);
        TestMessages().Clear();
        ASSERT_TRUE(c.edit(file, clip));
        const QByteArray edited = ReadFileBytes(file);
        EXPECT_EQ(DataBytes(file).size(), c.frames * frame);
        EXPECT_EQ(CueFrames(edited), c.cues);
        EXPECT_EQ(FactCount(edited), c.frames);
        ASSERT_TRUE(c.undo(file, clip, chunks));
        EXPECT_EQ(ReadFileBytes(file), original) << "the undo gives back every byte";
        EXPECT_TRUE(TestMessages().Shown().empty());
        ASSERT_EQ(ReadFileBytes(file), original) << "the next case starts over";
    }
}

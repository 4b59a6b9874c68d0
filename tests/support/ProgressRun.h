// tests/support/ProgressRun.h — a real filter run for the tests of the run's progress displays:
// 30,000 frames of 16-bit stereo halved from byte 20,000 to byte 100,000 (80,000 bytes, ten
// blocks of 8,192 bytes or less) into a WAV of the test folder. Before each block is processed
// the test's display takes a tick and says what it shows, beside the percentage it should show
// from where the source's block reader stands. Header only: for the test executables that link
// the filter framework.
#pragma once
#include "engine/WaveBuffer.h"
#include "filters/framework/FilterBlockLoop.h"
#include "tests/support/HalfProbeFilter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

struct ProgressRunSeen {
    int result = -1;                       // the loop's
    std::vector<QString> shown, expected;  // at each block
};

// shell may be null (no progress window); tick makes the display take the run's position and
// answers the percentage it shows.
inline ProgressRunSeen RunForProgress(IBlockLoopShell* shell, bool statusProgress,
                                      const std::function<QString()>& tick)
{
    ProgressRunSeen seen;
    constexpr uint32_t kStart = 20'000, kEnd = 100'000;
    std::vector<int32_t> values(2 * 30000);
    for (size_t i = 0; i < values.size(); ++i) values[i] = int32_t(i % 2000) - 1000;
    const QString in = TestFolder() + "/progress in.wav";
    if (!WavBuilder().Format(1, 2, 44100, 16).Samples(values, 2).WriteTo(in)) return seen;
    CWaveBuffer source(4096, 4096);
    if (source.OpenForRead(in, true) != 0) return seen;
    CHalfProbeFilter filter;
    filter.onProcess = [&](int) {
        const uint32_t done = std::min(source.BlockPosition(), kEnd) - kStart;
        seen.shown.push_back(tick());
        seen.expected.push_back(QString::number(done * 100 / (kEnd - kStart)) + QLatin1Char('%'));
    };
    FilterRunRequest request;
    request.source = &source;
    request.destination = TestFolder() + "/progress out.wav";
    request.rangeStart = kStart;
    request.rangeEnd = kEnd;
    request.filter = &filter;
    request.useStatusProgress = statusProgress;
    seen.result = CFilterBlockLoop(shell).ProcessWithFilter(request);
    return seen;
}

// The display followed the blocks: at each of the ten it showed the part of the range reached.
inline void ExpectProgressFollowedTheBlocks(const ProgressRunSeen& seen)
{
    EXPECT_EQ(seen.result, kRunOk);
    ASSERT_EQ(seen.shown.size(), 10u);
    EXPECT_EQ(seen.shown, seen.expected);
    EXPECT_EQ(seen.shown.front(), "10%");  // 8,192 of 80,000 bytes
    EXPECT_EQ(seen.shown.back(), "100%");
}

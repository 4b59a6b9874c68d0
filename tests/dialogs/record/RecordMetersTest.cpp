// tests/dialogs/record/RecordMetersTest.cpp — the record window's meter values: the hold decay
// and its half-life, clip boxes that later levels cannot shorten, the dB labels of the scale,
// the state box, and the time and disk texts.
#include "dialogs/record/RecordLevelBar.h"
#include "dialogs/record/RecordMeters.h"
#include "engine/WaveIO.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace RecordMeters;

namespace {

// Largest signed 24-bit value (2^23 - 1), the full scale the level tests below pass in.
constexpr int kFull = 8388607;

TEST(RecordMeters, HoldFallsByTheDecayEachTickAndHalvesInAboutSevenAndAHalfSeconds)
{
    // A half-life of 7.5 s at 75 ms a tick is 100 ticks, so each tick multiplies the hold by
    // 0.5^(1/100), about 0.9931.
    const double decay = HoldDecay(kMeterRate);
    EXPECT_NEAR(decay, 0.9931, 0.00005);
    MeterSide side;
    Tick(side, kFull, kFull, decay, 0);
    EXPECT_EQ(side.hold, kFull);
    Tick(side, 0, kFull, decay, 75);
    // The hold is an integer, so each decay step drops the fraction; the expected value has to
    // truncate the same way.
    EXPECT_EQ(side.hold, int(kFull * decay));
    // Starts at 1 because the tick above has already applied one decay step.
    int ticks = 1;
    while (side.hold > kFull / 2) {
        Tick(side, 0, kFull, decay, 75 * ++ticks);
    }
    EXPECT_NEAR(ticks * 0.075, 7.5, 0.1);
    // A higher level lifts the hold at once; a lower one does not.
    Tick(side, kFull / 3 * 2, kFull, decay, 0);
    // The integer product is 5592404, above the half-scale value at which the loop stopped, so the
    // hold jumps up without any decay.
    EXPECT_EQ(side.hold, kFull / 3 * 2);
    Tick(side, 1000, kFull, decay, 0);
    EXPECT_EQ(side.hold, int(kFull / 3 * 2 * decay));
}

TEST(RecordMeters, AClipStaysLitForThreeSecondsWhateverFollows)
{
    const double decay = HoldDecay(kMeterRate);
    MeterSide side;
    Tick(side, kFull - 10, kFull, decay, 1000);  // at the margin: no clip
    EXPECT_FALSE(ClipLit(side, 1000));
    // One step above the margin: a level counts as a clip only when it is greater than full scale
    // minus 10.
    Tick(side, kFull - 9, kFull, decay, 1000);
    EXPECT_TRUE(ClipLit(side, 1000));
    for (int t = 1075; t < 3000; t += 75) Tick(side, 100, kFull, decay, t);
    // The clip at 1000 ms sets a deadline of 1000 + 3000 = 4000 ms, and the deadline itself is
    // already unlit.
    EXPECT_TRUE(ClipLit(side, 3999));
    EXPECT_FALSE(ClipLit(side, 4000));
    // A second clip extends it; an earlier deadline never replaces a later one.
    Tick(side, kFull, kFull, decay, 3500);
    // This clip alone would end at 5000 ms, so the 6500 ms deadline from the clip at 3500 has to
    // survive.
    Tick(side, kFull, kFull, decay, 2000);
    EXPECT_EQ(side.clipUntilMs, 6500);
}

TEST(RecordMeters, LabelsOfTheWideFullScale)
{
    const std::vector<DbLabel> labels = DbLabels(kFull);
    std::vector<QString> texts;
    // Trimmed so that only the label's number is compared, whatever padding it carries.
    for (const DbLabel& l : labels) texts.push_back(l.text.trimmed());
    const std::vector<QString> expected{"-50", "-20", "-14", "-10", "-8", "-6",
                                        "-4",  "-3",  "-2",  "-1",  "0"};
    EXPECT_EQ(texts, expected);
    // Labels are spaced evenly by index, not by decibels: -50 to -20 takes one tenth of the
    // height, and so does -1 to 0.
    for (size_t i = 0; i + 1 < labels.size(); ++i) EXPECT_DOUBLE_EQ(labels[i].height, i / 10.0);
    EXPECT_DOUBLE_EQ(labels.back().height, 1.0);
}

TEST(RecordMeters, StateBoxByTransportState)
{
    // clang-format off
    const struct { CWaveIO::State state; bool on, triggered; const char* text; QColor color; } cases[] = {
        {CWaveIO::State::Playing,              false, false, "Play",        QColor(0, 0, 255)},
        {CWaveIO::State::Monitoring,           true,  false, "Rec Pause",   QColor(0, 255, 0)},
        {CWaveIO::State::Recording,            false, false, "Recording",   QColor(255, 0, 0)},
        {CWaveIO::State::Recording,            true,  false, "VOX Waiting", QColor(255, 255, 0)},
        {CWaveIO::State::Recording,            true,  true,  "Recording",   QColor(255, 0, 0)},
        {CWaveIO::State::PlayingWhileRecording, false, false, "Record/Play", QColor(255, 0, 0)},
        {CWaveIO::State::PlayingWhileRecording, true,  false, "VOX Waiting", QColor(255, 255, 0)},
        {CWaveIO::State::Stopped,              true,  false, "Stopped",     QColor(192, 192, 192)},
        {CWaveIO::State::Paused,               false, false, "Stopped",     QColor(192, 192, 192)},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // In both recording states "VOX Waiting" needs the first flag set and the second clear;
        // once triggered, the box reads "Recording" again. When stopped, the first flag changes
        // nothing.
        const StateBox box = StateBoxFor(c.state, c.on, c.triggered);
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.color, c.color);
    }
}

TEST(RecordMeters, TimeAndDiskTexts)
{
    EXPECT_EQ(TimeText(0, 176400), "00:00");
    // The 100 bytes beyond 61 whole seconds are dropped, not rounded up.
    EXPECT_EQ(TimeText(176400 * 61 + 100, 176400), "01:01");
    EXPECT_EQ(TimeText(44100 * 125, 0), "02:05");  // a rate of 0 reads as 44100
    // 3725 s reads as 62:05 because minutes do not roll over into hours. The ull suffix matters:
    // four times that byte count is 2628360000, too large for a 32-bit int.
    const DiskPanel panel =
        DiskPanelFor("/home", " 12.50GB", 176400ull * 3725, 176400ull * 3725 * 4, 176400);
    EXPECT_EQ(panel.diskText, "Disk /home: 12.50GB");
    EXPECT_EQ(panel.timeText, "62:05 min:sec");
    EXPECT_EQ(panel.percentFree, 25);
    // A total of zero must give 0 percent instead of dividing by it.
    EXPECT_EQ(DiskPanelFor("/", "---", 0, 0, 0).percentFree, 0);
}

TEST(RecordMeters, TheBarDrawsItsHoldLineAtTheHoldLevel)
{
    CRecordLevelBar bar;
    // Qt clamps resize() to the widget's minimum size, so the minimum is cleared first to get
    // exactly 104 rows.
    bar.setMinimumSize(0, 0);
    bar.resize(20, 104);  // a bar of 100 rows inside the 2-pixel inset
    bar.SetLevels(0, 0, kFull);
    // -1 means there is no hold line to draw.
    EXPECT_EQ(bar.HoldRow(), -1);
    bar.SetLevels(kFull / 2, kFull / 2, kFull);
    // Rows count downwards from the widget's top: the bar's last row is 2 + 99 = 101, and half
    // scale lies about 49 rows above it, near row 52.
    EXPECT_NEAR(bar.HoldRow(), 2 + 99 - 49, 1);
    const QImage image = bar.grab().toImage();
    EXPECT_EQ(image.pixelColor(10, bar.HoldRow()), QColor(Qt::white));
}

}  // namespace

// dialogs/record/RecordMeters.cpp — the record window's meter and panel values (see the header).
#include "RecordMeters.h"

#include "engine/WaveIO.h"

#include <cmath>

namespace RecordMeters {

namespace {

// Levels, byte counts and clock times come in and values ready to paint go out, with no state kept
// here between calls. The caller owns each MeterSide, passes it to Tick with the factor from
// HoldDecay, and then asks ClipLit using the same clock. A byte rate of 0 is replaced before
// anything is divided by it.
constexpr double kHoldBase = 0.38;
constexpr double kLowestLabelDivisor = 316.22;  // -50 dB
constexpr int kLabelSteps = 10;
constexpr uint32_t kDefaultByteRate = 44100;

}  // namespace

double HoldDecay(int rate)
{
    return std::pow(kHoldBase, 4096.0 / (13.0 * rate));
}

void Tick(MeterSide& side, int level, int fullScale, double decay, int64_t nowMs)
{
    side.level = level;
    // Truncation takes at least 1 from a positive hold while decay is below 1, so the hold does
    // reach 0: 50 becomes 49.65, stored as 49.
    side.hold = level > side.hold ? level : int(side.hold * decay);
    if (level > fullScale - kClipMargin)
        side.clipUntilMs = std::max(side.clipUntilMs, nowMs + kClipHoldMs);
}

bool ClipLit(const MeterSide& side, int64_t nowMs)
{
    // A clip at 1000 ms is lit through 3999 and dark at 4000.
    return nowMs < side.clipUntilMs;
}

std::vector<DbLabel> DbLabels(int fullScale)
{
    std::vector<DbLabel> labels;
    if (fullScale <= 0) return labels;
    const int step = fullScale / kLabelSteps;
    double level = fullScale / kLowestLabelDivisor;
    // For 32768 the step is 3276 and ten labels run from -50, -20 up to -1. Below 10 the step is
    // 0, which would loop forever, so only the top label is made.
    for (int i = 0; level < fullScale && step > 0; ++i, level += step)
        labels.push_back({QString::asprintf("%2.0f", 20.0 * std::log10(level / fullScale)),
                          double(i) / kLabelSteps});
    labels.push_back({QStringLiteral("0"), 1.0});
    return labels;
}

StateBox StateBoxFor(TransportState state, bool triggerOn, bool triggered)
{
    const bool waiting = triggerOn && !triggered;
    const StateBox voxWaiting{QStringLiteral("VOX Waiting"), QColor(255, 255, 0)};
    switch (state) {
        case CWaveIO::State::Playing:
            return {QStringLiteral("Play"), QColor(0, 0, 255)};
        case CWaveIO::State::Monitoring:
            return {QStringLiteral("Rec Pause"), QColor(0, 255, 0)};
        case CWaveIO::State::Recording:
            return waiting ? voxWaiting : StateBox{QStringLiteral("Recording"), QColor(255, 0, 0)};
        case CWaveIO::State::PlayingWhileRecording:
            return waiting ? voxWaiting
                           : StateBox{QStringLiteral("Record/Play"), QColor(255, 0, 0)};
        default:
            return {QStringLiteral("Stopped"), QColor(192, 192, 192)};
    }
}

QString TimeText(uint64_t bytes, uint32_t byteRate)
{
    const uint64_t rate = byteRate ? byteRate : kDefaultByteRate;
    // Minutes do not roll over into hours: 3600 seconds read as 60:00.
    return QString::asprintf("%02d:%02d", int(bytes / (rate * 60)), int((bytes / rate) % 60));
}

DiskPanel DiskPanelFor(const QString& mountPoint, const QString& freeText, uint64_t freeBytes,
                       uint64_t totalBytes, uint32_t byteRate)
{
    const uint64_t rate = byteRate ? byteRate : kDefaultByteRate;
    const uint64_t seconds = freeBytes / rate;
    DiskPanel panel;
    panel.diskText = QStringLiteral("Disk %1: %2").arg(mountPoint, freeText.trimmed());
    panel.timeText = QString::asprintf("%02d:%02d min:sec", int(seconds / 60), int(seconds % 60));
    // Multiplying first matters: the integer quotient free / total alone would be 0 on a partly
    // filled disk.
    panel.percentFree = totalBytes ? int(freeBytes * 100 / totalBytes) : 0;
    return panel;
}

}  // namespace RecordMeters

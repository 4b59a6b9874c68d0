// dialogs/record/RecordMeters.h — what the record window's meters and panels show, as pure
// functions of their inputs (levels, the clock in milliseconds, the transport state, the disk
// figures): peak hold with its decay, the clip indicators, the dB labels of the scale, the
// state box, the elapsed time and the disk panel. The widgets only paint these results.
#pragma once
#include "engine/TransportState.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <vector>

namespace RecordMeters {

inline constexpr int kMeterRate = 44100;      // the rate every meter tick is computed for
inline constexpr int kClipMargin = 10;        // a level above full scale minus this clips
inline constexpr int64_t kClipHoldMs = 3000;  // a clip box stays red this long

// Factor applied to a hold level per meter tick: 0.38 ^ (4096 / (13 x rate)), about 0.9931.
double HoldDecay(int rate);

// One side's meter state: the last level, the peak-hold level and until when (ms on the
// window's clock) the clip box is red.
struct MeterSide {
    int level = 0;
    int hold = 0;
    int64_t clipUntilMs = 0;
};

// One tick: the hold rises to a higher level or decays (truncated); a level above
// fullScale - kClipMargin keeps the clip box red until now + kClipHoldMs, never shortening a
// later deadline.
void Tick(MeterSide& side, int level, int fullScale, double decay, int64_t nowMs);
bool ClipLit(const MeterSide& side, int64_t nowMs);

// A label of the dB scale: its text and its height as a fraction of the bar (0 bottom, 1 top).
struct DbLabel {
    QString text;
    double height;
};
// From fullScale / 316.22 upward in steps of the integer tenth of full scale while below full
// scale, each "%2.0f" of its dB, a tenth of the bar apart; then "0" at the top.
std::vector<DbLabel> DbLabels(int fullScale);

// The state box: text and fill colour for a transport state.
struct StateBox {
    QString text;
    QColor color;
};
StateBox StateBoxFor(TransportState state, bool triggerOn, bool triggered);

// "%02d:%02d": minutes = bytes / (rate x 60), seconds = (bytes / rate) mod 60. A rate of 0
// reads as 44100.
QString TimeText(uint64_t bytes, uint32_t byteRate);

// The disk panel of the temp folder's file system.
struct DiskPanel {
    QString diskText;  // "Disk <mount point>: <free text>"
    QString timeText;  // the recording time that fits, "%02d:%02d min:sec"
    int percentFree;   // free x 100 / total (0 when the total is unknown)
};
DiskPanel DiskPanelFor(const QString& mountPoint, const QString& freeText, uint64_t freeBytes,
                       uint64_t totalBytes, uint32_t byteRate);

}  // namespace RecordMeters

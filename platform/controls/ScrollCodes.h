// platform/controls/ScrollCodes.h — scroll notifications of a bound trackbar or scroll bar
// turned into values: the scroll codes, the step rule of each code, the 50 ms throttle, and
// the translation of Qt's slider actions into codes.
#pragma once
#include "SliderMapping.h"

#include <QtGlobal>
#include <functional>
#include <optional>

class QAbstractSlider;
class QObject;

namespace ScrollCode {
// clang-format off
inline constexpr int kLineUp        = 0;  // position - line step (toward the maximum)
inline constexpr int kLineDown      = 1;  // position + line step
inline constexpr int kPageUp        = 2;  // position - 1000
inline constexpr int kPageDown      = 3;  // position + 1000
inline constexpr int kThumbPosition = 4;  // the thumb was released at a position
inline constexpr int kThumbTrack    = 5;  // the thumb is being dragged
inline constexpr int kTop           = 6;  // the value becomes the maximum
inline constexpr int kBottom        = 7;  // the value becomes the minimum
inline constexpr int kEndScroll     = 8;  // end of a scroll: changes nothing
// clang-format on
inline constexpr int kPageStep = 1000;  // positions per page scroll
}  // namespace ScrollCode

// How a line scroll that rounding would swallow is rescued.
enum class LineRescue {
    WhenNotPast,  // numeric edit: unless the value moved past the current one, step from it
    WhenEqual,    // slider binding: only when the value did not move at all
};

struct ScrollInput {
    int code = 0;
    int thumb = 0;     // the thumb position of codes 4 and 5
    int position = 0;  // the position last given to the buddy
    int lineStep = 1;  // positions per line, also the value step of a rescued line scroll
    int current = 0;   // the value in the text
};

// The new value a scroll asks for (not yet clamped), or nothing for codes above 7. A line scroll
// moves the value toward the maximum (up) or the minimum (down) by at least the line step when
// rounding would otherwise swallow it.
std::optional<int> ScrollTargetValue(const SliderMapping& mapping, const ScrollInput& in,
                                     LineRescue rescue);

// Thins scroll notifications to one per 50 ms so that a dragged thumb does not flood a dialog
// with recomputation. A notification passes when 50 ms have gone by since the last one that
// passed; thumb-position and end codes (4 and 8 up) always pass, so a drag's final position is
// never dropped. Every passing notification restarts the interval. GUI thread only.
class CScrollThrottle {
public:
    static constexpr qint64 kIntervalMs = 50;
    bool Pass(int code);
    void Reset() { m_last.reset(); }

    // The millisecond tick every throttle reads; a monotonic clock unless a test installs one
    // (null restores the clock).
    static void SetTickSource(std::function<qint64()> source);

private:
    std::optional<qint64> m_last;  // tick of the last notification that passed
};

// The scroll code of a Qt slider action (QAbstractSlider::SliderAction); -1 for none.
int ScrollCodeForAction(int action);
// Calls handler(code, thumb) for each scroll notification of the slider: its actions as they
// happen (a drag as thumb-track codes) and, when a drag ends, the thumb position followed by
// the end code. The connection lives as long as both the slider and the context.
void ConnectScrollCodes(QAbstractSlider* slider, QObject* context,
                        std::function<void(int code, int thumb)> handler);

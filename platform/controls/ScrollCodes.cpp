// platform/controls/ScrollCodes.cpp — scroll codes to values, the throttle, Qt action mapping.
#include "ScrollCodes.h"

#include <QAbstractSlider>
#include <QElapsedTimer>

// Turns a slider's scroll events into values and limits how often they get through.
// ConnectScrollCodes reports Qt's events as codes with a thumb position, CScrollThrottle can thin
// them, and ScrollTargetValue goes from code to position to value. On a range with max above min,
// lower positions mean larger values, which is why line up subtracts and the slider's minimum
// becomes kTop, the code that yields mapping.max.
std::optional<int> ScrollTargetValue(const SliderMapping& mapping, const ScrollInput& in,
                                     LineRescue rescue)
{
    using namespace ScrollCode;
    int position = in.position;
    switch (in.code) {
        case kLineUp:
            position -= in.lineStep;
            break;
        case kLineDown:
            position += in.lineStep;
            break;
        case kPageUp:
            position -= kPageStep;
            break;
        case kPageDown:
            position += kPageStep;
            break;
        case kThumbPosition:
        case kThumbTrack:
            position = in.thumb;
            break;
        case kTop:
            return mapping.max;
        case kBottom:
            return mapping.min;
        default:
            return std::nullopt;
    }
    int value = PositionToValue(mapping, position);
    if (in.code == kLineUp || in.code == kLineDown) {
        // +1 when "up" (toward position 0) means a larger value; -1 on a reversed range.
        const int upward = mapping.max >= mapping.min ? 1 : -1;
        const int direction = in.code == kLineUp ? upward : -upward;
        // Movement in the wanted direction counts as positive. With max above min, current 5, line
        // step 1 and line up, a mapped value of 4 gives -1: WhenNotPast turns it into 6, WhenEqual
        // keeps 4. A mapped 5 becomes 6 under both.
        const long long moved = static_cast<long long>(value - in.current) * direction;
        const bool swallowed = rescue == LineRescue::WhenNotPast ? moved <= 0 : moved == 0;
        if (swallowed) value = in.current + direction * in.lineStep;
    }
    return value;
}

namespace {

std::function<qint64()>& TickSource()
{
    static std::function<qint64()> source;
    return source;
}

qint64 Now()
{
    if (TickSource()) return TickSource()();
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

}  // namespace

void CScrollThrottle::SetTickSource(std::function<qint64()> source)
{
    // Throttles keep ticks of the former source, so Reset those in use when swapping it.
    TickSource() = std::move(source);
}

bool CScrollThrottle::Pass(int code)
{
    const qint64 now = Now();
    const bool alwaysPasses = code == ScrollCode::kThumbPosition || code >= ScrollCode::kEndScroll;
    // A dropped code leaves m_last alone, so a steady stream cannot hold back the next pass: of
    // thumb-track codes at ticks 0, 20, 40 and 60, those at 0 and 60 pass.
    if (!alwaysPasses && m_last && now - *m_last < kIntervalMs) return false;
    m_last = now;
    return true;
}

int ScrollCodeForAction(int action)
{
    using namespace ScrollCode;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            return kLineUp;
        case QAbstractSlider::SliderSingleStepAdd:
            return kLineDown;
        case QAbstractSlider::SliderPageStepSub:
            return kPageUp;
        case QAbstractSlider::SliderPageStepAdd:
            return kPageDown;
        case QAbstractSlider::SliderToMinimum:
            return kTop;
        case QAbstractSlider::SliderToMaximum:
            return kBottom;
        case QAbstractSlider::SliderMove:
            return kThumbTrack;
        default:
            return -1;
    }
}

void ConnectScrollCodes(QAbstractSlider* slider, QObject* context,
                        std::function<void(int code, int thumb)> handler)
{
    QObject::connect(slider, &QAbstractSlider::actionTriggered, context,
                     [slider, handler](int action) {
                         const int code = ScrollCodeForAction(action);
                         // Qt emits actionTriggered after moving the slider position but before
                         // updating value(), so the thumb must be read from sliderPosition().
                         if (code >= 0) handler(code, slider->sliderPosition());
                     });
    QObject::connect(slider, &QAbstractSlider::sliderReleased, context, [slider, handler] {
        handler(ScrollCode::kThumbPosition, slider->sliderPosition());
        handler(ScrollCode::kEndScroll, slider->sliderPosition());
    });
}

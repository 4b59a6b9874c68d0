// document/DisplayInfo.cpp — the cursor position window.
#include "DisplayInfo.h"

#include "OvVideoView.h"
#include "WaveDisp.h"
#include "WavorView.h"

#include "platform/profile/SettingKey.h"
#include "platform/ui/DialogPosition.h"
#include "platform/ui/UiDocument.h"

#include <QCloseEvent>
#include <QPainter>
#include <QStyle>

// Shows four texts, the position and the selection's start, stop and span, pulled from whichever
// view is active. The free Refresh functions reach the open window through g_pDisplayInfo;
// UpdatePosition and UpdateSelection store new texts and ask for a repaint, and paintEvent draws
// what is stored. MakeFonts must have run for the current height before TextRects is used, since
// the rectangles come from the font heights; the constructor and resizeEvent see to that. The
// first show restores the stored place, and later moves write it back.
CDisplayInfo* g_pDisplayInfo = nullptr;

namespace {

const QString kNone = QString::fromLatin1(CDisplayInfo::kNoPosition);

// Where the window was last placed (by default where it stands).
constexpr IntKey kLastXPos{CDisplayInfo::kSection, "LastXPos", 0};
constexpr IntKey kLastYPos{CDisplayInfo::kSection, "LastYPos", 0};

// The pane whose texts the window shows: the active wave view's current pane.
const CWaveDisp* CurrentPane()
{
    CWavorView* view = GetActiveWaveView();
    return view ? &view->ActivePane() : nullptr;
}

}  // namespace

void RefreshCursorWindowPosition()
{
    if (g_pDisplayInfo) g_pDisplayInfo->UpdatePosition();
}

void RefreshCursorWindowSelection()
{
    if (g_pDisplayInfo) g_pDisplayInfo->UpdateSelection();
}

// The constructor does not register the window in g_pDisplayInfo, although the destructor clears
// that pointer.
CDisplayInfo::CDisplayInfo(QWidget* parent)
    : QDialog(parent), m_position(kNone), m_start(kNone), m_stop(kNone), m_span(kNone)
{
    setWindowTitle(QStringLiteral("Time Display"));
    setObjectName(QStringLiteral("dlg273"));
    resize(260, 110);
    MakeFonts(height());
}

CDisplayInfo::~CDisplayInfo()
{
    // Compared first so that destroying another instance does not unhook the registered window.
    if (g_pDisplayInfo == this) g_pDisplayInfo = nullptr;
}

// Tests only the top-left corner, each axis by itself, so a good x survives a bad y. With a frame
// at 0,0 that is 1000 wide, a window 260 wide, an arrow width of 17 and a caption of 30, a corner
// outside on both axes becomes x = 1000 - 260 - 51 = 689 and y = 60 + 5 = 65.
QPoint CDisplayInfo::PlaceWithin(QPoint stored, const QRect& frame, QSize window, int arrowWidth,
                                 int captionHeight)
{
    QPoint p = stored;
    if (p.x() < frame.left() || p.x() >= frame.left() + frame.width())
        p.setX(frame.left() + frame.width() - window.width() - 3 * arrowWidth);
    if (p.y() < frame.top() || p.y() > frame.top() + frame.height())
        p.setY(frame.top() + 2 * captionHeight + 5);
    return p;
}

void CDisplayInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show places the window and resets the texts; hiding and showing it again
    // leaves both as they were.
    if (m_placed) return;
    m_placed = true;
    m_position = m_start = m_stop = m_span = kNone;
    // The present place is the default for a coordinate that was never stored.
    const QPoint current = pos();
    const QPoint stored(kLastXPos.ReadOr(current.x()), kLastYPos.ReadOr(current.y()));
    if (const QWidget* frame = parentWidget() ? parentWidget()->window() : nullptr) {
        const int arrow = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
        move(PlaceWithin(stored, frame->frameGeometry(), size(), arrow, caption));
    } else {
        move(stored);
    }
    // Only closeEvent turns this off again, so a window destroyed without a close event stays
    // recorded as left open.
    CDialogPosition::StoreLeftOpen(QLatin1String(CDisplayInfo::kSection), true);
    UpdatePosition();
    UpdateSelection();
}

void CDisplayInfo::UpdatePosition()
{
    // A wave pane takes precedence; the video view is asked only when there is no active wave
    // view.
    if (const CWaveDisp* pane = CurrentPane()) {
        m_position = pane->Text().FormatCursorText();
        update();
        return;
    }
    if (const COVVideoView* video = GetActiveVideoView()) {
        m_position = video->GetCurrentTimeText();
        update();
        return;
    }
    // Without a view the span keeps its text.
    m_position = m_start = m_stop = kNone;
}

void CDisplayInfo::UpdateSelection()
{
    if (const CWaveDisp* pane = CurrentPane()) {
        pane->Text().FormatSelectionTexts(m_start, m_stop, m_span);
        update();
        return;
    }
    if (const COVVideoView* video = GetActiveVideoView()) {
        const QStringList texts = video->GetSelectionTexts();
        // value() gives an empty string for a missing entry, so a short list cannot index out of
        // range.
        m_start = texts.value(0);
        m_stop = texts.value(1);
        m_span = texts.value(2);
        update();
        return;
    }
    // The position is reset here too, so both updates leave the same texts when no view is active;
    // the span is kept.
    m_position = m_start = m_stop = kNone;
}

// The large digits are twice the size of the lines' text, both as large as lets the position
// and the three lines stack inside the height, descenders and margins included.
void CDisplayInfo::MakeFonts(int clientHeight)
{
    const auto make = [](int pixels, int weight) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(std::max(pixels, 1));
        font.setWeight(QFont::Weight(weight));
        font.setStyleHint(QFont::SansSerif, QFont::PreferQuality);
        return font;
    };
    // One large line and three small ones make 2 + 3 = 5 units, hence the first guess of a fifth
    // of the height: 22 and 44 pixels for a height of 110. Real line heights and margins can need
    // more, so the size drops until all fits. It stops at 1 even if that does not fit, which also
    // ends the loop for a tiny window.
    for (int small = std::max(clientHeight / 5, 1);; --small) {
        m_large = make(2 * small, 500);
        m_small = make(small, 400);
        const int needed =
            2 * kTextMargin + QFontMetrics(m_large).height() + 3 * QFontMetrics(m_small).height();
        if (small == 1 || needed <= clientHeight) break;
    }
}

std::array<QRect, 4> CDisplayInfo::TextRects() const
{
    const QRect inside = rect().adjusted(kTextMargin, kTextMargin, -kTextMargin, -kTextMargin);
    const int large = QFontMetrics(m_large).height(), h = QFontMetrics(m_small).height();
    const int bottom = inside.bottom() + 1;
    return {QRect(inside.left(), inside.top(), inside.width(), large),
            QRect(inside.left(), bottom - 3 * h, inside.width(), h),
            QRect(inside.left(), bottom - 2 * h, inside.width(), h),
            QRect(inside.left(), bottom - h, inside.width(), h)};
}

void CDisplayInfo::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    MakeFonts(height());
    update();
}

void CDisplayInfo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = rect();
    painter.fillRect(client, Qt::black);
    painter.setPen(QColor(0x00, 0xFF, 0x00));
    const std::array<QRect, 4> rects = TextRects();
    painter.setFont(m_large);
    painter.drawText(rects[0], Qt::AlignHCenter | Qt::AlignTop, m_position);
    painter.setFont(m_small);
    painter.drawText(rects[1], Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Start = ") + m_start);
    painter.drawText(rects[2], Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Stop = ") + m_stop);
    painter.drawText(rects[3], Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Span = ") + m_span);
}

void CDisplayInfo::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // Moves of a hidden window are not the user's placement and must not overwrite the stored
    // place. pos() and move() both count the window frame, so a stored corner can be handed back
    // to move() unchanged.
    if (!isVisible()) return;
    kLastXPos.Write(pos().x());
    kLastYPos.Write(pos().y());
}

void CDisplayInfo::closeEvent(QCloseEvent* event)
{
    CDialogPosition::StoreLeftOpen(QLatin1String(CDisplayInfo::kSection), false);
    QDialog::closeEvent(event);
}

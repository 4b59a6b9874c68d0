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

CDisplayInfo::CDisplayInfo(QWidget* parent)
    : QDialog(parent), m_position(kNone), m_start(kNone), m_stop(kNone), m_span(kNone)
{
    setWindowTitle(QStringLiteral("Cursor position"));
    setObjectName(QStringLiteral("dlg273"));
    resize(260, 110);
    MakeFonts(height());
}

CDisplayInfo::~CDisplayInfo()
{
    if (g_pDisplayInfo == this) g_pDisplayInfo = nullptr;
}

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
    if (m_placed) return;
    m_placed = true;
    m_position = m_start = m_stop = m_span = kNone;
    const QPoint current = pos();
    const QPoint stored(kLastXPos.ReadOr(current.x()), kLastYPos.ReadOr(current.y()));
    if (const QWidget* frame = parentWidget() ? parentWidget()->window() : nullptr) {
        const int arrow = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
        move(PlaceWithin(stored, frame->frameGeometry(), size(), arrow, caption));
    } else {
        move(stored);
    }
    CDialogPosition::StoreLeftOpen(QLatin1String(CDisplayInfo::kSection), true);
    UpdatePosition();
    UpdateSelection();
}

void CDisplayInfo::UpdatePosition()
{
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
        m_start = texts.value(0);
        m_stop = texts.value(1);
        m_span = texts.value(2);
        update();
        return;
    }
    m_position = m_start = m_stop = kNone;
}

void CDisplayInfo::MakeFonts(int clientHeight)
{
    const auto make = [](int pixels, int weight) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(std::max(pixels, 1));
        font.setWeight(QFont::Weight(weight));
        font.setStyleHint(QFont::SansSerif, QFont::PreferQuality);
        return font;
    };
    m_large = make(4 * clientHeight / 10, 500);
    m_small = make(clientHeight / 5, 400);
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
    painter.setFont(m_large);
    painter.drawText(client, Qt::AlignHCenter | Qt::AlignTop, m_position);
    painter.setFont(m_small);
    const int h = QFontMetrics(m_small).height();
    const auto line = [&](const QString& text, int bottom) {
        painter.drawText(QRect(0, bottom - h, client.width(), h), Qt::AlignLeft | Qt::AlignBottom,
                         text);
    };
    line(QStringLiteral("Start = ") + m_start, client.bottom() + 1 - 2 * h);
    line(QStringLiteral("Stop = ") + m_stop, client.bottom() + 1 - h);
    line(QStringLiteral("Span = ") + m_span, client.bottom() + 1);
}

void CDisplayInfo::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    if (!isVisible()) return;
    kLastXPos.Write(pos().x());
    kLastYPos.Write(pos().y());
}

void CDisplayInfo::closeEvent(QCloseEvent* event)
{
    CDialogPosition::StoreLeftOpen(QLatin1String(CDisplayInfo::kSection), false);
    QDialog::closeEvent(event);
}

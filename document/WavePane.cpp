// document/WavePane.cpp — the widgets of a waveform pane and the traffic between them and the
// pane's model.
#include "WavePane.h"

#include <QLabel>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kOffsetSliderRange = 10000;
constexpr int kZoomSliderMin = 100, kZoomSliderMax = 1000;

QString ControlName(int id)
{
    return QStringLiteral("ctl%1").arg(id);
}

}  // namespace

// Display area ---------------------------------------------------------------------------------

CWaveDisplayArea::CWaveDisplayArea(CWaveDisp& pane, QWidget* parent) : QWidget(parent), m_pane(pane)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CWaveDisplayArea::SetActive(bool active)
{
    if (active == m_active) return;
    m_active = active;
    MarkStale();
}

void CWaveDisplayArea::MarkStale()
{
    m_stale = true;
    update();
}

void CWaveDisplayArea::SetDragSpan(int left, int right)
{
    m_dragLeft = std::min(left, right);
    m_dragRight = std::max(left, right);
    update();
}

void CWaveDisplayArea::RefreshPicture()
{
    // The channel switches are program-wide: a picture drawn under other switches is stale.
    const bool switchesChanged = m_leftOnly != g_bLeftOnly || m_rightOnly != g_bRightOnly;
    if (!m_stale && !switchesChanged && m_picture.size() == size()) return;
    m_leftOnly = g_bLeftOnly;
    m_rightOnly = g_bRightOnly;
    m_picture = QPixmap(size());
    m_picture.fill(palette().color(QPalette::Window));
    QPainter painter(&m_picture);
    m_pane.Draw(painter, m_active);
    m_stale = false;
}

void CWaveDisplayArea::PaintOverlays(QPainter& painter) const
{
    const PaneRect r = m_pane.GetDisplayRect();
    if (m_dragLeft >= 0 && m_dragRight > m_dragLeft)
        painter.fillRect(QRect(m_dragLeft, r.top, m_dragRight - m_dragLeft, r.Height()),
                         QColor(0, 0, 0, 64));
    // A pencil stroke in progress, drawn over the kept picture.
    const auto stroke = m_pane.Pencil().PencilPolyline();
    if (stroke.size() > 1) {
        QPolygon line;
        for (const auto& [px, py] : stroke) line << QPoint(px, py);
        painter.setPen(QPen(QColor(0xC0, 0x10, 0x10), 2));
        painter.drawPolyline(line);
    }
    const int x = m_pane.Cursor().PlayCursorX();
    if (x >= 0 && x < width()) {
        painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
        painter.drawLine(x, 0, x, height() - 1);
    }
}

void CWaveDisplayArea::paintEvent(QPaintEvent*)
{
    if (!m_pane.IsDrawing()) return;
    RefreshPicture();
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
    PaintOverlays(painter);
}

void CWaveDisplayArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_pane.Layout(width(), height());
    MarkStale();
}

QImage CWaveDisplayArea::Grab()
{
    RefreshPicture();
    QImage image = m_picture.toImage();
    QPainter painter(&image);
    PaintOverlays(painter);
    return image;
}

// Pane -------------------------------------------------------------------------------------------

CWavePane::CWavePane(CWaveDisp& pane, QWidget* owner, const ControlIds& ids)
    : m_pane(pane),
      m_display(new CWaveDisplayArea(pane, owner)),
      m_scrollBar(new QScrollBar(Qt::Horizontal, owner)),
      m_offsetSlider(new CMacSliderCtrl(Qt::Vertical, owner)),
      m_zoomSlider(new CMacSliderCtrl(Qt::Vertical, owner)),
      m_formatText(new QLabel(owner))
{
    m_display->setObjectName(ControlName(ids.display));
    m_scrollBar->setObjectName(ControlName(ids.scrollBar));
    m_offsetSlider->setObjectName(ControlName(ids.offsetSlider));
    m_zoomSlider->setObjectName(ControlName(ids.zoomSlider));
    m_formatText->setObjectName(ControlName(ids.formatText));
    m_formatText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_scrollBar->setRange(0, CWaveDisp::kScrollRange);
    // The minimum at the top, as the pane's "up" steps lower the values.
    for (CMacSliderCtrl* slider : {m_offsetSlider.data(), m_zoomSlider.data()})
        slider->setInvertedAppearance(true), slider->setInvertedControls(true);
    m_offsetSlider->setRange(-kOffsetSliderRange, kOffsetSliderRange);
    m_offsetSlider->setValue(0);
    m_offsetSlider->setToolTip(QStringLiteral("Vertical offset"));
    m_zoomSlider->setRange(kZoomSliderMin, kZoomSliderMax);
    m_zoomSlider->setValue(kZoomSliderMin);
    m_zoomSlider->setToolTip(QStringLiteral("Vertical zoom"));
    ConnectWidgets();
    pane.Init(this);
}

CWavePane::~CWavePane() = default;

int CWavePane::ScrollCodeOf(int sliderAction)
{
    switch (sliderAction) {
        case QAbstractSlider::SliderSingleStepSub:
            return CWaveDisp::kLineUp;
        case QAbstractSlider::SliderSingleStepAdd:
            return CWaveDisp::kLineDown;
        case QAbstractSlider::SliderPageStepSub:
            return CWaveDisp::kPageUp;
        case QAbstractSlider::SliderPageStepAdd:
            return CWaveDisp::kPageDown;
        case QAbstractSlider::SliderMove:
            return CWaveDisp::kThumbTrack;
        default:
            return -1;
    }
}

void CWavePane::ConnectWidgets()
{
    // Each action is handed to the model, which sets the position the widget then takes.
    QObject::connect(m_scrollBar, &QAbstractSlider::actionTriggered, m_scrollBar, [this](int a) {
        const int code = ScrollCodeOf(a);
        if (code < 0) return;
        m_pane.OnHScroll(code, m_scrollBar->sliderPosition());
        if (onScrolled) onScrolled();
    });
    QObject::connect(m_scrollBar, &QAbstractSlider::sliderReleased, m_scrollBar, [this] {
        m_pane.OnHScroll(CWaveDisp::kThumbPosition, m_scrollBar->sliderPosition());
        if (onScrolled) onScrolled();
    });
    QObject::connect(m_offsetSlider, &QAbstractSlider::actionTriggered, m_offsetSlider,
                     [this](int a) {
                         const int code = ScrollCodeOf(a);
                         if (code >= 0)
                             m_pane.OnOffsetSlider(code, m_offsetSlider->sliderPosition());
                         SetSliders(m_pane.GetVerticalOffset(), m_pane.GetVerticalZoom());
                     });
    QObject::connect(m_zoomSlider, &QAbstractSlider::actionTriggered, m_zoomSlider, [this](int a) {
        const int code = ScrollCodeOf(a);
        if (code >= 0) m_pane.OnZoomSlider(code, m_zoomSlider->sliderPosition());
        SetSliders(m_pane.GetVerticalOffset(), m_pane.GetVerticalZoom());
    });
}

void CWavePane::Layout(const QRect& rect)
{
    m_display->setGeometry(rect);
    const int scrollHeight = m_scrollBar->sizeHint().height();
    m_scrollBar->setGeometry(rect.left(), rect.bottom() + 1, rect.width(), scrollHeight);
    const int sliderHeight = std::max(rect.height() - m_pane.Painter().GetTimeAxisHeight(), 1);
    m_offsetSlider->setGeometry(rect.right() + 1, rect.top(), m_sliderWidth, sliderHeight);
    m_zoomSlider->setGeometry(rect.right() + 1 + m_sliderWidth, rect.top(), m_sliderWidth,
                              sliderHeight);
    const QSize text = m_formatText->size();
    m_formatText->move(m_formatText->x(), rect.top() - text.height());
}

QRect CWavePane::DisplayGeometry() const
{
    return m_display->geometry();
}

void CWavePane::SetSliderWidth(int width)
{
    m_sliderWidth = std::max(width, 1);
}

void CWavePane::SetSliderColor(const QColor& color)
{
    for (CMacSliderCtrl* slider : {m_offsetSlider.data(), m_zoomSlider.data()}) {
        if (!slider) continue;
        slider->SetChannelColor(color);
        slider->SetThumbColor(color);
    }
}

void CWavePane::SetVisible(bool visible)
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_display, m_scrollBar, m_offsetSlider, m_zoomSlider})
        w->setVisible(visible);
}

void CWavePane::InvalidatePane()
{
    if (m_display) m_display->MarkStale();
}

void CWavePane::PlayCursorMoved()
{
    if (m_display) m_display->update();
}

void CWavePane::SetFormatText(const QString& text)
{
    if (m_formatText) m_formatText->setText(text);
}

void CWavePane::SetScrollBar(int position, int page)
{
    if (!m_scrollBar) return;
    const QSignalBlocker block(m_scrollBar);
    const int pageStep = std::clamp(page, 1, CWaveDisp::kScrollRange);
    m_scrollBar->setRange(0, CWaveDisp::kScrollRange - pageStep);
    m_scrollBar->setPageStep(pageStep);
    m_scrollBar->setSingleStep(std::max(pageStep / 10, 1));
    m_scrollBar->setSliderPosition(position);
    m_scrollBar->setValue(position);
}

void CWavePane::SetSliders(int offset, int zoom)
{
    for (auto [slider, value] : {std::pair<QSlider*, int>{m_offsetSlider, offset},
                                 std::pair<QSlider*, int>{m_zoomSlider, zoom}}) {
        if (!slider) continue;
        const QSignalBlocker block(slider);
        slider->setSliderPosition(value);
        slider->setValue(value);
    }
}

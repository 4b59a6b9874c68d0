// document/WavePane.h — the widgets of one waveform pane around its model CWaveDisp: the display
// area that shows the pane's picture, the horizontal scroll bar, the vertical offset and zoom
// sliders and the format text. CWavePane is the pane's host: it turns the model's requests into
// widget changes and the widgets' notifications into the model's scroll and slider calls, and
// places the widgets around a rectangle the view gives it.
//
// The display area keeps the last picture in a pixmap and paints two overlays on top: the play
// cursor (a line at the cursor's position) and a dragged span (translucent), so neither ever
// redraws the waveform. The offset and zoom sliders are the program's drawn sliders, coloured by
// the owner (SetSliderColor). GUI thread only.
#pragma once
#include "WaveDisp.h"

#include "platform/controls/MacSliderCtrl.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QScrollBar>
#include <QWidget>

#include <functional>
#include <utility>

class CWaveDisplayArea : public QWidget {
public:
    CWaveDisplayArea(CWaveDisp& pane, QWidget* parent);

    void SetActive(bool active);
    void MarkStale();                       // the picture is drawn again at the next paint
    void SetDragSpan(int left, int right);  // a span highlighted over the picture; -1 none
    // The picture as the next paint shows it, overlays included.
    QImage Grab();
    // The channel switches (g_bLeftOnly, g_bRightOnly) of the picture painted last.
    std::pair<bool, bool> PaintedChannelSwitches() const { return {m_leftOnly, m_rightOnly}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PaintOverlays(QPainter& painter) const;
    void RefreshPicture();

    CWaveDisp& m_pane;
    QPixmap m_picture;
    bool m_stale = true;
    bool m_active = false;
    int m_dragLeft = -1, m_dragRight = -1;
    bool m_leftOnly = false, m_rightOnly = false;  // the switches the picture was drawn with
};

class CWavePane final : public IWaveDispHost {
public:
    // Widgets are children of `owner`; their object names carry the control ids
    // ("ctl<id>") so that tests and the layout can find them.
    struct ControlIds {
        int display, scrollBar, offsetSlider, zoomSlider, formatText;
    };
    CWavePane(CWaveDisp& pane, QWidget* owner, const ControlIds& ids);
    ~CWavePane() override;
    CWavePane(const CWavePane&) = delete;
    CWavePane& operator=(const CWavePane&) = delete;

    CWaveDisp& Model() const { return m_pane; }
    CWaveDisplayArea* Display() const { return m_display; }
    QScrollBar* ScrollBar() const { return m_scrollBar; }
    CMacSliderCtrl* OffsetSlider() const { return m_offsetSlider; }
    CMacSliderCtrl* ZoomSlider() const { return m_zoomSlider; }
    QLabel* FormatText() const { return m_formatText; }

    // Places the display area on rect, the scroll bar below it, the offset and zoom sliders to
    // its right (above the time axis), and the format text's bottom edge on rect's top.
    void Layout(const QRect& rect);
    QRect DisplayGeometry() const;
    void SetSliderWidth(int width);
    // Thumb and channel colour of both sliders.
    void SetSliderColor(const QColor& color);
    void SetVisible(bool visible);
    void SetActive(bool active) { m_display->SetActive(active); }

    // Called after the user scrolled the pane (the view keeps the other pane in step).
    std::function<void()> onScrolled;

    // IWaveDispHost
    void InvalidatePane() override;
    void PlayCursorMoved() override;
    void SetFormatText(const QString& text) override;
    void SetScrollBar(int position, int page) override;
    void SetSliders(int offset, int zoom) override;

private:
    void ConnectWidgets();
    static int ScrollCodeOf(int sliderAction);

    CWaveDisp& m_pane;
    QPointer<CWaveDisplayArea> m_display;
    QPointer<QScrollBar> m_scrollBar;
    QPointer<CMacSliderCtrl> m_offsetSlider;
    QPointer<CMacSliderCtrl> m_zoomSlider;
    QPointer<QLabel> m_formatText;
    int m_sliderWidth = 20;
};

// platform/controls/MacSliderCtrl.h — CMacSliderCtrl, a slider that draws itself: a sunken
// rounded channel, the selection range in the highlight colour, tick marks, and a thumb shaded
// from one thumb colour (rounded with ticks on both sides, else a pointer toward its ticks:
// up/left with ticks above, down/right otherwise), with grip ridges. The wave view and the
// filter dialogs pass the skin colour of the settings as thumb colour. Mouse and keys behave
// as any QSlider; the owner hears its ordinary signals.
#pragma once
#include <QColor>
#include <QSlider>

// The colours a thumb and channel are drawn with, derived from the thumb colour and the
// desktop's colours.
struct MacSliderShades {
    QColor thumb;
    QColor light1, light2;   // LightenColor(thumb, 51), then once more
    QColor dark1, dark2;     // DarkenColor(thumb, 51), then once more
    QColor shadowMix;        // halfway from button shadow to dark shadow (channel outline)
    QColor faceMix;          // halfway from button face to button shadow (channel top/left)
    QColor buttonHighlight;  // channel bottom/right
    bool operator==(const MacSliderShades&) const = default;
};
MacSliderShades BuildMacSliderShades(const QColor& thumb, const QPalette& palette);

class CMacSliderCtrl : public QSlider {
    Q_OBJECT
public:
    explicit CMacSliderCtrl(QWidget* parent = nullptr);
    CMacSliderCtrl(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Per channel: + amount, except a channel whose sum would pass 255 stays as it is.
    static QColor LightenColor(const QColor& color, int amount);
    // Per channel: - amount, except a channel below the amount stays as it is.
    static QColor DarkenColor(const QColor& color, int amount);

    // Stores the colour and rebuilds the shades; shows at the next repaint.
    void SetChannelColor(const QColor& color);
    // Stores the colour, rebuilds the shades and repaints at once.
    void SetThumbColor(const QColor& color);
    QColor GetChannelColor() const { return m_channelColor; }
    QColor GetThumbColor() const { return m_thumbColor; }
    QColor GetSelectionColor() const { return m_selectionColor; }
    const MacSliderShades& Shades() const { return m_shades; }

    // The selection range in slider values, shown along the channel while start < end.
    void SetSelection(int start, int end);
    void ClearSelection() { SetSelection(0, 0); }
    int GetSelStart() const { return m_nSelStart; }
    int GetSelEnd() const { return m_nSelEnd; }

    // Geometry of what paintEvent draws (widget coordinates), for hit probes in tests.
    QRect ThumbRect() const;
    QRect ChannelRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RebuildShades();
    int ValueCentre(int value) const;  // pixel along the slider's axis of a value's thumb
    int CrossCentre() const;           // pixel across the axis of the channel's middle
    void DrawChannel(class QPainter& p) const;
    void DrawTicks(QPainter& p) const;
    void DrawThumb(QPainter& p, const MacSliderShades& shades) const;

    QColor m_selectionColor;  // the desktop's highlight colour at construction
    QColor m_channelColor;    // the desktop's window colour at construction
    QColor m_thumbColor;      // the desktop's button face colour at construction
    MacSliderShades m_shades;
    int m_nSelStart = 0;
    int m_nSelEnd = 0;
};

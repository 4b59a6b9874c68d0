// dialogs/filter/BandGainMeter.h — one band's gain-change meter in the punch and crunch window. A
// gain v (linear; 0 or less counts as 0.000001) is drawn by the mode's law: as compressor a bar of
// width (1 - v) growing leftwards from the right edge, as expander a bar of width log10(v) from
// the left edge, as automatic level control a bar from a white centre line of length
// log10(v) / 2 of the width (left when negative). Paints from the stored value.
#pragma once
#include <QRect>
#include <QWidget>

class CBandGainMeter final : public QWidget {
public:
    explicit CBandGainMeter(QWidget* parent = nullptr);

    void SetValue(double gain);
    void SetMode(int mode);  // CEnhancerFilter::Mode
    double Value() const { return m_value; }
    // The bar's pixel span inside an inner rectangle of that width (left edge 0).
    static QRect BarFor(double gain, int mode, int width, int height);

    QSize sizeHint() const override { return {60, 12}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_value = 0.000001;
    int m_mode = 0;
};

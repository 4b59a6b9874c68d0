// dialogs/filter/GainMeter.h — CGainMeter, a gain-reduction bar: a black well with a red bar as
// long as the reduction (1 - gain) of its width, growing from the left edge or from the right, and
// a dB scale (-40 ... 0) beneath it.
#pragma once
#include <QWidget>

class CGainMeter : public QWidget {
public:
    enum class Direction { FromLeft, FromRight };
    explicit CGainMeter(Direction direction, QWidget* parent = nullptr);

    void SetGain(double gain);  // linear, 0..1 (clamped); repaints
    double Gain() const { return m_gain; }
    // Pixels of the red bar inside a well of the given width.
    static int BarWidth(double gain, int wellWidth);

    QSize sizeHint() const override { return QSize(160, 34); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Direction m_direction;
    double m_gain = 1.0;
};

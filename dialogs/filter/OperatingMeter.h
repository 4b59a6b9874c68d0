// dialogs/filter/OperatingMeter.h — the valve window's operating-point meter: a navy scale from -1
// at the bottom to +1 at the top with a white centre line and an amber bar over the grid values of
// the last block (at least 2 pixels tall). Paints from the stored range.
#pragma once
#include <QWidget>

class COperatingMeter final : public QWidget {
public:
    explicit COperatingMeter(QWidget* parent = nullptr);

    void SetRange(double minimum, double maximum);  // grid values, about -1..1
    double Minimum() const { return m_minimum; }
    double Maximum() const { return m_maximum; }
    // The bar's top and bottom pixel rows for a scale of that height starting at row 0.
    static std::pair<int, int> BarRows(double minimum, double maximum, int height);

    QSize sizeHint() const override { return {24, 120}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_minimum = 0, m_maximum = 0;
};

// dialogs/filter/EnhancerDisplay.h — the punch and crunch band display: four bands side by side
// between the crossover lines on a logarithmic 20 Hz..20 kHz axis, each filled up to its
// current level (1 fills the height, 10^-2.5 nothing), a red stepped threshold line the user
// drags per band (0 dB at the top, -60 dB at the bottom, tenths of a dB) and, in variable
// frequency mode, crossover lines the user drags. Paints from its state; edits call back.
#pragma once
#include <QWidget>

#include <array>
#include <functional>

class CEnhancerDisplay final : public QWidget {
public:
    static constexpr int kBands = 4;
    static constexpr int kPickPixels = 4;  // a crossover is picked this close to its line
    static constexpr int kMinGapHz = 20;   // crossovers 2 and 3 keep this far from neighbours

    explicit CEnhancerDisplay(QWidget* parent = nullptr);

    void SetThresholds(const std::array<int, kBands>& tenthsDb);
    std::array<int, kBands> Thresholds() const { return m_thresholds; }
    void SetCrossovers(const std::array<double, 4>& hz);  // three crossovers and the top
    std::array<double, 4> Crossovers() const { return m_crossovers; }
    void SetLevels(const std::array<double, kBands>& levels);
    void SetVariable(bool variable) { m_variable = variable; }

    // Called after every drag step that changed a threshold or a crossover.
    void SetOnEdited(std::function<void()> edited) { m_edited = std::move(edited); }

    // Geometry of the drawing area (the widget less 3 pixels each side).
    QRect Area() const;
    int XOfFrequency(double hz) const;
    double FrequencyAtX(int x) const;

    QSize sizeHint() const override { return {360, 180}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DragCrossover(int x);
    void ClearPicks() { m_pickedBand = m_pickedCrossover = -1; }

    std::array<int, kBands> m_thresholds{-100, -100, -100, -100};
    std::array<double, 4> m_crossovers{125, 900, 4500, 22000};
    std::array<double, kBands> m_levels{};
    bool m_variable = false;
    int m_pickedBand = -1, m_pickedCrossover = -1;
    std::function<void()> m_edited;
};

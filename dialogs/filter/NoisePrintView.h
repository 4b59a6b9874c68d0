// dialogs/filter/NoisePrintView.h — the continuous noise window's "Frequency Spectrum" display: the
// sampled noise (left channel) and the threshold curve over a logarithmic frequency axis from
// one bin width to Nyquist and a level axis from -120 dB to 0 dB (2^21 is 0 dB). Curve points
// are dragged up and down with the mouse; the owner is told after each move.
#pragma once
#include "filters/noise/ContNoiseFilter.h"

#include <QWidget>

#include <functional>
#include <vector>

// The plot's mapping, kept apart from painting so it can be checked on its own.
struct NoisePlotScale {
    double left = 0, right = 100, top = 0, bottom = 100;  // plot rectangle, pixels
    double lowest = 10, nyquist = 22050;                  // Hz
    double XOfFrequency(double hz) const;
    double FrequencyOfX(double x) const;
    double YOfLevel(double level) const;  // linear level; 1 or less shows as -120 dB
    double LevelOfY(double y) const;
};

class CNoiseSpectrumView final : public QWidget {
public:
    explicit CNoiseSpectrumView(QWidget* parent = nullptr);

    void SetNoise(const std::vector<double>& noise, int bins, double nyquist);
    void SetCurve(std::vector<NoiseCurvePoint>* points);  // not owned; edited by drags
    std::function<void()> onCurveEdited;                  // after a drag step
    NoisePlotScale Scale() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int HitTestPoint(QPointF at) const;
    double FrequencyOfBin(int bin) const { return m_bins > 0 ? bin * m_nyquist / m_bins : 0.0; }

    std::vector<double> m_noise;
    int m_bins = 2048;
    double m_nyquist = 22050;
    std::vector<NoiseCurvePoint>* m_points = nullptr;
    int m_active = -1;  // point being dragged
};

// filters/frequency/FftBinCurve.cpp — the spectral filter's curve and preset lists.
#include "FftBinCurve.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

std::vector<double> CurveOverBins(const std::vector<CurvePoint>& points, int bins)
{
    std::vector<double> c(size_t(std::max(bins, 0)), CSpectralFilter::kUnity);
    if (points.empty()) return c;
    size_t s = 0;  // the segment runs from points[s] to points[s + 1]
    for (int i = 0; i < bins; ++i) {
        while (s + 1 < points.size() && i > points[s + 1].bin) ++s;
        double& value = c[size_t(i)];
        if (i <= points.front().bin) {
            value = points.front().amp;
        } else if (s + 1 >= points.size()) {
            value = points.back().amp;
        } else {
            const CurvePoint& a = points[s];
            const CurvePoint& b = points[s + 1];
            const double width = double(b.bin) - double(a.bin);
            value = width > 0 ? a.amp + (i - double(a.bin)) / width * (b.amp - a.amp) : b.amp;
        }
    }
    return c;
}

std::vector<CurvePoint> DefaultCurve(int count, int bins, double rate)
{
    if (count < 2 || count > 10000) count = 11;
    const int half = std::max(int(rate) / 2, 1);
    std::vector<CurvePoint> points(static_cast<size_t>(count));
    const double span = std::log10(double(std::max(bins, 1)));
    for (int i = 0; i < count; ++i) {
        const int fi = int(std::pow(10.0, 1.0 + i * span / (count + 1)));
        points[size_t(i)] = {int32_t(double(fi) * bins / half), CSpectralFilter::kUnity,
                             CSpectralFilter::kUnity};
    }
    int counter = 1;
    for (CurvePoint& p : points)
        if (p.bin == 0 || p.bin <= counter) p.bin = counter++;
    points.back().bin = bins;
    return points;
}

QString FormatList(const std::vector<double>& values, bool asIntegers)
{
    QString text;
    for (double v : values)
        text += (asIntegers ? QString::number(qint64(v)) : QString::number(v, 'g', 6)) + u',';
    return text;
}

std::vector<double> ParseList(const QString& text)
{
    std::vector<double> values;
    const QStringList parts = text.split(u',', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        bool ok = false;
        const double v = part.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) return {};
        values.push_back(v);
    }
    return values;
}

// filters/frequency/FftBinCurve.h — the spectral filter's curve and preset-list helpers: the
// piecewise-linear curve over bins, the default log-spaced curve, and the comma lists of the
// "Bin", "Amp" and "Amp2" preset keys.
#pragma once
#include "FftGainFilter.h"

#include <QString>

#include <vector>

// c(i) for bins 0..bins-1: the first point's amplitude up to its bin, straight lines between
// points, the last point's amplitude after it.
std::vector<double> CurveOverBins(const std::vector<CurvePoint>& points, int bins);
// count points log-spaced from 10 Hz, unity amplitude, bins strictly rising from 1, the last at
// bins (count clamped to 2..10000, else 11).
std::vector<CurvePoint> DefaultCurve(int count, int bins, double rate);
// "v1,v2,...," and back; a list that does not parse gives an empty vector.
QString FormatList(const std::vector<double>& values, bool asIntegers);
std::vector<double> ParseList(const QString& text);

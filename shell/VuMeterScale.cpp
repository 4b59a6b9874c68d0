// shell/VuMeterScale.cpp
#include "VuMeterScale.h"

#include "engine/TextHelpers.h"

#include <algorithm>
#include <cmath>

double VuDecay(int sampleRate)
{
    if (sampleRate <= 0) return 0.0;
    return std::pow(0.38, 4096.0 / (13.0 * sampleRate));
}

int VuFallingPeak(int peak, int level, double decay)
{
    return level > peak ? level : int(peak * decay);
}

double VuFraction(int level, int fullScale, bool logScale)
{
    if (fullScale <= 0 || level <= 0) return 0.0;
    const double ratio = double(level) / fullScale;
    const double fraction = logScale ? 1.0 + 20.0 * std::log10(ratio) / 100.0 : ratio;
    return std::clamp(fraction, 0.0, 1.0);
}

bool VuClips(double leftFraction, double rightFraction)
{
    return std::max(leftFraction, rightFraction) > 0.99;
}

int VuDivisions(int barHeight, int textHeight, bool logScale)
{
    if (barHeight > 35 * textHeight) return logScale ? 20 : 15;
    if (barHeight < 10 * textHeight) return 5;
    return 10;
}

std::vector<VuLabel> VuLabels(bool logScale, int divisions, int fullScale, int bottom, int h)
{
    std::vector<VuLabel> labels;
    if (divisions <= 0 || fullScale <= 0) return labels;
    const int step = h / divisions;
    if (logScale) {
        for (int k = 0; k < divisions; ++k) {
            const double value = -100.0 + k * 100.0 / divisions;
            labels.push_back({QString::asprintf("%2.0f", value), bottom - k * step});
        }
        return labels;
    }
    const int first = int(0.001 * fullScale);
    const int levelStep = fullScale / divisions;
    for (int k = 0; levelStep > 0 && first + k * levelStep < fullScale; ++k) {
        const double level = first + k * levelStep;
        const double db = RoundDownToStep(20.0 * std::log10(level / fullScale), 0.5);
        const QString text =
            db > -10.0 ? QString::asprintf("%-2.1f", db) : QString::asprintf("%2.0f", db);
        labels.push_back({text, bottom - k * step});
    }
    return labels;
}

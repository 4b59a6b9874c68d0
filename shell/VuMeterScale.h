// shell/VuMeterScale.h — the arithmetic of the level meter bar: how a peak becomes a lit
// fraction of a bar (linear, or decibels over 100 dB with 0 dB at the top), how the falling
// peak decays from block to block, when the clip indicator lights, and the scale labels beside
// the bars. Pure functions; the bar (VuMeter.h) paints what they give.
#pragma once
#include <QString>

#include <vector>

// Decay factor of the falling peak for one block at the rate (Hz): 0.38 ^ (4096 / (13 rate)),
// so a peak that is not renewed drops to 0.38 of its value in 13 s with 4096-frame blocks.
double VuDecay(int sampleRate);
// The falling peak after a block whose peak is `level`.
int VuFallingPeak(int peak, int level, double decay);
// The lit fraction of a bar for a level, 0 ... 1: level / full scale, or with the decibel scale
// 1 + 20 log10(level / full scale) / 100. Silence (-inf dB) and levels below the scale give 0;
// levels above full scale give 1.
double VuFraction(int level, int fullScale, bool logScale);
// The clip indicator lights when the larger fraction exceeds 0.99.
bool VuClips(double leftFraction, double rightFraction);
// Number of scale divisions for a bar `barHeight` pixels high and labels `textHeight` high:
// many (20 on the decibel scale, 15 on the linear one) above 35 text heights, 5 below 10 text
// heights, 10 otherwise.
int VuDivisions(int barHeight, int textHeight, bool logScale);

struct VuLabel {
    QString text;
    int y;  // base line, pixels
};
// The labels between the bars for n divisions of a bar of height h whose bottom row is
// `bottom` (the "0" at the top is drawn apart).
std::vector<VuLabel> VuLabels(bool logScale, int divisions, int fullScale, int bottom, int h);

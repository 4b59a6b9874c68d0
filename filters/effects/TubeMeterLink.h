// filters/effects/TubeMeterLink.h — what the virtual valve amplifier asks of its window besides
// the clip light: the operating-point meter. The valve window implements it; the filter reaches
// it through a dynamic_cast of its bound dialog link. Called on the GUI thread after a block;
// the window queues the drawing, so the call returns at once.
#pragma once

class ITubeMeterLink {
public:
    virtual ~ITubeMeterLink() = default;
    // The block's lowest and highest grid value (about -1..1) and whether the noise gate
    // closed during it (nonzero).
    virtual void DrawOperatingMeter(double minimum, double maximum, int gateActive) = 0;
};

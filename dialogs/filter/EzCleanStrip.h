// dialogs/filter/EzCleanStrip.h — CEzCleanStrip, EZ Clean's activity strip: a picture that scrolls
// right by one step (a fortieth of its width) at every update and gets a new column at its left
// edge. Four lanes, a quarter of the height each, split by white lines on black: scratches
// (from the 1/4 line up, blue to white), crackle (from the 1/2 line, red to white), hiss (from
// the 3/4 line, green; none at an average gain of 1000) and hum (from the bottom, red for 50 Hz,
// orange otherwise). A bar never rises past its lane. GUI thread only.
#pragma once
#include "filters/composite/EzCleanFilter.h"

#include <QImage>
#include <QWidget>

class CEzCleanStrip final : public QWidget {
public:
    static constexpr int kStepsPerWidth = 40;
    static constexpr int kHum50Hz = 2;  // the hum choice drawn in red

    explicit CEzCleanStrip(QWidget* parent = nullptr);

    // Scrolls by one step and draws the activity as the new column.
    void Advance(const CEzCleanFilter::Activity& activity, int humChoice);

    const QImage& Picture() const { return m_picture; }
    int Step() const { return m_step; }
    // Top row of each lane's bar for that activity (the lane's base row when it has none), in a
    // strip of that height: scratch, crackle, hiss, hum.
    struct BarTops {
        int scratch, crackle, hiss, hum;
    };
    static BarTops BarTopsFor(const CEzCleanFilter::Activity& activity, int height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ClearPicture();  // black with the three lane lines
    void DrawColumn(const CEzCleanFilter::Activity& activity, int humChoice);

    QImage m_picture;
    int m_step = 1;  // pixels per update
};

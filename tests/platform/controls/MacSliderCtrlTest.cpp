// tests/platform/controls/MacSliderCtrlTest.cpp — the tests of MacSliderCtrl.
#include "platform/controls/MacSliderCtrl.h"

#include <gtest/gtest.h>
#include <QImage>

namespace {

// These tests paint the slider into an image and compare single pixels with the colours set on it,
// or compare the rectangles it reports for thumb and channel. Two tests need no widget and check
// the colour arithmetic from which the shades are built. The fixture gives the slider a fixed
// size, range, thumb colour and channel colour, so that expected pixels can be written as numbers.
// State such as pressed, disabled or selected is set and then undone, to show that the stored
// colours survive it.
QImage Render(QWidget& w)
{
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is filled before the slider paints over it.
    image.fill(Qt::white);
    w.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

QColor At(const QImage& image, QPoint p)
{
    return QColor(image.pixel(p));
}

struct SliderFixture : testing::Test {
    SliderFixture()
    {
        slider.resize(200, 40);
        slider.setRange(0, 100);
        slider.setTickPosition(QSlider::TicksBothSides);
        slider.SetThumbColor(QColor(120, 140, 200));
        slider.SetChannelColor(QColor(250, 250, 240));
    }
    CMacSliderCtrl slider;
    // A pixel of the thumb's face: below the two edge rings, above the grip ridges.
    QPoint FacePixel() const { return slider.ThumbRect().topLeft() + QPoint(5, 3); }
};

TEST(MacSliderColours, LightenAndDarkenLeaveOverflowingChannelsAlone)
{
    EXPECT_EQ(CMacSliderCtrl::LightenColor(QColor(250, 100, 205), 51), QColor(250, 151, 205));
    EXPECT_EQ(CMacSliderCtrl::LightenColor(QColor(204, 0, 0), 51), QColor(255, 51, 51));
    // The lower end works alike: 50 - 51 would be negative, so 50 stays, and 51 - 51 = 0 is
    // allowed.
    EXPECT_EQ(CMacSliderCtrl::DarkenColor(QColor(50, 51, 200), 51), QColor(50, 0, 149));
}

TEST(MacSliderColours, ShadesDeriveFromThumbAndDesktopColours)
{
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(200, 200, 200));
    palette.setColor(QPalette::Dark, QColor(101, 101, 101));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0));
    palette.setColor(QPalette::Light, QColor(255, 255, 255));
    const MacSliderShades s = BuildMacSliderShades(QColor(100, 220, 30), palette);
    EXPECT_EQ(s.light1, QColor(151, 220, 81));
    EXPECT_EQ(s.light2, QColor(202, 220, 132));
    EXPECT_EQ(s.dark1, QColor(49, 169, 30));
    // The second shade is the first one darkened by 51 again, not the thumb colour darkened by
    // 102: red goes 100, 49 and then stays, green 220, 169, 118.
    EXPECT_EQ(s.dark2, QColor(49, 118, 30));
    EXPECT_EQ(s.shadowMix, QColor(51, 51, 51));  // 101 + floor((0 - 101) / 2) toward zero
    // Halfway from 200 to 101 is 200 - 99 / 2 = 200 - 49 = 151. Starting from 101 would give 150,
    // so the direction matters.
    EXPECT_EQ(s.faceMix, QColor(151, 151, 151));
    EXPECT_EQ(s.buttonHighlight, QColor(255, 255, 255));
}

TEST_F(SliderFixture, PressedThumbIsDarkerAndTheColourIsKept)
{
    slider.setValue(50);
    EXPECT_EQ(At(Render(slider), FacePixel()), QColor(120, 140, 200));
    slider.setSliderDown(true);
    // Each channel is 51 lower while pressed: 120, 140, 200 become 69, 89, 149.
    EXPECT_EQ(At(Render(slider), FacePixel()), QColor(69, 89, 149));
    slider.setSliderDown(false);
    EXPECT_EQ(slider.GetThumbColor(), QColor(120, 140, 200));
    EXPECT_EQ(At(Render(slider), FacePixel()), QColor(120, 140, 200));
}

TEST_F(SliderFixture, DisabledChannelUsesTheButtonFaceButKeepsItsColour)
{
    slider.setValue(100);  // thumb out of the way at the far end
    const QRect channel = slider.ChannelRect();
    const QPoint inside(channel.left() + 20, channel.center().y());
    EXPECT_EQ(At(Render(slider), inside), QColor(250, 250, 240));
    slider.setEnabled(false);
    EXPECT_EQ(At(Render(slider), inside), slider.palette().color(QPalette::Button));
    slider.setEnabled(true);
    EXPECT_EQ(At(Render(slider), inside), QColor(250, 250, 240));
}

TEST_F(SliderFixture, SelectionFillsItsStretchOfTheChannel)
{
    slider.setValue(100);
    slider.SetSelection(20, 60);
    const QImage image = Render(slider);
    const QRect channel = slider.ChannelRect();
    const int y = channel.center().y();
    // The sum of both ends is close to the widget's width if the channel is centred. Ends at 5 and
    // 194, say, give 199 * 40 / 100 = 79, well inside the selection from 20 to 60.
    const int inSel = (channel.left() + channel.right()) * 40 / 100;  // about value 40
    const int outside = channel.left() + 3;                           // near value 0
    EXPECT_EQ(At(image, QPoint(inSel, y)), slider.GetSelectionColor());
    EXPECT_EQ(At(image, QPoint(outside, y)), QColor(250, 250, 240));
    slider.ClearSelection();
    EXPECT_EQ(At(Render(slider), QPoint(inSel, y)), QColor(250, 250, 240));
}

TEST_F(SliderFixture, ThumbFollowsTheValueInBothOrientations)
{
    slider.setValue(0);
    const int left = slider.ThumbRect().center().x();
    slider.setValue(100);
    EXPECT_GT(slider.ThumbRect().center().x(), left + 100);
    CMacSliderCtrl vertical(Qt::Vertical);
    vertical.resize(40, 200);
    vertical.setRange(0, 100);
    vertical.setValue(100);
    const QRect top = vertical.ThumbRect();
    EXPECT_GT(top.width(), top.height());  // lying across the vertical axis
    EXPECT_LT(top.center().y(), 60);       // Qt's vertical slider has its maximum on top
    // The offsets are those of FacePixel swapped, because this thumb lies across the axis.
    EXPECT_EQ(At(Render(vertical), top.topLeft() + QPoint(3, 5)), vertical.GetThumbColor());
}

}  // namespace

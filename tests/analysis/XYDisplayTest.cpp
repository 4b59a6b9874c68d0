// tests/analysis/XYDisplayTest.cpp — the XY display: the averaged angle of typical signals, one
// averaging step per block (never per repaint), the gains, the stored averaging type, and the
// scope's pixels.
#include "analysis/XYDisplay.h"

#include "AnalysisFixtures.h"
#include "engine/SampleLimits.h"
#include "platform/profile/Profile.h"

#include <QComboBox>
#include <QImage>

#include <gtest/gtest.h>

namespace {

double Zero(int)
{
    return 0.0;
}

struct XYFixture {
    XYFixture()
    {
        g_nFullScale = kNarrowFullScale;
        xy.resize(640, 480);
        xy.show();
        QCoreApplication::processEvents();
    }
    void Feed(const std::vector<int32_t>& block) { xy.TakeBlock(block, BlockFormat(2)); }
    CXYDisplay xy;
};

}  // namespace

TEST(XYDisplay, AverageAngleOfTypicalSignals)
{
    struct Case {
        const char* name;
        int type;
        std::function<double(int)> left, right;
        double degrees;
    };
    const auto tone = Sine(2e6, 0.013);
    const Case cases[] = {
        {"L = R, long", CXYDisplay::kLong, tone, tone, 45.0},
        {"L = R, short", CXYDisplay::kShort, tone, tone, 45.0},
        {"left only", CXYDisplay::kLong, tone, Zero, 90.0},
        {"right only", CXYDisplay::kLong, Zero, tone, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XYFixture f;
        f.xy.SetAverageType(c.type);
        for (int block = 0; block < 3; ++block) f.Feed(StereoBlock(4096, c.left, c.right));
        EXPECT_EQ(f.xy.AverageCount(), 3);
        EXPECT_NEAR(f.xy.ShownAngle() * 180 / 3.14159265358979323846, c.degrees, 1e-9);
        EXPECT_EQ(f.xy.AngleText(),
                  QString::asprintf("%g deg", f.xy.ShownAngle() * 180 / 3.14159265358979323846));
    }
}

TEST(XYDisplay, AveragesOncePerBlockNotPerRepaint)
{
    XYFixture f;
    f.xy.SetAverageType(CXYDisplay::kLong);
    f.Feed(StereoBlock(4096, Sine(2e6, 0.01), Sine(2e6, 0.01)));
    for (int i = 0; i < 5; ++i) f.xy.Scope()->repaint();
    EXPECT_EQ(f.xy.AverageCount(), 1);
    f.xy.OnOutputStopped();
    EXPECT_EQ(f.xy.AverageCount(), 0);
}

TEST(XYDisplay, NoneLeavesTheAngleEmptyAndTheChoiceIsStored)
{
    XYFixture f;
    f.xy.SetAverageType(CXYDisplay::kShort);
    f.Feed(StereoBlock(4096, Sine(2e6, 0.01), Sine(2e6, 0.01)));
    EXPECT_FALSE(f.xy.AngleText().isEmpty());
    f.xy.SetAverageType(CXYDisplay::kNone);
    f.Feed(StereoBlock(4096, Sine(2e6, 0.01), Sine(2e6, 0.01)));
    EXPECT_TRUE(f.xy.AngleText().isEmpty());
    EXPECT_EQ(GetProfileInt("XYDisplay", "AvgType", -1), 0);
    f.xy.SetAverageType(CXYDisplay::kLong);
    CXYDisplay second;
    EXPECT_EQ(second.AverageList()->currentIndex(), CXYDisplay::kLong);
}

TEST(XYDisplay, ScopePixelsFollowTheChannels)
{
    struct Case {
        const char* name;
        std::function<double(int)> left, right;
        int dx, dy;        // a lit direction from the centre (screen y down)
        int offDx, offDy;  // a dark one
    };
    // A slow ramp from -full to +full scale, about 0.2 of full scale steps.
    const auto ramp = [](int i) { return (i % 200 - 100) / 100.0 * 0.4 * kNarrowFullScale; };
    const Case cases[] = {
        {"L = R: diagonal lower left to upper right", ramp, ramp, 1, -1, 1, 1},
        {"left only: vertical", ramp, Zero, 0, -1, 1, 0},
        {"right only: horizontal", Zero, ramp, 1, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XYFixture f;
        f.Feed(StereoBlock(4096, c.left, c.right));
        const QImage image = f.xy.Scope()->grab().toImage();
        const int h = image.height();
        const int cx = image.width() / 2, cy = h / 2;
        const int d = h / 8;
        const auto green = [&](int x, int y) {  // a trace pixel within 2 pixels
            for (int py = y - 2; py <= y + 2; ++py)
                for (int px = x - 2; px <= x + 2; ++px) {
                    const QRgb p = image.pixel(px, py);
                    if (qGreen(p) > 200 && qRed(p) < 80 && qBlue(p) < 80) return true;
                }
            return false;
        };
        EXPECT_TRUE(green(cx + c.dx * d, cy + c.dy * d));
        EXPECT_TRUE(green(cx - c.dx * d, cy - c.dy * d));
        EXPECT_FALSE(green(cx + c.offDx * d + 3, cy + c.offDy * d + 3));
    }
}

TEST(XYDisplay, GainsFromTheTrackbars)
{
    XYFixture f;
    f.xy.SetLeftGainPosition(200);
    EXPECT_DOUBLE_EQ(f.xy.LeftGain(), 2.0) << "top doubles the vertical size";
    f.xy.SetLeftGainPosition(0);
    EXPECT_DOUBLE_EQ(f.xy.LeftGain(), 0.0);
    f.xy.SetRightGainPosition(150);
    EXPECT_DOUBLE_EQ(f.xy.RightGain(), 1.5);
}

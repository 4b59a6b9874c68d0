// tests/filters/widgets/FancyDialogTest.cpp — the skinned dialog base: the background layout, the
// skin pictures, which buttons are shaded and how, and the switch "DefaultColors" that turns the
// whole skin off.
#include "filters/widgets/FancyDialog.h"
#include "platform/controls/SkinImages.h"
#include "platform/profile/Profile.h"
#include "platform/ui/ShadeButton.h"
#include "platform/ui/SubclassControl.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Draw = CFancyDialog::TileDraw;

struct LayoutCase {
    const char* name;
    QSize client, picture;
    int band;
    std::vector<Draw> expected;
};

TEST(FancyDialogLayout, TilesAlongTheTopAndMirrorsTheBandAtTheBottom)
{
    const QSize pic(576, 720);
    const std::vector<LayoutCase> cases{
        {"narrow window: one picture and one band",
         QSize(300, 200),
         pic,
         50,
         {{QRect(0, 0, 576, 720), QRect(0, 0, 576, 720), false},
          {QRect(0, 150, 576, 50), QRect(0, 0, 576, 50), true}}},
        {"wide window: pictures side by side",
         QSize(1200, 800),
         pic,
         15,
         {{QRect(0, 0, 576, 720), QRect(0, 0, 576, 720), false},
          {QRect(576, 0, 576, 720), QRect(0, 0, 576, 720), false},
          {QRect(1152, 0, 576, 720), QRect(0, 0, 576, 720), false},
          {QRect(0, 785, 576, 15), QRect(0, 0, 576, 15), true},
          {QRect(576, 785, 576, 15), QRect(0, 0, 576, 15), true},
          {QRect(1152, 785, 576, 15), QRect(0, 0, 576, 15), true}}},
        {"band taller than the window is cut to it",
         QSize(100, 30),
         QSize(50, 720),
         50,
         {{QRect(0, 0, 50, 720), QRect(0, 0, 50, 720), false},
          {QRect(50, 0, 50, 720), QRect(0, 0, 50, 720), false},
          {QRect(0, 0, 50, 30), QRect(0, 0, 50, 30), true},
          {QRect(50, 0, 50, 30), QRect(0, 0, 50, 30), true}}},
        {"empty window", QSize(0, 0), pic, 50, {}},
        {"no picture", QSize(300, 200), QSize(), 50, {}},
    };
    for (const LayoutCase& c : cases)
        EXPECT_EQ(CFancyDialog::BackgroundLayout(c.client, c.picture, c.band), c.expected)
            << c.name;
}

TEST(SkinImages, EverySetHasItsPicturesAtTheirSizes)
{
    for (int set = 1; set <= 4; ++set) {
        const SkinSet& skin = GetSkinSet(set);
        EXPECT_EQ(SkinBitmap(skin.tileId).size(), QSize(57, 114)) << set;
        EXPECT_EQ(SkinBitmap(skin.backgroundId).size(), set == 4 ? QSize(50, 720) : QSize(576, 720))
            << set;
        EXPECT_EQ(SkinBitmap(skin.backgroundId).format(), QImage::Format_Indexed8) << set;
    }
    EXPECT_TRUE(SkinBitmap(1).isNull());
    EXPECT_EQ(GetSkinSet(9).dark, GetSkinSet(1).dark);
    EXPECT_EQ(ColorFromRef(0xA54F03), QColor(0x03, 0x4F, 0xA5));
}

// A dialog with numbered OK and Cancel buttons, as tool windows lay them out.
struct ToolWindow final : CFancyDialog {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    explicit ToolWindow(bool withCancel = true)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel("Level", this));
        ok = new QPushButton("OK", this);
        SetControlId(ok, 1);
        layout->addWidget(ok);
        if (withCancel) {
            cancel = new QPushButton("Cancel", this);
            SetControlId(cancel, 2);
            layout->addWidget(cancel);
        }
        resize(300, 200);
    }
};

void ExpectProgramStyle(QWidget* widget, unsigned skinColor)
{
    auto* button = qobject_cast<CxShadeButton*>(widget);
    ASSERT_NE(button, nullptr);
    const ShadeEffect expected{CxShadeButton::kHardBump, 8, 15, 5, ColorFromRef(skinColor)};
    EXPECT_EQ(button->GetShadeEffect(), expected);
    EXPECT_EQ(button->GetTextFlags(), 0x004000u);
}

TEST(FancyDialog, SkinShadesOkAndCancelAndPaintsTheBackground)
{
    ToolWindow window;
    window.UseSkinSet(3);
    window.InitSkin();
    ExpectProgramStyle(FindControl(&window, 1), GetSkinSet(3).dark);
    ExpectProgramStyle(FindControl(&window, 2), GetSkinSet(3).dark);
    EXPECT_TRUE(window.SkinPainted());
    EXPECT_NE(window.TileBrush().style(), Qt::NoBrush);

    // The bottom row shows the picture's top row upside down, the top row the picture itself.
    const QImage shot = window.grab().toImage();
    const QImage picture =
        SkinBitmap(GetSkinSet(3).backgroundId).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot.pixel(5, shot.height() - 1), picture.pixel(5, 0));
    EXPECT_EQ(shot.pixel(5, shot.height() - 50), picture.pixel(5, 49));
}

TEST(FancyDialog, OnlyTheButtonsPresentAreShaded)
{
    ToolWindow window(false);
    window.InitSkin();
    ExpectProgramStyle(FindControl(&window, 1), CFancyDialog::kInitialSkinColor);
    EXPECT_EQ(FindControl(&window, 2), nullptr);
}

TEST(FancyDialog, NoBackgroundIdPaintsNothingButStillShadesButtons)
{
    ToolWindow window;
    window.m_nBackgroundBitmapId = 0;
    window.InitSkin();
    EXPECT_FALSE(window.SkinPainted());
    ExpectProgramStyle(FindControl(&window, 1), CFancyDialog::kInitialSkinColor);
}

TEST(FancyDialog, DefaultColorsTurnsTheWholeSkinOff)
{
    WriteProfileInt("Wavor", "DefaultColors", 1);
    ToolWindow window;
    window.InitSkin();
    EXPECT_TRUE(window.DefaultColors());
    EXPECT_FALSE(window.SkinPainted());
    EXPECT_EQ(window.TileBrush().style(), Qt::NoBrush);
    EXPECT_EQ(qobject_cast<CxShadeButton*>(FindControl(&window, 1)), nullptr);
    EXPECT_EQ(window.SubclassButton(window.cancel), nullptr);
    EXPECT_EQ(qobject_cast<CxShadeButton*>(window.MakeButton("Go")), nullptr);
}

}  // namespace

// tests/shell/MeterBarSetupTest.cpp — the tests of MeterBarSetup.
#include "shell/MeterBarSetup.h"

#include "platform/ui/Led.h"
#include "platform/ui/ShadeButton.h"
#include "platform/ui/SubclassControl.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// A meter bar as the main frame builds it: plain controls numbered as in its template.
class FakeMeterBar final : public IMeterBarControls {
public:
    // Without controls only the bare window exists, so each FindControl call on it finds nothing.
    explicit FakeMeterBar(bool withControls = true)
    {
        m_window.resize(60, 300);
        if (!withControls) return;
        m_ledLabel = new QLabel(&m_window);
        m_ledLabel->setGeometry(20, 4, 20, 20);
        SetControlId(m_ledLabel, kMeterLedControlId);
        m_reset = new QPushButton("Reset", &m_window);
        m_reset->setGeometry(5, 270, 50, 24);
        SetControlId(m_reset, kMeterResetControlId);
    }

    void SetLevelControlIds(int leftId, int rightId) override
    {
        m_leftId = leftId;
        m_rightId = rightId;
    }
    // The leading colons are needed: inside the class the member of the same name hides the free
    // function.
    QWidget* FindControl(int controlId) override { return ::FindControl(&m_window, controlId); }
    void AttachLed(CLed* led) override { m_led = led; }
    void AttachResetButton(CxShadeButton* button) override { m_shadedReset = button; }

    QWidget m_window;
    // The guarded pointers turn null when their widgets are destroyed, which lets the test tell a
    // replaced control from one that was merely hidden.
    QPointer<QLabel> m_ledLabel;
    QPointer<QPushButton> m_reset;
    int m_leftId = 0, m_rightId = 0;
    CLed* m_led = nullptr;
    CxShadeButton* m_shadedReset = nullptr;
};

}  // namespace

// Runs the setup with both values of defaultColors. The LED label is replaced either way, by a
// CLed with the same number, parent and geometry; the Reset button is replaced only when the
// default colours are off.
TEST(SetUpMeterBarControls, BindsTheLedAndShadesResetUnlessDefaultColours)
{
    for (bool defaultColors : {false, true}) {
        SCOPED_TRACE(defaultColors ? "DefaultColors on" : "DefaultColors off");
        FakeMeterBar bar;
        // Kept to compare identities: with default colours the very same button must still be
        // found under its number.
        QPushButton* plainReset = bar.m_reset;

        EXPECT_EQ(SetUpMeterBarControls(bar, kMeterLeftLevelId, kMeterRightLevelId, defaultColors),
                  1);

        EXPECT_EQ(bar.m_leftId, 1628);
        EXPECT_EQ(bar.m_rightId, 1629);

        // Looked up by number rather than through m_led, which proves that the new LED took over
        // the label's control number.
        auto* led = qobject_cast<CLed*>(bar.FindControl(1627));
        ASSERT_NE(led, nullptr);
        EXPECT_TRUE(bar.m_ledLabel.isNull());
        EXPECT_EQ(bar.m_led, led);
        EXPECT_EQ(led->parentWidget(), &bar.m_window);
        EXPECT_EQ(led->geometry(), QRect(20, 4, 20, 20));
        EXPECT_EQ(led->GetColor(), 0);
        EXPECT_EQ(led->GetState(), CLed::kLit);
        EXPECT_EQ(led->GetShape(), 0);

        QWidget* reset = bar.FindControl(1929);
        ASSERT_NE(reset, nullptr);
        auto* shaded = qobject_cast<CxShadeButton*>(reset);
        if (defaultColors) {
            EXPECT_EQ(shaded, nullptr);
            EXPECT_EQ(reset, plainReset);
            EXPECT_EQ(bar.m_shadedReset, nullptr);
            // The checks below concern the shaded button, which does not exist in this case.
            continue;
        }
        ASSERT_NE(shaded, nullptr);
        EXPECT_TRUE(bar.m_reset.isNull());
        EXPECT_EQ(bar.m_shadedReset, shaded);
        EXPECT_EQ(shaded->text(), "Reset");
        EXPECT_EQ(shaded->geometry(), QRect(5, 270, 50, 24));
        EXPECT_EQ(shaded->GetShadeEffect(), (ShadeEffect{7, 8, 15, 5, QColor(195, 61, 32)}));
        EXPECT_EQ(shaded->GetTextFlags(), 0x4000u);
    }
}

// Missing controls are not an error: the result is still 1, the level ids are passed on as given,
// and neither attach function is called.
TEST(SetUpMeterBarControls, ABarWithoutTheControlsIsOnlyGivenItsIds)
{
    FakeMeterBar bar(false);
    EXPECT_EQ(SetUpMeterBarControls(bar, 11, 12, false), 1);
    EXPECT_EQ(bar.m_leftId, 11);
    EXPECT_EQ(bar.m_rightId, 12);
    EXPECT_EQ(bar.m_led, nullptr);
    EXPECT_EQ(bar.m_shadedReset, nullptr);
}

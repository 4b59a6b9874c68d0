// dialogs/filter/GraphicEqWindow.cpp — the graphic equaliser windows' shared frame.
#include "GraphicEqWindow.h"

#include "EffectControls.h"
#include "QuietTeardown.h"

#include "platform/ui/Led.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

CGraphicEqWindow::CGraphicEqWindow(int type, QWidget* parent) : CFilterDialog(type, parent) {}

CGraphicEqWindow::~CGraphicEqWindow()
{
    StopHearingChildren(this);
}

void CGraphicEqWindow::LayOutBesideEqColumn(QLayout* bands)
{
    m_led = new CLed(this);
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);
    m_reset = MakeButton(QStringLiteral("&Reset Levels"));
    auto* top = new QHBoxLayout;
    top->addLayout(bands, 1);
    top->addLayout(StackAboveStretch(
        {new QLabel(QStringLiteral("Overload"), this), m_led, m_reset, m_bypass}));
    LayOutOverSharedButtons(top);
    RunButton()->setText(QStringLiteral("Run &Eq"));
    connect(m_reset, &QPushButton::clicked, this, [this] { ResetLevels(); });
    ConnectBypass(m_bypass);
}

void CGraphicEqWindow::StartEqRun()
{
    m_led->SetOnOff(false);
    SetBypass(m_bypass->isChecked());
    StartRun(GetFilterType(), GetFilter());
}

// dialogs/filter/EzEnhancerDlg.cpp — the EZ Enhancer window.
#include "EzEnhancerDlg.h"

#include "EffectControls.h"
#include "filters/composite/EzEnhanceFilter.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"
#include "platform/ui/Led.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kExciterMax = 100, kExciterStart = 20;
constexpr int kLevelLimit = 100, kLevelStart = 20;

}  // namespace

CEnhancerDlg::CEnhancerDlg(QWidget* parent) : CFilterDialog(kType, parent)
{
    UseSkinSet(kSkinSet);
    BuildControls();
}

CMacSliderCtrl* CEnhancerDlg::MakeToneSlider()
{
    auto* slider = new CMacSliderCtrl(Qt::Vertical, this);
    slider->setRange(-kToneLimit, kToneLimit);
    slider->setInvertedAppearance(true);  // the top is the least cut
    slider->setTickPosition(QSlider::TicksBothSides);
    slider->setTickInterval(kToneTick);
    slider->setValue(0);
    connect(slider, &QSlider::valueChanged, this, [this] {
        if (!m_showing) ControlsToFilter();
    });
    return slider;
}

void CEnhancerDlg::BuildControls()
{
    const SliderField exciter =
        MakeSliderField(this, QStringLiteral("Exciter"), 0, kExciterMax, kExciterStart, false);
    const SliderField level = MakeSliderField(this, QStringLiteral("Level"), -kLevelLimit,
                                              kLevelLimit, kLevelStart, false);
    m_exciter = exciter.edit, m_level = level.edit;
    m_bass = MakeToneSlider();
    m_mids = MakeToneSlider();
    m_treble = MakeToneSlider();
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);
    m_clip = MakeLed(this, CLed::kRed);
    m_timer = new QTimer(this);
    m_timer->setInterval(kClipPollMs);

    auto* toneBox = new QGroupBox(QStringLiteral("Tone Controls"), this);
    auto* tones = new QGridLayout(toneBox);
    int column = 0;
    for (auto [slider, name] :
         {std::pair{m_bass, QStringLiteral("Bass")}, std::pair{m_mids, QStringLiteral("Mids")},
          std::pair{m_treble, QStringLiteral("Treble")}}) {
        tones->addWidget(slider, 0, column, Qt::AlignHCenter);
        tones->addWidget(new QLabel(name, toneBox), 1, column++, Qt::AlignHCenter);
    }
    auto* side = new QVBoxLayout;
    AddLightRow(side, this, m_clip, QStringLiteral("Clip"));
    side->addWidget(m_bypass);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(exciter.column);
    top->addLayout(level.column);
    top->addWidget(toneBox, 1);
    top->addLayout(side);
    LayOutOverSharedButtons(top);
    RunButton()->setText(QStringLiteral("&Run Effect"));

    SendEditsToFilter({m_exciter, m_level});
    connect(m_bypass, &QCheckBox::clicked, this, [this](bool on) {
        SetBypass(on);
        ControlsToFilter();
    });
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

bool CEnhancerDlg::InitDialog()
{
    return InitDialogWithParams();
}

bool CEnhancerDlg::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    SetFilterParams({m_exciter->GetValue(), m_level->GetValue(), m_bass->value(), m_mids->value(),
                     m_treble->value(), 0, 0, 0, 0, 0, 0});
    return true;
}

// Tone values outside the sliders' range put them at their ends.
void CEnhancerDlg::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    const bool wasShowing = std::exchange(m_showing, true);
    m_exciter->SetValue(p[CEzEnhanceFilter::kExciter]);
    m_level->SetValue(p[CEzEnhanceFilter::kLevel]);
    m_bass->setValue(p[CEzEnhanceFilter::kBass]);
    m_mids->setValue(p[CEzEnhanceFilter::kMids]);
    m_treble->setValue(p[CEzEnhanceFilter::kTreble]);
    m_showing = wasShowing;
}

void CEnhancerDlg::Run()
{
    if (StopInsteadOfRun()) return;
    if (!ControlsToFilter()) return;
    SetBypass(m_bypass->isChecked());
    m_timer->start();
    StartRun(kType, GetFilter());
    m_timer->stop();
    OnTimer();  // a clip in the run's last blocks
}

void CEnhancerDlg::OnTimer()
{
    auto* filter = dynamic_cast<CEzEnhanceFilter*>(GetFilter());
    if (filter != nullptr && filter->TakeClipFlag()) m_clip->Ping(kClipPingMs);
}

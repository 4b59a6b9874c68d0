// dialogs/filter/StretchDlg.cpp — the stretch and squish window.
#include "StretchDlg.h"

#include "EffectControls.h"
#include "filters/framework/OvFilter.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using StretchF = CStretchFilter;
constexpr int kStretchDivisor = 1000, kPitchDivisor = 100, kSizeDivisor = 10;
constexpr int kOverlapDivisor = 1000;
constexpr int kPitchSpan =
    StretchF::kRanges[StretchF::kPitchOrSize].max;  // hundredths of a semitone

}  // namespace

CStretchDlg::CStretchDlg(QWidget* parent) : CFilterDialog(kType, parent)
{
    UseSkinSet(kSkinSet);
    BuildControls();
}

void CStretchDlg::BuildControls()
{
    const auto field = [this](const ParamRange& r, int divisor, CMacSliderCtrl** slider) {
        SliderField f = MakeSliderField(this, r.min, r.max, r.def, false, divisor, Qt::Horizontal);
        *slider = f.slider;
        return f.edit;
    };
    m_stretch = field(StretchF::kRanges[StretchF::kLength], kStretchDivisor, &m_stretchSlider);
    m_second = field(StretchF::kSizeRange, kSizeDivisor, &m_secondSlider);
    m_overlap = field(StretchF::kRanges[StretchF::kOverlap], kOverlapDivisor, &m_overlapSlider);
    m_secondLabel = new QLabel(this);
    m_overlapLabel = new QLabel(QStringLiteral("Overlap"), this);
    m_stretchReset = MakeButton(QStringLiteral("&Reset"));
    m_secondReset = MakeButton(QStringLiteral("R&eset"));
    m_legacy = new QCheckBox(QStringLiteral("&Use Legacy Algorithm"), this);
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);

    auto* grid = new QGridLayout;
    auto* ends = new QHBoxLayout;
    ends->addWidget(new QLabel(QStringLiteral("Stretch (slower)"), this));
    ends->addStretch(1);
    ends->addWidget(new QLabel(QStringLiteral("Squish (faster)"), this));
    grid->addLayout(ends, 0, 1);
    grid->addWidget(m_stretch, 1, 0);
    grid->addWidget(m_stretchSlider, 1, 1);
    grid->addWidget(m_stretchReset, 1, 2);
    grid->addWidget(m_secondLabel, 2, 1);
    grid->addWidget(m_second, 3, 0);
    grid->addWidget(m_secondSlider, 3, 1);
    grid->addWidget(m_secondReset, 3, 2);
    grid->addWidget(m_overlapLabel, 4, 1);
    grid->addWidget(m_overlap, 5, 0);
    grid->addWidget(m_overlapSlider, 5, 1);
    grid->setColumnStretch(1, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addLayout(StackAboveStretch({m_legacy, m_bypass}));
    LayOutOverSharedButtons(top);
    RunButton()->setText(QStringLiteral("Ru&n Effect"));

    SendEditsToFilter({m_stretch, m_second, m_overlap});
    connect(m_legacy, &QCheckBox::clicked, this, [this] {
        ApplyAlgorithmMode();
        ControlsToFilter();
    });
    connect(m_stretchReset, &QPushButton::clicked, this, [this] { ResetStretch(); });
    connect(m_secondReset, &QPushButton::clicked, this, [this] { ResetSecond(); });
    ConnectBypass(m_bypass);
    ApplyAlgorithmMode();
}

bool CStretchDlg::InitDialog()
{
    if (!CFilterDialog::InitDialog()) return false;
    m_bypass->setChecked(false);
    InitFilterParams();
    FilterToControls();
    return true;
}

void CStretchDlg::ApplyAlgorithmMode()
{
    const bool legacy = m_legacy->isChecked();
    if (legacy) {
        m_secondLabel->setText(QStringLiteral("Size"));
        m_second->SetSign(1);
        m_second->AttachSlider(m_secondSlider, StretchF::kSizeRange.min, StretchF::kSizeRange.max,
                               StretchF::kSizeRange.def, false, kSizeDivisor);
    } else {
        m_secondLabel->setText(QStringLiteral("Pitch (SemiTones)"));
        m_second->SetSign(-1);
        // Reversed: the left end (the binding's maximum) is -12 semitones.
        m_second->AttachSlider(m_secondSlider, kPitchSpan, -kPitchSpan,
                               StretchF::kRanges[StretchF::kPitchOrSize].def, false, kPitchDivisor);
    }
    m_overlapLabel->setEnabled(legacy);  // the row keeps its name while it is off
    m_overlap->DisableWithBuddy(!legacy);
}

void CStretchDlg::ResetStretch()
{
    m_stretch->SetValue(StretchF::kRanges[StretchF::kLength].def);
    ControlsToFilter();
}

void CStretchDlg::ResetSecond()
{
    m_second->SetValue(m_legacy->isChecked() ? StretchF::kSizeRange.def
                                             : StretchF::kRanges[StretchF::kPitchOrSize].def);
    ControlsToFilter();
}

bool CStretchDlg::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    SetFilterParams({m_stretch->GetValue(), m_second->GetValue(), m_overlap->GetValue(),
                     m_legacy->isChecked() ? 1 : 0, 0, 0, 0, 0, 0, 0, 0});
    return true;
}

// The mode is applied before the second value is shown: re-binding resets it.
void CStretchDlg::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    m_stretch->SetValue(p[StretchF::kLength]);
    m_overlap->SetValue(p[StretchF::kOverlap]);
    m_legacy->setChecked(p[StretchF::kLegacy] != 0);
    ApplyAlgorithmMode();
    m_second->SetValue(p[StretchF::kPitchOrSize]);
}

void CStretchDlg::Run()
{
    if (StopInsteadOfRun()) return;
    if (!ControlsToFilter()) return;
    m_legacy->setEnabled(false);
    SetBypass(m_bypass->isChecked());
    StartRun(kType, GetFilter());
    m_legacy->setEnabled(true);
}

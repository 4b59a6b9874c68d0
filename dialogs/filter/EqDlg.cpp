// dialogs/filter/EqDlg.cpp — the 10-band graphic equaliser window.
#include "EqDlg.h"

#include "EffectControls.h"

#include "engine/RunGlobals.h"
#include "filters/framework/FilterFactory.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/ui/Led.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// Indexed by slider number, so the order must match m_sliders, with the master last. An entry too
// many fails to compile, while one too few leaves a null pointer and a blank label.
const char* const kBandNames[CEq::kSliders] = {"31", "62", "125", "250", "500", "1K",
                                               "2K", "4K", "8K",  "16K", "Gain"};
constexpr int kEqClipFlashMs = 2000;
}  // namespace

CEq::CEq(QWidget* parent) : CGraphicEqWindow(kType, parent)
{
    BuildControls();
}

void CEq::BuildControls()
{
    auto* grid = new QGridLayout;
    auto* scale = new QVBoxLayout;
    scale->addWidget(new QLabel(QStringLiteral("+12dB"), this));
    scale->addStretch(1);
    scale->addWidget(new QLabel(QStringLiteral("-12dB"), this));
    grid->addLayout(scale, 0, 0);
    for (int i = 0; i < kSliders; ++i) {
        auto* slider = new CMacSliderCtrl(Qt::Vertical, this);
        slider->setRange(CEqFilter::kMinPosition, CEqFilter::kMaxPosition);
        slider->setTickInterval(10);
        slider->setInvertedAppearance(true);  // position 0 at the top
        slider->setValue(CEqFilter::kFlatPosition);
        m_sliders[std::size_t(i)] = slider;
        grid->addWidget(slider, 0, i + 1, Qt::AlignHCenter);
        grid->addWidget(new QLabel(QString::fromUtf8(kBandNames[i]), this), 1, i + 1,
                        Qt::AlignHCenter);
    }
    m_sliders[0]->SetSelection(45, 75);
    LayOutBesideEqColumn(grid);

    // Connected only after every slider has its start value, so building the window sends nothing
    // to the filter.
    for (int i = 0; i < kSliders; ++i)
        connect(m_sliders[std::size_t(i)], &QSlider::valueChanged, this, [this] {
            // One move rereads all eleven sliders, so m_values matches every visible position
            // before it is sent.
            ValuesFromSliders();
            ControlsToFilter();
        });
}

bool CEq::InitDialog()
{
    if (!CFilterDialog::InitDialog()) return false;
    // With no filter, FilterToControls returns early and these zeros stay until a slider moves or
    // a reset or run rereads the sliders.
    m_values.fill(0.0);
    InitFilterParams();
    FilterToControls();
    return true;
}

void CEq::ValuesFromSliders()
{
    for (int i = 0; i < CEqFilter::kBands; ++i)
        m_values[std::size_t(i)] = CEqFilter::WeightOfPosition(m_sliders[std::size_t(i)]->value());
    m_values[CEqFilter::kBands] = CEqFilter::MasterOfPosition(m_sliders.back()->value());
}

// Sends m_values, not the sliders, so a caller reacting to slider changes must call
// ValuesFromSliders first. Returns false when there is no filter, which Run takes as a reason not
// to start.
bool CEq::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    std::array<int32_t, 11> positions{};
    for (int i = 0; i < CEqFilter::kBands; ++i)
        positions[std::size_t(i)] = CEqFilter::PositionOfWeight(m_values[std::size_t(i)]);
    positions[CEqFilter::kBands] = CEqFilter::PositionOfMaster(m_values.back());
    SetFilterParams(positions);
    GetFilter()->SetCurves(m_values.data(), nullptr, nullptr, nullptr, 0);
    return true;
}

void CEq::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    GetFilter()->GetCurves(m_values.data(), nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < kSliders; ++i) {
        // Without the blocker, the first setValue would run ValuesFromSliders in mid-loop,
        // overwrite the curve values just fetched with the old positions of the remaining sliders,
        // and send that mixture.
        const QSignalBlocker quiet(m_sliders[std::size_t(i)]);
        const double value = m_values[std::size_t(i)];
        m_sliders[std::size_t(i)]->setValue(i < CEqFilter::kBands
                                                ? CEqFilter::PositionOfWeight(value)
                                                : CEqFilter::PositionOfMaster(value));
    }
    // The master takes the value of its whole slider step, while the bands keep the exact weights
    // the filter returned until the sliders are next read.
    m_values.back() = CEqFilter::MasterOfPosition(m_sliders.back()->value());
    ControlsToFilter();
}

void CEq::ResetLevels()
{
    for (CMacSliderCtrl* slider : m_sliders) {
        // Signals are blocked so that the reset reaches the filter as one change after the loop,
        // not as up to eleven partly reset ones.
        const QSignalBlocker quiet(slider);
        slider->setValue(CEqFilter::kFlatPosition);
    }
    ValuesFromSliders();
    ControlsToFilter();
}

void CEq::Run()
{
    if (StopInsteadOfRun()) return;
    // After FilterToControls the band weights may lie between slider steps; rereading here makes
    // the run use the positions on screen.
    ValuesFromSliders();
    if (!ControlsToFilter()) return;
    StartEqRun();
}

void CEq::OnClip()
{
    if (IsPreviewing())
        m_led->Ping(kEqClipFlashMs);
    else
        m_led->SetOnOff(true);
}

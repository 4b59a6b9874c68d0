// dialogs/filter/FirFilterDlg.cpp — the simple filters window.
#include "FirFilterDlg.h"

#include "engine/RunGlobals.h"
#include "filters/framework/FilterFactory.h"
#include "filters/framework/OvFilter.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"
#include "platform/messages/StringTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <tuple>

// Serves six simple filters with one window, whose title, labels, ranges and visible controls come
// from the kRows entry of the chosen command. The constructor builds all the controls but no
// filter. SetFilterType then applies the row, sets the filter type and runs the base's
// initialising, so it must follow UseFilter when a filter is handed in. Values travel in an array
// of eleven integers: ControlsToFilter fills it, FilterToControls reads the same positions back,
// and Run sends the controls once more before it starts.
QPointer<CFirFilter> g_pFirFilter;

namespace {

// String ids of the titles and labels.
enum : int {
    kHighFreq = 316,
    kLowFreq = 317,
    kFrequency = 319,
    kCenterFreq = 320,
    kBandpassTitle = 321,
    kHighpassTitle = 322,
    kLowpassTitle = 323,
    kNotchTitle = 324,
    kAveragingTitle = 325,
    kMedianTitle = 326,
    kSamples = 327,
    kBandwidthOct = 329,
    kWeighting = 348,
};

struct ValueRange {
    int min, max;
    bool logarithmic;
    int divisor;
};
// Also stands in the rows without a second value: SetFilterType attaches both edits in every case,
// and std::clamp needs a minimum no greater than the maximum.
constexpr ValueRange kFrequencyRange{5, 20000, true, 1};

// One row per command: what the window shows for that filter.
struct FirRow {
    // The window is chosen by command, while the filter is created and run by type; CommandOfType
    // leads from the second to the first.
    int command;
    int type;
    int title;   // string id
    int labelA;  // string id
    ValueRange a;
    int labelB;  // string id; 0 hides label and value B
    ValueRange b;
    bool slope;    // slope and design group shown
    bool residue;  // Keep Residue shown
    bool slot;     // Slot Filter shown
};

// clang-format off
constexpr FirRow kRows[] = {
    {CFirFilter::kLowPass,   19, kLowpassTitle,   kFrequency,  kFrequencyRange,      0,           kFrequencyRange,       true,  false, false},
    {CFirFilter::kHighPass,  12, kHighpassTitle,  kFrequency,  kFrequencyRange,      0,           kFrequencyRange,       true,  false, false},
    {CFirFilter::kBandPass,  11, kBandpassTitle,  kLowFreq,    kFrequencyRange,      kHighFreq,   kFrequencyRange,       true,  false, false},
    {CFirFilter::kNotch,     13, kNotchTitle,     kCenterFreq, {5, 19000, true, 1},  kBandwidthOct, {1, 200, true, 100}, false, false, true},
    {CFirFilter::kMedian,     6, kMedianTitle,    kSamples,    {3, 20, false, 1},    kWeighting,  {-100, 100, false, 1}, false, true,  false},
    {CFirFilter::kAveraging,  2, kAveragingTitle, kSamples,    {2, 100, false, 1},   0,           kFrequencyRange,       false, true,  false},
};
// clang-format on

const FirRow* RowOfCommand(int command)
{
    const auto it = std::find_if(std::begin(kRows), std::end(kRows),
                                 [command](const FirRow& r) { return r.command == command; });
    return it != std::end(kRows) ? &*it : nullptr;
}

void Attach(CNumEdit* edit, CMacSliderCtrl* slider, const ValueRange& range, int initial)
{
    // The starting value is brought into the range first: 1000 stays 1000 for a frequency but
    // becomes 20 for the median's 3 to 20 samples. FilterToControls replaces it once the filter
    // has its parameters.
    edit->AttachSlider(slider, range.min, range.max, std::clamp(initial, range.min, range.max),
                       range.logarithmic, range.divisor);
}

}  // namespace

// The type -1 stands until SetFilterType knows the real one; the base makes no filter for a
// negative type.
CFirFilter::CFirFilter(QWidget* parent) : CFilterDialog(-1, parent)
{
    setWindowTitle(QStringLiteral("Filter"));
    BuildControls();
}

CFirFilter::~CFirFilter() = default;

void CFirFilter::BuildControls()
{
    m_labelA = new QLabel(this);
    m_labelB = new QLabel(LoadStringId(kHighFreq), this);
    m_valueA = new CNumEdit(this);
    m_valueB = new CNumEdit(this);
    m_sliderA = new CMacSliderCtrl(Qt::Vertical, this);
    m_sliderB = new CMacSliderCtrl(Qt::Vertical, this);

    // Slope and design are two choices: a frame each, so that each frame shows one choice made.
    m_slopeGroup = new QGroupBox(QStringLiteral("Filter Slope"), this);
    m_designGroup = new QGroupBox(QStringLiteral("Filter Type"), this);
    m_slope = new QButtonGroup(this);
    m_design = new QButtonGroup(this);
    auto* slopeLayout = new QVBoxLayout(m_slopeGroup);
    auto* designLayout = new QVBoxLayout(m_designGroup);
    // The order matters: the index becomes the button id and then parameter 0, so 18dB/Octave is
    // sent as 2.
    const char* slopes[] = {"&6dB/Octave", "&12dB/Octave", "18dB/&Octave", "&24dB/Octave"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(slopes[i]), m_slopeGroup);
        m_slope->addButton(radio, i);
        slopeLayout->addWidget(radio);
    }
    const char* designs[] = {"B&utterworth", "Chebyshev (&3dB Ripple)"};
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(designs[i]), m_designGroup);
        m_design->addButton(radio, i);
        designLayout->addWidget(radio);
    }
    // One button in each group starts checked, so checkedId has a real id to give from the
    // beginning.
    m_slope->button(0)->setChecked(true);
    m_design->button(0)->setChecked(true);

    m_slot = new QCheckBox(QStringLiteral("S&lot Filter"), this);
    m_keepResidue = new QCheckBox(QStringLiteral("&Keep Residue"), this);
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);

    auto* values = new QHBoxLayout;
    for (auto [label, edit, slider] :
         {std::tuple{m_labelA, m_valueA, m_sliderA}, std::tuple{m_labelB, m_valueB, m_sliderB}}) {
        auto* column = new QVBoxLayout;
        column->addWidget(label);
        column->addWidget(edit);
        column->addWidget(slider, 1, Qt::AlignHCenter);
        values->addLayout(column);
    }
    auto* checks = new QVBoxLayout;
    checks->addWidget(m_slopeGroup);
    checks->addWidget(m_designGroup);
    checks->addWidget(m_slot);
    checks->addWidget(m_keepResidue);
    checks->addWidget(m_bypass);
    checks->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(values);
    top->addLayout(checks);
    LayOutOverSharedButtons(top);

    SendEditsToFilter({m_valueA, m_valueB});
    // These signals come from the user's clicks, not from setChecked, so FilterToControls can set
    // the buttons one by one without sending a half-updated set back to the filter.
    connect(m_slope, &QButtonGroup::idClicked, this, [this] { ControlsToFilter(); });
    connect(m_design, &QButtonGroup::idClicked, this, [this] { ControlsToFilter(); });
    connect(m_slot, &QCheckBox::clicked, this, [this] { ControlsToFilter(); });
    connect(m_keepResidue, &QCheckBox::clicked, this, [this] { ControlsToFilter(); });
    ConnectBypass(m_bypass);
}

int CFirFilter::CommandOfType(int type)
{
    const auto it = std::find_if(std::begin(kRows), std::end(kRows),
                                 [type](const FirRow& r) { return r.type == type; });
    // With no matching row the answer is 0, which the factory hands on to SetFilterType.
    return it != std::end(kRows) ? it->command : 0;
}

bool CFirFilter::SetFilterType(int command)
{
    const FirRow* row = RowOfCommand(command);
    // Refuses an unknown command, and a second call once the window has made its own filter: the
    // base would keep that filter under the controls of another row. A handed filter is expected
    // to be there already and passes.
    if (row == nullptr || (GetFilter() != nullptr && !HasHandedFilter())) return false;
    m_nCommand = command;
    setWindowTitle(LoadStringId(row->title));
    m_labelA->setText(LoadStringId(row->labelA));
    m_labelB->setText(LoadStringId(row->labelB != 0 ? row->labelB : kHighFreq));
    // The ranges are set before the filter's values are shown, so that these land on the scale of
    // the new row.
    Attach(m_valueA, m_sliderA, row->a, 1000);
    Attach(m_valueB, m_sliderB, row->b, 2000);
    m_labelB->setVisible(row->labelB != 0);
    // This call takes true to hide, the reverse of the setVisible calls around it.
    m_valueB->HideWithBuddy(row->labelB == 0);
    m_slopeGroup->setVisible(row->slope);
    m_designGroup->setVisible(row->slope);
    m_keepResidue->setVisible(row->residue);
    m_slot->setVisible(row->slot);
    // Must come before InitDialogWithParams, which creates the filter from this type.
    m_nFilterType = row->type;
    return InitDialogWithParams();
}

bool CFirFilter::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    // Positions 0 to 5 are slope, value A, value B, slot, design and residue; the rest are 0. With
    // 12dB/Octave, 1000 and Butterworth, position 0 is 1, position 1 is 1000 and position 4 is 0.
    // checkedId gives -1 when nothing is checked, which becomes 0. Hidden controls are sent too.
    SetFilterParams({std::max(m_slope->checkedId(), 0), m_valueA->GetValue(), m_valueB->GetValue(),
                     m_slot->isChecked() ? 1 : 0, std::max(m_design->checkedId(), 0),
                     m_keepResidue->isChecked() ? 1 : 0, 0, 0, 0, 0, 0});
    return true;
}

void CFirFilter::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    m_valueA->SetValue(p[1]);
    m_valueB->SetValue(p[2]);
    // QButtonGroup::button returns null for an id it does not have, so the stored number is
    // limited first: a 7 would check the last slope, id 3.
    m_slope->button(std::clamp(p[0], 0, 3))->setChecked(true);
    m_design->button(std::clamp(p[4], 0, 1))->setChecked(true);
    m_slot->setChecked(p[3] != 0);
    m_keepResidue->setChecked(p[5] != 0);
}

void CFirFilter::Run()
{
    // A click during a run only stops it. Called without an argument, this leaves playback and
    // recording alone.
    if (StopInsteadOfRun()) return;
    if (!ControlsToFilter()) return;
    // Bypass is not among the parameters, so ControlsToFilter does not carry it and it is handed
    // over separately.
    SetBypass(m_bypass->isChecked());
    // Serves the Preview button as well, since StartRun reads the preview flag that Preview sets
    // around this method.
    StartRun(GetFilterType(), GetFilter());
}

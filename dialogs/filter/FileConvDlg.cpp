// dialogs/filter/FileConvDlg.cpp — the file conversion window.
#include "FileConvDlg.h"

#include "ActiveFormat.h"
#include "EffectControls.h"

#include "filters/effects/FileConversionFilter.h"
#include "filters/framework/OvFilter.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

using ConvF = CFileConversionFilter;

// Builds a window of conversion radios, gains, offset and phase switches, and carries its settings
// to and from the filter. The kConversions table ties it together: a button's id is its row, and
// ModeOfRadio and RadioOfMode translate between that id and the filter's mode. ControlsToFilter
// sends the whole parameter set, and FilterToControls loads it back. ShowGainsFor overwrites both
// gains, so it has to run before stored gains are shown or new ones are sent. Run sends the
// controls again, then starts with the chosen mode as channel mode.
struct ConversionRow {
    const char* text;
    bool fromMono;  // in the "From Mono to:" box
    // The value that goes into the filter's parameters; the row index stays inside the dialog.
    int mode;
};
// In radio order: the index is the button's id.
// clang-format off
constexpr ConversionRow kConversions[CFileConv::kRadioCount] = {
    {"&Mono (L+R)",          false, ConvF::kSum},
    {"Mo&no (Left Only)",    false, ConvF::kLeftOnly},
    {"Mono (R&ight Only)",   false, ConvF::kRightOnly},
    {"Mono (L&-R)",          false, ConvF::kDifference},
    {"S&tereo",              false, ConvF::kStereo},
    {"Stereo (Re&verse)",    false, ConvF::kReverse},
    {"L&= L+R, R= L-R",      false, ConvF::kSumDifference},
    {"M&ono",                true,  ConvF::kMonoToMono},
    {"St&ereo",              true,  ConvF::kMonoToStereo},
    {"Stereo (Left Onl&y)",  false, ConvF::kStereoLeft},
    {"Stereo (Ri&ght Only)", false, ConvF::kStereoRight},
};
// clang-format on
constexpr int kSumGain = -60;  // tenths of a dB on each channel of an L+R mix

constexpr const ParamRange& RangeOf(ConvF::Param p)
{
    return ConvF::kRanges[p];
}

}  // namespace

int CFileConv::ModeOfRadio(int radio)
{
    // QButtonGroup reports -1 when nothing is checked, so that case lands on row 0, kSum, instead
    // of indexing outside the table.
    return radio >= 0 && radio < kRadioCount ? kConversions[radio].mode : kConversions[0].mode;
}

int CFileConv::RadioOfMode(int mode)
{
    const auto it = std::find_if(std::begin(kConversions), std::end(kConversions),
                                 [mode](const ConversionRow& c) { return c.mode == mode; });
    // kMonoToStereo gives 8, its row in the table; a mode without a row gives 0.
    return it != std::end(kConversions) ? int(it - std::begin(kConversions)) : 0;
}

CFileConv::CFileConv(QWidget* parent) : CFilterDialog(kType, parent)
{
    BuildControls();
}

void CFileConv::BuildControls()
{
    auto gain = [this](ConvF::Param p) {
        // Gains are whole tenths of a dB, hence the 10: a value of -60 means -6.0 dB.
        return MakeSliderField(this, RangeOf(p).min, RangeOf(p).max, RangeOf(p).def, false, 10);
    };
    const SliderField left = gain(ConvF::kLeftGain), right = gain(ConvF::kRightGain);
    // The offset counts hundredths of a millisecond, hence 100: a value of 150 means 1.50 ms.
    const SliderField offset =
        MakeSliderField(this, RangeOf(ConvF::kTimeOffset).min, RangeOf(ConvF::kTimeOffset).max,
                        RangeOf(ConvF::kTimeOffset).def, false, 100, Qt::Horizontal);
    m_left = left.edit, m_right = right.edit, m_offset = offset.edit;
    m_leftLabel = new QLabel(QStringLiteral("Left"), this);
    m_rightLabel = new QLabel(QStringLiteral("Right"), this);
    auto* amplitude = new QGroupBox(QStringLiteral("Amplitude (dB)"), this);
    auto* gains = new QGridLayout(amplitude);
    gains->addWidget(m_leftLabel, 0, 0, Qt::AlignHCenter);
    gains->addWidget(m_left, 1, 0);
    gains->addWidget(left.slider, 2, 0, Qt::AlignHCenter);
    gains->addWidget(m_rightLabel, 0, 1, Qt::AlignHCenter);
    gains->addWidget(m_right, 1, 1);
    gains->addWidget(right.slider, 2, 1, Qt::AlignHCenter);
    gains->setRowStretch(2, 1);

    auto* fromStereo = new QGroupBox(QStringLiteral("From Stereo to:"), this);
    auto* fromMono = new QGroupBox(QStringLiteral("From Mono to:"), this);
    auto* stereoColumn = new QVBoxLayout(fromStereo);
    auto* monoColumn = new QVBoxLayout(fromMono);
    // One group spans both boxes, so checking a radio in either clears the other ten. Without it
    // Qt would make the radios exclusive only within each parent box.
    m_conversion = new QButtonGroup(this);
    for (int i = 0; i < kRadioCount; ++i) {
        // The flag picks the box row by row, so ids need not be contiguous within one: rows 7 and
        // 8 are the mono box, and 9 and 10 go back to the stereo one.
        QGroupBox* box = kConversions[i].fromMono ? fromMono : fromStereo;
        auto* radio = new QRadioButton(QString::fromUtf8(kConversions[i].text), box);
        // The explicit id keeps the button tied to its table row; ids that Qt assigns itself are
        // negative, and ModeOfRadio would turn them all into row 0.
        m_conversion->addButton(radio, i);
        (kConversions[i].fromMono ? monoColumn : stereoColumn)->addWidget(radio);
    }
    monoColumn->addStretch(1);

    auto* offsetRow = new QHBoxLayout;
    offsetRow->addWidget(new QLabel(QStringLiteral("Time Offset"), this));
    offsetRow->addWidget(m_offset);
    offsetRow->addWidget(offset.slider, 1);
    auto* phase = new QGroupBox(QStringLiteral("Invert Phase"), this);
    auto* phaseRow = new QHBoxLayout(phase);
    m_invertLeft = new QCheckBox(QStringLiteral("&L"), phase);
    m_invertRight = new QCheckBox(QStringLiteral("&R"), phase);
    phaseRow->addWidget(m_invertLeft);
    phaseRow->addWidget(m_invertRight);
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);

    auto* side = new QVBoxLayout;
    side->addWidget(fromMono);
    side->addWidget(phase);
    side->addWidget(m_bypass);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(amplitude);
    top->addWidget(fromStereo);
    top->addLayout(side);
    auto* controls = new QVBoxLayout;
    controls->addLayout(top, 1);
    controls->addLayout(offsetRow);
    LayOutOverSharedButtons(controls);

    SendEditsToFilter({m_left, m_right, m_offset});
    connect(m_conversion, &QButtonGroup::idClicked, this, [this](int radio) {
        // The gains change first so that ControlsToFilter sends the new mode together with its own
        // gains.
        ShowGainsFor(ModeOfRadio(radio));
        ControlsToFilter();
    });
    // clicked, unlike toggled, stays silent on setChecked, so FilterToControls can set these boxes
    // without sending parameters back.
    for (QCheckBox* box : {m_invertLeft, m_invertRight})
        connect(box, &QCheckBox::clicked, this, [this] { ControlsToFilter(); });
    ConnectBypass(m_bypass);
}

bool CFileConv::InitDialog()
{
    if (!InitDialogWithParams()) return false;
    // Comes last because it judges the radio checked by then and may replace it.
    FitConversionToSource();
    return true;
}

void CFileConv::OnActiveViewChanged(CWavorView*)
{
    FitConversionToSource();
}

// A conversion from the other channel count cannot run on the recording: the window offers the
// plain one from its own count instead (stereo stays stereo; mono becomes stereo, the one
// conversion a mono file has).
void CFileConv::FitConversionToSource()
{
    const ActiveFormat format = ActiveSourceFormat();
    const int radio = m_conversion->checkedId();
    const bool monoSource = format.channels == 1;
    // The radio stays if no view supplies the format or its box suits the source. With a mono
    // source, radio 8 stays while radio 0 is replaced; -1 is tested before indexing and is
    // replaced too.
    if (!format.fromView || (radio >= 0 && kConversions[radio].fromMono == monoSource)) return;
    const int mode = monoSource ? ConvF::kMonoToStereo : ConvF::kStereo;
    // The radio must be checked before ControlsToFilter, which reads the mode from the group.
    // Switching here also discards the gains the user had set.
    CheckRadio(m_conversion, RadioOfMode(mode));
    ShowGainsFor(mode);
    ControlsToFilter();
}

int CFileConv::GetMode() const
{
    return ModeOfRadio(m_conversion->checkedId());
}

void CFileConv::ShowGainsFor(int mode)
{
    const bool sum = mode == ConvF::kSum;
    const bool leftOnly = mode == ConvF::kLeftOnly || mode == ConvF::kStereoLeft;
    const bool rightOnly = mode == ConvF::kRightOnly || mode == ConvF::kStereoRight;
    // Both gains are reset, even one about to be hidden, because ControlsToFilter sends hidden
    // values as well.
    m_left->SetValue(sum ? kSumGain : 0);
    m_right->SetValue(sum ? kSumGain : 0);
    m_left->HideWithBuddy(rightOnly);
    m_leftLabel->setVisible(!rightOnly);
    m_right->HideWithBuddy(leftOnly);
    m_rightLabel->setVisible(!leftOnly);
}

bool CFileConv::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    // Position is the parameter index, so this order must agree with the ConvF::Param indices
    // FilterToControls reads; five zeros fill the list to eleven.
    SetFilterParams({m_left->GetValue(), m_right->GetValue(), m_offset->GetValue(), GetMode(),
                     m_invertLeft->isChecked() ? 1 : 0, m_invertRight->isChecked() ? 1 : 0, 0, 0, 0,
                     0, 0});
    return true;
}

void CFileConv::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    const int radio = RadioOfMode(p[ConvF::kMode]);
    CheckRadio(m_conversion, radio);
    // The mode is taken back from the radio, not from p, so an unknown stored mode shows kSum's
    // gain layout to match the checked first button.
    ShowGainsFor(ModeOfRadio(radio));
    // The stored gains replace what the mode's rule put in.
    ShowParamsInEdits(
        p,
        {{m_left, ConvF::kLeftGain}, {m_right, ConvF::kRightGain}, {m_offset, ConvF::kTimeOffset}});
    m_invertLeft->setChecked(p[ConvF::kInvertA] != 0);
    m_invertRight->setChecked(p[ConvF::kInvertB] != 0);
}

void CFileConv::EnableConversion(bool enable)
{
    for (QAbstractButton* radio : m_conversion->buttons()) radio->setEnabled(enable);
}

void CFileConv::Run()
{
    if (StopInsteadOfRun()) return;
    // Without a filter this returns false, and nothing is started.
    if (!ControlsToFilter()) return;
    // The channel count of a preview's output is fixed once it plays.
    const bool preview = IsPreviewing();
    if (preview) EnableConversion(false);
    SetBypass(m_bypass->isChecked());
    StartRun(kType, GetFilter(), ChannelMode(GetMode()));
    // Tests the flag saved before the run, so the radios are enabled again exactly when they were
    // disabled, even if the preview state has changed meanwhile.
    if (preview) EnableConversion(true);
}

// dialogs/filter/ForensicFilterDlg.cpp — the brick wall filter window.
#include "ForensicFilterDlg.h"

#include "engine/RunGlobals.h"
#include "filters/framework/FilterFactory.h"
#include "filters/framework/OvFilter.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

QPointer<CForensicFilter> g_pForensicFilter;

namespace {
enum Response { kLowPass = 0, kHighPass = 1, kBandPass = 2, kBandStop = 3 };
}  // namespace

CForensicFilter::CForensicFilter(QWidget* parent) : CFilterDialog(kType, parent)
{
    BuildControls();
}

void CForensicFilter::BuildControls()
{
    m_frequency = new CNumEdit(this);
    m_upper = new CNumEdit(this);
    m_length = new CNumEdit(this);
    m_frequencySlider = new CMacSliderCtrl(Qt::Vertical, this);
    m_upperSlider = new CMacSliderCtrl(Qt::Vertical, this);
    m_lengthSlider = new CMacSliderCtrl(Qt::Vertical, this);
    m_frequency->AttachSlider(m_frequencySlider, 3, 20000, 100, true, 1);
    m_upper->AttachSlider(m_upperSlider, 3, 20000, 200, true, 1);
    m_length->AttachSlider(m_lengthSlider, 32, 4095, 128, true, 1);
    m_upperLabel = new QLabel(QStringLiteral("Upper Freq"), this);

    auto* values = new QGridLayout;
    values->addWidget(new QLabel(QStringLiteral("Frequency"), this), 0, 0);
    values->addWidget(m_upperLabel, 0, 1);
    values->addWidget(new QLabel(QStringLiteral("Length"), this), 0, 2);
    int column = 0;
    for (auto* edit : {m_frequency, m_upper, m_length}) values->addWidget(edit, 1, column++);
    column = 0;
    for (auto* slider : {m_frequencySlider, m_upperSlider, m_lengthSlider})
        values->addWidget(slider, 2, column++, Qt::AlignHCenter);

    m_response = new QButtonGroup(this);
    auto* responses = new QVBoxLayout;
    responses->addWidget(new QLabel(QStringLiteral("Filter Type"), this));
    const char* names[] = {"&Lowpass", "&Highpass", "&Bandpass", "B&andstop"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(QString::fromUtf8(names[i]), this);
        button->setCheckable(true);
        m_response->addButton(button, i);
        responses->addWidget(button);
    }
    m_response->button(kLowPass)->setChecked(true);
    m_bypass = new QCheckBox(QStringLiteral("B&ypass"), this);
    responses->addWidget(m_bypass);
    responses->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addLayout(values, 1);
    top->addLayout(responses);
    LayOutOverSharedButtons(top);

    SendEditsToFilter({m_frequency, m_upper, m_length});
    connect(m_response, &QButtonGroup::idClicked, this, [this] {
        ShowUpperFrequency();
        ControlsToFilter();
    });
    ConnectBypass(m_bypass);
}

bool CForensicFilter::InitDialog()
{
    return InitDialogWithParams();
}

void CForensicFilter::ShowUpperFrequency()
{
    const int response = m_response->checkedId();
    const bool band = response == kBandPass || response == kBandStop;
    m_upperLabel->setVisible(band);
    m_upper->HideWithBuddy(!band);
}

bool CForensicFilter::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    SetFilterParams({m_frequency->GetValue(), m_upper->GetValue(), m_length->GetValue(),
                     std::max(m_response->checkedId(), 0), 0, 0, 0, 0, 0, 0, 0});
    return true;
}

void CForensicFilter::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    m_frequency->SetValue(p[0]);
    m_upper->SetValue(p[1]);
    m_length->SetValue(p[2]);
    m_response->button(std::clamp(p[3], 0, 3))->setChecked(true);
    ShowUpperFrequency();
}

void CForensicFilter::Run()
{
    if (StopInsteadOfRun()) return;
    SetBypass(m_bypass->isChecked());
    if (!ControlsToFilter()) return;
    StartRun(kType, GetFilter());
}

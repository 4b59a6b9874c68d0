// dialogs/edit/NormalizeDlg.cpp — the Normalized Gain Scaling window.
#include "NormalizeDlg.h"

#include "platform/controls/NumEdit.h"
#include "platform/profile/SettingKey.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace {
// The level chosen last, in tenths of a dB.
constexpr IntKey kLastGain{"GainNormalize", "LastGain", 0};
}  // namespace

CNormalize::CNormalize(QWidget* parent)
    : CFancyDialog(parent), m_level(new CNumEdit(this)), m_slider(new QSlider(Qt::Horizontal, this))
{
    setWindowTitle(QStringLiteral("Normalized Gain Scaling"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Normalize to:"), this));
    row->addWidget(m_level);
    row->addWidget(new QLabel(QStringLiteral("dB"), this));
    m_slider->setMinimumWidth(200);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_slider);
    layout->addWidget(buttons);
    const int last = kLastGain.Read();
    m_level->AttachSlider(m_slider, kMinTenths, kMaxTenths, last, false, 10);
    m_dTargetDb = m_level->GetValue() / 10.0;
    InitSkin();
}

void CNormalize::accept()
{
    const int tenths = m_level->GetValue();
    m_dTargetDb = tenths / 10.0;
    kLastGain.Write(tenths);
    CFancyDialog::accept();
}

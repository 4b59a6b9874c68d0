// devices/widgets/AudioControls.cpp — the output volume window (see AudioControls.h).
#include "AudioControls.h"

#include "MixerFader.h"
#include "platform/ui/SubclassControl.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>

AudioControls* g_pVolumeControl = nullptr;

namespace {

const QString kSection = QStringLiteral("OutputVolumeCtls");
constexpr int kMainTicFrequency = 20;

QLabel* Caption(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

}  // namespace

AudioControls::AudioControls(QWidget* parent)
    : QDialog(parent),
      m_balance(new CMixerFader(Qt::Horizontal, this)),
      m_wave(new CMixerFader(Qt::Vertical, this)),
      m_main(new CMixerFader(Qt::Vertical, this))
{
    setWindowTitle(QStringLiteral("Volume Control"));
    SetControlId(m_main, kMainId);
    SetControlId(m_wave, kWaveId);
    SetControlId(m_balance, kBalanceId);
    auto* layout = new QGridLayout(this);
    layout->addWidget(Caption("Main", this), 0, 0);
    layout->addWidget(Caption("Wave", this), 0, 1);
    layout->addWidget(m_main, 1, 0, Qt::AlignHCenter);
    layout->addWidget(m_wave, 1, 1, Qt::AlignHCenter);
    layout->addWidget(Caption("Balance", this), 2, 0, 1, 2);
    layout->addWidget(m_balance, 3, 0, 1, 2);
    layout->setRowStretch(1, 1);
    resize(110, 257);  // the window's 73 x 158 dialog units
    OnInitDialog();
}

AudioControls::~AudioControls() = default;

void AudioControls::OnInitDialog()
{
    m_main->Init(kMixerDstSpeakers, kMixerNoSource, kMixerControlVolume, CMixerFader::kMain);
    m_wave->Init(kMixerDstSpeakers, kMixerSrcWaveOut, kMixerControlVolume, CMixerFader::kMain);
    m_balance->Init(kMixerDstSpeakers, kMixerNoSource, kMixerControlVolume, CMixerFader::kBalance);
    m_main->SetTicFreq(kMainTicFrequency);
    m_wave->SetTicFreq(kMainTicFrequency);
    const int span = m_balance->maximum() - m_balance->minimum();
    m_balance->SetTic(0);
    m_balance->SetTic(span / 2);
    m_balance->SetTic(span);
    m_position.Restore(this, kSection);
}

void AudioControls::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    m_position.Save(this);
}

// Only the caption's close box arrives as a spontaneous close; the program's own close() (the
// toggle command) and Escape leave the window recorded as open.
void AudioControls::closeEvent(QCloseEvent* event)
{
    if (event->spontaneous()) m_position.MarkClosed();
    QDialog::closeEvent(event);
}

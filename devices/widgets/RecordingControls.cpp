// devices/widgets/RecordingControls.cpp — the recording level window (see RecordingControls.h).
#include "RecordingControls.h"

#include "MixerFader.h"
#include "devices/MixerDevice.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

RecordingControls* g_pRecordingControl = nullptr;

namespace {

const QString kRecordingSection = QStringLiteral("RecordingCtls");
constexpr int kCaptureTicFrequency = 20;
constexpr int kTextWidth = 260;

// The capture volumes of the control device; empty when it cannot be opened.
QStringList CaptureElements(const QString& control)
{
    std::unique_ptr<IMixerDevice> mixer = CreateMixerDevice(MixerSide::Capture, control);
    if (mixer->Open() != IMixerDevice::OpenResult::Ok) return {};
    const QStringList names = mixer->VolumeElements();
    mixer->Close();
    return names;
}

}  // namespace

QString RecordingControls::ControlDeviceOf(const QString& pcmDevice)
{
    static const QRegularExpression card(
        QStringLiteral("^(?:plug)?hw:(?:CARD=)?([^,]+)|^[a-z_]+:CARD=([^,]+)"));
    const QRegularExpressionMatch match = card.match(pcmDevice);
    if (!match.hasMatch()) return QStringLiteral("default");
    const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    return QStringLiteral("hw:") + name;
}

RecordingControls::RecordingControls(const QString& pcmDevice, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Recording Control"));
    const QString control = ControlDeviceOf(pcmDevice);
    AddFaders(control, CaptureElements(control));
    if (m_faders.empty()) {
        const QString device = pcmDevice.isEmpty() ? QStringLiteral("default") : pcmDevice;
        m_noMixer = new QLabel(
            QStringLiteral("The recording device \"%1\" has no ALSA mixer with recording levels "
                           "(control \"%2\"). Set the levels in the sound card's own mixer, or "
                           "choose another recording device under Tools > Preferences > Sound "
                           "Card.")
                .arg(device, control),
            this);
        m_noMixer->setWordWrap(true);
        m_noMixer->setFixedWidth(kTextWidth);
        // Without faders nothing else in the window answers a click or a key.
        m_closeButton = new QPushButton(QStringLiteral("&Close"), this);
        m_closeButton->setDefault(true);
        connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
        auto* layout = new QGridLayout(this);
        layout->addWidget(m_noMixer, 0, 0);
        layout->addWidget(m_closeButton, 1, 0, Qt::AlignRight);
    }
    m_position.Restore(this, kRecordingSection);
}

RecordingControls::~RecordingControls() = default;

void RecordingControls::AddFaders(const QString& control, const QStringList& elements)
{
    auto* layout = new QGridLayout;
    for (const QString& element : elements) {
        auto* fader = new CMixerFader(Qt::Vertical, this);
        if (!fader->InitElement(MixerSide::Capture, control, element)) {
            delete fader;
            continue;
        }
        fader->SetTicFreq(kCaptureTicFrequency);
        const int column = int(m_faders.size());
        auto* caption = new QLabel(element, this);
        caption->setAlignment(Qt::AlignHCenter);
        layout->addWidget(caption, 0, column);
        layout->addWidget(fader, 1, column, Qt::AlignHCenter);
        m_faders.push_back(fader);
    }
    if (m_faders.empty()) {
        delete layout;
        return;
    }
    layout->setRowStretch(1, 1);
    setLayout(layout);
    resize(std::max(110, 70 * int(m_faders.size())), 257);
}

void RecordingControls::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    m_position.Save(this);
}

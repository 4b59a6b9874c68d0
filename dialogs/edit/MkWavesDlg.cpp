// dialogs/edit/MkWavesDlg.cpp — the Make Waves window (see MkWavesDlg.h).
#include "MkWavesDlg.h"

#include "engine/RunGlobals.h"
#include "engine/TempNames.h"
#include "engine/WaveGenerator.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/profile/SettingKey.h"
#include "platform/text/TypedNumber.h"
#include "platform/ui/RadioButtons.h"
#include "platform/ui/SubclassControl.h"
#include "platform/ui/WaitCursorGuard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <tuple>

namespace {

// clang-format off
constexpr int kMkWavesResolutionId = 1431, kSampleRateId = 1441, kFrequencyId = 1139, kMkWavesLengthId = 1140,
              kAmplitudeId = 1141, kSweepId = 1205, kStopFrequencyId = 1204, kStopLabelId = 1207,
              kStopUnitId = 1206, kPreviewId = 1000;
constexpr RadioItem kWaveformRadios[] = {{1137, "&Sine Wave"}, {1138, "Square &Wave"},
                                         {1693, "&Triangle Wave"}, {1273, "White &Noise"}};
constexpr RadioItem kChannelRadios[] = {{1521, "&Mono"}, {1522, "St&ereo"}};
constexpr int kMkWavesResolutionBits[] = {8, 16, 20, 24, 32};
constexpr int kDefaultRateIdx = 2, kDefaultResolutionIdx = 1;
// clang-format on

// What the dialog was last left with: frequencies in 1/100 Hz, the length in 1/10 s, the
// amplitude in dB as text.
constexpr const char* kMkWavesSection = "MkWaves";
constexpr IntKey kFreq{kMkWavesSection, "Freq", 1000};
constexpr StringKey kAmplitude{kMkWavesSection, "Amplitude", "-10.0"};
constexpr IntKey kLength{kMkWavesSection, "Length", 50};
constexpr IntKey kLinSweep{kMkWavesSection, "LinSweep", 0};
constexpr BoolKey kStereo{kMkWavesSection, "Stereo", true};
constexpr IntKey kWaveformIdx{kMkWavesSection, "WaveformIdx", 0, setting_rules::InRange<0, 3>};
constexpr IntKey kStopFreq{kMkWavesSection, "StopFreq", 20000};
constexpr IntKey kSampleRateIdx{kMkWavesSection, "SampleRateIdx", kDefaultRateIdx};
constexpr IntKey kResolutionIdx{kMkWavesSection, "ResolutionIdx", kDefaultResolutionIdx};

QString ShowNumber(double value)
{
    return QLocale::c().toString(value, 'g', 15);
}

// The leading number of a stored text, as the C library's atof reads it (0 without one).
double LeadingDouble(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? QLocale::c().toDouble(match.captured(0).trimmed()) : 0.0;
}

// Reads a double field and checks its range, as a dialog's data exchange does: a message and
// the focus on the field when it fails.
bool ReadField(QLineEdit* edit, double min, double max, double& value)
{
    bool ok = false;
    const double read = ReadTypedNumber(edit->text(), &ok);
    if (!ok) {
        ShowMessage(LoadStringId(kStringEnterNumber), Msg::Ok | Msg::IconWarning);
    } else if (read < min || read > max) {
        ShowMessage(LoadStringId(kStringNumberRange).arg(ShowNumber(min), ShowNumber(max)),
                    Msg::Ok | Msg::IconWarning);
        ok = false;
    }
    if (!ok) {
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = read;
    return true;
}

QLineEdit* NumberEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    return edit;
}

}  // namespace

QStringList CMkWaves::ResolutionTexts()
{
    return {"8 Bits", "16 Bits", "20 Bits", "24 Bits", "32 Bit FP"};
}

QStringList CMkWaves::SampleRateTexts()
{
    return {"8000Hz",  "11025Hz", "22050Hz",  "44100Hz", "48000Hz",
            "88200Hz", "96000Hz", "176400Hz", "192000Hz"};
}

CMkWaves::CMkWaves(QWidget* parent) : CFancyDialog(parent)
{
    setWindowTitle(QStringLiteral("Make Waves"));
    BuildControls();
    OnInitDialog();
}

void CMkWaves::BuildControls()
{
    // One grid for every field, so that the stop frequency lines up with the fields above it.
    auto* fields = new QGridLayout;
    m_frequencyEdit = NumberEdit(this, kFrequencyId);
    m_lengthEdit = NumberEdit(this, kMkWavesLengthId);
    m_amplitudeEdit = NumberEdit(this, kAmplitudeId);
    AddFieldRow(fields, 0, QStringLiteral("Frequency (1-fs/2)"), m_frequencyEdit, "Hz");
    AddFieldRow(fields, 1, QStringLiteral("Length "), m_lengthEdit, "Seconds");
    AddFieldRow(fields, 2, QStringLiteral("Amplitude (0 to -96)"), m_amplitudeEdit, "dB");
    m_sampleRate = new QComboBox(this);
    SetControlId(m_sampleRate, kSampleRateId);
    m_sampleRate->addItems(SampleRateTexts());
    AddFieldRow(fields, 3, QStringLiteral("Sample Rate"), m_sampleRate, nullptr);
    m_resolution = new QComboBox(this);
    SetControlId(m_resolution, kMkWavesResolutionId);
    m_resolution->addItems(ResolutionTexts());
    AddFieldRow(fields, 4, QStringLiteral("Resolution"), m_resolution, nullptr);

    auto* groups = new QHBoxLayout;
    auto* waveBox = new QGroupBox(QStringLiteral("Waveform"), this);
    auto* waveLayout = new QVBoxLayout(waveBox);
    m_waveforms = AddRadioButtons(waveBox, waveLayout, kWaveformRadios, SetControlId);
    groups->addWidget(waveBox);
    auto* channelBox = new QGroupBox(QStringLiteral("Channels"), this);
    auto* channelLayout = new QVBoxLayout(channelBox);
    m_channelButtons = AddRadioButtons(channelBox, channelLayout, kChannelRadios, SetControlId);
    channelLayout->addStretch();
    groups->addWidget(channelBox);
    fields->addLayout(groups, 5, 0, 1, 3);

    m_sweepCheck = new QCheckBox(QStringLiteral("&Linear Sweep"), this);
    SetControlId(m_sweepCheck, kSweepId);
    fields->addWidget(m_sweepCheck, 6, 0, 1, 3);
    m_stopEdit = NumberEdit(this, kStopFrequencyId);
    std::tie(m_stopLabel, m_stopUnit) =
        AddFieldRow(fields, 7, QStringLiteral("Stop Frequency (1-fs/2)"), m_stopEdit, "Hz");
    SetControlId(m_stopLabel, kStopLabelId);
    SetControlId(m_stopUnit, kStopUnitId);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    // A shaded button may stand in for OK and Cancel (InitSkin): it takes their text, Alt key
    // included.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
    QPushButton* preview =
        buttons->addButton(QStringLiteral("&Preview"), QDialogButtonBox::ActionRole);
    SetControlId(preview, kPreviewId);
    preview->hide();  // kept hidden; it has no action
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
}

std::pair<QLabel*, QLabel*> CMkWaves::AddFieldRow(QGridLayout* grid, int row, const QString& text,
                                                  QWidget* field, const char* unit)
{
    auto* label = new QLabel(text, this);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    QLabel* unitLabel = unit ? new QLabel(QString::fromLatin1(unit), this) : nullptr;
    if (unitLabel) grid->addWidget(unitLabel, row, 2);
    return {label, unitLabel};
}

void CMkWaves::OnInitDialog()
{
    InitSkin();
    // InitSkin may put shaded buttons in place of OK and Cancel: connect what is there now.
    connect(static_cast<QPushButton*>(FindControl(this, 1)), &QPushButton::clicked, this,
            &CMkWaves::accept);
    connect(static_cast<QPushButton*>(FindControl(this, 2)), &QPushButton::clicked, this,
            &CMkWaves::reject);
    connect(m_sweepCheck, &QCheckBox::toggled, this, [this] { EnableSweepControls(); });
    ReadProfile();
    ToControls();
    EnableSweepControls();
}

void CMkWaves::ReadProfile()
{
    m_dFrequency = kFreq.Read() / 100.0;
    if (m_dFrequency < 1.0) m_dFrequency = 1000.0;
    m_dAmplitude = LeadingDouble(kAmplitude.Read());
    m_dLength = kLength.Read() / 10.0;
    m_bSweep = kLinSweep.Read();
    m_nChannels = kStereo.Read() ? 1 : 0;
    m_nWaveform = kWaveformIdx.Read();
    m_dStopFrequency = kStopFreq.Read() / 100.0;
    if (m_dStopFrequency < 1.0) m_dStopFrequency = 20000.0;
    // Stored list positions outside the lists select the defaults.
    const int rate = kSampleRateIdx.Read();
    const int bits = kResolutionIdx.Read();
    m_sampleRate->setCurrentIndex(rate >= 0 && rate < m_sampleRate->count() ? rate
                                                                            : kDefaultRateIdx);
    m_resolution->setCurrentIndex(
        bits >= 0 && bits < m_resolution->count() ? bits : kDefaultResolutionIdx);
}

void CMkWaves::WriteProfile() const
{
    kFreq.Write(int(m_dFrequency * 100.0));
    // Two decimals, so that values such as -12.5 and -145 come back as they were.
    kAmplitude.Write(QString::asprintf("%.2f", m_dAmplitude));
    kLength.Write(int(m_dLength * 10.0));
    kLinSweep.Write(m_bSweep);
    kStereo.Write(m_nChannels != 0);
    kSampleRateIdx.Write(m_sampleRate->currentIndex());
    kResolutionIdx.Write(m_resolution->currentIndex());
    kWaveformIdx.Write(m_nWaveform);
    kStopFreq.Write(int(m_dStopFrequency * 100.0));
}

void CMkWaves::ToControls()
{
    m_frequencyEdit->setText(ShowNumber(m_dFrequency));
    m_lengthEdit->setText(ShowNumber(m_dLength));
    m_amplitudeEdit->setText(ShowNumber(m_dAmplitude));
    m_stopEdit->setText(ShowNumber(m_dStopFrequency));
    if (QAbstractButton* wave = m_waveforms->button(m_nWaveform)) wave->setChecked(true);
    if (QAbstractButton* channels = m_channelButtons->button(m_nChannels))
        channels->setChecked(true);
    m_sweepCheck->setChecked(m_bSweep != 0);
}

bool CMkWaves::FromControls()
{
    double frequency = 0, length = 0, amplitude = 0, stop = 0;
    if (!ReadField(m_frequencyEdit, kMinFrequency, kMaxFrequency, frequency) ||
        !ReadField(m_lengthEdit, kMinLength, kMaxLength, length) ||
        !ReadField(m_amplitudeEdit, kMinAmplitude, kMaxAmplitude, amplitude) ||
        !ReadField(m_stopEdit, kMinStopFrequency, kMaxStopFrequency, stop))
        return false;
    m_dFrequency = frequency;
    m_dLength = length;
    m_dAmplitude = amplitude;
    m_dStopFrequency = stop;
    m_nWaveform = m_waveforms->checkedId();
    m_nChannels = m_channelButtons->checkedId();
    m_bSweep = m_sweepCheck->isChecked() ? 1 : 0;
    return true;
}

void CMkWaves::EnableSweepControls()
{
    const bool on = m_sweepCheck->isChecked();
    m_stopEdit->setEnabled(on);
    m_stopLabel->setEnabled(on);
    m_stopUnit->setEnabled(on);
}

bool CMkWaves::CheckFrequencies(int rate) const
{
    const int half = rate / 2;
    if (rate < 100 || rate > 210000 || !(m_dFrequency < half)) {
        ShowMessageId(kStringFrequencyOutOfRange, Msg::Ok | Msg::IconWarning);
        return false;
    }
    if (m_bSweep && !(m_dStopFrequency < half)) {
        ShowMessageId(kStringSweepStopTooHigh, Msg::Ok | Msg::IconWarning);
        return false;
    }
    return true;
}

int CMkWaves::SelectedBits() const
{
    const int index = m_resolution->currentIndex();
    return index >= 0 && index < int(std::size(kMkWavesResolutionBits))
               ? kMkWavesResolutionBits[index]
               : 16;
}

bool CMkWaves::Generate(int rate, int bits)
{
    const int channels = m_nChannels == 1 ? 2 : 1;
    WaveGeneratorSettings settings;
    settings.waveform = m_nWaveform;
    settings.frequency = m_dFrequency;
    settings.stopFrequency = m_dStopFrequency;
    settings.sweep = m_bSweep != 0;
    settings.rate = rate;
    settings.seconds = m_dLength;
    settings.peak = CWaveGenerator::PeakForDb(m_dAmplitude);
    m_strWaveFile = MakeTempWaveName({TempFileKind::Destination, {}});
    if (m_strWaveFile.isEmpty() ||
        WriteGeneratedWave(m_strWaveFile, GeneratedWaveFormat(bits, channels, rate), settings) !=
            GenerateResult::Done) {
        ShowMessageId(kStringCannotWriteWave, Msg::Ok | Msg::IconError);
        return false;
    }
    return true;
}

void CMkWaves::accept()
{
    WaitCursorGuard wait;
    g_bAbort = 0;
    if (!FromControls()) return;
    WriteProfile();
    // The rate is the leading number of the list text ("22050Hz").
    const int rate = int(LeadingDouble(m_sampleRate->currentText()));
    if (!CheckFrequencies(rate) || !Generate(rate, SelectedBits())) return;
    CFancyDialog::accept();
}

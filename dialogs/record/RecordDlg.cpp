// dialogs/record/RecordDlg.cpp — the record window's controls, profile values, data exchange,
// record format and trigger controls, and the parts it holds (see RecordDlg.h).
#include "RecordDlg.h"

#include "RecordDiskPanel.h"
#include "RecordMeterPanel.h"
#include "engine/SampleLimits.h"
#include "engine/SettingKeys.h"
#include "engine/ShellServices.h"
#include "engine/WaveIO.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

CRecordDlg* g_pRecordDlg = nullptr;

namespace {

// clang-format off
const char* const kRateTexts[] = {"192.0 kHz", "96.0 kHz", "48.0 kHz", "44.1 kHz", "22.05 kHz",
                                  "11.025 kHz", "Custom"};
constexpr int kRates[] = {192000, 96000, 48000, 44100, 22050, 11025};
const char* const kResolutionTexts[] = {"8 Bit", "16 Bit", "20 Bit", "24 Bit", "32 Bit Float",
                                        "32 Bit Int"};
constexpr int kResolutionBits[] = {8, 16, 20, 24, 32, 32};
constexpr int kFloatResolution = 4, kDefaultResolution = 1, kMaxStoredResolution = 8;
constexpr int kDefaultRateIndex = 3, kDefaultCustomRate = 48000, kFallbackCustomRate = 44100;
constexpr int kMinStoredCustomRate = 200;
constexpr int kDefaultTripDb = -50, kDefaultVoxSeconds = 3;
// clang-format on

using namespace setting_rules;

// A stored custom rate outside 200 Hz..the highest rate the edit takes reads as 44.1 kHz.
constexpr int StoredCustomRate(int stored, int)
{
    return stored >= kMinStoredCustomRate && stored <= CRecordDlg::kMaxCustomRate
               ? stored
               : kFallbackCustomRate;
}

// The window's settings. Any stored channel count but 1 reads as mono.
constexpr IntKey kCustomRate{kSectionWavor, "CustomRate", kDefaultCustomRate, StoredCustomRate};
constexpr BoolKey kVoxMode{kSectionWavor, "VoxMode", false};
constexpr IntKey kVoxLevel{kSectionWavor, "VoxLevel", kDefaultTripDb,
                           ClampedTo<CRecordDlg::kMinTripDb, CRecordDlg::kMaxTripDb>};
constexpr IntKey kMinVoxDuration{kSectionWavor, "MinVoxDuration", kDefaultVoxSeconds,
                                 ClampedTo<CRecordDlg::kMinVoxSeconds, CRecordDlg::kMaxVoxSeconds>};
constexpr IntKey kRecordRate{kSectionWavor, "RecordRate", kDefaultRateIndex,
                             InRange<0, CRecordDlg::kCustomRateIndex>};
constexpr IntKey kRecordStereo{kSectionWavor, "RecordStereo", 0};
constexpr IntKey kRecordBitsIdx{kSectionWavor, "RecordBitsIdx", kDefaultResolution,
                                InRange<0, kMaxStoredResolution>};

int ReadInt(QLineEdit* edit, bool& ok)
{
    return edit->text().trimmed().toInt(&ok);
}

}  // namespace

int RecordRateOfIndex(int index, int customRate)
{
    if (index >= 0 && index < int(std::size(kRates))) return kRates[index];
    return customRate;
}

CRecordDlg::CRecordDlg(QWidget* parent) : CFancyDialog(parent)
{
    g_pRecordDlg = this;
    setWindowTitle(QStringLiteral("Record File"));
    setModal(false);
    m_timers = new CRecordTimers([this](unsigned id) { OnTimer(id); }, this);
    BuildControls();
    InitSkin();
    ConnectControls();
    OnInitDialog();
}

CRecordDlg::~CRecordDlg()
{
    // The mixer program started by Set Levels ends with the window.
    delete m_input;
    if (g_pRecordDlg == this) g_pRecordDlg = nullptr;
}

// The parts' state and widgets, for callers and tests.
const RecordMeters::MeterSide& CRecordDlg::LeftMeter() const
{
    return m_meters->LeftMeter();
}
const RecordMeters::MeterSide& CRecordDlg::RightMeter() const
{
    return m_meters->RightMeter();
}
void CRecordDlg::SetClock(std::function<int64_t()> clock)
{
    m_meters->SetClock(std::move(clock));
}
QLabel* CRecordDlg::TimeLabel() const
{
    return m_meters->TimeLabel();
}
QLabel* CRecordDlg::DiskLabel() const
{
    return m_disk->DiskLabel();
}
QLabel* CRecordDlg::DiskTimeLabel() const
{
    return m_disk->DiskTimeLabel();
}
CRecordColorBox* CRecordDlg::StateBox() const
{
    return m_meters->StateBox();
}
CRecordColorBox* CRecordDlg::LeftClipBox() const
{
    return m_meters->LeftClipBox();
}
CRecordColorBox* CRecordDlg::RightClipBox() const
{
    return m_meters->RightClipBox();
}
CRecordLevelBar* CRecordDlg::LeftBar() const
{
    return m_meters->LeftBar();
}
CRecordLevelBar* CRecordDlg::RightBar() const
{
    return m_meters->RightBar();
}
CRecordDbScale* CRecordDlg::DbScale() const
{
    return m_meters->DbScale();
}

// Construction ---------------------------------------------------------------------------------

void CRecordDlg::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(BuildFormatGroup());
    m_meters = new CRecordMeterPanel(this);
    top->addWidget(m_meters);
    layout->addLayout(top);
    layout->addWidget(BuildTransportRow());
    layout->addWidget(BuildVoxGroup());
    m_disk = new CRecordDiskPanel(this);
    layout->addWidget(m_disk);

    auto* buttons = new QHBoxLayout;
    m_saveButton = MakeButton(QStringLiteral("Save"));
    m_closeButton = MakeButton(QStringLiteral("Close"));
    m_setLevelsButton = MakeButton(QStringLiteral("Set Levels"));
    buttons->addWidget(m_setLevelsButton);
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons);
}

QWidget* CRecordDlg::BuildFormatGroup()
{
    auto* box = new QGroupBox(QStringLiteral("Format"), this);
    auto* grid = new QGridLayout(box);
    m_channels = new QButtonGroup(box);
    auto* stereo = new QRadioButton(QStringLiteral("Stereo"), box);
    auto* mono = new QRadioButton(QStringLiteral("Mono"), box);
    m_channels->addButton(stereo, 0);
    m_channels->addButton(mono, 1);
    grid->addWidget(stereo, 0, 0);
    grid->addWidget(mono, 0, 1);
    m_rateList = new QComboBox(box);
    for (const char* text : kRateTexts) m_rateList->addItem(QString::fromLatin1(text));
    m_customRateEdit = new QLineEdit(box);
    m_customRateEdit->setValidator(new QIntValidator(0, 999999, m_customRateEdit));
    m_resolutionList = new QComboBox(box);
    for (const char* text : kResolutionTexts) m_resolutionList->addItem(QString::fromLatin1(text));
    m_input = new CRecordInputChoice(box, this);
    grid->addWidget(new QLabel(QStringLiteral("Sample rate"), box), 1, 0);
    grid->addWidget(m_rateList, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Custom (Hz)"), box), 2, 0);
    grid->addWidget(m_customRateEdit, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Resolution"), box), 3, 0);
    grid->addWidget(m_resolutionList, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Recording device"), box), 4, 0);
    grid->addWidget(m_input->DeviceList(), 4, 1);
    return box;
}

QWidget* CRecordDlg::BuildTransportRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    m_rewButton = MakeButton(QStringLiteral("Rew"));
    m_previewButton = MakeButton(QStringLiteral("Pause"));
    m_recordButton = MakeButton(QStringLiteral("Record"));
    m_stopButton = MakeButton(QStringLiteral("Stop"));
    m_ffButton = MakeButton(QStringLiteral("FF"));
    for (QPushButton* b :
         {m_rewButton, m_previewButton, m_recordButton, m_stopButton, m_ffButton}) {
        b->setAutoDefault(false);
        layout->addWidget(b);
    }
    return row;
}

QWidget* CRecordDlg::BuildVoxGroup()
{
    auto* box = new QGroupBox(this);
    auto* grid = new QGridLayout(box);
    m_voxCheck = new QCheckBox(QStringLiteral("VOX Recording"), box);
    m_tripEdit = new QLineEdit(box);
    m_minDurationEdit = new QLineEdit(box);
    grid->addWidget(m_voxCheck, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Trip level (dB)"), box), 1, 0);
    grid->addWidget(m_tripEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Minimum duration (s)"), box), 2, 0);
    grid->addWidget(m_minDurationEdit, 2, 1);
    return box;
}

void CRecordDlg::ConnectControls()
{
    connect(m_recordButton, &QPushButton::clicked, this, [this] { OnRecord(); });
    connect(m_previewButton, &QPushButton::clicked, this, [this] { Preview(); });
    connect(m_stopButton, &QPushButton::clicked, this, [this] {
        m_rewButton->setEnabled(true);
        StopRecording();
    });
    connect(m_rewButton, &QPushButton::clicked, this, [this] { Rewind(); });
    connect(m_ffButton, &QPushButton::clicked, this, [this] { FastForward(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_setLevelsButton, &QPushButton::clicked, this, [this] { OnSetLevels(); });
    connect(m_channels, &QButtonGroup::idClicked, this, [this](int id) { OnChannels(id); });
    connect(m_rateList, &QComboBox::activated, this, [this](int i) { OnRateList(i); });
    connect(m_resolutionList, &QComboBox::activated, this, [this](int i) { OnResolutionList(i); });
    connect(m_voxCheck, &QCheckBox::clicked, this, [this] { OnVoxCheck(); });
    connect(m_tripEdit, &QLineEdit::textEdited, this,
            [this] { OnVoxEdited(m_tripEdit, kMinTripDb, kMaxTripDb, m_nTripLevel); });
    connect(m_minDurationEdit, &QLineEdit::textEdited, this, [this] {
        OnVoxEdited(m_minDurationEdit, kMinVoxSeconds, kMaxVoxSeconds, m_nMinDuration);
    });
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    space->setContext(Qt::WindowShortcut);
    connect(space, &QShortcut::activated, this, [this] { OnSpace(); });
}

// Initialisation and profile -------------------------------------------------------------------

void CRecordDlg::OnInitDialog()
{
    m_strTakeName.clear();
    m_nChannels = 0;
    m_bTakeStarted = false;
    ReadProfile();
    PassTrigger();
    m_meters->Reset();
    m_input->FillDeviceList();
    m_saveButton->setEnabled(false);
    m_nRecordedBytes = 0;
    ToControls();
    EnableVoxEdits();
    m_meters->ShowTime(QStringLiteral("00:00"));
    Repaint();
    UpdateDiskFree();
    m_meters->DrawMeterBackground();
}

void CRecordDlg::ReadProfile()
{
    m_nCustomRate = kCustomRate.Read();
    m_bTriggerOn = kVoxMode.Read();
    m_nTripLevel = kVoxLevel.Read();
    m_nMinDuration = kMinVoxDuration.Read();
    m_nRateIndex = kRecordRate.Read();
    m_nChannels = kRecordStereo.Read() == 1 ? 1 : 0;
    SetResolution(kRecordBitsIdx.Read());
}

void CRecordDlg::WriteProfile() const
{
    kCustomRate.Write(m_nCustomRate);
    kRecordStereo.Write(m_nChannels);
    kRecordRate.Write(m_nRateIndex);
    kVoxMode.Write(m_bTriggerOn);
    kRecordBitsIdx.Write(m_nResolutionIndex);
    kVoxLevel.Write(m_nTripLevel);
    kMinVoxDuration.Write(m_nMinDuration);
}

// The resolution list: bits and the float flag; an index outside the list is 16 bits.
void CRecordDlg::SetResolution(int index)
{
    if (index < 0 || index >= int(std::size(kResolutionBits))) index = kDefaultResolution;
    m_nResolutionIndex = index;
    m_nBitsPerSample = kResolutionBits[index];
    m_bFloat = index == kFloatResolution;
}

void CRecordDlg::ToControls()
{
    const QSignalBlocker blockRate(m_rateList), blockBits(m_resolutionList);
    if (QAbstractButton* button = m_channels->button(m_nChannels)) button->setChecked(true);
    m_rateList->setCurrentIndex(m_nRateIndex);
    m_customRateEdit->setText(QString::number(m_nCustomRate));
    m_customRateEdit->setEnabled(m_nRateIndex == kCustomRateIndex);
    m_resolutionList->setCurrentIndex(m_nResolutionIndex);
    m_voxCheck->setChecked(m_bTriggerOn);
    m_tripEdit->setText(QString::number(m_nTripLevel));
    m_minDurationEdit->setText(QString::number(m_nMinDuration));
    m_meters->ShowStereo(m_nChannels == 0);
}

// Reads the controls into the fields; a value out of range is refused with a message and the
// focus on its edit.
bool CRecordDlg::FromControls()
{
    struct Check {
        QLineEdit* edit;
        int min, max;
        int* field;
        bool used;
    };
    const Check checks[] = {
        {m_customRateEdit, kMinCustomRate, kMaxCustomRate, &m_nCustomRate,
         m_rateList->currentIndex() == kCustomRateIndex},
        {m_tripEdit, kMinTripDb, kMaxTripDb, &m_nTripLevel, true},
        {m_minDurationEdit, kMinVoxSeconds, kMaxVoxSeconds, &m_nMinDuration, true},
    };
    for (const Check& c : checks) {
        if (!c.used) continue;
        bool ok = false;
        const int value = ReadInt(c.edit, ok);
        if (!ok || value < c.min || value > c.max) {
            ShowMessage(LoadStringId(kStringIntegerRange).arg(c.min).arg(c.max),
                        Msg::Ok | Msg::IconWarning);
            c.edit->setFocus();
            c.edit->selectAll();
            return false;
        }
        *c.field = value;
    }
    m_nChannels = m_channels->checkedId() == 1 ? 1 : 0;
    m_nRateIndex = std::max(0, m_rateList->currentIndex());
    SetResolution(m_resolutionList->currentIndex());
    m_bTriggerOn = m_voxCheck->isChecked();
    return true;
}

void CRecordDlg::GetRecordFormat(WAVEFORMATEX& format)
{
    BuildRecordFormat(format);
    UseWideSampleLimits();
}

void CRecordDlg::BuildRecordFormat(WAVEFORMATEX& format) const
{
    const int bytes = (m_nBitsPerSample + 7) / 8;
    format.wFormatTag = m_bFloat ? kWaveFormatFloat : kWaveFormatPcm;
    format.nSamplesPerSec = uint32_t(RecordRateOfIndex(m_nRateIndex, m_nCustomRate));
    format.wBitsPerSample = uint16_t(m_nBitsPerSample);
    format.cbSize = kWaveFormatExtraSize;
    format.nChannels = m_nChannels == 1 ? 1 : 2;
    format.nBlockAlign = uint16_t(format.nChannels * bytes);
    format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
}

// Format controls ------------------------------------------------------------------------------

void CRecordDlg::EnableFormatControls(bool enable)
{
    for (QAbstractButton* b : m_channels->buttons()) b->setEnabled(enable);
    for (QWidget* w : std::initializer_list<QWidget*>{m_rateList, m_resolutionList, DeviceList()})
        w->setEnabled(enable);
    // Save only when there is something to save: a device that failed recorded nothing.
    m_saveButton->setEnabled(enable && TakeHoldsAudio());
    m_customRateEdit->setEnabled(enable && m_nRateIndex == kCustomRateIndex);
}

// Trigger controls -----------------------------------------------------------------------------

void CRecordDlg::EnableVoxEdits()
{
    m_tripEdit->setEnabled(m_bTriggerOn);
    m_minDurationEdit->setEnabled(m_bTriggerOn);
}

void CRecordDlg::PassTrigger()
{
    Transport().Trigger().SetRecordTrigger(m_bTriggerOn, m_nTripLevel, m_nMinDuration);
}

void CRecordDlg::OnVoxCheck()
{
    m_bTriggerOn = m_voxCheck->isChecked();
    EnableVoxEdits();
    PassTrigger();
}

// An edit of the trip level or minimum duration that reads as an integer in its range is
// stored and passed on; other text is ignored.
void CRecordDlg::OnVoxEdited(QLineEdit* edit, int min, int max, int& field)
{
    bool ok = false;
    const int value = ReadInt(edit, ok);
    if (!ok || value < min || value > max) return;
    field = value;
    PassTrigger();
}

// Format changes -------------------------------------------------------------------------------

// With recorded data in the take: question 216; Yes rewinds, anything else puts the controls
// back as they were.
bool CRecordDlg::ConfirmFormatChange()
{
    if (!m_bTakeStarted || m_nRecordedBytes == 0) return true;
    if (ShowMessageId(kStringAskFormatChange, Msg::YesNo | Msg::IconQuestion) != Msg::IdYes) {
        ToControls();
        return false;
    }
    Rewind();
    return true;
}

void CRecordDlg::OnChannels(int id)
{
    (void)id;
    if (!ConfirmFormatChange()) return;
    m_nChannels = m_channels->checkedId() == 1 ? 1 : 0;
    ToControls();
    UpdateDiskFree();
}

void CRecordDlg::OnRateList(int index)
{
    if (index < 0) return;
    if (!ConfirmFormatChange()) return;
    m_nRateIndex = index;
    m_customRateEdit->setEnabled(index == kCustomRateIndex);
    UpdateDiskFree();
}

void CRecordDlg::OnResolutionList(int index)
{
    if (!ConfirmFormatChange()) return;
    SetResolution(index);
    if (m_resolutionList->currentIndex() != m_nResolutionIndex)
        m_resolutionList->setCurrentIndex(m_nResolutionIndex);
    UpdateDiskFree();
}

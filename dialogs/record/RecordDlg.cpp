// dialogs/record/RecordDlg.cpp — the record window's controls, the parts it holds, their data
// exchange and a format change while the take holds sound (see RecordDlg.h).
#include "RecordDlg.h"

#include "RecordDiskPanel.h"
#include "RecordFormatChoice.h"
#include "RecordMeterPanel.h"
#include "RecordVoxPanel.h"
#include "engine/SampleLimits.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

CRecordDlg* g_pRecordDlg = nullptr;

CRecordDlg::CRecordDlg(QWidget* parent) : CFancyDialog(parent), m_take(this)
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
void CRecordDlg::SetChooseSaveFile(std::function<bool(QString& path)> choose)
{
    m_take.SetChooseSaveFile(std::move(choose));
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
    m_format = new CRecordFormatChoice({[this] { return ConfirmFormatChange(); },
                                        [this] {
                                            ToControls();
                                            UpdateDiskFree();
                                        },
                                        [this] { UpdateDiskFree(); }},
                                       this);
    m_input = new CRecordInputChoice(m_format, this);
    m_format->AddDeviceRow(m_input->DeviceList());
    top->addWidget(m_format);
    m_meters = new CRecordMeterPanel(this);
    top->addWidget(m_meters);
    layout->addLayout(top);
    layout->addWidget(BuildTransportRow());
    m_vox = new CRecordVoxPanel(this);
    layout->addWidget(m_vox);
    m_disk = new CRecordDiskPanel(this);
    layout->addWidget(m_disk);

    auto* buttons = new QHBoxLayout;
    m_saveButton = MakeButton(QStringLiteral("&Save"));
    m_closeButton = MakeButton(QStringLiteral("&Close"));
    m_setLevelsButton = MakeButton(QStringLiteral("Set &Levels"));
    buttons->addWidget(m_setLevelsButton);
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons);
}

QWidget* CRecordDlg::BuildTransportRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    m_rewButton = MakeButton(QStringLiteral("Re&w"));
    m_previewButton = MakeButton(QStringLiteral("&Pause"));
    m_recordButton = MakeButton(QString::fromLatin1(kRecordText));
    m_stopButton = MakeButton(QStringLiteral("S&top"));
    m_ffButton = MakeButton(QStringLiteral("&FF"));
    for (QPushButton* b :
         {m_rewButton, m_previewButton, m_recordButton, m_stopButton, m_ffButton}) {
        b->setAutoDefault(false);
        layout->addWidget(b);
    }
    return row;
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
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    space->setContext(Qt::WindowShortcut);
    connect(space, &QShortcut::activated, this, [this] { OnSpace(); });
}

// Initialisation and data exchange -------------------------------------------------------------

void CRecordDlg::OnInitDialog()
{
    m_format->ReadProfile();
    m_vox->ReadProfile();
    m_vox->PassTrigger();
    m_meters->Reset();
    m_input->FillDeviceList();
    m_saveButton->setEnabled(false);
    ToControls();
    m_meters->ShowTime(QStringLiteral("00:00"));
    Repaint();
    UpdateDiskFree();
    m_meters->DrawMeterBackground();
}

void CRecordDlg::ToControls()
{
    m_format->ToControls();
    m_vox->ToControls();
    m_meters->ShowStereo(m_format->IsStereo());
}

// Reads the controls into the parts; a value out of range is refused with a message and the
// focus on its edit, and then no choice is taken.
bool CRecordDlg::FromControls()
{
    if (!m_format->ReadEdits() || !m_vox->ReadEdits()) return false;
    m_format->ReadChoices();
    m_vox->ReadCheck();
    return true;
}

void CRecordDlg::GetRecordFormat(WAVEFORMATEX& format)
{
    m_format->BuildRecordFormat(format);
    UseWideSampleLimits();
}

void CRecordDlg::EnableFormatControls(bool enable)
{
    m_format->EnableChoices(enable);
    DeviceList()->setEnabled(enable);
    // Save only when there is something to save: a device that failed recorded nothing.
    m_saveButton->setEnabled(enable && m_take.HoldsAudio());
}

// With recorded data in the take: question 216; Yes rewinds, anything else puts the controls
// back as they were.
bool CRecordDlg::ConfirmFormatChange()
{
    if (!m_take.Started() || m_take.RecordedBytes() == 0) return true;
    if (ShowMessageId(kStringAskFormatChange, Msg::YesNo | Msg::IconQuestion) != Msg::IdYes) {
        ToControls();
        return false;
    }
    Rewind();
    return true;
}

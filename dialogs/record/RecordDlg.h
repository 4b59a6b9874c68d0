// dialogs/record/RecordDlg.h — CRecordDlg, the modeless "Record File" window: the user picks the
// capture device, rate, resolution and channels, optionally arms the level trigger (VOX),
// records into a temporary take file through the program-wide transport, watches the input
// meters and the elapsed time, and saves the take under a chosen name (it then opens as a
// document) or discards it. At most one exists: g_pRecordDlg, cleared when it is destroyed.
//
// The buttons drive the transport's states: 103 stopped, 111 capturing without writing
// (Preview), 187 recording, 248 recording with the live filter output playing (feed-through),
// 101/102 playing/paused. Record after Stop appends to the take; Rew makes the next Record
// start it anew. Timer 87 (75 ms) feeds the meters, timer 86 (1 s) the elapsed time, the VOX
// state and the size limit. GUI thread only.
#pragma once
#include "RecordMeters.h"
#include "engine/WaveFormat.h"
#include "filters/widgets/FancyDialog.h"

#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

class CRecordColorBox;
class CRecordDbScale;
class CRecordLevelBar;
class CWaveIO;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;

// What the record window needs of the application for its device list: the capture devices
// offered (the driver's list, first entry the default device), the chosen position, and
// choosing one (stores the setting and makes the sound device anew). Without them the list
// holds only the default device.
struct RecordDeviceServices {
    std::function<QStringList()> inputDevices;
    std::function<int()> selectedInput;
    std::function<void(int position)> chooseInput;
};
void SetRecordDeviceServices(RecordDeviceServices services);

class CRecordDlg final : public CFancyDialog {
public:
    static constexpr unsigned kMeterTimerId = 87;    // 75 ms
    static constexpr unsigned kElapsedTimerId = 86;  // 1 s
    static constexpr int kMeterIntervalMs = 75;
    static constexpr int kElapsedIntervalMs = 1000;
    static constexpr int kCustomRateIndex = 6;
    static constexpr int kMinCustomRate = 100, kMaxCustomRate = 192000;  // typed in the edit
    static constexpr int kMinTripDb = -100, kMaxTripDb = 0;
    static constexpr int kMinVoxSeconds = 0, kMaxVoxSeconds = 360;

    explicit CRecordDlg(QWidget* parent = nullptr);
    ~CRecordDlg() override;  // clears g_pRecordDlg

    // The record format of the choices; sets the program's full-scale limits to 24 bits.
    void GetRecordFormat(WAVEFORMATEX& format);
    // Record into `path` (timed recording) or, with an empty path, the Record button.
    void RecordToFile(const QString& path);
    void OnRecord();
    void Preview();
    void StopRecording();
    void Rewind();
    void FastForward();
    void OnSpace();  // command 32862
    void OnSave();
    void OnSetLevels();
    // End of a timed recording: stop, optionally open the take, close the window.
    void OnTimerRecordStop(bool open);
    void SetFeedThruMode(bool on, QWidget* dockBeside);
    void SaveSettingsAndDestroy();
    void OnTimer(unsigned id);

    // State for callers and tests.
    QString TakeName() const { return m_strTakeName; }
    uint32_t RecordedBytes() const { return m_nRecordedBytes; }
    bool TakeStarted() const { return m_bTakeStarted; }
    const RecordMeters::MeterSide& LeftMeter() const { return m_left; }
    const RecordMeters::MeterSide& RightMeter() const { return m_right; }

    // Test seams: the clock of the clip boxes (ms), the save dialog (path in: proposal; out:
    // the choice; false = cancelled), the take size at which recording stops.
    void SetClock(std::function<int64_t()> clock) { m_clock = std::move(clock); }
    std::function<bool(QString& path)> m_chooseSaveFile;
    void SetMaxTakeBytes(uint32_t bytes) { m_maxTakeBytes = bytes; }

    // Controls.
    QButtonGroup* ChannelButtons() const { return m_channels; }
    QComboBox* RateList() const { return m_rateList; }
    QLineEdit* CustomRateEdit() const { return m_customRateEdit; }
    QComboBox* ResolutionList() const { return m_resolutionList; }
    QComboBox* DeviceList() const { return m_deviceList; }
    QPushButton* RecordButton() const { return m_recordButton; }
    QPushButton* PreviewButton() const { return m_previewButton; }
    QPushButton* StopButton() const { return m_stopButton; }
    QPushButton* RewButton() const { return m_rewButton; }
    QPushButton* FfButton() const { return m_ffButton; }
    QPushButton* SaveButton() const { return m_saveButton; }
    QPushButton* CloseButton() const { return m_closeButton; }
    QPushButton* SetLevelsButton() const { return m_setLevelsButton; }
    QCheckBox* VoxCheck() const { return m_voxCheck; }
    QLineEdit* TripLevelEdit() const { return m_tripEdit; }
    QLineEdit* MinDurationEdit() const { return m_minDurationEdit; }
    QLabel* TimeLabel() const { return m_timeLabel; }
    QLabel* DiskLabel() const { return m_diskLabel; }
    QLabel* DiskTimeLabel() const { return m_diskTimeLabel; }
    CRecordColorBox* StateBox() const { return m_stateBox; }
    CRecordColorBox* LeftClipBox() const { return m_leftClip; }
    CRecordColorBox* RightClipBox() const { return m_rightClip; }
    CRecordLevelBar* LeftBar() const { return m_leftBar; }
    CRecordLevelBar* RightBar() const { return m_rightBar; }
    CRecordDbScale* DbScale() const { return m_dbScale; }

    // Fields (see the window's field table).
    int m_nRateIndex = 3;
    QString m_strTakeName;
    uint32_t m_nTakeByteRate = 0;
    uint32_t m_nRecordedBytes = 0;
    bool m_bTakeStarted = false;
    int m_nBitsPerSample = 16;
    int m_nResolutionIndex = 1;
    int m_nChannels = -1;  // 0 stereo, 1 mono
    int m_nCustomRate = 48000;
    bool m_bFeedThru = false;
    int m_nTripLevel = 0;  // dB
    bool m_bTriggerOn = false;
    int m_nMinDuration = 0;  // s
    bool m_bFloat = false;

    void reject() override;  // Close: OnCancel
    void closeEvent(QCloseEvent* event) override;

private:
    // Construction and data (RecordDlg.cpp).
    void BuildControls();
    QWidget* BuildFormatGroup();
    QWidget* BuildMeterGroup();
    QWidget* BuildTransportRow();
    QWidget* BuildVoxGroup();
    void ConnectControls();
    void OnInitDialog();
    void ReadProfile();
    void WriteProfile() const;
    void ToControls();
    bool FromControls();
    void SetResolution(int index);
    // The record format of the choices, without touching the program's limits.
    void BuildRecordFormat(WAVEFORMATEX& format) const;
    void FillDeviceList();
    void OnDeviceChange(int position);
    void EnableFormatControls(bool enable);
    void EnableVoxEdits();
    void PassTrigger();
    void OnVoxCheck();
    void OnVoxEdited(QLineEdit* edit, int min, int max, int& field);
    bool ConfirmFormatChange();
    void OnChannels(int id);
    void OnRateList(int index);
    void OnResolutionList(int index);

    // Transport (RecordDlgTransport.cpp).
    CWaveIO& Transport() const;
    bool BeginButtonAction();
    void EnsureTakeName();
    bool OpenTake();
    void StartTimers();
    void KillTimers();
    void StopAction();
    void OnElapsedTick();
    QString NewTempTakeName() const;

    // Save and close (RecordDlgSave.cpp).
    QStringList TakeFiles() const;
    QStringList TargetNames(const QString& chosen, int parts) const;
    bool ConfirmTargets(const QStringList& targets);
    bool MoveTakeTo(const QStringList& targets, QString& result);
    static QString FolderOf(const QString& lastPath);
    bool ChooseSaveFile(QString& path);
    void DeleteTake();

    // Meters and panels (RecordDlgPanels.cpp).
    void Repaint();
    void DrawMeters(int left, int right, int rate);
    void DrawMeterBackground();
    void UpdateDiskFree();
    int64_t Now() const;

    std::function<int64_t()> m_clock;
    RecordMeters::MeterSide m_left, m_right;
    double m_dHoldDecay = 0.0;
    bool m_bLastTriggered = false;
    uint32_t m_maxTakeBytes = 0;  // 0: the device's largest take
    // The device captures for this window: what it captured is counted into the take once, at
    // the first stop (a live run's end stops the window a second time).
    bool m_bCapturing = false;
    QPointer<QProcess> m_volumeProgram;
    bool m_bDestroying = false;

    QButtonGroup* m_channels = nullptr;
    QComboBox* m_rateList = nullptr;
    QLineEdit* m_customRateEdit = nullptr;
    QComboBox* m_resolutionList = nullptr;
    QComboBox* m_deviceList = nullptr;
    QPushButton* m_recordButton = nullptr;
    QPushButton* m_previewButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QPushButton* m_rewButton = nullptr;
    QPushButton* m_ffButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_setLevelsButton = nullptr;
    QCheckBox* m_voxCheck = nullptr;
    QLineEdit* m_tripEdit = nullptr;
    QLineEdit* m_minDurationEdit = nullptr;
    QLabel* m_timeLabel = nullptr;
    QLabel* m_diskLabel = nullptr;
    QLabel* m_diskTimeLabel = nullptr;
    QLabel* m_leftLabel = nullptr;
    QProgressBar* m_diskBar = nullptr;
    CRecordColorBox* m_stateBox = nullptr;
    CRecordColorBox* m_leftClip = nullptr;
    CRecordColorBox* m_rightClip = nullptr;
    CRecordLevelBar* m_leftBar = nullptr;
    CRecordLevelBar* m_rightBar = nullptr;
    CRecordDbScale* m_dbScale = nullptr;
    QTimer* m_meterTimer = nullptr;
    QTimer* m_elapsedTimer = nullptr;
};

// The open record window, or null.
extern CRecordDlg* g_pRecordDlg;

// The sample-rate list's rates (index 6 = the custom rate) and the resolution list's bits.
int RecordRateOfIndex(int index, int customRate);

// dialogs/record/RecordDlg.h — CRecordDlg, the modeless "Record File" window: the user picks the
// capture device, rate, resolution and channels, optionally arms the level trigger (VOX),
// records into a temporary take file through the program-wide transport, watches the input
// meters and the elapsed time, and saves the take under a chosen name (it then opens as a
// document) or discards it. At most one exists: g_pRecordDlg, cleared when it is destroyed.
//
// The buttons drive the transport's states: Stopped, Monitoring (capturing without writing:
// Preview), Recording, PlayingWhileRecording (recording with the live filter output playing:
// feed-through), Playing and Paused. Record after Stop appends to the take; Rew makes the next
// Record start it anew. Timer 87 (75 ms) feeds the meters, timer 86 (1 s) the elapsed time, the VOX
// state and the size limit. The meter panel, the disk panel, the device choice and the ticks are
// parts of their own (RecordMeterPanel.h, RecordDiskPanel.h, RecordInputChoice.h,
// RecordTimers.h), held by the window. GUI thread only.
#pragma once
#include "RecordInputChoice.h"
#include "RecordMeters.h"
#include "RecordTimers.h"
#include "engine/WaveFormat.h"
#include "filters/widgets/FancyDialog.h"

#include <QString>
#include <QStringList>

#include <functional>

class CRecordColorBox;
class CRecordDbScale;
class CRecordDiskPanel;
class CRecordLevelBar;
class CRecordMeterPanel;
class CWaveIO;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class CRecordDlg final : public CFancyDialog {
public:
    static constexpr unsigned kMeterTimerId = CRecordTimers::kMeterTimerId;
    static constexpr unsigned kElapsedTimerId = CRecordTimers::kElapsedTimerId;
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
    const RecordMeters::MeterSide& LeftMeter() const;
    const RecordMeters::MeterSide& RightMeter() const;

    // Test seams: the clock of the clip boxes (ms), the save dialog (path in: proposal; out:
    // the choice; false = cancelled), the take size at which recording stops.
    void SetClock(std::function<int64_t()> clock);
    std::function<bool(QString& path)> m_chooseSaveFile;
    void SetMaxTakeBytes(uint32_t bytes) { m_maxTakeBytes = bytes; }

    // Controls.
    QButtonGroup* ChannelButtons() const { return m_channels; }
    QComboBox* RateList() const { return m_rateList; }
    QLineEdit* CustomRateEdit() const { return m_customRateEdit; }
    QComboBox* ResolutionList() const { return m_resolutionList; }
    QComboBox* DeviceList() const { return m_input->DeviceList(); }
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
    QLabel* TimeLabel() const;
    QLabel* DiskLabel() const;
    QLabel* DiskTimeLabel() const;
    CRecordColorBox* StateBox() const;
    CRecordColorBox* LeftClipBox() const;
    CRecordColorBox* RightClipBox() const;
    CRecordLevelBar* LeftBar() const;
    CRecordLevelBar* RightBar() const;
    CRecordDbScale* DbScale() const;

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
    void StopAction();
    void OnElapsedTick();
    QString NewTempTakeName() const;

    // Save and close (RecordDlgSave.cpp).
    QStringList TakeFiles() const;
    bool TakeHoldsAudio() const;
    QStringList TargetNames(const QString& chosen, int parts) const;
    bool ConfirmTargets(const QStringList& targets);
    bool MoveTakeTo(const QStringList& targets, QString& result);
    static QString FolderOf(const QString& lastPath);
    bool ChooseSaveFile(QString& path);
    void DeleteTake();

    // Panels (RecordDlgPanels.cpp).
    void Repaint();
    void UpdateDiskFree();

    bool m_bLastTriggered = false;
    uint32_t m_maxTakeBytes = 0;  // 0: the device's largest take
    // The device captures for this window: what it captured is counted into the take once, at
    // the first stop (a live run's end stops the window a second time).
    bool m_bCapturing = false;
    bool m_bDestroying = false;

    CRecordMeterPanel* m_meters = nullptr;
    CRecordDiskPanel* m_disk = nullptr;
    CRecordInputChoice* m_input = nullptr;
    CRecordTimers* m_timers = nullptr;

    QButtonGroup* m_channels = nullptr;
    QComboBox* m_rateList = nullptr;
    QLineEdit* m_customRateEdit = nullptr;
    QComboBox* m_resolutionList = nullptr;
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
};

// The open record window, or null.
extern CRecordDlg* g_pRecordDlg;

// The sample-rate list's rates (index 6 = the custom rate) and the resolution list's bits.
int RecordRateOfIndex(int index, int customRate);

// dialogs/record/RecordDlg.h — CRecordDlg, the modeless "Record File" window: the user picks the
// capture device, rate, resolution and channels, optionally arms the level trigger (VOX),
// records into a temporary take file through the program-wide transport, watches the input
// meters and the elapsed time, and saves the take under a chosen name (it then opens as a
// document) or discards it. At most one exists: g_pRecordDlg, cleared when it is destroyed.
//
// The buttons drive the transport's states: Stopped, Monitoring (capturing without writing:
// Preview), Recording, PlayingWhileRecording (recording with the live filter output playing:
// feed-through), Playing and Paused. Record after Stop appends to the take; Rew makes the next
// Record start it anew. Timer 87 (75 ms) feeds the meters, timer 86 (1 s) the elapsed time, the
// VOX state and the size limit. The window coordinates parts of their own, which it holds: the
// format choice (RecordFormatChoice.h), the level trigger (RecordVoxPanel.h), the take
// (RecordTake.h), the meter panel, the disk panel, the device choice and the ticks
// (RecordMeterPanel.h, RecordDiskPanel.h, RecordInputChoice.h, RecordTimers.h). GUI thread only.
#pragma once
#include "RecordInputChoice.h"
#include "RecordMeters.h"
#include "RecordTake.h"
#include "RecordTimers.h"
#include "engine/WaveFormat.h"
#include "filters/widgets/FancyDialog.h"

#include <QString>

#include <functional>

class CRecordColorBox;
class CRecordDbScale;
class CRecordDiskPanel;
class CRecordFormatChoice;
class CRecordLevelBar;
class CRecordMeterPanel;
class CRecordVoxPanel;
class CWaveIO;
class QComboBox;
class QLabel;
class QPushButton;

class CRecordDlg final : public CFancyDialog {
public:
    static constexpr unsigned kMeterTimerId = CRecordTimers::kMeterTimerId;
    static constexpr unsigned kElapsedTimerId = CRecordTimers::kElapsedTimerId;
    // The Record button's words as a take goes: before the first take, while it records (a
    // letter of its own, apart from the Stop button's), and after it.
    static constexpr const char* kRecordText = "&Record";
    static constexpr const char* kRecordingText = "St&op";
    static constexpr const char* kReRecordText = "Re-&Record";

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

    // The parts and their state, for callers and tests.
    const CRecordFormatChoice& Format() const { return *m_format; }
    const CRecordVoxPanel& Vox() const { return *m_vox; }
    const CRecordTake& Take() const { return m_take; }
    const RecordMeters::MeterSide& LeftMeter() const;
    const RecordMeters::MeterSide& RightMeter() const;

    // Test seams: the clock of the clip boxes (ms), the save dialog (path in: proposal; out:
    // the choice; false = cancelled), the take size at which recording stops.
    void SetClock(std::function<int64_t()> clock);
    void SetChooseSaveFile(std::function<bool(QString& path)> choose);
    void SetMaxTakeBytes(uint32_t bytes) { m_maxTakeBytes = bytes; }

    // Controls.
    QComboBox* DeviceList() const { return m_input->DeviceList(); }
    QPushButton* RecordButton() const { return m_recordButton; }
    QPushButton* PreviewButton() const { return m_previewButton; }
    QPushButton* StopButton() const { return m_stopButton; }
    QPushButton* RewButton() const { return m_rewButton; }
    QPushButton* FfButton() const { return m_ffButton; }
    QPushButton* SaveButton() const { return m_saveButton; }
    QPushButton* CloseButton() const { return m_closeButton; }
    QPushButton* SetLevelsButton() const { return m_setLevelsButton; }
    QLabel* TimeLabel() const;
    QLabel* DiskLabel() const;
    QLabel* DiskTimeLabel() const;
    CRecordColorBox* StateBox() const;
    CRecordColorBox* LeftClipBox() const;
    CRecordColorBox* RightClipBox() const;
    CRecordLevelBar* LeftBar() const;
    CRecordLevelBar* RightBar() const;
    CRecordDbScale* DbScale() const;

    void reject() override;  // Close: OnCancel
    void closeEvent(QCloseEvent* event) override;

private:
    // Construction and data (RecordDlg.cpp).
    void BuildControls();
    QWidget* BuildTransportRow();
    void ConnectControls();
    void OnInitDialog();
    void ToControls();
    bool FromControls();
    void EnableFormatControls(bool enable);
    bool ConfirmFormatChange();

    // Transport (RecordDlgTransport.cpp).
    CWaveIO& Transport() const;
    bool BeginButtonAction();
    bool OpenTake();
    void StopAction();
    void OnElapsedTick();

    // Panels (RecordDlgPanels.cpp).
    void Repaint();
    void UpdateDiskFree();

    bool m_bFeedThru = false;
    uint32_t m_maxTakeBytes = 0;  // 0: the device's largest take
    // The device captures for this window: what it captured is counted into the take once, at
    // the first stop (a live run's end stops the window a second time).
    bool m_bCapturing = false;
    bool m_bDestroying = false;

    CRecordTake m_take;
    CRecordFormatChoice* m_format = nullptr;
    CRecordVoxPanel* m_vox = nullptr;
    CRecordMeterPanel* m_meters = nullptr;
    CRecordDiskPanel* m_disk = nullptr;
    CRecordInputChoice* m_input = nullptr;
    CRecordTimers* m_timers = nullptr;

    QPushButton* m_recordButton = nullptr;
    QPushButton* m_previewButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QPushButton* m_rewButton = nullptr;
    QPushButton* m_ffButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_setLevelsButton = nullptr;
};

// The open record window, or null.
extern CRecordDlg* g_pRecordDlg;

// dialogs/batch/BatchEdit.h — CBatchEdit, the single "Batch Editor" window (g_pBatchEdit): one
// operation of 46, its preset, the part of each file to process, where results go, and the
// list of files; batch files (.fbt) and wave lists (.wls) load and save the set-up; Run Batch
// runs it (CBatchRun). A filter operation's settings open in a window of the editor's own
// showing the editor's own filter (never the window the Filter menu shares); the multi-filter
// opens the single multi-filter window and runs its chain. A listed file can be auditioned
// through the program-wide transport, and the list can come from a tune-library playlist (".xml").
//
// During a run, Run Batch and Close only request a stop; the window closes when the run ends. A
// run over files shows the file being processed and the count, with Cancel; a run that went
// through ends with the closing sound (when "UseSounds" is on) and "Batch processing is
// complete.", a failed one with its own message only. The batch opens no documents, so there is
// nothing to close after filtering.
#pragma once
#include "BatchFile.h"
#include "BatchOutputName.h"
#include "BatchRun.h"
#include "engine/TransportServices.h"
#include "filters/widgets/FancyDialog.h"

#include <memory>

class COvFilter;
class CFilterGraph;
class CWaveBuffer;
class QGridLayout;
class QPushButton;
class QTimer;
class QVBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QProgressDialog;
class QWidget;

class CBatchEdit final : public CFancyDialog, public CTransportOwner {
    Q_OBJECT
public:
    explicit CBatchEdit(QWidget* parent = nullptr);
    ~CBatchEdit() override;
    bool InitDialog();

    // The set-up the controls show, and showing one.
    BatchSettings Settings() const;
    void ShowSettings(const BatchSettings& settings);
    BatchDestination Destination() const;

    // Operations: choosing fills the preset combo; settings open the operation's window.
    void SelectOperation(int type);
    void OnOperationSettings();
    // The editor's own window for an operation (28: the multi-filter window).
    void OpenFilterDialog(int type, const QString& caption);
    COvFilter* BatchFilter() const { return m_filter.get(); }
    QWidget* BatchFilterWindow() const;

    // Files.
    void AddFiles(const QStringList& paths);
    void DeleteSelectedFile();
    void RemoveAllFiles();
    void MoveSelected(int step);  // -1 up, +1 down

    // Batch files: true when the file was read or written (string 140 for a bad one). A name
    // ending exactly in ".xml" is a tune-library playlist: its paths replace the list; one that
    // does not load changes nothing, without a message.
    bool SaveBatchTo(const QString& path);
    bool LoadBatchFrom(const QString& path);
    // The tune library's playlist of that name into the file list: 0 loaded, 1 not (the list
    // unchanged).
    int LoadPlaylist(const QString& name);

    // Audition: plays the selected file through the transport, or stops what plays. The button
    // reads "Stop" while the file plays and the position edit follows the play position.
    void OnAudition();
    bool IsAuditioning() const;
    QPushButton* AuditionButton() const { return m_auditionButton; }
    QLineEdit* PositionText() const { return m_position; }

    // CTransportOwner
    void StartCursorTimer(int timerId, int periodMs) override;
    void OnEndOfPlay() override;
    void OnTransportCommand(int commandId) override;

    void OnRunBatch();
    bool IsRunning() const { return m_running; }

    QComboBox* PresetCombo() const { return m_preset; }
    QListWidget* Operations() const { return m_operations; }
    QListWidget* Files() const { return m_files; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The window's push buttons besides Audition: made by BuildButtons, wired by the Connect
    // functions.
    struct Buttons {
        QPushButton *run, *save, *load, *close;                      // the batch's
        QPushButton *add, *remove, *removeAll, *up, *down, *browse;  // the file list's
    };
    // BuildControls' parts, one per group of controls, then the two columns and the wiring.
    void BuildControls();
    void BuildLists();
    QGridLayout* BuildRangeControls();
    void BuildDestinationControls();
    Buttons BuildButtons();
    QVBoxLayout* OperationColumn(QGridLayout* range);
    QVBoxLayout* FileColumn(const Buttons& b);
    void ConnectLists();
    void ConnectBatchButtons(const Buttons& b);
    void ConnectFileButtons(const Buttons& b);
    void OnRangeChanged();
    BatchResult RunOperation(int type, BatchJob job);
    CFilterGraph* MultiFilterWindow();
    bool UsesSetUpWindow(int type);
    void ShowRunFile(int index, int count, const QString& path);
    void EndRunProgress();
    void PlayClosingSound();
    void ReplaceFiles(const QStringList& paths);
    void ReleaseFilter();
    void OnAuditionTick();
    void ShowAuditionStopped();
    void StopAudition();

    QListWidget* m_operations = nullptr;
    QListWidget* m_files = nullptr;
    QComboBox* m_preset = nullptr;
    QButtonGroup* m_range = nullptr;
    QDoubleSpinBox* m_last = nullptr;
    QDoubleSpinBox* m_first = nullptr;
    QDoubleSpinBox* m_from = nullptr;
    QDoubleSpinBox* m_to = nullptr;
    QCheckBox* m_useFolder = nullptr;
    QLineEdit* m_folder = nullptr;
    QCheckBox* m_overwrite = nullptr;
    int m_lastClickedType = -1;
    std::unique_ptr<COvFilter> m_filter;  // the operation's filter, chain-owned
    bool m_running = false;
    bool m_closeAfterRun = false;
    QPushButton* m_auditionButton = nullptr;
    QLineEdit* m_position = nullptr;
    QTimer* m_auditionTimer = nullptr;
    QProgressDialog* m_progress = nullptr;    // during a run: the file and the count, with Cancel
    std::unique_ptr<CWaveBuffer> m_audition;  // the transport plays it; never owned there
};

extern CBatchEdit* g_pBatchEdit;

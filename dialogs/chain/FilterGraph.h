// dialogs/chain/FilterGraph.h — CFilterGraph, the single "Multi-Filter" window (g_pFilterGraph):
// a palette of the catalogue's filters, the chain drawn between Input and Output and edited by
// drag and drop, each node's own filter window, chain presets in the combo, Bypass, and Run
// Filter / Preview of the chain as filter type 28 over the active document. While the window
// is open its chain is the one the run driver hands to type-28 runs (SetActiveFilterChain).
// Live Preview runs the chain over the record window's input in feed-through: the input and
// the output can be logged (LiveLogs), voice-activation markers of the run are appended to
// the logs' peak files, and the flashback ring lets the user replay the last minutes.
//
// Node windows are private windows showing the node's filter (CreatePrivateFilterDialog); a
// node's filter is chain-owned, so deleting the node closes its window. A plug-in node (type 45)
// is made with its DirectX window, which holds the node's plug-ins and lives as long as the node
// (PluginNodes); the palette also offers each installed plug-in and saved plug-in chain as such
// a node.
#pragma once
#include "dialogs/filter/FilterDialog.h"
#include "filters/chain/FilterChain.h"

#include <cstdint>
#include <memory>

class CFilterGraphView;
class CFilterPalette;
class CPresetCombo;
class QCheckBox;
class QComboBox;
class QLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;

class CFilterGraph final : public CFilterDialog {
    Q_OBJECT
public:
    static constexpr int kFlashbackSeconds = 300;
    static constexpr int kSkipSeconds = 5;

    explicit CFilterGraph(QWidget* parent = nullptr);
    ~CFilterGraph() override;

    // Builds the controls, the empty chain and loads "LastPreset" or "Default".
    bool InitDialog() override;
    CFilterChain& Chain() { return m_chain; }

    // CFilterDialog: the chain has no parameters of its own.
    bool ControlsToFilter() override { return true; }
    void FilterToControls() override {}
    void Run() override;  // Run Filter (also the batch editor's run of a chain)
    void Preview() override;
    // The recorder's input through the chain to the output device until a stop request.
    void LivePreview();
    // The log switches (transport's input and output recording) and the VOX marker switch.
    void OnLogInput();
    void OnLogOutput();
    void OnVoxMarkers();
    // A new log base: refused (message 1497) when it is the present one.
    void SetLogBase(const QString& path);
    QString LogBase() const { return m_logBase; }

    // Chain editing (the view, the palette, tests). The new node's index, or -1.
    int InsertRow(int row, int before = -1);
    // A palette item by its index: a catalogue item's row, or a plug-in node running the
    // item's plug-in or saved chain.
    int InsertPaletteItem(int item, int before = -1);
    void MoveNode(int from, int before);
    void DeleteNode(int index);
    // A filter node's window; on Input, the record window in feed-through beside this one; on
    // Output, the output volume window beside this one (raised when it is open).
    void OpenNodeWindow(int index);
    void SetBypass(bool bypass);
    // Chain presets: combo selection loaded; save with a name; delete the selected one.
    void OnSelectChainPreset();
    void OnSaveChainPreset();
    void OnDeleteChainPreset();
    // Selects the first preset whose name begins with the text (ignoring case) and loads it;
    // 0 when none matches.
    int SelectPreset(const QString& text);
    // Flashback replay: seconds back (negative) or forward, then the meters.
    void SkipFlashback(int seconds);

    CFilterGraphView* View() const { return m_view; }
    CFilterPalette* Palette() const { return m_palette; }
    QComboBox* ChainPresetCombo() const { return m_combo; }
    QCheckBox* LogInputBox() const { return m_logInput; }
    QCheckBox* LogOutputBox() const { return m_logOutput; }
    QCheckBox* VoxBox() const { return m_vox; }
    QCheckBox* FlashbackBox() const { return m_flashback; }
    QPushButton* LivePreviewButton() const { return m_livePreview; }
    QLineEdit* InputLogEdit() const { return m_inputName; }
    QLineEdit* OutputLogEdit() const { return m_outputName; }
    QProgressBar* MemoryBar() const { return m_memory; }
    QLineEdit* DelayEdit() const { return m_delay; }
    QPushButton* SkipBackButton() const { return m_skipBack; }
    QPushButton* SkipForwardButton() const { return m_skipForward; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void ChainChanged();
    void CaptionPluginWindows();
    void EnsurePluginWindows();
    void SetRunning(bool running);
    void ShowFlashbackState();
    QLayout* BuildLogControls();
    void LoadLogBase();
    void ShowLogNames();
    void BrowseLogBase();
    bool StartFlashback();
    // After a run: the markers into the logs written, header-only logs removed, and documents
    // open on a written log refreshed to show what the run appended.
    void FinishLogs(bool live, bool vox, uint32_t inputStart, uint32_t outputStart);

    CFilterChain m_chain;
    CFilterGraphView* m_view = nullptr;
    CFilterPalette* m_palette = nullptr;
    QComboBox* m_combo = nullptr;
    std::unique_ptr<CPresetCombo> m_chainPresets;
    QCheckBox* m_bypass = nullptr;
    QCheckBox* m_flashback = nullptr;
    QPushButton* m_skipBack = nullptr;
    QPushButton* m_skipForward = nullptr;
    QProgressBar* m_memory = nullptr;
    QLineEdit* m_delay = nullptr;
    QPushButton* m_run = nullptr;
    QPushButton* m_livePreview = nullptr;
    QCheckBox* m_logInput = nullptr;
    QCheckBox* m_logOutput = nullptr;
    QCheckBox* m_vox = nullptr;
    QLineEdit* m_inputName = nullptr;
    QLineEdit* m_outputName = nullptr;
    QString m_logBase;
    bool m_inputWasLogged = false;
    bool m_outputWasLogged = false;
    bool m_markersArmed = false;  // Live Preview switched the VOX markers on for its run
};

extern CFilterGraph* g_pFilterGraph;

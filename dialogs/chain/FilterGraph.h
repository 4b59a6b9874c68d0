// dialogs/chain/FilterGraph.h — CFilterGraph, the single "Multi-Filter" window (g_pFilterGraph):
// a palette of the catalogue's filters, the chain drawn between Input and Output and edited by
// drag and drop, each node's own filter window, chain presets in the combo, Bypass, and Run
// Filter / Preview of the chain as filter type 28 over the active document. While the window
// is open its chain is the one the run driver hands to type-28 runs (SetActiveFilterChain).
//
// Node windows are private windows showing the node's filter (CreatePrivateFilterDialog); a
// node's filter is chain-owned, so deleting the node closes its window. A plug-in node (type 45)
// is made with its DirectX window, which holds the node's plug-ins and lives as long as the node
// (PluginNodes); the palette also offers each installed plug-in and saved plug-in chain as such
// a node.
#pragma once
#include "dialogs/filter/FilterDialog.h"
#include "filters/chain/FilterChain.h"

#include <memory>

class CFilterGraphView;
class CFilterPalette;
class CPresetCombo;
class QCheckBox;
class QComboBox;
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

    // Chain editing (the view, the palette, tests). The new node's index, or -1.
    int InsertRow(int row, int before = -1);
    // A palette item by its index: a catalogue item's row, or a plug-in node running the
    // item's plug-in or saved chain.
    int InsertPaletteItem(int item, int before = -1);
    void MoveNode(int from, int before);
    void DeleteNode(int index);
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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void ChainChanged();
    void CaptionPluginWindows();
    void EnsurePluginWindows();
    void SetRunning(bool running);
    void ShowFlashbackState();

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
};

extern CFilterGraph* g_pFilterGraph;

// dialogs/filter/MarkSilenceDlg.h — CMarkSilence, the modal "Find and Mark Silent Passages" window
// behind the document's command of that name: threshold, minimum length of a
// silence and minimum time between markers, then one button that runs the mark-silence filter
// over the recording (and, pressed again during the run, cancels it). The filter's markers go
// to the source pane of the active wave view; with none active at that moment a marker is
// skipped. The values typed last are offered again next time (settings "MarkSilence").
//
// Parameters handed to the filter (the rest 0): [0] threshold dB, [1] minimum interval in
// tenths of a second, [2] minimum time between markers in hundredths of a second.
#pragma once
#include "FilterDialog.h"

#include "filters/framework/FilterTypes.h"

class CNumEdit;
class CWavorDoc;
class QPushButton;

class CMarkSilence final : public CFilterDialog {
public:
    static constexpr int kType = FilterType::kMarkSilence;
    explicit CMarkSilence(QWidget* parent = nullptr);

    bool InitDialog() override;

    // CFilterDialog: Run is the mark button; presets, preview and the controls' hand-over are
    // not used (the button hands the values over itself).
    bool ControlsToFilter() override { return GetFilter() != nullptr; }
    void FilterToControls() override {}
    void Run() override;
    void Preview() override {}

    CNumEdit* Threshold() const { return m_threshold; }
    CNumEdit* MinimumInterval() const { return m_length; }
    CNumEdit* MinimumBetween() const { return m_between; }
    QPushButton* MarkButton() const { return m_mark; }

    // Close and Escape: during the run they cancel it.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void SaveValues() const;
    bool TellWhenNothingFound() const;

    CNumEdit *m_threshold, *m_length, *m_between;
    QPushButton *m_mark, *m_close;
};

// Set while a marking run is in progress.
extern bool g_bMarkingSilence;

// Puts the window behind the document's edit dialog hooks (and takes it away again).
void InstallMarkSilenceDialog();
void UninstallMarkSilenceDialog();
// Opens the window for the document, modal, until it closes.
void RunMarkSilenceDialog(CWavorDoc& doc);

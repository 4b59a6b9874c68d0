// dialogs/filter/FirFilterDlg.h — CFirFilter, the one window of the six simple filters: low pass,
// high pass, band pass, notch, median and averaging. SetFilterType relabels the window for the
// chosen filter, creates that filter and loads its starting preset. Value A and value B are
// numeric edits on vertical sliders; the slope and design choices belong to the pass filters,
// Slot Filter to the notch and Keep Residue to the median and averaging filters.
//
// Parameters handed to the filter (the rest 0): [0] slope index, [1] value A, [2] value B,
// [3] slot filter, [4] design, [5] keep residue.
#pragma once
#include "FilterDialog.h"

#include <QPointer>

class CMacSliderCtrl;
class CNumEdit;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;

class CFirFilter final : public CFilterDialog {
public:
    // Menu command ids of the six filters (and the unused mean-square-error one).
    enum Command {
        kLowPass = 32775,
        kHighPass = 32989,
        kBandPass = 32777,
        kNotch = 32817,
        kMedian = 32778,
        kAveraging = 32993,
        kMeanSquareError = 32818,
    };
    explicit CFirFilter(QWidget* parent = nullptr);
    ~CFirFilter() override;

    // The command of a simple filter type (19, 12, 11, 13, 6, 2), or 0 for any other type.
    static int CommandOfType(int type);
    // Relabels the window for the command, creates its filter and loads its starting preset;
    // false for an unknown command or when the filter cannot be made. Once only.
    bool SetFilterType(int command);
    int GetCommand() const { return m_nCommand; }

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;

    CNumEdit* ValueA() const { return m_valueA; }
    CNumEdit* ValueB() const { return m_valueB; }
    QLabel* LabelA() const { return m_labelA; }
    QLabel* LabelB() const { return m_labelB; }
    QButtonGroup* Slope() const { return m_slope; }
    QButtonGroup* Design() const { return m_design; }
    QGroupBox* SlopeGroup() const { return m_slopeGroup; }
    QGroupBox* DesignGroup() const { return m_designGroup; }
    QCheckBox* SlotFilter() const { return m_slot; }
    QCheckBox* KeepResidue() const { return m_keepResidue; }
    QCheckBox* Bypass() const { return m_bypass; }

private:
    void BuildControls();

    int m_nCommand = 0;
    CNumEdit *m_valueA, *m_valueB;
    CMacSliderCtrl *m_sliderA, *m_sliderB;
    QLabel *m_labelA, *m_labelB;
    QButtonGroup *m_slope, *m_design;
    QGroupBox *m_slopeGroup, *m_designGroup;
    QCheckBox *m_slot, *m_keepResidue, *m_bypass;
};

// The one simple-filter window, or null when none is open.
extern QPointer<CFirFilter> g_pFirFilter;

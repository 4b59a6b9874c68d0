// dialogs/edit/FadeDlg.h — CFade, the modal fade window: a fade in, a fade out or a free gain
// change
// ("Adjustable") of the active pane's selection, linear, logarithmic or along a curve whose two
// inner points the user drags in the curve editor. Levels are hundredths of a dB (-100.00 ..
// +20.00). OK records an undo step, changes the selection in place (in fast edit: queues the
// faded selection as an edit of the recording's cut list) and closes; Cancel during
// the work asks it to stop. Presets (section "FADE") hold start, stop, slope, type, the inner
// points and the gain range; the values of each finished fade become the preset "Default".
#pragma once
#include "document/FadeShape.h"
#include "filters/widgets/FancyDialog.h"

#include <vector>

class CCurveEditor;
class CEditDialogPresets;
class CNumEdit;
class CWavorDoc;
class QButtonGroup;
class QComboBox;
class QFrame;
class QRadioButton;
class QScrollBar;

class CFade : public CFancyDialog {
public:
    enum Type { kFadeIn = 0, kFadeOut = 1, kAdjustable = 2 };
    enum Slope { kLinear = 0, kLogarithmic = 1, kCurve = 2 };
    static constexpr int kMinLevel = -10000;  // hundredths of a dB
    static constexpr int kMaxLevel = 2000;
    static constexpr int kPresetValues = 9;

    CFade(CWavorDoc* doc, int type, QWidget* parent = nullptr);
    ~CFade() override;

    // What a run passes to the sample work for the current controls.
    using Run = FadeShape;
    Run RunValues() const;
    // The level the run applies at t = 0 .. 1 of the selection, in hundredths of a dB (the
    // curve editor's units; silence is the bottom of the range), as the window draws it.
    double AppliedLevelAt(double t) const;

    // The window's handlers, public so tests drive them as the controls do.
    void ChooseType(int type);
    void ChooseSlope(int slope);
    void ChooseGainRange(int index);
    void Reset();
    void LoadValues(const std::vector<int>& values);  // a preset's nine values
    std::vector<int> CurrentValues() const;

    int Type() const { return m_nType; }
    int SlopeIndex() const { return m_nSlope; }
    CCurveEditor* Curve() const { return m_curve; }
    QFrame* CurveFrame() const { return m_frame; }
    CNumEdit* StartEdit() const { return m_start; }
    CNumEdit* StopEdit() const { return m_stop; }
    QComboBox* GainRangeCombo() const { return m_range; }
    QRadioButton* TypeButton(int type) const;
    QRadioButton* SlopeButton(int slope) const;
    CEditDialogPresets* Presets() const { return m_presets; }
    bool IsBusy() const { return m_bBusy; }

    // The y range of the curve editor for a gain-range item.
    static void GainRangeOf(int index, int& yMin, int& yMax);

    void accept() override;  // runs the fade
    void reject() override;  // closes, or asks a running fade to stop

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void ShowType();  // caption and level controls after the type
    void EnableLevels(bool enable);
    void SetLevels(int start, int stop);
    void SetEndPoints();  // points 1 and 4 follow the levels
    void ApplySlope();    // the editor draws in the slope's mode
    void RecreateCurve(int yMin, int yMax, int mode);
    void OnLevelEdited();
    void OnPointDragged(int index);
    bool RunFade();

    CWavorDoc* m_doc;
    int m_nType;
    int m_nSlope = kLogarithmic;
    int m_nGainRange = 1;
    bool m_bBusy = false;

    QButtonGroup* m_types;
    QButtonGroup* m_slopes;
    CNumEdit* m_start;
    CNumEdit* m_stop;
    QScrollBar* m_startBar;
    QScrollBar* m_stopBar;
    QComboBox* m_range;
    QFrame* m_frame;
    CCurveEditor* m_curve;
    CEditDialogPresets* m_presets;
};

// dialogs/filter/PitchDlg.h — CPitch, the "Change Speed" window: a starting and an ending speed
// change, the shape of the change over the selection (straight line, curved, constant) drawn
// in a plot whose points can be dragged, the plot's range, and the resulting length of the
// selection, which can also be typed to have the speeds computed ("Set") or stepped with the
// arrows. A run changes the length of its output; after a run into the existing destination
// the window warns that sync mode no longer lines up.
//
// Parameters handed to the filter (the rest 0): [0] start, [1] end (hundredths of a percent),
// [2] shape, [3] [4] plot point 2 (x, speed), [5] [6] plot point 3, [7] range index. The
// Constant shape hands its start speed as both inner speeds, so the curve stays flat.
#pragma once
#include "FilterDialog.h"

#include "filters/framework/FilterTypes.h"

class CCurveEditor;
class CNumEdit;
class QButtonGroup;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

class CPitch final : public CFilterDialog {
public:
    static constexpr int kType = FilterType::kChangeSpeed;
    enum Shape { kStraightLine = 0, kCurved = 1, kConstant = 2 };
    static constexpr int kWarnLengthChangeBit = 2;  // of the "WarningFlags" setting
    explicit CPitch(QWidget* parent = nullptr);

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;

    // "Set": speeds that make the selection last the typed time (nothing without a wave view,
    // a selection or a time above zero).
    void OnSet();
    // One arrow of the spin: +1 up (faster, shorter), -1 down.
    void OnSpin(int direction);
    // The resulting time shown for the speeds now; empty without a wave view.
    void ShowResultingTime();
    // "HH:MM:SS.mmm" of a time in seconds (hours above 99 shown as 99:59:59.999).
    static QString FormatTime(double seconds);
    // Seconds of such a text, read field by field; 0 when it holds none.
    static double ParseTime(const QString& text);

    int GetShape() const;
    CNumEdit* Start() const { return m_start; }
    CNumEdit* End() const { return m_end; }
    QButtonGroup* ShapeGroup() const { return m_shape; }
    QComboBox* Range() const { return m_range; }
    QLineEdit* Time() const { return m_time; }
    QToolButton* SpinUp() const { return m_up; }
    QToolButton* SpinDown() const { return m_down; }
    QPushButton* SetButton() const { return m_set; }
    CCurveEditor* Plot() const { return m_plot; }

private:
    void BuildControls();
    void ConnectControls();
    void ApplyShape();
    void ApplyRange(int index);
    void SetPlotMode(int mode);  // keeps the points and the range
    void SetEndPoints(int start, int end);
    void OnStartChanged();
    void OnEndChanged();
    void OnPointDragged();
    void RefreshPlot();

    CNumEdit *m_start, *m_end;
    QButtonGroup* m_shape;
    QComboBox* m_range;
    QLineEdit* m_time;
    QToolButton *m_up, *m_down;
    QPushButton* m_set;
    QFrame* m_plotFrame;
    CCurveEditor* m_plot;
};

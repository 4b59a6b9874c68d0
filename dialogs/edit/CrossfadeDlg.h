// dialogs/edit/CrossfadeDlg.h — CCrossfade, the modeless crossfade window ("Crossfade
// (File 1->File2)"), one at a time. Mode 1 blends the source selection into the destination
// selection of the document (with a Preview that only plays the result); mode 0 blends the
// clipboard wave into the active pane from its selection start, records an undo step first (in
// fast edit it queues the result in the recording's cut list instead) and closes when done. Start
// and stop levels of both files are tenths of a dB (-100.0 .. +12.0), passed on as whole
// percentages; the curve is "Linear", "Log in" or "Log Out". Presets (section "Crossfade") hold the
// four levels and the curve. Pressing "Do Crossfade" while one runs (the button reads "Cancel"
// then) asks it to stop.
#pragma once
#include "engine/WaveUtils.h"
#include "filters/widgets/FancyDialog.h"

#include <QPointer>

#include <vector>

class CEditDialogPresets;
class CNumEdit;
class CWavorDoc;
class QButtonGroup;
class QLabel;
class QPushButton;
class QSlider;

class CCrossfade : public CFancyDialog {
public:
    enum Mode { kPasteFromClipboard = 0, kSourceIntoDest = 1 };
    static constexpr int kMinTenths = -1000;
    static constexpr int kMaxTenths = 120;
    static constexpr int kPresetValues = 5;

    // Opens the window for the document (or raises the one that is open, in the new mode).
    static CCrossfade* Show(CWavorDoc& doc, bool sourceDest, QWidget* parent = nullptr);
    static CCrossfade* Current();
    // Whether any crossfade runs (one mark for the whole program).
    static bool IsRunning();

    CCrossfade(CWavorDoc& doc, int mode, QWidget* parent = nullptr);
    ~CCrossfade() override;

    // The curve code the sample work takes for the chosen radio.
    int CurveCode() const;
    // The four levels as percentages: file 1 start, stop, file 2 start, stop.
    CrossfadePercents Percentages() const;
    std::vector<int> CurrentValues() const;
    void LoadValues(const std::vector<int>& values);

    // "Do Crossfade" (or Preview with the flag set).
    void DoCrossfade(bool preview);

    CNumEdit* LevelEdit(int index) const { return m_levels[index]; }
    QSlider* LevelSlider(int index) const { return m_sliders[index]; }
    QPushButton* RunButton() const { return m_run; }
    QPushButton* CloseButton() const { return m_close; }
    QPushButton* PreviewButton() const { return m_preview; }
    QLabel* FileLabel(int index) const { return index == 0 ? m_file1 : m_file2; }
    QButtonGroup* Curves() const { return m_curves; }
    int Mode() const { return m_nMode; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SetMode(int mode);
    void ShowRunning(bool running);
    bool Crossfade(bool preview);

    QPointer<CWavorDoc> m_doc;
    int m_nMode;
    CNumEdit* m_levels[4];
    QSlider* m_sliders[4];
    QButtonGroup* m_curves;
    QLabel* m_file1;
    QLabel* m_file2;
    QPushButton* m_run;
    QPushButton* m_close;
    QPushButton* m_preview;
    CEditDialogPresets* m_presets;
};

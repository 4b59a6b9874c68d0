// dialogs/filter/FilterDialog.h — CFilterDialog, the base of every modeless filter window: it owns
// the filter of its type (or borrows a chain-owned one), keeps the presets in a combo box with Save
// and Delete, offers Run Filter, Preview and Close, and implements the filter's link to its
// window. It wears the skin of CFancyDialog (skin set 1, dark colour; a narrower mirrored band;
// combo boxes tiled too). A derived dialog moves values between its controls and the filter
// (ControlsToFilter / FilterToControls) and writes Run.
//
// Closing an idle window closes it; closing the window whose filter is running only stops the
// run. g_pActiveFilterDialog follows the last activated filter window and never outlives it.
#pragma once
#include "engine/ChannelMode.h"
#include "filters/framework/FilterDialogLink.h"
#include "filters/widgets/FancyDialog.h"
#include "platform/ui/DialogPosition.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>

class COvFilter;
class CLed;
class CNumEdit;
class CWavorView;
class CPresetCombo;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLayout;
class QPushButton;
class QVBoxLayout;

class CFilterDialog : public CFancyDialog, public IFilterDialogLink {
public:
    static constexpr int kFilterMirrorBand = 15;  // pixel rows of the mirrored bottom band

    // filterType >= 0: the filter is created in InitDialog through the factory. The window is
    // titled FilterWindowTitle(filterType) (filters/framework/FilterTypes.h) where it has one.
    explicit CFilterDialog(int filterType, QWidget* parent = nullptr);
    ~CFilterDialog() override;

    COvFilter* GetFilter() const { return m_pFilter; }
    int GetFilterType() const { return m_nFilterType; }

    // Creates the filter, binds it and builds the shared buttons; call once after construction.
    virtual bool InitDialog();
    // Before InitDialog: the window shows and edits this filter instead of making its own (a
    // chain node's, a batch operation's). The window never deletes it and loads no preset into
    // it: it shows the filter's values as they are.
    void UseFilter(COvFilter* filter);
    bool HasHandedFilter() const { return m_bHandedFilter; }
    // Remembers what the settings ask for as the window closes: the parameters as "Default"
    // ("AutoSaveDefault", on unless set to 0), the last loaded preset ("RecallLastPreset") and
    // the window position in the filter's section.
    void SaveOnClose();
    // Fills the preset combo and loads "LastPreset" (with "RecallLastPreset") or "Default".
    void InitFilterParams();

    virtual bool ControlsToFilter() = 0;  // false when a value is refused
    virtual void FilterToControls() = 0;
    virtual void Run() = 0;
    virtual void Preview();
    virtual void EnableRunControls(bool) {}
    virtual void RefreshFromFilter() { FilterToControls(); }
    // Another recording became the active one; windows that show its sample rate re-read it.
    virtual void OnActiveViewChanged(CWavorView*) {}
    int SetFilterParams(const std::array<int32_t, 11>& params);
    void SetBypass(bool bypass);
    int SetKeepResidue(bool keepResidue);

    // Preset commands. A window may refuse to save in some states.
    void OnSelectPreset();
    virtual void OnSavePreset();
    void OnDeletePreset();

    // IFilterDialogLink
    void SetFilter(COvFilter* filter) override { m_pFilter = filter; }
    void EnableEdits(bool enable) override;
    void PostFeedback(unsigned, std::intptr_t, std::intptr_t) override {}
    bool IsWindowOpen() const override { return isVisible(); }
    // Called by a chain-owned filter as it is deleted: a filter this window does not own is
    // forgotten first (it is going), then the window closes.
    void DestroyWindow() override;

    QComboBox* PresetCombo() const { return m_presetCombo; }
    QPushButton* RunButton() const { return m_runButton; }

protected:
    // InitDialog of this base, then the presets (InitFilterParams) and the controls from the
    // filter's parameters: the whole InitDialog of most windows.
    bool InitDialogWithParams();
    // For a window without a filter of its own: opens where and as large as it was closed last,
    // remembered in the section given.
    void RestorePlace(const QString& section);
    // Lays out the shared buttons in the row given (derived dialogs place the row).
    void AddSharedButtons(QHBoxLayout* row);
    // The window's layout: the controls given, taking the spare height, over the row of shared
    // buttons. Returned for windows that add rows of their own.
    QVBoxLayout* LayOutOverSharedButtons(QLayout* controls);
    // The effect windows' layout: the sliders, taking the spare width (after `left`, with twice
    // their share, when given), beside the side column, which ends in the overload light's row,
    // the bypass box and a stretch; all over the shared buttons.
    QVBoxLayout* LayOutBesideBypassColumn(QLayout* sliders, QVBoxLayout* side, CLed* overload,
                                          QCheckBox* bypass, QLayout* left = nullptr);
    // Each edit hands the controls to the filter when scrolled and when typing ends.
    void SendEditsToFilter(std::initializer_list<CNumEdit*> edits);
    // The box switches the filter's bypass as it is clicked.
    void ConnectBypass(QCheckBox* bypass);
    // The Run button's rule: a filter run in progress (and, when asked, a playback or recording
    // of the transport) is stopped instead of starting a new run; true when something was.
    static bool StopInsteadOfRun(bool stopTransport = false);
    bool IsPreviewing() const { return m_bPreview; }
    // Runs the filter through the run service with this dialog bound; the run's result.
    // channelMode: kBySource keeps the source's channels, else the run's conversion mode.
    int StartRun(int type, COvFilter* filter, ChannelMode channelMode = ChannelMode::kBySource);
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

    COvFilter* m_pFilter = nullptr;
    bool m_bOwnsFilter = false;
    bool m_bHandedFilter = false;  // the filter came through UseFilter
    int m_nFilterType;
    bool m_bPreview = false;

private:
    bool m_bRunHere = false;        // this window's filter is running
    bool m_bCloseAfterRun = false;  // closing was asked during the run
    QComboBox* m_presetCombo = nullptr;
    std::unique_ptr<CPresetCombo> m_presets;
    QPushButton* m_runButton = nullptr;
    CDialogPosition m_position;
};

// The filter window activated last, or null once it is gone.
extern QPointer<CFilterDialog> g_pActiveFilterDialog;

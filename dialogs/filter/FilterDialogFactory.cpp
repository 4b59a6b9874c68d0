// dialogs/filter/FilterDialogFactory.cpp — the filter dialog table and CreateFilterDialog.
#include "FilterDialogFactory.h"

#include "AdaptiveDlg.h"
#include "AnalogNoiseDlg.h"
#include "BandEqDlg.h"
#include "BlenderDlg.h"
#include "ClickParmsDlg.h"
#include "CompressorDlg.h"
#include "CrackleDlg.h"
#include "DeClipperDlg.h"
#include "DssDlg.h"
#include "EchoDlg.h"
#include "EnhancerDlg.h"
#include "EqDlg.h"
#include "EzCleanDlg.h"
#include "EzClickDlg.h"
#include "EzEnhancerDlg.h"
#include "EzForensicsDlg.h"
#include "FftFilterDlg.h"
#include "FileConvDlg.h"
#include "FirFilterDlg.h"
#include "ForensicFilterDlg.h"
#include "HissFilterDlg.h"
#include "NotchDlg.h"
#include "ParametricDlg.h"
#include "PhonoPreampDlg.h"
#include "PitchDlg.h"
#include "PlugInsWindow.h"
#include "PolynomialDlg.h"
#include "ReverbDlg.h"
#include "StretchDlg.h"
#include "SweeperDlg.h"
#include "TubeSoundDlg.h"
#include "filters/framework/FilterTypes.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiMainFrame.h"

#include <QWidget>

#include <algorithm>

namespace {

// Turns a filter type id into a window through kDialogTable, whose rows hold a maker function
// each. CreateFilterDialog calls the maker with null for a window of the menu,
// CreatePrivateFilterDialog with the caller's filter, and both show the result above the main
// frame. The makers construct the window, call UseFilter and only then initialise it, because
// initialising makes a new filter unless one is already there. When that fails the maker deletes
// the window and returns null, so no half-built window is shown. Shared windows are remembered in
// g_pFirFilter and g_pForensicFilter, which a request with a handed filter passes by.
template <class Dialog>
QWidget* MakeDialog(COvFilter* handed)
{
    auto* dialog = new Dialog;
    dialog->UseFilter(handed);
    if (!dialog->InitDialog()) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

// The simple filters share one window: a second request, for any of them, raises it. A
// private window is a window of its own.
template <int Type>
QWidget* MakeFirDialog(COvFilter* handed)
{
    // The open window comes back with the filter it already has, and Type is not looked at: asking
    // for the median while the low-pass is open brings the low-pass forward. Once that window is
    // destroyed the QPointer is null and a new one is made.
    if (handed == nullptr && g_pFirFilter != nullptr) return g_pFirFilter;
    auto* dialog = new CFirFilter;
    dialog->UseFilter(handed);
    // SetFilterType expects a command, not a type id, hence the conversion. It also initialises
    // the window, so InitDialog is not called here, and UseFilter has to come before it.
    if (!dialog->SetFilterType(CFirFilter::CommandOfType(Type))) {
        delete dialog;
        return nullptr;
    }
    // Recorded only after success and only for the menu's window, so a later menu request cannot
    // raise a private one.
    if (handed == nullptr) g_pFirFilter = dialog;
    return dialog;
}

// The brick wall filter has one window: a second request raises it.
QWidget* MakeForensicDialog(COvFilter* handed)
{
    if (handed != nullptr) return MakeDialog<CForensicFilter>(handed);
    if (g_pForensicFilter != nullptr) return g_pForensicFilter;
    QWidget* made = MakeDialog<CForensicFilter>(nullptr);
    // A failed make gives null, which the cast keeps, so the next request tries again.
    g_pForensicFilter = static_cast<CForensicFilter*>(made);
    return made;
}

// A window of its own kept above the main window. A dialog, not a Qt::Tool window: while a
// Qt::Tool window is active Qt matches its parent's shortcuts instead of its own, so the main
// window's menu mnemonics and single keys would act from inside the filter window.
void ShowAsToolWindow(QWidget* window)
{
    // Changing the parent hides a widget, so show has to follow. The main frame then owns the
    // window and deletes it with itself if it is still open. Without a main frame the window is
    // shown with no parent.
    if (UiApp* app = UiApp::Instance(); app && app->MainFrame())
        window->setParent(app->MainFrame(), Qt::Dialog);
    window->show();
}

// clang-format off
constexpr FilterDialogEntry kDialogTable[] = {
    {FilterType::kFileConversion,      &MakeDialog<CFileConv>},
    {FilterType::kAveraging,           &MakeFirDialog<FilterType::kAveraging>},
    {FilterType::kMedian,              &MakeFirDialog<FilterType::kMedian>},
    {FilterType::kMedianSetup,         &MakeFirDialog<FilterType::kMedian>},  // the median set-up
    {FilterType::kContinuousNoise,     &MakeDialog<CHissFilter>},
    {FilterType::kBandPass,            &MakeFirDialog<FilterType::kBandPass>},
    {FilterType::kHighPass,            &MakeFirDialog<FilterType::kHighPass>},
    {FilterType::kNotch,               &MakeFirDialog<FilterType::kNotch>},
    {FilterType::kExpertImpulse,       &MakeDialog<CClickParms>},
    {FilterType::kDynamicNoise,        &MakeDialog<CAnalogNoise>},
    {FilterType::kLowPass,             &MakeFirDialog<FilterType::kLowPass>},
    {FilterType::kGraphicEq10,         &MakeDialog<CEq>},
    {FilterType::kChangeSpeed,         &MakeDialog<CPitch>},
    {FilterType::kHarmonicReject,      &MakeDialog<CNotch>},
    {FilterType::kReverb,              &MakeDialog<CReverb>},
    {FilterType::kValveAmplifier,      &MakeDialog<CTubeSound>},
    {FilterType::kDynamics,            &MakeDialog<CCompressor>},
    {FilterType::kParagraphicEq,       &MakeDialog<CParametric>},
    {FilterType::kMultiFilter,         nullptr},
    {FilterType::kChannelBlender,      &MakeDialog<CBlender>},
    {FilterType::kAdaptive,            &MakeDialog<CAdaptive>},
    {FilterType::kBrickWall,           &MakeForensicDialog},
    {FilterType::kPunchAndCrunch,      &MakeDialog<CEnhancer>},
    {FilterType::kPolynomial,          &MakeDialog<CPolynomial>},
    {FilterType::kStretchAndSquish,    &MakeDialog<CStretchDlg>},
    {FilterType::kSpectral,            &MakeDialog<CSpectralDlg>},
    {FilterType::kDeClipper,           &MakeDialog<CDeClipper>},
    {FilterType::kEzImpulse,           &MakeDialog<CEzClickDlg>},
    {FilterType::kSweeper,             &MakeDialog<CSweeper>},
    {FilterType::kPlugIns,             &MakeDialog<CDirectXEnum>},
    {FilterType::kGraphicEq20,         &MakeDialog<CEq20Dlg>},
    {FilterType::kSpectralSubtraction, &MakeDialog<CDssDlg>},
    {FilterType::kEzClean,             &MakeDialog<CEzClean2>},
    {FilterType::kGraphicEq30,         &MakeDialog<CEq30Dlg>},
    {FilterType::kEcho,                &MakeDialog<CEchoDlg>},
    {FilterType::kNarrowCrackle,       &MakeDialog<CCrackleDlg>},
    {FilterType::kEzEnhancer,          &MakeDialog<CEnhancerDlg>},
    {FilterType::kPhonoPreamp,         &MakeDialog<CPhonoPreampDlg>},
    {FilterType::kEzForensics,         &MakeDialog<CEzForensics>},
};
// clang-format on

const FilterDialogEntry* FindRow(int type)
{
    // Null means that the id has no row. A row can also exist with a null maker, as kMultiFilter
    // has, so callers test both.
    const auto it = std::find_if(std::begin(kDialogTable), std::end(kDialogTable),
                                 [type](const FilterDialogEntry& e) { return e.type == type; });
    return it != std::end(kDialogTable) ? &*it : nullptr;
}

}  // namespace

std::span<const FilterDialogEntry> FilterDialogTable()
{
    // The table has static storage, so the span stays valid for as long as the program runs.
    return kDialogTable;
}

int CreateFilterDialog(int type, const QString& caption, QWidget** window, bool create)
{
    if (window == nullptr) return 0;
    // A window the caller already holds is kept whatever type is asked for; it only gets the
    // caption and comes to the front.
    if (*window == nullptr && create) {
        // Answered before the table is searched, so this type brings up no error message.
        if (type == FilterType::kNormalise) return 1;  // the document normalises by itself
        const FilterDialogEntry* row = FindRow(type);
        // An unknown id, a row without a maker and a maker that fails all end as null and get the
        // same message.
        QWidget* made = row != nullptr && row->make != nullptr ? row->make(nullptr) : nullptr;
        if (made == nullptr) {
            ShowMessageId(kStringNoFilterSelected, Msg::Ok);
            *window = nullptr;
            return 0;
        }
        // The window may be a shared one that is already open; it is then hidden and shown again
        // by this call.
        ShowAsToolWindow(made);
        *window = made;
    }
    if (*window != nullptr) {
        // An empty caption keeps the title the window gave itself.
        if (!caption.isEmpty()) (*window)->setWindowTitle(caption);
        (*window)->raise();
        (*window)->activateWindow();
    }
    return 1;
}

QWidget* CreatePrivateFilterDialog(int type, COvFilter* filter, const QString& caption)
{
    const FilterDialogEntry* row = FindRow(type);
    // A null filter is refused because the maker would take it as a request for the menu's own
    // window. Unlike CreateFilterDialog, this fails without a message and leaves the answer to the
    // caller.
    if (filter == nullptr || row == nullptr || row->make == nullptr) return nullptr;
    QWidget* made = row->make(filter);
    if (made == nullptr) return nullptr;
    // A closed private window goes at once: it never outlives the filter it shows unbound.
    made->setAttribute(Qt::WA_DeleteOnClose);
    ShowAsToolWindow(made);
    if (!caption.isEmpty()) made->setWindowTitle(caption);
    return made;
}

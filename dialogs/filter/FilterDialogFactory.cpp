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
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiMainFrame.h"

#include <QWidget>

#include <algorithm>

namespace {

constexpr int kNormaliseType = 32;  // no window: the document normalises by itself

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
    if (handed == nullptr && g_pFirFilter != nullptr) return g_pFirFilter;
    auto* dialog = new CFirFilter;
    dialog->UseFilter(handed);
    if (!dialog->SetFilterType(CFirFilter::CommandOfType(Type))) {
        delete dialog;
        return nullptr;
    }
    if (handed == nullptr) g_pFirFilter = dialog;
    return dialog;
}

// The brick wall filter has one window: a second request raises it.
QWidget* MakeForensicDialog(COvFilter* handed)
{
    if (handed != nullptr) return MakeDialog<CForensicFilter>(handed);
    if (g_pForensicFilter != nullptr) return g_pForensicFilter;
    QWidget* made = MakeDialog<CForensicFilter>(nullptr);
    g_pForensicFilter = static_cast<CForensicFilter*>(made);
    return made;
}

// A window of its own kept above the main window. A dialog, not a Qt::Tool window: while a
// Qt::Tool window is active Qt matches its parent's shortcuts instead of its own, so the main
// window's menu mnemonics and single keys would act from inside the filter window.
void ShowAsToolWindow(QWidget* window)
{
    if (UiApp* app = UiApp::Instance(); app && app->MainFrame())
        window->setParent(app->MainFrame(), Qt::Dialog);
    window->show();
}

// clang-format off
constexpr FilterDialogEntry kDialogTable[] = {
    { 0, "File Conversion",                          &MakeDialog<CFileConv>},
    { 2, "Averaging Filter",                         &MakeFirDialog<2>},
    { 6, "Median Filter",                            &MakeFirDialog<6>},
    { 7, "Median Filter",                            &MakeFirDialog<6>},  // the median set-up
    { 8, "Continuous Noise Filter",                  &MakeDialog<CHissFilter>},
    {11, "Band Pass Filter",                         &MakeFirDialog<11>},
    {12, "High Pass Filter",                         &MakeFirDialog<12>},
    {13, "Notch Filter",                             &MakeFirDialog<13>},
    {15, "Expert Impulse Filter",                    &MakeDialog<CClickParms>},
    {18, "Dynamic Noise Filter",                     &MakeDialog<CAnalogNoise>},
    {19, "Low Pass Filter",                          &MakeFirDialog<19>},
    {20, "10 Band Graphic EQ",                       &MakeDialog<CEq>},
    {21, "Change Speed",                             &MakeDialog<CPitch>},
    {22, "Harmonic Reject Filter",                   &MakeDialog<CNotch>},
    {23, "Reverb",                                   &MakeDialog<CReverb>},
    {24, "Virtual Valve Amplifier",                  &MakeDialog<CTubeSound>},
    {25, "Dynamics Processor",                       &MakeDialog<CCompressor>},
    {26, "Paragraphic EQ",                           &MakeDialog<CParametric>},
    {28, "Multi-Filter",                             nullptr},
    {29, "Channel Blender",                          &MakeDialog<CBlender>},
    {30, "Adaptive Filter",                          &MakeDialog<CAdaptive>},
    {31, "Brick Wall Filter",                        &MakeForensicDialog},
    {33, "Punch & Crunch",                           &MakeDialog<CEnhancer>},
    {34, "Polynomial Filter",                        &MakeDialog<CPolynomial>},
    {35, "Stretch & Squish (Pitch and Tempo Change)", &MakeDialog<CStretchDlg>},
    {36, "Spectral Filter",                          &MakeDialog<CSpectralDlg>},
    {37, "De-Clipper",                               &MakeDialog<CDeClipper>},
    {43, "EZ Impulse Noise Filter",                  &MakeDialog<CEzClickDlg>},
    {44, "Filter Sweeper",                           &MakeDialog<CSweeper>},
    {45, "LADSPA Plugins",                           &MakeDialog<CDirectXEnum>},
    {46, "20 Band Graphic EQ",                       &MakeDialog<CEq20Dlg>},
    {47, "Dynamic Spectral Subtraction",             &MakeDialog<CDssDlg>},
    {49, "EZ Clean",                                 &MakeDialog<CEzClean2>},
    {51, "30 Band Graphic EQ",                       &MakeDialog<CEq30Dlg>},
    {53, "Echo",                                     &MakeDialog<CEchoDlg>},
    {54, "Narrow Crackle Filter",                    &MakeDialog<CCrackleDlg>},
    {55, "EZ Enhancer",                              &MakeDialog<CEnhancerDlg>},
    {57, "Virtual Phono Preamp",                     &MakeDialog<CPhonoPreampDlg>},
    {58, "EZ Forensics",                             &MakeDialog<CEzForensics>},
};
// clang-format on

const FilterDialogEntry* FindRow(int type)
{
    const auto it = std::find_if(std::begin(kDialogTable), std::end(kDialogTable),
                                 [type](const FilterDialogEntry& e) { return e.type == type; });
    return it != std::end(kDialogTable) ? &*it : nullptr;
}

}  // namespace

std::span<const FilterDialogEntry> FilterDialogTable()
{
    return kDialogTable;
}

int CreateFilterDialog(int type, const QString& caption, QWidget** window, bool create)
{
    if (window == nullptr) return 0;
    if (*window == nullptr && create) {
        if (type == kNormaliseType) return 1;
        const FilterDialogEntry* row = FindRow(type);
        QWidget* made = row != nullptr && row->make != nullptr ? row->make(nullptr) : nullptr;
        if (made == nullptr) {
            ShowMessageId(kStringNoFilterSelected, Msg::Ok);
            *window = nullptr;
            return 0;
        }
        ShowAsToolWindow(made);
        *window = made;
    }
    if (*window != nullptr) {
        if (!caption.isEmpty()) (*window)->setWindowTitle(caption);
        (*window)->raise();
        (*window)->activateWindow();
    }
    return 1;
}

QWidget* CreatePrivateFilterDialog(int type, COvFilter* filter, const QString& caption)
{
    const FilterDialogEntry* row = FindRow(type);
    if (filter == nullptr || row == nullptr || row->make == nullptr) return nullptr;
    QWidget* made = row->make(filter);
    if (made == nullptr) return nullptr;
    // A closed private window goes at once: it never outlives the filter it shows unbound.
    made->setAttribute(Qt::WA_DeleteOnClose);
    ShowAsToolWindow(made);
    if (!caption.isEmpty()) made->setWindowTitle(caption);
    return made;
}

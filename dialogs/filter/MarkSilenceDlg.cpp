// dialogs/filter/MarkSilenceDlg.cpp — the find-and-mark-silence window.
#include "MarkSilenceDlg.h"

#include "EffectControls.h"

#include "document/EditDialogServices.h"
#include "document/WavorDoc.h"
#include "document/WavorView.h"
#include "filters/basic/MarkSilenceFilter.h"
#include "filters/framework/FilterFactory.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/profile/SettingKey.h"
#include "platform/ui/WaitCursorGuard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

bool g_bMarkingSilence = false;

namespace {

using SilenceF = CMarkSilenceFilter;

constexpr const char* kSection = "MarkSilence";

struct Field {
    const char* label;
    const char* unit;
    const char* key;
    SilenceF::Param param;
    int divisor;
};
// clang-format off
constexpr Field kFields[] = {
    {"Threshold",                    "dB",  "Thresh",  SilenceF::kThresholdDb, 1},
    {"Minimum Interval",             "sec", "Length",  SilenceF::kMinLength,   10},
    {"Minimum Time Between Markers", "sec", "Between", SilenceF::kMinSpacing,  100},
};
// clang-format on

// The setting of a field's value; by default the filter's first-run value.
constexpr IntKey FieldSetting(const Field& f)
{
    return {kSection, f.key, SilenceF::kRanges[f.param].def};
}

// A marker at a byte position of the active wave view's source pane; false when no wave view
// is active or its table is full.
bool AddMarkerToActiveView(uint32_t bytePosition)
{
    CWavorView* view = GetActiveWaveView();
    if (view == nullptr) return false;
    CWaveDisp& pane = view->SourcePane();
    const int before = pane.Markers().GetMarkerCount();
    pane.Markers().AddMarker(bytePosition);
    return pane.Markers().GetMarkerCount() > before;
}

}  // namespace

CMarkSilence::CMarkSilence(QWidget* parent) : CFilterDialog(kType, parent)
{
    // Modal, on its opener's stack.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setModal(true);
    setWindowTitle(QStringLiteral("Find and Mark Silent Passages"));
    BuildControls();
}

void CMarkSilence::BuildControls()
{
    auto* grid = new QGridLayout;
    CNumEdit* edits[std::size(kFields)] = {};
    for (int row = 0; row < int(std::size(kFields)); ++row) {
        const Field& f = kFields[row];
        const ParamRange& range = SilenceF::kRanges[f.param];
        const int stored = FieldSetting(f).Read();
        const SliderField field =
            MakeSliderField(this, range.min, range.max, stored, false, f.divisor, Qt::Horizontal);
        edits[row] = field.edit;
        grid->addWidget(new QLabel(QString::fromUtf8(f.label), this), row, 0);
        grid->addWidget(field.edit, row, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(f.unit), this), row, 2);
        grid->addWidget(field.slider, row, 3);
    }
    grid->setColumnStretch(3, 1);
    m_threshold = edits[0], m_length = edits[1], m_between = edits[2];

    m_mark = MakeButton(LoadStringId(kStringMarkSilence));
    m_close = MakeButton(QStringLiteral("&Close"));
    m_close->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_mark);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    connect(m_mark, &QPushButton::clicked, this, [this] { Run(); });
    connect(m_close, &QPushButton::clicked, this, [this] { reject(); });
}

bool CMarkSilence::InitDialog()
{
    if (!CFilterDialog::InitDialog()) return false;
    if (auto* filter = dynamic_cast<CMarkSilenceFilter*>(GetFilter()))
        filter->SetMarkerSink(&AddMarkerToActiveView);
    return true;
}

void CMarkSilence::Run()
{
    if (g_bMarkingSilence) {  // the button reads "Cancel": the running loop stops at its next check
        StopProcessing();
        m_mark->setText(LoadStringId(kStringMarkSilence));
        g_bMarkingSilence = false;
        return;
    }
    if (GetFilter() == nullptr) return;
    g_bMarkingSilence = true;
    m_mark->setText(LoadStringId(kStringCancel));
    CWavorView* view = GetActiveWaveView();
    if (view != nullptr && view->SourcePane().Markers().GetMarkerCount() > 0 &&
        ShowMessageId(kStringAskRemoveMarkers, Msg::YesNo | Msg::IconQuestion) == Msg::IdYes)
        view->SourcePane().Markers().DeleteMarker(-1);
    SetFilterParams({m_threshold->GetValue(), m_length->GetValue(), m_between->GetValue(), 0, 0, 0,
                     0, 0, 0, 0, 0});
    int result = 0;
    {
        const WaitCursorGuard wait;
        result = StartRun(kType, GetFilter());
    }
    // After "nothing found" the window stays, so that other values can be tried at once.
    const bool nothing = result != 0 && g_bMarkingSilence && !g_bAbort && TellWhenNothingFound();
    // The view may have gone while the run pumped messages.
    if (CWavorView* now = GetActiveWaveView()) {
        now->SourcePane().Markers().SaveMarkers();
        now->SourcePane().Invalidate();
        now->update();
    }
    SaveValues();
    g_bMarkingSilence = false;
    m_mark->setText(LoadStringId(kStringMarkSilence));
    if (!nothing) accept();
}

// A search that ran to the end and marked nothing says so, with what to change; true when it
// did.
bool CMarkSilence::TellWhenNothingFound() const
{
    const auto* filter = dynamic_cast<const CMarkSilenceFilter*>(GetFilter());
    if (filter == nullptr || filter->GetMarkerCount() > 0) return false;
    ShowMessage(LoadStringId(kStringNoSilenceFound)
                    .arg(m_threshold->GetValue())
                    .arg(m_length->GetValue() / 10.0),
                Msg::Ok | Msg::IconInformation);
    return true;
}

void CMarkSilence::SaveValues() const
{
    FieldSetting(kFields[0]).Write(m_threshold->GetValue());
    FieldSetting(kFields[1]).Write(m_length->GetValue());
    FieldSetting(kFields[2]).Write(m_between->GetValue());
}

void CMarkSilence::reject()
{
    // Closing during the run cancels it; the run's end then closes the window.
    if (g_bMarkingSilence) {
        Run();
        return;
    }
    CFilterDialog::reject();
}

void CMarkSilence::closeEvent(QCloseEvent* event)
{
    // No presets or window position of its own to remember: the dialog's close (reject) only.
    CFancyDialog::closeEvent(event);
}

void RunMarkSilenceDialog(CWavorDoc& doc)
{
    QWidget* owner =
        doc.GetView() != nullptr ? doc.GetView()->window() : QApplication::activeWindow();
    CMarkSilence dialog(owner);
    if (!dialog.InitDialog()) return;
    dialog.exec();
}

void InstallMarkSilenceDialog()
{
    EditDialogServices hooks = GetEditDialogServices();
    hooks.markSilence = &RunMarkSilenceDialog;
    SetEditDialogServices(hooks);
}

void UninstallMarkSilenceDialog()
{
    EditDialogServices hooks = GetEditDialogServices();
    hooks.markSilence = nullptr;
    SetEditDialogServices(hooks);
}

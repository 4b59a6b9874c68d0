// dialogs/filter/FilterDialog.cpp — the filter window base.
#include "FilterDialog.h"

#include "EffectControls.h"
#include "FilterRunService.h"
#include "QuietTeardown.h"
#include "document/ActiveViewNotifier.h"
#include "engine/RunGlobals.h"
#include "engine/SettingKeys.h"
#include "engine/WaveIO.h"
#include "filters/framework/FilterFactory.h"
#include "filters/framework/FilterTypes.h"
#include "filters/framework/OvFilter.h"
#include "filters/widgets/PresetCombo.h"
#include "platform/controls/HMXComboBox.h"
#include "platform/ServiceSlot.h"
#include "platform/ui/ActiveWindowKeeper.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

// Carries the shared life of a filter window: it makes or borrows a filter, loads presets, passes
// values to and from the derived controls, starts runs and saves state on closing. The shared
// buttons have to be laid out before InitFilterParams, which fills their preset box and gives up
// without it. A run goes from the derived Run through StartRun to the installed runner.
// m_bOwnsFilter decides who deletes the filter, and m_bHandedFilter keeps opening and closing the
// window from loading or saving the presets of a filter that belongs to someone else.
QPointer<CFilterDialog> g_pActiveFilterDialog;

namespace {

// The preset last loaded in a filter's window, kept in the filter's own section.
constexpr SectionStringKey kLastPreset{"LastPreset", "Default"};

ValueSlot<FilterRunner> g_filterRunner;

}  // namespace

FilterRunner SetFilterRunner(FilterRunner runner)
{
    // The former runner comes back to the caller, who can put it in place again after a temporary
    // replacement.
    return g_filterRunner.Install(std::move(runner));
}

int RunFilterThroughService(int type, COvFilter* filter, IFilterDialogLink* dialog, bool preview,
                            ChannelMode channelMode)
{
    const FilterRunner& runner = g_filterRunner.Get();
    // Calling an empty std::function throws, so the runner is tested first. The 0 given without
    // one reads the same to the caller as a run that did not succeed.
    return runner ? runner(type, filter, dialog, preview, channelMode) : 0;
}

// The filter is left to InitDialog, so that UseFilter can still hand one in after construction.
CFilterDialog::CFilterDialog(int filterType, QWidget* parent)
    : CFancyDialog(parent), m_nFilterType(filterType)
{
    // A type without a title gives null here, and the derived window sets its own, as CFirFilter
    // does.
    if (const char* title = FilterWindowTitle(filterType)) setWindowTitle(QString::fromUtf8(title));
    UseSkinSet(1);
    m_nMirrorBand = kFilterMirrorBand;
    m_bTileComboBoxes = true;
    // An accepted close destroys the window, so whoever keeps a pointer to it needs a QPointer, as
    // g_pActiveFilterDialog is.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // With this window as the context object, Qt drops the connection when the window is
    // destroyed, and the lambda is not called with a dead pointer.
    connect(&CActiveViewNotifier::Instance(), &CActiveViewNotifier::viewActivated, this,
            [this](CWavorView* view) { OnActiveViewChanged(view); });
}

CFilterDialog::~CFilterDialog()
{
    // The child controls die after this, in the widget's own destructor; the focus leaving an
    // edit then must not reach this window or the filter deleted here.
    StopHearingChildren(this);
    // A borrowed filter is only unbound, since its owner goes on using it; an owned one is unbound
    // and then deleted.
    if (m_pFilter != nullptr) {
        m_pFilter->SetDialog(nullptr);
        if (m_bOwnsFilter) delete m_pFilter;
        m_pFilter = nullptr;
    }
}

void CFilterDialog::DestroyWindow()
{
    // With the pointer cleared, SaveOnClose skips its presets and the destructor does not call
    // SetDialog on a filter that is being deleted. An owned filter keeps its pointer, so the
    // destructor still deletes it.
    if (!m_bOwnsFilter) m_pFilter = nullptr;
    close();
}

// Null is allowed and leaves InitDialog to make a filter: the factory's makers pass their argument
// on untested.
void CFilterDialog::UseFilter(COvFilter* filter)
{
    m_pFilter = filter;
    m_bOwnsFilter = false;
    m_bHandedFilter = filter != nullptr;
}

bool CFilterDialog::InitDialog()
{
    // A negative type makes no filter and is no failure, so the window may work without one. A
    // filter handed in beforehand is kept.
    if (m_nFilterType >= 0 && m_pFilter == nullptr) {
        COvFilter* made = nullptr;
        if (CreateFilter(m_nFilterType, &made) != 1 || made == nullptr) return false;
        m_pFilter = made;
        m_bOwnsFilter = true;
    }
    if (m_pFilter != nullptr) {
        m_pFilter->SetDialog(this);
        // The window opens where and as large as it was closed last (centred the first time,
        // at the size its controls need).
        m_position.m_bRememberSize = true;
        if (m_bOwnsFilter) m_position.Restore(this, m_pFilter->GetSectionName());
    }
    InitSkin();
    return true;
}

void CFilterDialog::RestorePlace(const QString& section)
{
    m_position.m_bRememberSize = true;
    m_position.Restore(this, section);
}

void CFilterDialog::AddSharedButtons(QHBoxLayout* row)
{
    // The preset box of every filter window: a name is typed to save a preset under it, and
    // Delete or Backspace edit that text as in any edit box.
    m_presetCombo = new CHMXComboBox(this);
    m_presetCombo->setEditable(true);
    m_presetCombo->setMinimumWidth(140);
    // The other methods take a null m_presets to mean that the shared buttons were not laid out,
    // and skip their preset work.
    m_presets = std::make_unique<CPresetCombo>(m_presetCombo);
    auto* save = MakeButton(QStringLiteral("&Save"));
    auto* remove = MakeButton(QStringLiteral("&Delete"));
    m_runButton = MakeButton(QStringLiteral("Run &Filter"));
    auto* preview = MakeButton(QStringLiteral("&Preview"));
    auto* closeButton = MakeButton(QStringLiteral("&Close"));
    closeButton->setDefault(true);
    for (QWidget* w : {static_cast<QWidget*>(m_presetCombo), static_cast<QWidget*>(save),
                       static_cast<QWidget*>(remove), static_cast<QWidget*>(m_runButton),
                       static_cast<QWidget*>(preview), static_cast<QWidget*>(closeButton)})
        row->addWidget(w);
    // QComboBox::activated comes from the user's choice only, so the SetCurrentIndex in
    // InitFilterParams does not load the preset a second time.
    connect(m_presetCombo, &QComboBox::activated, this, [this] { OnSelectPreset(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSavePreset(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnDeletePreset(); });
    connect(m_runButton, &QPushButton::clicked, this, [this] { Run(); });
    connect(preview, &QPushButton::clicked, this, [this] { Preview(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
}

bool CFilterDialog::InitDialogWithParams()
{
    // The qualified call runs this base's step even when a derived InitDialog calls this method; a
    // virtual call would come back here without end.
    if (!CFilterDialog::InitDialog()) return false;
    // The parameters are loaded first, because FilterToControls shows whatever the filter holds at
    // that moment.
    InitFilterParams();
    FilterToControls();
    return true;
}

QVBoxLayout* CFilterDialog::LayOutOverSharedButtons(QLayout* controls)
{
    auto* buttons = new QHBoxLayout;
    AddSharedButtons(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls, 1);
    layout->addLayout(buttons);
    return layout;
}

QVBoxLayout* CFilterDialog::LayOutBesideBypassColumn(QLayout* sliders, QVBoxLayout* side,
                                                     CLed* overload, QCheckBox* bypass,
                                                     QLayout* left)
{
    AddLightRow(side, this, overload, QStringLiteral("Overload"));
    side->addWidget(bypass);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    // Stretch 2 against 1: of 300 pixels shared between them, the left part gets about 200 and the
    // sliders 100.
    if (left != nullptr) top->addLayout(left, 2);
    top->addLayout(sliders, 1);
    top->addLayout(side);
    return LayOutOverSharedButtons(top);
}

void CFilterDialog::SendEditsToFilter(std::initializer_list<CNumEdit*> edits)
{
    for (CNumEdit* edit : edits) OnEditChanged(edit, this, [this] { ControlsToFilter(); });
}

void CFilterDialog::ConnectBypass(QCheckBox* bypass)
{
    connect(bypass, &QCheckBox::clicked, this, [this](bool on) { SetBypass(on); });
}

bool CFilterDialog::StopInsteadOfRun(bool stopTransport)
{
    const bool playing = stopTransport && CWaveIO::Transport().IsPlayingOrRecording();
    // g_bRunActive is global, so the Run button of one filter window also stops a run started from
    // another.
    if (!g_bRunActive && !playing) return false;
    StopProcessing();
    if (playing) CWaveIO::Transport().Stop();
    return true;
}

void CFilterDialog::InitFilterParams()
{
    if (m_pFilter == nullptr || m_presets == nullptr) return;
    m_pFilter->FillPresetCombo(*m_presets);
    if (m_bHandedFilter) return;  // the filter's owner set its values
    if (settings::kRecallLastPreset.Read() && !m_pFilter->IsChainOwned()) {
        const QString last = kLastPreset.Read(m_pFilter->GetSectionName());
        const int index = m_presets->FindName(last);
        // A negative index means the remembered name is no longer in the list; the code then falls
        // through to the default preset.
        if (index >= 0) {
            m_presets->SetCurrentIndex(index);
            m_pFilter->LoadPreset(last);
            return;
        }
    }
    m_pFilter->LoadDefaultPreset(*m_presets);
}

int CFilterDialog::StartRun(int type, COvFilter* filter, ChannelMode channelMode)
{
    const ActiveWindowKeeper keep;  // the progress window and the run's boxes give the keys back
    // Set before the runner is called, so that a close arriving during the run is recognised by
    // closeEvent as meant for this run.
    m_bRunHere = true;
    if (filter != nullptr) filter->SetRunning(true);
    const int result = RunFilterThroughService(type, filter, this, m_bPreview, channelMode);
    if (filter != nullptr) filter->SetRunning(false);
    m_bRunHere = false;
    // m_bRunHere is already false, so closeEvent lets this close through. Qt deletes the window
    // later, from the event loop, so the members used after this call still exist.
    if (std::exchange(m_bCloseAfterRun, false)) close();
    return result;
}

void CFilterDialog::Preview()
{
    // StartRun reads the flag while Run is on the stack; clearing it afterwards makes the next Run
    // a full one.
    m_bPreview = true;
    Run();
    m_bPreview = false;
}

int CFilterDialog::SetFilterParams(const std::array<int32_t, 11>& params)
{
    if (m_pFilter != nullptr) m_pFilter->SetParams(params);
    return 0;
}

void CFilterDialog::SetBypass(bool bypass)
{
    if (m_pFilter != nullptr) m_pFilter->SetBypass(bypass);
}

int CFilterDialog::SetKeepResidue(bool keepResidue)
{
    if (m_pFilter == nullptr) return 0;
    m_pFilter->SetKeepResidue(keepResidue);
    return 1;
}

void CFilterDialog::OnSelectPreset()
{
    if (m_pFilter == nullptr || m_presets == nullptr) return;
    // Only 0 counts as loaded; any other result leaves the controls and the remembered name as
    // they were.
    if (m_pFilter->LoadSelectedPreset(*m_presets) == 0) {
        kLastPreset.Write(m_pFilter->GetSectionName(), m_presets->CurrentText());
        FilterToControls();
    }
}

void CFilterDialog::OnSavePreset()
{
    // A value the dialog refuses saves nothing.
    if (m_pFilter == nullptr || m_presets == nullptr || !ControlsToFilter()) return;
    // ControlsToFilter has just run in the condition above, so the filter holds the values now
    // shown.
    m_pFilter->SavePresetAs(*m_presets);
}

void CFilterDialog::OnDeletePreset()
{
    if (m_pFilter == nullptr || m_presets == nullptr) return;
    // The qualified name calls the version of CSaveParms itself, even where a filter class
    // overrides it.
    m_pFilter->CSaveParms::DeletePreset(*m_presets);
    // Loads what the box selects after the deletion, so that filter and controls agree again.
    if (m_pFilter->LoadSelectedPreset(*m_presets) == 0) FilterToControls();
}

void CFilterDialog::EnableEdits(bool enable)
{
    // The Run button stays usable because during a run it is the one that stops it, through
    // StopInsteadOfRun.
    for (QWidget* child : findChildren<QWidget*>())
        if (child != m_runButton) child->setEnabled(enable);
}

void CFilterDialog::closeEvent(QCloseEvent* event)
{
    // Only the window whose filter is running stops the run; it closes once the run is over.
    if (g_bRunActive && m_bRunHere) {
        StopProcessing();
        m_bCloseAfterRun = true;
        // The window must outlive the run: StartRun is still on the stack and uses its members
        // when the runner returns.
        event->ignore();
        return;
    }
    SaveOnClose();
    CFancyDialog::closeEvent(event);
}

void CFilterDialog::SaveOnClose()
{
    // A window showing a filter it was handed (a chain node's) leaves that filter's own presets
    // alone: the node's values belong to the chain.
    if (m_pFilter != nullptr && m_presets != nullptr && !m_bHandedFilter &&
        settings::kAutoSaveDefault.Read() != 0 && ControlsToFilter())
        m_pFilter->SaveDefaultPreset(*m_presets);
    // The name is asked of the filter, since the editable box may show text that was typed but not
    // saved as a preset.
    if (m_pFilter != nullptr && settings::kRecallLastPreset.Read())
        kLastPreset.Write(m_pFilter->GetSectionName(), m_pFilter->GetLastPreset());
    m_position.Save(this);
}

// Enter in an edit box commits what the box shows (the box has finished its edit by now) and
// goes no further: the window's default button is Close.
void CFilterDialog::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget* focus = focusWidget();
    const auto* combo = qobject_cast<QComboBox*>(focus);
    // An editable combo box holds the focus itself in place of its inner line edit, so it needs a
    // test of its own.
    const bool editBox = qobject_cast<QLineEdit*>(focus) != nullptr ||
                         qobject_cast<QAbstractSpinBox*>(focus) != nullptr ||
                         (combo != nullptr && combo->isEditable());
    // Enter on the keypad carries KeypadModifier and still counts as plain; Ctrl+Enter does not
    // and goes on to the base class.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && plain && editBox) {
        event->accept();
        return;
    }
    CFancyDialog::keyPressEvent(event);
}

void CFilterDialog::changeEvent(QEvent* event)
{
    // The event comes on losing activation too. Testing for the active window keeps the pointer on
    // this window while, say, the main window is in front.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) g_pActiveFilterDialog = this;
    CFancyDialog::changeEvent(event);
}

// shell/IoPrefs.cpp
#include "IoPrefs.h"

#include "SoundDeviceId.h"
#include "WavorApp.h"

#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Builds the sound device page and carries its choices to the settings and the device. The driver
// type governs much of the rest: it decides how the stored devices are found in the lists, whether
// re-initialising can be ticked, and which device settings are written. Filling keeps each device
// list beside its combo box in the same order, so a selected index can later be turned back into a
// device name. Applying runs from the controls through the check to the settings, and ends by
// creating the device again.
QGroupBox* Group(const QString& title, QWidget* content, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

}  // namespace

CIOPrefs::CIOPrefs(CWavorApp& app, DeviceLister lister, QWidget* parent)
    : CPreferencePage(QStringLiteral("Sound Card"), parent), m_app(app), m_lister(std::move(lister))
{
    using namespace settings;
    auto* layout = new QGridLayout(this);
    m_inputCombo = new QComboBox(this);
    m_outputCombo = new QComboBox(this);
    layout->addWidget(Group(QStringLiteral("&Input Device (Recording)"), m_inputCombo, this), 0, 0,
                      1, 2);
    layout->addWidget(Group(QStringLiteral("&Output Device (Playback)"), m_outputCombo, this), 1, 0,
                      1, 2);

    m_previewBuffers = new QSpinBox(this);
    m_previewBuffers->setRange(kMinPreviewBuffers, kMaxPreviewBuffers);
    // The spin box pulls a stored value outside the range to the nearest limit, so 1 shows as 2.
    m_previewBuffers->setValue(kPreRollBuffs.Read());
    layout->addWidget(Group(QStringLiteral("Pre&view Buffers"), m_previewBuffers, this), 2, 0);

    auto* driverBox = new QGroupBox(QStringLiteral("Driver Type"), this);
    auto* driverLayout = new QVBoxLayout(driverBox);
    m_driver = new QButtonGroup(driverBox);
    auto* mme = new QRadioButton(QStringLiteral("ALSA (&message-driven)"), driverBox);
    auto* dx = new QRadioButton(QStringLiteral("ALSA (&thread-driven)"), driverBox);
    m_driver->addButton(mme, 0);
    m_driver->addButton(dx, 1);
    driverLayout->addWidget(mme);
    driverLayout->addWidget(dx);
    (kDriverTechnology.Read() == 0 ? mme : dx)->setChecked(true);
    layout->addWidget(driverBox, 2, 1);

    m_reInit = new QCheckBox(QStringLiteral("&Re-Initialize on play"), this);
    m_reInit->setChecked(kReInitDSPlay.Read());
    layout->addWidget(m_reInit, 3, 0, 1, 2);
    // The note belongs to the box: right under it, indented to its text.
    auto* hint = new QLabel(QStringLiteral("Check this box if you are experiencing glitching or "
                                           "synchronization problems on playback."),
                            this);
    hint->setWordWrap(true);
    hint->setIndent(
        m_reInit->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_reInit) +
        m_reInit->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, m_reInit));
    layout->addWidget(hint, 4, 0, 1, 2);
    m_playSounds =
        new QCheckBox(QStringLiteral("&Play chimes after long operation completes"), this);
    m_playSounds->setChecked(kUseSounds.Read());
    layout->addWidget(m_playSounds, 5, 0, 1, 2);
    m_mixerProgram = new QLineEdit(settings::kMixerProgram.Read(), this);
    m_mixerProgram->setPlaceholderText(QStringLiteral("Recording Control window"));
    m_mixerProgram->setToolTip(QStringLiteral(
        "The program Set Levels starts, with its arguments (\"%d\": the recording device's "
        "list position). Leave empty to open the Recording Control window."));
    layout->addWidget(Group(QStringLiteral("Set &Levels Program"), m_mixerProgram, this), 6, 0, 1,
                      2);

    // Needs the driver button already checked, and both combo boxes and the re-initialise box
    // already made.
    FillDeviceLists();

    // idClicked comes from the user only, so checking a button in code neither refills the lists
    // nor marks the page changed.
    connect(m_driver, &QButtonGroup::idClicked, this, [this] {
        SetModified();
        FillDeviceLists();
    });
    connect(m_previewBuffers, &QSpinBox::valueChanged, this, [this] { SetModified(); });
    for (QComboBox* combo : {m_inputCombo, m_outputCombo})
        connect(combo, &QComboBox::activated, this, [this] { SetModified(); });
    for (QCheckBox* box : {m_reInit, m_playSounds})
        connect(box, &QCheckBox::clicked, this, [this] { SetModified(); });
    connect(m_mixerProgram, &QLineEdit::textEdited, this, [this] { SetModified(); });
}

// Compares names, not ids, so the id is first turned back into a name. A result of 0 can mean
// either a match on the first device or no match at all.
int CIOPrefs::PositionOf(const std::vector<SoundDeviceEntry>& list,
                         const COvGlobals::DeviceGuid& id)
{
    const QString wanted = SoundDeviceNameFromId(id);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == wanted) return int(i);
    return 0;
}

// Asks the lister afresh on each call and selects from the stored settings, so a driver change
// replaces selections not yet applied.
void CIOPrefs::FillDeviceLists()
{
    using namespace settings;
    const bool threadDriven = m_driver->checkedId() == 1;
    m_reInit->setEnabled(threadDriven);
    m_inputs = m_lister(true);
    m_outputs = m_lister(false);
    m_inputCombo->clear();
    m_outputCombo->clear();
    for (auto [combo, list] : {std::pair{m_inputCombo, &m_inputs}, {m_outputCombo, &m_outputs}}) {
        for (size_t i = 0; i < list->size(); ++i) {
            // With the message-driven type, entry 0 stands for the default device and shows a
            // fixed text instead of its own description.
            const bool mapper = !threadDriven && i == 0;
            combo->addItem(mapper ? LoadStringId(kStringDefaultAlsaDevice)
                                  : (*list)[i].description);
        }
    }
    // The thread-driven type stores an id that must be searched for; the other stores the position
    // itself.
    const int in = threadDriven ? PositionOf(m_inputs, kGuidDevIn.Read()) : kMMERecDev.Read();
    const int out = threadDriven ? PositionOf(m_outputs, kGuidDevOut.Read()) : kMMEPlayDev.Read();
    // A stored position may lie past the end of a shorter list: with 3 entries, 5 falls back to 0.
    // With an empty list the combo box stays at -1.
    m_inputCombo->setCurrentIndex(in >= 0 && in < m_inputCombo->count() ? in : 0);
    m_outputCombo->setCurrentIndex(out >= 0 && out < m_outputCombo->count() ? out : 0);
}

// Both limits are allowed: 2 and 50 pass, 1 and 51 give the message.
QString CIOPrefs::Validate(const IoPrefsValues& values)
{
    if (values.previewBuffers < kMinPreviewBuffers || values.previewBuffers > kMaxPreviewBuffers)
        return QStringLiteral("Please enter an integer between %1 and %2 for \"Preview Buffers\".")
            .arg(kMinPreviewBuffers)
            .arg(kMaxPreviewBuffers);
    return {};
}

void CIOPrefs::Apply(const IoPrefsValues& v, const std::vector<SoundDeviceEntry>& inputs,
                     const std::vector<SoundDeviceEntry>& outputs, CWavorApp& app)
{
    using namespace settings;
    kPreRollBuffs.Write(v.previewBuffers);
    kDriverTechnology.Write(v.driverType);
    // Only the chosen type's device settings are written, so the other type's stay stored for a
    // switch back.
    if (v.driverType == 1) {
        auto idAt = [](const std::vector<SoundDeviceEntry>& list, int index) {
            // An index of -1, from an empty combo box, gives an empty name instead of reading
            // outside the list.
            const QString name =
                index >= 0 && size_t(index) < list.size() ? list[index].name : QString();
            return SoundDeviceIdFromName(name).value_or(COvGlobals::DeviceGuid{});
        };
        kGuidDevIn.Write(idAt(inputs, v.inputIndex));
        kGuidDevOut.Write(idAt(outputs, v.outputIndex));
        // Re-initialising is an option of this driver only; the box is greyed for the other.
        kReInitDSPlay.Write(v.reInitOnPlay);
    } else {
        kMMERecDev.Write(v.inputIndex);
        kMMEPlayDev.Write(v.outputIndex);
    }
    kUseSounds.Write(v.playSounds);
    kMixerProgram.Write(v.mixerProgram.trimmed());
    // Comes last, so that the settings above are already stored when the new device is made.
    app.CreateAudioDevice();
}

bool CIOPrefs::OnApply()
{
    const IoPrefsValues values = FromControls();
    if (const QString refusal = Validate(values); !refusal.isEmpty()) {
        ShowMessage(refusal, Msg::Ok | Msg::IconError);
        return false;
    }
    // Passes the lists the combo boxes were filled from, since the indexes may not fit a newly
    // fetched list.
    Apply(values, m_inputs, m_outputs, m_app);
    SetModified(false);
    return true;
}

IoPrefsValues CIOPrefs::FromControls() const
{
    IoPrefsValues v;
    v.previewBuffers = m_previewBuffers->value();
    v.reInitOnPlay = m_reInit->isChecked();
    // With no button checked the id is -1, which counts as thread-driven here.
    v.driverType = m_driver->checkedId() == 0 ? 0 : 1;
    v.playSounds = m_playSounds->isChecked();
    v.inputIndex = m_inputCombo->currentIndex();
    v.outputIndex = m_outputCombo->currentIndex();
    v.mixerProgram = m_mixerProgram->text();
    return v;
}

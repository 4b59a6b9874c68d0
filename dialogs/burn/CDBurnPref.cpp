// dialogs/burn/CDBurnPref.cpp — the burner preferences and the recorder's limits on them.
#include "CDBurnPref.h"

#include "discs/burn/BurnerServices.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/text/TypedNumber.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>

CCDBurnPref::CCDBurnPref(const CDDVDINFO& recorder, QWidget* parent)
    : QDialog(parent), m_recorder(recorder)
{
    setWindowTitle(LoadStringId(kStringCdBurnerPrefsTitle));
    m_speed = new QComboBox(this);
    m_modeButtons[0] =
        new QRadioButton(QStringLiteral("Disc At Once mode (Gapless) recording"), this);
    m_modeButtons[1] =
        new QRadioButton(QStringLiteral("Session At Once (Multisession Gapless)"), this);
    m_modeButtons[2] = new QRadioButton(QStringLiteral("Track At Once"), this);
    // Hidden, but kept in the array and the group, so that index, button id and mode number stay
    // the same.
    m_modeButtons[1]->hide();
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) group->addButton(m_modeButtons[i], i);
    m_cdTextBox = new QCheckBox(QStringLiteral("Write CD Text"), this);
    m_gapEdit = new QLineEdit(this);
    m_opcBox = new QCheckBox(QStringLiteral("Enable Optimum Power Calibration "), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* form = new QFormLayout(this);
    form->addRow(LoadStringId(kStringMaxWriteSpeedLabel), m_speed);
    for (QRadioButton* b : m_modeButtons) form->addRow(b);
    form->addRow(m_cdTextBox);
    form->addRow(LoadStringId(kStringTrackGapLabel), m_gapEdit);
    form->addRow(m_opcBox);
    form->addRow(buttons);

    const BurnSettings s = BurnerServices().Settings();
    m_mode = s.recordingMode;
    m_cdText = s.writeCdText;
    m_opc = s.powerCalibration;
    m_gap = s.gapSeconds;
    for (const SpeedEntry& e : recorder.writeSpeeds) m_speed->addItem(QString::fromLatin1(e.label));
    // A stored index beyond this recorder's list falls back to the first entry: 5 with four speeds
    // selects 0. An empty list keeps the combo at -1.
    if (m_speed->count() > 0)
        m_speed->setCurrentIndex(s.speedIndex >= 0 && s.speedIndex < m_speed->count() ? s.speedIndex
                                                                                      : 0);
    ToControls();
    ApplyLimits();
    // ApplyLimits changes only the members, so the controls are filled again to show what it
    // lowered.
    ToControls();

    // idClicked comes from the user's clicks and not from setChecked, so ToControls inside
    // OnModeClicked does not call it again.
    connect(group, &QButtonGroup::idClicked, this, [this] { OnModeClicked(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CCDBurnPref::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CCDBurnPref::ApplyLimits()
{
    if (!m_recorder.daoRawPw) m_cdText = false;
    // The order lets one pass fall through both steps: mode 0 without daoPq and daoRawPw becomes
    // 1, and without sao then 2. With daoPq alone mode 0 stays, but CD Text is already off.
    if (m_mode == 0 && !m_recorder.daoPq && !m_recorder.daoRawPw) m_mode = 1;
    if (m_mode == 1 && !m_recorder.sao) m_mode = 2;
}

void CCDBurnPref::ToControls()
{
    if (m_mode >= 0 && m_mode <= 2) m_modeButtons[m_mode]->setChecked(true);
    m_cdTextBox->setChecked(m_cdText);
    m_opcBox->setChecked(m_opc);
    // Two decimals are shown and later read back, so a stored gap of 1.234 becomes 1.23 on OK even
    // when untouched.
    m_gapEdit->setText(QString::number(m_gap, 'f', 2));
    // A disabled control keeps its value, and FromControls still reads it.
    m_cdTextBox->setEnabled(m_mode == 0);
    m_gapEdit->setEnabled(m_mode == 2);
}

bool CCDBurnPref::FromControls()
{
    for (int i = 0; i < 3; ++i)
        if (m_modeButtons[i]->isChecked()) m_mode = i;
    m_cdText = m_cdTextBox->isChecked();
    m_opc = m_opcBox->isChecked();
    bool ok = false;
    const double gap = ReadTypedNumber(m_gapEdit->text(), &ok);
    // Both ends are allowed. On failure m_gap keeps its last valid value, but the mode and the two
    // boxes have already been taken over.
    if (!ok || gap < 0.0 || gap > 20.0) return false;
    m_gap = gap;
    return true;
}

void CCDBurnPref::OnModeClicked()
{
    // The result is ignored on purpose: the new mode counts even when the gap is bad. With m_gap
    // at 2.0 and "25" typed, a mode click puts "2.00" back in the field.
    FromControls();
    ApplyLimits();
    ToControls();
}

bool CCDBurnPref::Store()
{
    if (!FromControls()) {
        ShowMessageId(kStringTrackGapRange, Msg::Ok | Msg::IconWarning);
        return false;
    }
    // Starts from the current settings, so fields this dialog does not show keep their values.
    BurnSettings s = BurnerServices().Settings();
    s.recordingMode = m_mode;
    s.writeCdText = m_cdText;
    s.powerCalibration = m_opc;
    s.gapSeconds = m_gap;
    // Without any listed speed the index is -1, and the stored choice is left alone.
    if (m_speed->currentIndex() >= 0) s.speedIndex = m_speed->currentIndex();
    BurnerServices().StoreSettings(s);
    return true;
}

void CCDBurnPref::accept()
{
    // After a refused gap the dialog stays open with the typed text still in place, since Store
    // does not refill the controls.
    if (Store()) QDialog::accept();
}

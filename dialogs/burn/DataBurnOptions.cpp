// dialogs/burn/DataBurnOptions.cpp — the data burner's options dialog.
#include "DataBurnOptions.h"

#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

CDataBurnOptions::CDataBurnOptions(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(LoadStringId(kStringDataBurnOptionsTitle));
    m_fs[0] = new QRadioButton(QStringLiteral("ISO9660"), this);
    m_fs[1] = new QRadioButton(QStringLiteral("Joliet File System (Long file names)"), this);
    m_mode[0] = new QRadioButton(QStringLiteral("Track At Once"), this);
    m_mode[1] = new QRadioButton(QStringLiteral("Disc at Once"), this);
    auto* fsGroup = new QButtonGroup(this);
    auto* modeGroup = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        fsGroup->addButton(m_fs[i], i);
        modeGroup->addButton(m_mode[i], i);
    }
    m_keepOpenBox = new QCheckBox(QStringLiteral("Keep Session Open"), this);
    m_sortBox = new QCheckBox(QStringLiteral("Sort Disc Layout"), this);
    m_calibrationBox = new QCheckBox(QStringLiteral("Enable Optimum Power Calibration"), this);
    m_sptdBox = new QCheckBox(
        QStringLiteral("Use SPTD to control Burner.\r\n(Try this if Tarsel cannot find Burner)"),
        this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_fs[0], m_fs[1], m_mode[0], m_mode[1], m_keepOpenBox,
                                         m_sortBox, m_calibrationBox, m_sptdBox, buttons})
        layout->addWidget(w);
    connect(modeGroup, &QButtonGroup::idClicked, this,
            [this](int id) { m_keepOpenBox->setEnabled(id == 0); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CDataBurnOptions::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CDataBurnOptions::ToControls()
{
    m_fs[m_fileSystem ? 1 : 0]->setChecked(true);
    m_mode[m_writingMode ? 1 : 0]->setChecked(true);
    m_keepOpenBox->setChecked(m_keepOpen);
    m_keepOpenBox->setEnabled(m_writingMode == 0);
    m_sortBox->setChecked(m_sort);
    m_calibrationBox->setChecked(m_calibration);
    m_sptdBox->setChecked(m_sptd);
}

void CDataBurnOptions::FromControls()
{
    m_fileSystem = m_fs[1]->isChecked() ? 1 : 0;
    m_writingMode = m_mode[1]->isChecked() ? 1 : 0;
    m_keepOpen = m_keepOpenBox->isChecked();
    m_sort = m_sortBox->isChecked();
    m_calibration = m_calibrationBox->isChecked();
    m_sptd = m_sptdBox->isChecked();
}

int CDataBurnOptions::exec()
{
    ToControls();
    return QDialog::exec();
}

void CDataBurnOptions::accept()
{
    FromControls();
    QDialog::accept();
}

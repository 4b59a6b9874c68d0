// dialogs/edit/LabelMarkerDlg.cpp — the Label marker window.
#include "LabelMarkerDlg.h"

#include "document/WaveDisp.h"
#include "platform/controls/SpinArrows.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

CLabelMarker::CLabelMarker(QWidget* parent)
    : CFancyDialog(parent),
      m_number(new QLineEdit(this)),
      m_label(new QLineEdit(this)),
      m_arrows(new CSpinArrows([this](int direction) { Step(direction); }, this))
{
    setWindowTitle(QStringLiteral("Label marker"));
    m_label->setMaxLength(kMaxLabel);
    m_label->setMinimumWidth(260);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Marker number:"), this), 0, 0);
    grid->addWidget(m_number, 0, 1);
    grid->addWidget(m_arrows, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Enter a label for this marker"), this), 1, 0, 1, 3);
    grid->addWidget(m_label, 2, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    InitSkin();
}

void CLabelMarker::ShowMembers()
{
    m_number->setText(QString::number(m_nMarker));
    m_label->setText(m_strLabel);
}

void CLabelMarker::Step(int direction)
{
    bool ok = false;
    int number = m_number->text().trimmed().toInt(&ok);
    if (!ok) number = m_nMarker;
    // The arrows stop at the last marker: past it there is nothing to label.
    const int last = m_pPane ? std::max(m_pPane->Markers().GetMarkerCount() - 1, 0) : kMaxSpin;
    number = std::clamp(number + direction, 0, last);
    m_number->setText(QString::number(number));
    if (m_pPane && number < m_pPane->Markers().GetMarkerCount())
        m_label->setText(m_pPane->Markers().GetMarkerLabel(number));
}

// A typed number past the last marker would drop the label: it is refused with the range.
bool CLabelMarker::NamesAMarker(int number)
{
    if (!m_pPane || number < m_pPane->Markers().GetMarkerCount()) return true;
    const int count = m_pPane->Markers().GetMarkerCount();
    ShowMessage(count == 0 ? LoadStringId(kStringNoMarkersToLabel)
                           : LoadStringId(kStringNoSuchMarker).arg(number).arg(count - 1),
                Msg::Ok | Msg::IconWarning);
    m_number->setFocus();
    m_number->selectAll();
    return false;
}

void CLabelMarker::accept()
{
    bool ok = false;
    const int number = m_number->text().trimmed().toInt(&ok);
    if (!ok || number < 0 || number > kMaxNumber) {
        ShowMessage(LoadStringId(kStringMarkerNumberRange), Msg::Ok | Msg::IconWarning);
        m_number->setFocus();
        m_number->selectAll();
        return;
    }
    if (!NamesAMarker(number)) return;
    m_nMarker = number;
    m_strLabel = m_label->text();
    CFancyDialog::accept();
}

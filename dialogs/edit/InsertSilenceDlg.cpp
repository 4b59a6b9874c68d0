// dialogs/edit/InsertSilenceDlg.cpp — the Insert Silence window.
#include "InsertSilenceDlg.h"

#include "platform/controls/SpinArrows.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/text/TypedNumber.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

QString FormatSilenceSeconds(double seconds)
{
    return QString::asprintf("%6.3f", seconds);
}

CInsertSilence::CInsertSilence(QWidget* parent)
    : QDialog(parent),
      m_seconds(new QLineEdit(this)),
      m_arrows(new CSpinArrows([this](int direction) { Step(direction); }, this))
{
    setWindowTitle(QStringLiteral("Insert Silence"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Number of seconds to insert"), this));
    row->addWidget(m_seconds);
    row->addWidget(m_arrows);
    auto* group = new QGroupBox(QStringLiteral("Paste silence at:"), this);
    auto* places = new QVBoxLayout(group);
    const char* const texts[] = {"&Beginning of file", "&End of file",
                                 "Beginning &of selected area"};
    for (int i = 0; i < 3; ++i) {
        m_places[i] = new QRadioButton(QString::fromLatin1(texts[i]), group);
        places->addWidget(m_places[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(group);
    layout->addWidget(buttons);
    ShowMembers();
}

void CInsertSilence::ShowMembers()
{
    m_seconds->setText(FormatSilenceSeconds(m_dSeconds));
    m_places[m_nPlace >= 0 && m_nPlace <= 2 ? m_nPlace : 0]->setChecked(true);
}

bool CInsertSilence::ReadSeconds(double& seconds) const
{
    bool ok = false;
    seconds = ReadTypedNumber(m_seconds->text(), &ok);
    return ok;
}

void CInsertSilence::Step(int direction)
{
    double seconds = 0.0;
    if (!ReadSeconds(seconds)) seconds = m_dSeconds;
    seconds = std::clamp(seconds + 0.1 * direction, 0.0, kMaxSeconds);
    m_seconds->setText(FormatSilenceSeconds(seconds));
}

void CInsertSilence::accept()
{
    double seconds = 0.0;
    if (!ReadSeconds(seconds) || seconds < 0.0 || seconds > kMaxSeconds) {
        ShowMessage(LoadStringId(kStringSilenceLengthRange), Msg::Ok | Msg::IconWarning);
        m_seconds->setFocus();
        m_seconds->selectAll();
        return;
    }
    m_dSeconds = seconds;
    for (int i = 0; i < 3; ++i)
        if (m_places[i]->isChecked()) m_nPlace = i;
    QDialog::accept();
}

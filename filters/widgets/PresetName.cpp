// filters/widgets/PresetName.cpp — see PresetName.h.
#include "PresetName.h"

#include "filters/framework/SaveParms.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr const char* kForbiddenCharacters = "\\\"/:*";
}  // namespace

CPresetName::CPresetName(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Preset Name");
    auto* label = new QLabel("Enter a name for this preset", this);
    m_edit = new QLineEdit(this);
    m_edit->setMaxLength(kMaxNameLength);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CPresetName::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPresetName::reject);
}

int CPresetName::DoModal()
{
    m_edit->setText(m_strName.left(kMaxNameLength));
    m_edit->selectAll();
    return exec();
}

bool CPresetName::IsAcceptableName(const QString& name)
{
    for (const char* c = kForbiddenCharacters; *c; ++c) {
        if (name.contains(QLatin1Char(*c))) return false;
    }
    return name.isEmpty() || CSaveParms::IsSafePresetName(name);
}

void CPresetName::accept()
{
    const QString name = m_edit->text();
    if (!IsAcceptableName(name)) {
        ShowMessageId(kStringInvalidPresetName, Msg::Ok);
        return;
    }
    m_strName = name;
    QDialog::accept();
}

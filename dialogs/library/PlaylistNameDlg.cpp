// dialogs/library/PlaylistNameDlg.cpp — the playlist name window (see PlaylistNameDlg.h).
#include "PlaylistNameDlg.h"

#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/SubclassControl.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kWidthUnits = 338, kHeightUnits = 48;
}  // namespace

CPlaylistNameDlg::CPlaylistNameDlg(QWidget* parent) : QDialog(parent), m_name(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Enter A Playlist Name"));
    SetControlId(m_name, kNameId);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(ok, 1);
    SetControlId(cancel, 2);
    ok->setDefault(true);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enter a name for this Playlist"), this), 0, 0);
    layout->addWidget(m_name, 1, 0);
    layout->setRowStretch(2, 1);
    layout->addLayout(buttons, 0, 1, 3, 1);
    layout->setColumnStretch(0, 1);
    resize(DialogUnitsToPixels(fontMetrics(), kWidthUnits, kHeightUnits));

    connect(ok, &QPushButton::clicked, this, &CPlaylistNameDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CPlaylistNameDlg::reject);
}

void CPlaylistNameDlg::showEvent(QShowEvent* event)
{
    m_name->setText(m_strName);
    m_name->selectAll();
    m_name->setFocus();
    QDialog::showEvent(event);
}

void CPlaylistNameDlg::accept()
{
    m_strName = m_name->text();
    if (m_strName.isEmpty()) {
        ShowMessage(LoadStringId(kStringNameBlank));
        m_name->setFocus();
        return;
    }
    QDialog::accept();
}

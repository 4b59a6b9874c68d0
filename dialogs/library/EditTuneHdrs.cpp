// dialogs/library/EditTuneHdrs.cpp
#include "EditTuneHdrs.h"

#include "engine/SettingKeys.h"
#include "platform/messages/StringTable.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Lets the user rename five track list columns through one table whose rows join a label, a
// setting and the string id of a default title. The constructor, OnReset and accept walk this
// table by the same index, so row i belongs to m_edits[i]. Text flows from the settings into the
// edits when the dialog is built, and back to the settings in accept.
const std::array<CEditTuneHdrs::Title, 5>& CEditTuneHdrs::Titles()
{
    // clang-format off
    static const std::array<Title, 5> titles{{
        {3791, "Title:",   &settings::kTitleCol,  1952},
        {1691, "Artist:",  &settings::kArtistCol, 1953},
        {1005, "Album:",   &settings::kAlbumCol,  1954},
        {3792, "Genre:",   &settings::kGenreCol,  1955},
        {3793, "Track #:", &settings::kTrackCol,  1958},
    }};
    // clang-format on
    return titles;
}

CEditTuneHdrs::CEditTuneHdrs(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Edit Tune Library Column Titles"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Default Name"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("User Name"), this), 0, 1);
    // Grid row 0 holds the headings, so table row i lands in grid row i + 1: "Genre:" has index 3
    // and goes to row 4.
    for (size_t i = 0; i < Titles().size(); ++i) {
        const Title& t = Titles()[i];
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setText(t.setting->ReadOr(LoadStringId(t.defaultId)));
        grid->addWidget(new QLabel(QString::fromUtf8(t.label), this), int(i) + 1, 0);
        grid->addWidget(m_edits[i], int(i) + 1, 1);
    }
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole)->setDefault(true);
    QPushButton* reset = buttons->addButton(QStringLiteral("Reset"), QDialogButtonBox::ResetRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // accept is virtual, so this connection ends in the override below, which writes the settings.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A button with ResetRole raises neither accepted nor rejected, so it needs its own connection
    // and leaves the dialog open.
    connect(reset, &QPushButton::clicked, this, [this] { OnReset(); });
}

void CEditTuneHdrs::OnReset()
{
    for (size_t i = 0; i < Titles().size(); ++i)
        m_edits[i]->setText(LoadStringId(Titles()[i].defaultId));
}

void CEditTuneHdrs::accept()
{
    // The texts are written as they stand; an emptied edit stores an empty title.
    for (size_t i = 0; i < Titles().size(); ++i) Titles()[i].setting->Write(m_edits[i]->text());
    QDialog::accept();
}

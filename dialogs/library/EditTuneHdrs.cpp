// dialogs/library/EditTuneHdrs.cpp
#include "EditTuneHdrs.h"

#include "platform/messages/StringTable.h"
#include "platform/profile/Profile.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kTitlesSection = QStringLiteral("TuneDB");
}  // namespace

const std::array<CEditTuneHdrs::Title, 5>& CEditTuneHdrs::Titles()
{
    // clang-format off
    static const std::array<Title, 5> titles{{
        {3791, "Title:",   "TitleCol",  1952},
        {1691, "Artist:",  "ArtistCol", 1953},
        {1005, "Album:",   "AlbumCol",  1954},
        {3792, "Genre:",   "GenreCol",  1955},
        {3793, "Track #:", "TrackCol",  1958},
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
    for (size_t i = 0; i < Titles().size(); ++i) {
        const Title& t = Titles()[i];
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setText(
            GetProfileString(kTitlesSection, QLatin1String(t.setting), LoadStringId(t.defaultId)));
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
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(reset, &QPushButton::clicked, this, [this] { OnReset(); });
}

void CEditTuneHdrs::OnReset()
{
    for (size_t i = 0; i < Titles().size(); ++i)
        m_edits[i]->setText(LoadStringId(Titles()[i].defaultId));
}

void CEditTuneHdrs::accept()
{
    for (size_t i = 0; i < Titles().size(); ++i)
        WriteProfileString(kTitlesSection, QLatin1String(Titles()[i].setting), m_edits[i]->text());
    QDialog::accept();
}

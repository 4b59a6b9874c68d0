// shell/TuneLibPrefs.cpp
#include "TuneLibPrefs.h"

#include "dialogs/library/EditTuneHdrs.h"
#include "dialogs/library/TuneLibraryServices.h"
#include "engine/SettingKeys.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/UiDocument.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The position in this array is the code kept in the settings ('0' to '3'), so reordering the
// names would change the meaning of stored lists.
const char* const kTuneFieldNames[4] = {"<Title>", "<Album>", "<Artist>", "<Genre>"};

// The inverse of FieldName, used when the list's row texts are turned back into codes; a text that
// matches no name gives '0'.
QChar TuneFieldCode(const QString& name)
{
    for (int i = 0; i < 4; ++i)
        if (name == QLatin1String(kTuneFieldNames[i])) return QChar(u'0' + i);
    return QChar(u'0');
}

}  // namespace

QString CTuneLibPrefDlg::FieldName(QChar code)
{
    // A character below '0' gives a negative index and one above '3' an index past the array, so
    // both ends are tested; '7', for instance, falls back to "<Title>".
    const int i = code.unicode() - u'0';
    return QLatin1String(kTuneFieldNames[i >= 0 && i < 4 ? i : 0]);
}

CTuneLibPrefDlg::CTuneLibPrefDlg(QWidget* parent)
    : CPreferencePage(QStringLiteral("Tune Library"), parent),
      m_path(new QLineEdit(this)),
      m_dupes(new QCheckBox(QStringLiteral("&Check For Duplicates when Adding new files to "
                                           "Library\nThis slows down the search but avoids "
                                           "duplicate file names."),
                            this)),
      m_tags(new QCheckBox(QStringLiteral("Use &tags for track properties (MP3, WMA)"), this)),
      m_preview(new QLineEdit(this)),
      m_list(new QListWidget(this))
{
    using namespace settings;
    // The folder is shown without its trailing slashes, "/music/" as "/music", and OnApply puts
    // one back. The size test keeps a lone "/" from being emptied.
    QString root = kTuneLibraryRoot.Read();
    while (root.size() > 1 && root.endsWith(QLatin1Char('/'))) root.chop(1);
    m_path->setText(root);
    m_dupes->setChecked(kCheckForDupes.Read());
    m_tags->setChecked(kUseTagInfo.Read());
    m_preview->setReadOnly(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Both strings go by row: character j of the first is the field code shown in row j, and
    // character j of the second is '1' when that row is ticked. The ticks therefore belong to
    // positions in the list, not to field codes.
    const QString fmtList = kFmtList.Read().Text();
    const QString fmtCheck = kFmtCheck.Read().Text();
    // Always makes four rows, even when a stored string is shorter: a missing code becomes the
    // row's own number and a missing tick reads as unticked.
    for (int j = 0; j < 4; ++j) {
        auto* item = new QListWidgetItem(
            FieldName(j < fmtList.size() ? fmtList[j] : QChar(u'0' + j)), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(j < fmtCheck.size() && fmtCheck[j] == u'1' ? Qt::Checked
                                                                       : Qt::Unchecked);
    }
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
    auto* moveUp = new QPushButton(QStringLiteral("Move &Up"), this);
    auto* edit = new QPushButton(QStringLiteral("&Edit"), this);
    auto* group = new QGroupBox(QStringLiteral("Track Properties"), this);
    auto* groupLayout = new QGridLayout(group);
    groupLayout->addWidget(
        new QLabel(QStringLiteral("If Tag information is not found the properties "
                                  "will be taken from the path as follows:"),
                   group),
        0, 0, 1, 2);
    groupLayout->addWidget(m_preview, 1, 0, 1, 2);
    groupLayout->addWidget(m_list, 2, 0);
    groupLayout->addWidget(moveUp, 2, 1, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    auto* pathLabel = new QLabel(QStringLiteral("Tune Library &Path"), this);
    pathLabel->setBuddy(m_path);
    layout->addWidget(pathLabel);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browse);
    layout->addLayout(pathRow);
    layout->addWidget(m_dupes);
    layout->addWidget(m_tags);
    layout->addWidget(group);
    auto* titlesRow = new QHBoxLayout;
    titlesRow->addWidget(new QLabel(QStringLiteral("Customize Column Header Titles:"), this));
    titlesRow->addWidget(edit);
    layout->addLayout(titlesRow);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(moveUp, &QPushButton::clicked, this, [this] { OnMoveUp(); });
    connect(edit, &QPushButton::clicked, this, [this] { OnEditTitles(); });
    // The signals are connected only after the controls have been filled, so loading the settings
    // neither marks the page as modified nor rebuilds the preview for every row. The single
    // UpdatePreview call at the end gives the first preview.
    connect(m_list, &QListWidget::itemChanged, this, [this] { UpdatePreview(); });
    for (QCheckBox* box : {m_dupes, m_tags})
        connect(box, &QCheckBox::toggled, this, [this] { SetModified(); });
    // textEdited reports typing only, not setText, which is why OnBrowse calls SetModified itself.
    connect(m_path, &QLineEdit::textEdited, this, [this] { SetModified(); });
    UpdatePreview();
}

QString CTuneLibPrefDlg::Preview() const
{
    return m_preview->text();
}

void CTuneLibPrefDlg::UpdatePreview()
{
    QString preview;
    const int rows = m_list->count();
    for (int j = 0; j < rows; ++j) {
        const QListWidgetItem* item = m_list->item(j);
        if (item->checkState() != Qt::Checked) continue;
        preview += item->text();
        // The test looks at the row's position, not at whether another ticked row follows. In the
        // default order, ticking rows 0 and 3 gives "<Title>/<Genre>", while ticking rows 0 and 1
        // gives "<Title>/<Album>/".
        if (j != rows - 1) preview += QLatin1Char('/');
    }
    m_preview->setText(preview);
}

void CTuneLibPrefDlg::OnMoveUp()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        ShowMessage(LoadStringId(kStringSelectRowFirst), Msg::Ok,
                    LoadStringId(kStringNoSelectionCaption));
        return;
    }
    const int row = m_list->row(selected.first());
    // The top row has nowhere to go, so the page is not marked as modified.
    if (row == 0) return;
    // takeItem hands the item over to this function and insertItem gives it back to the list, so
    // no path may leave between the two. The tick is part of the item and moves with it: row 2
    // goes to row 1, and the former row 1 becomes row 2.
    QListWidgetItem* item = m_list->takeItem(row);
    m_list->insertItem(row - 1, item);
    // Taking the item out loses its selection; selecting it again lets repeated clicks carry the
    // same field further up.
    m_list->setCurrentItem(item);
    item->setSelected(true);
    // Moving a row does not emit itemChanged, so the preview has to be rebuilt here.
    UpdatePreview();
    SetModified();
}

void CTuneLibPrefDlg::OnBrowse()
{
    const QString chosen =
        Prompts().pickFolder(LoadStringId(kStringChooseLibraryFolder), m_path->text());
    // An empty answer means no folder was chosen; the path and the modified state stay as they
    // were.
    if (chosen.isEmpty()) return;
    m_path->setText(chosen);
    SetModified();
}

void CTuneLibPrefDlg::OnEditTitles()
{
    CEditTuneHdrs dialog(this);
    Prompts().runModal(dialog);
}

bool CTuneLibPrefDlg::OnApply()
{
    QString root = AbsoluteCleanPath(m_path->text().trimmed());
    // The root is stored with a closing slash, "/music" as "/music/". An empty path stays empty,
    // since adding the slash would turn it into the file system's root.
    if (!root.isEmpty() && !root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    using namespace settings;
    kTuneLibraryRoot.Write(root);
    kUseTagInfo.Write(m_tags->isChecked());
    kCheckForDupes.Write(m_dupes->isChecked());
    // Builds the two strings the constructor reads, one character per row. With the rows Artist
    // (ticked), Title, Genre (ticked), Album, the list becomes "2031" and the ticks "1010".
    QString list = QStringLiteral("0123"), check = QStringLiteral("0000");
    for (int j = 0; j < 4 && j < m_list->count(); ++j) {
        const QListWidgetItem* item = m_list->item(j);
        if (item->checkState() == Qt::Checked) check[j] = u'1';
        list[j] = TuneFieldCode(item->text());
    }
    kFmtList.Write(list);
    kFmtCheck.Write(check);
    return true;
}

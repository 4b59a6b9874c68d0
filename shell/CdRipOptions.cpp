// shell/CdRipOptions.cpp — the CD Rip Options page: controls, the template rule, load and save.
#include "CdRipOptions.h"

#include "OvGlobals.h"

#include "engine/TextHelpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The separator chosen between the name parts: 0..2.
constexpr IntKey kSeparator{kSectionCDRip, "Seperator", 0, setting_rules::InRange<0, 2>};
// Used when the stored speed lies outside 1 to kMaxFactor, or when no speed is selected on saving.
constexpr int kDefaultFactor = 4;
constexpr int kMaxFactor = 12;
// clang-format off
// The name parts' rows in the user's order: each row's text and whether it is ticked.
struct FormatRowKeys { StringKey text; BoolKey ticked; };
// The keys belong to positions, not to parts: after a reorder, Format1 holds the text of whichever
// part is now on top. The texts here are just the defaults, and no part is ticked by default.
constexpr FormatRowKeys kFormatRows[CCDRipOptions::kRowCount] = {
    {{kSectionCDRip, "Format1", "<Track>"},  {kSectionCDRip, "Format1ck", false}},
    {{kSectionCDRip, "Format2", "<Title>"},  {kSectionCDRip, "Format2ck", false}},
    {{kSectionCDRip, "Format3", "<Artist>"}, {kSectionCDRip, "Format3ck", false}},
    {{kSectionCDRip, "Format4", "<Album>"},  {kSectionCDRip, "Format4ck", false}},
};
struct SeparatorRow { const char* text; const char* joiner; };
// The index into this table is also the radio button's id and the stored separator value, so
// reordering the rows would change the meaning of saved settings.
const SeparatorRow kSeparators[] = {{"&Dash", "-"}, {"&Space", " "}, {"Co&mma", ","}};
// clang-format on

}  // namespace

// Loading comes before the connections, so filling the controls does not mark the page as
// modified. The list and separator signals go to Rebuild, which derives the template from the
// boxes; the remaining controls just set the modified flag.
CCDRipOptions::CCDRipOptions(COvGlobals& globals, QWidget* parent)
    : CPreferencePage(QStringLiteral("CD Rip Options"), parent), m_globals(globals)
{
    BuildControls();
    Load();
    connect(m_limitSpeed, &QCheckBox::clicked, this, [this](bool on) {
        m_speed->setEnabled(on);
        SetModified();
    });
    connect(m_speed, &QComboBox::activated, this, [this] { SetModified(); });
    for (QCheckBox* box : {m_openFiles, m_playlist, m_overwrite, m_jitter})
        connect(box, &QCheckBox::clicked, this, [this] { SetModified(); });
    connect(m_separator, &QButtonGroup::idClicked, this, [this] { Rebuild(); });
    connect(m_parts, &QListWidget::itemChanged, this, [this] { Rebuild(); });
    connect(m_parts, &QListWidget::currentRowChanged, this, [this] { Rebuild(); });
    connect(m_moveUp, &QPushButton::clicked, this, [this] { MoveUp(); });
    // textEdited fires for typing but not for setText, so Rebuild can write the template without
    // coming back here.
    connect(m_template, &QLineEdit::textEdited, this, [this] { SetModified(); });
}

void CCDRipOptions::BuildControls()
{
    auto* files = new QGroupBox(QStringLiteral("File Options"), this);
    auto* filesColumn = new QVBoxLayout(files);
    m_openFiles = new QCheckBox(QStringLiteral("&Open Files after Ripping"), files);
    m_playlist = new QCheckBox(QStringLiteral("&Create Playlist after Ripping"), files);
    m_overwrite = new QCheckBox(QStringLiteral("O&verwrite Existing Files"), files);
    for (QWidget* w : {m_openFiles, m_playlist, m_overwrite}) filesColumn->addWidget(w);

    auto* control = new QGroupBox(QStringLiteral("CD Control Options"), this);
    auto* controlGrid = new QGridLayout(control);
    m_jitter = new QCheckBox(QStringLiteral("Use &Jitter Correction"), control);
    m_limitSpeed = new QCheckBox(QStringLiteral("&Limit Ripping Speed"), control);
    m_speed = new QComboBox(control);
    // The item at index i stands for factor i + 1: index 0 is 1X and index 11 is 12X. Load and
    // OnApply convert between the two.
    for (int factor = 1; factor <= kMaxFactor; ++factor)
        m_speed->addItem(QStringLiteral("%1X").arg(factor));
    controlGrid->addWidget(m_jitter, 0, 0, 1, 2);
    controlGrid->addWidget(m_limitSpeed, 1, 0);
    controlGrid->addWidget(m_speed, 1, 1);

    auto* naming = new QGroupBox(QStringLiteral("Track &Naming"), this);
    auto* namingGrid = new QGridLayout(naming);
    m_parts = new QListWidget(naming);
    m_moveUp = new QPushButton(QStringLiteral("Move &Up"), naming);
    auto* separators = new QGroupBox(QStringLiteral("Separator"), naming);
    auto* separatorColumn = new QVBoxLayout(separators);
    m_separator = new QButtonGroup(separators);
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(kSeparators[i].text), separators);
        // The explicit id makes checkedId() usable directly as an index into kSeparators; it is -1
        // while no button is checked.
        m_separator->addButton(radio, i);
        separatorColumn->addWidget(radio);
    }
    m_template = new QLineEdit(naming);
    m_sample = new QLabel(naming);
    namingGrid->addWidget(m_parts, 0, 0, 2, 1);
    namingGrid->addWidget(m_moveUp, 0, 1);
    namingGrid->addWidget(separators, 1, 1);
    namingGrid->addWidget(m_template, 2, 0, 1, 2);
    namingGrid->addWidget(m_sample, 3, 0, 1, 2);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(files);
    top->addWidget(control);
    layout->addLayout(top);
    layout->addWidget(naming);
    layout->addStretch(1);
}

// Fills the controls from the settings. The stored template has priority over the stored boxes:
// when they disagree, the boxes are derived from the template, and if that fails they keep their
// stored state while the edit line still shows the template.
void CCDRipOptions::Load()
{
    using namespace settings;
    m_openFiles->setChecked(kRipOpenFiles.Read());
    m_playlist->setChecked(kRipCreatePlaylist.Read());
    m_overwrite->setChecked(kRipOverwriteFiles.Read());
    m_jitter->setChecked(kRipJitter.Read());
    m_limitSpeed->setChecked(kRipLimitSpeed.Read());
    int factor = kRipLimitFactor.Read();
    // A stored 0 or 13 becomes 4, which selects index 3; the index set below thus stays within the
    // list.
    if (factor <= 0 || factor > kMaxFactor) factor = kDefaultFactor;
    m_speed->setCurrentIndex(factor - 1);
    m_speed->setEnabled(m_limitSpeed->isChecked());
    Naming shown;
    for (int row = 0; row < kRowCount; ++row) {
        shown.rows[size_t(row)] = kFormatRows[row].text.Read();
        shown.ticked[size_t(row)] = kFormatRows[row].ticked.Read();
    }
    shown.separator = kSeparator.Read();
    // The boxes show what builds the template in use, so that a change to them starts from it;
    // stored boxes that build it already stay as they are.
    const QString inUse = kRipFormat.Read();
    // With default boxes, nothing is ticked and the built template is empty. A template in use of
    // <Track>-<Title> differs from that, so it is parsed and its two parts come up ticked.
    if (BuildTemplate(shown.rows, shown.ticked, shown.separator) != inUse)
        if (const std::optional<Naming> parsed =
                NamingOfTemplate(inUse, shown.rows, shown.separator))
            shown = *parsed;
    // Setting check states emits itemChanged. Blocking it keeps a half-filled list from reaching
    // Rebuild, which would overwrite the template.
    const QSignalBlocker block(m_parts);
    for (int row = 0; row < kRowCount; ++row) {
        auto* item = new QListWidgetItem(shown.rows[size_t(row)], m_parts);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(shown.ticked[size_t(row)] ? Qt::Checked : Qt::Unchecked);
    }
    m_separator->button(shown.separator)->setChecked(true);
    m_template->setText(inUse);
    m_sample->setText(SampleName(inUse));
}

// Joins the ticked rows in list order. With the default rows, the first and third ticked and
// separator 0, the result is <Track>-<Artist>; with nothing ticked it is empty.
QString CCDRipOptions::BuildTemplate(const std::array<QString, kRowCount>& rows,
                                     const std::array<bool, kRowCount>& ticked, int separator)
{
    // Any value outside 0 to 2, such as the -1 of an unchecked button group, falls back to the
    // dash.
    const QString joiner =
        QString::fromLatin1(kSeparators[separator >= 0 && separator <= 2 ? separator : 0].joiner);
    QStringList parts;
    for (int row = 0; row < kRowCount; ++row)
        if (ticked[size_t(row)]) parts.append(rows[size_t(row)]);
    return parts.join(joiner);
}

// The reverse of BuildTemplate: finds the row order, ticks and separator that would produce the
// template. It returns nothing when no separator splits the template into distinct row texts, as
// with free text typed between the parts.
std::optional<CCDRipOptions::Naming> CCDRipOptions::NamingOfTemplate(
    const QString& nameTemplate, const std::array<QString, kRowCount>& rows, int separator)
{
    // Starts at the chosen separator and wraps round, so 2 tries 2, 0, 1. For <Track>-<Title> the
    // comma leaves one unknown part, and the dash then gives two known ones.
    for (int candidate = 0; candidate < 3; ++candidate) {
        // A template of one part (or none) keeps the separator chosen.
        const int tried = (separator + candidate) % 3;
        // Splitting an empty string would yield one empty part, which matches no default row; the
        // empty list instead means that nothing is ticked.
        const QStringList parts =
            nameTemplate.isEmpty() ? QStringList{}
                                   : nameTemplate.split(QLatin1String(kSeparators[tried].joiner));
        Naming naming;
        naming.separator = tried;
        size_t next = 0;
        for (const QString& part : parts) {
            const auto* row = std::find(rows.begin(), rows.end(), part);
            if (row == rows.end() || parts.count(part) > 1) {
                next = kRowCount + 1;  // not a row's text, or named twice
                break;
            }
            naming.rows[next] = part;
            naming.ticked[next++] = true;
        }
        // Distinct matched parts bring next to kRowCount at most, so a larger value can only be
        // the failure mark set above.
        if (next > kRowCount) continue;
        // Rows the template does not name follow unticked in their previous order. From the
        // default order, <Album>-<Track> gives Album, Track, Title, Artist.
        for (const QString& row : rows)
            if (!parts.contains(row)) naming.rows[next++] = row;
        return naming;
    }
    return std::nullopt;
}

// Expands the template with fixed example values through ExpandTrackNameTemplate, so the label
// shows what a name would look like.
QString CCDRipOptions::SampleName(const QString& nameTemplate)
{
    TrackNaming naming;
    naming.nameTemplate = nameTemplate;
    naming.trackNumber = 1;
    naming.title = QStringLiteral("Song Title");
    naming.artist = QStringLiteral("Artist");
    naming.album = QStringLiteral("Album");
    return ExpandTrackNameTemplate(naming);
}

// Makes the template follow the boxes. Text typed by hand into the edit line is replaced, since
// the list and the separator are the sole inputs here.
void CCDRipOptions::Rebuild()
{
    std::array<QString, kRowCount> rows;
    std::array<bool, kRowCount> ticked{};
    // The count check guards against a missing item; rows beyond it stay empty and unticked.
    for (int row = 0; row < kRowCount && row < m_parts->count(); ++row) {
        rows[size_t(row)] = m_parts->item(row)->text();
        ticked[size_t(row)] = m_parts->item(row)->checkState() == Qt::Checked;
    }
    const QString built = BuildTemplate(rows, ticked, m_separator->checkedId());
    m_template->setText(built);
    m_sample->setText(SampleName(built));
    SetModified();
}

void CCDRipOptions::MoveUp()
{
    const int row = m_parts->currentRow();
    if (row > 0) {
        // Taking out an item and moving the selection emit currentRowChanged, which would run
        // Rebuild while the list is one row short. The block ends with this branch, and Rebuild
        // then runs once on the finished order.
        const QSignalBlocker block(m_parts);
        QListWidgetItem* item = m_parts->takeItem(row);
        m_parts->insertItem(row - 1, item);
        // The selection follows the moved row, so repeated presses carry it to the top.
        m_parts->setCurrentRow(row - 1);
    } else if (row == 0) {
        return;  // the first row: nothing happens
    }
    Rebuild();
}

// Writes every control back to its key, saves the globals and then clears the modified flag. It
// reports success in all cases.
bool CCDRipOptions::OnApply()
{
    using namespace settings;
    kRipOpenFiles.Write(m_openFiles->isChecked());
    kRipCreatePlaylist.Write(m_playlist->isChecked());
    kRipOverwriteFiles.Write(m_overwrite->isChecked());
    kRipJitter.Write(m_jitter->isChecked());
    kRipLimitSpeed.Write(m_limitSpeed->isChecked());
    const int item = m_speed->currentIndex();
    // The inverse of the index set in Load: index 3 is stored as 4.
    kRipLimitFactor.Write(item >= 0 ? item + 1 : kDefaultFactor);
    for (int row = 0; row < kRowCount && row < m_parts->count(); ++row) {
        // Text and tick are written by position, which is how the user's order is kept.
        kFormatRows[row].text.Write(m_parts->item(row)->text());
        kFormatRows[row].ticked.Write(m_parts->item(row)->checkState() == Qt::Checked);
    }
    // With no button checked the id is -1, stored as 0, the same dash that BuildTemplate falls
    // back to.
    kSeparator.Write(std::max(0, m_separator->checkedId()));
    // The edit line is saved as it stands, because hand-typed text may differ from what the boxes
    // build; Load sorts out the difference.
    kRipFormat.Write(m_template->text());
    m_globals.Save();
    SetModified(false);
    return true;
}

// shell/TempRecoveryDlg.cpp
#include "TempRecoveryDlg.h"

#include "engine/WaveFileHeader.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The order must match the header labels set in the constructor, since both index the same
// columns; kColumns is the count. The kFile column holds the full path, which the rest of the
// dialog reads back to tell which file a row stands for.
enum Column { kKind, kLength, kDate, kOrigin, kFile, kColumns };

// "m:ss" of the wave's audio; empty when the file does not read as a wave.
QString LengthText(const QString& path)
{
    uint32_t bytes = 0;
    int channels = 0, rate = 0, align = 0;
    // The align and rate checks also keep the two divisions below from dividing by zero.
    if (wavefile::GetFileInfo(path, bytes, channels, rate, &align, nullptr, true, nullptr,
                              nullptr) != 0 ||
        rate <= 0 || align <= 0)
        return {};
    // Bytes become whole frames, then whole seconds, both rounded down. With 13,230,000 bytes, 4
    // bytes a frame and a rate of 44,100, that is 3,307,500 frames and 75 seconds, shown as
    // "1:15". Minutes do not roll over into hours: 3,725 seconds give "62:05".
    const qint64 seconds = qint64(bytes / uint32_t(align)) / rate;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// A take gets the fixed text whatever its owner says. For the kinds left after the two checks the
// owner is shown, and an empty owner means there is no name to show.
QString OriginText(const RecoverableTempFile& file)
{
    if (file.use.kind == TempFileKind::Take) return QStringLiteral("Record File");
    if (file.use.kind == TempFileKind::Unknown) return {};  // an earlier version's: not known
    return file.use.owner.isEmpty() ? QStringLiteral("A new file") : file.use.owner;
}

}  // namespace

CTempRecoveryDlg::CTempRecoveryDlg(const QList<RecoverableTempFile>& files, Actions actions,
                                   QWidget* parent)
    : QDialog(parent), m_actions(std::move(actions))
{
    setWindowTitle(QStringLiteral("Recover Unsaved Audio"));
    auto* intro = new QLabel(QStringLiteral(
        "Wavor ended before these files were saved. Open, save or discard each one; what you "
        "leave here stays in the temporary folder and is offered again at the next start."));
    intro->setWordWrap(true);
    m_list = new QTreeWidget;
    m_list->setColumnCount(kColumns);
    m_list->setHeaderLabels({QStringLiteral("Kind"), QStringLiteral("Length"),
                             QStringLiteral("Date"), QStringLiteral("Origin"),
                             QStringLiteral("File")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A stretched last section would ignore ResizeToContents; without the stretch the path column
    // keeps its full width and the list scrolls sideways when it does not fit.
    m_list->header()->setStretchLastSection(false);
    for (const RecoverableTempFile& file : files) AddRow(file);

    m_open = new QPushButton(QStringLiteral("&Open"));
    m_saveAs = new QPushButton(QStringLiteral("&Save As..."));
    m_discard = new QPushButton(QStringLiteral("&Discard"));
    auto* buttons = new QDialogButtonBox;
    // Buttons with the action and destructive roles make the box emit neither accepted nor
    // rejected, so the dialog stays open after a click and each button needs its own connection
    // below.
    buttons->addButton(m_open, QDialogButtonBox::ActionRole);
    buttons->addButton(m_saveAs, QDialogButtonBox::ActionRole);
    buttons->addButton(m_discard, QDialogButtonBox::DestructiveRole);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setText(QStringLiteral("&Close"));
    // Enter opens, the one choice that changes nothing: a key pressed while the list has the
    // focus must never delete a recording.
    for (QPushButton* button : {m_saveAs, m_discard, close}) button->setAutoDefault(false);
    m_open->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_list);
    layout->addWidget(buttons);

    connect(m_open, &QPushButton::clicked, this, &CTempRecoveryDlg::OnOpen);
    connect(m_saveAs, &QPushButton::clicked, this, &CTempRecoveryDlg::OnSaveAs);
    connect(m_discard, &QPushButton::clicked, this, &CTempRecoveryDlg::OnDiscard);
    // The standard Close button has the reject role, so it arrives here as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CTempRecoveryDlg::UpdateButtons);
    // Selecting the first row lets the buttons act at once. With no files nothing is selected, and
    // the explicit UpdateButtons call after this is what disables them.
    if (m_list->topLevelItemCount() > 0) m_list->setCurrentItem(m_list->topLevelItem(0));
    UpdateButtons();
    FitToColumns();
}

// Wide enough for every column (the path last, which tells two files apart), within the screen.
void CTempRecoveryDlg::FitToColumns()
{
    int width = 2 * m_list->frameWidth() + 40;
    const QFontMetrics metrics = m_list->fontMetrics();
    for (int column = 0; column < kColumns; ++column) {
        int widest = m_list->header()->sectionSizeHint(column);
        for (int row = 0; row < m_list->topLevelItemCount(); ++row)
            widest = std::max(
                widest, metrics.horizontalAdvance(m_list->topLevelItem(row)->text(column)) + 16);
        width += widest;
    }
    // The parent's screen is preferred because the dialog has not been shown yet when the
    // constructor calls this. Without any screen the width is limited only by the clamp's lower
    // bound.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    const int room = screen ? screen->availableGeometry().width() * 9 / 10 : width;
    // The upper bound is raised to at least 640 because std::clamp needs its low bound not to
    // exceed its high one. On a screen 1920 wide the room is 1728, so a width of 2000 becomes 1728
    // and one of 600 becomes 640; on a screen 600 wide the result is 640.
    resize(std::clamp(width, 640, std::max(640, room)), 320);
}

void CTempRecoveryDlg::AddRow(const RecoverableTempFile& file)
{
    const QFileInfo info(file.path);
    // Constructing the item with the list as parent appends it and hands it to the list, which
    // deletes it unless it is taken out again.
    auto* row = new QTreeWidgetItem(m_list);
    row->setText(kKind, TempFileKindText(file.use.kind));
    row->setText(kLength, LengthText(file.path));
    row->setText(kDate, QLocale().toString(info.lastModified(), QLocale::ShortFormat));
    row->setText(kOrigin, OriginText(file));
    row->setText(kFile, file.path);
    row->setToolTip(kFile, file.path);
}

QStringList CTempRecoveryDlg::Listed() const
{
    QStringList paths;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        paths << m_list->topLevelItem(i)->text(kFile);
    return paths;
}

// Empty when there is no current row; the three button handlers take that as nothing to do.
QString CTempRecoveryDlg::SelectedPath() const
{
    const QTreeWidgetItem* row = m_list->currentItem();
    return row ? row->text(kFile) : QString();
}

void CTempRecoveryDlg::DropRowOf(const QString& path)
{
    // takeTopLevelItem gives up ownership, so the row is deleted here. The rows after it move up
    // one place, hence the step back: after row 1 is taken, i goes to 0 and the loop's increment
    // looks at 1 again, which was row 2.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->text(kFile) == path) delete m_list->takeTopLevelItem(i--);
    UpdateButtons();
    // Settling the last file closes the dialog, so callers do nothing more with it after this
    // call.
    if (m_list->topLevelItemCount() == 0) accept();
}

// A file an open window uses is that window's to save or discard: it leaves the list untouched.
bool CTempRecoveryDlg::LeftToItsWindow(const QString& path)
{
    // Without an inUse callback no file counts as in use. A result of true means the row has been
    // dealt with and the caller must stop.
    if (!m_actions.inUse || !m_actions.inUse(path)) return false;
    ShowMessageId(kStringRecoveredFileOpen, Msg::Ok | Msg::IconInformation, path);
    DropRowOf(path);
    return true;
}

void CTempRecoveryDlg::UpdateButtons()
{
    // This tests the same current item that SelectedPath reads, so an enabled button has a row to
    // work on.
    const bool selected = m_list->currentItem() != nullptr;
    for (QPushButton* button : {m_open, m_saveAs, m_discard}) button->setEnabled(selected);
}

void CTempRecoveryDlg::OnOpen()
{
    const QString path = SelectedPath();
    // The callback is tested first because calling an empty std::function throws. When the file
    // does not open, its row stays for another try.
    if (path.isEmpty() || !m_actions.open || !m_actions.open(path)) return;
    DropRowOf(path);  // its window asks what becomes of it
}

void CTempRecoveryDlg::OnSaveAs()
{
    const QString path = SelectedPath();
    // The window check comes before the name is asked for, so the user is not asked to name a file
    // that will not be moved.
    if (path.isEmpty() || LeftToItsWindow(path)) return;
    QString chosen;
    if (!m_actions.chooseSaveName || !m_actions.chooseSaveName(chosen)) return;
    // The row goes only after the move succeeds; on failure it stays, and the user can try another
    // name.
    if (!CWaveUtils().MoveWaveFile(path, chosen, true)) {
        ShowMessage(LoadStringId(kStringRecoveredNotSaved).arg(path, chosen),
                    Msg::Ok | Msg::IconWarning);
        return;
    }
    DropRowOf(path);
}

void CTempRecoveryDlg::OnDiscard()
{
    const QString path = SelectedPath();
    // The audio is saved nowhere else: Enter keeps it.
    if (path.isEmpty() || LeftToItsWindow(path) ||
        ShowMessage(LoadStringId(kStringAskDiscardRecovered).arg(path),
                    Msg::YesNo | Msg::IconQuestion | Msg::DefButton2) != Msg::IdYes)
        return;
    QFile::remove(CWaveUtils::PeakFileNameOf(path));
    // A file that has already vanished counts as discarded. One that still exists after a failed
    // removal keeps its row.
    if (QFile::remove(path) || !QFileInfo::exists(path)) DropRowOf(path);
}

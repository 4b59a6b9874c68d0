// dialogs/library/TkPropsDlg.cpp
#include "TkPropsDlg.h"

#include "engine/SettingKeys.h"
#include "library/TuneDb.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <cerrno>
#include <unistd.h>

namespace {

// The genre box's list; by default the built-in genres.
constexpr StringKey kGenreList{kSectionWavor, "GenreList"};

// A label that acts as a button when clicked.
class TkPropsClickLabel final : public QLabel {
public:
    using QLabel::QLabel;
    // Stays empty until someone assigns it; mousePressEvent checks for that, because calling an
    // empty std::function throws.
    std::function<void()> clicked;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && clicked) clicked();
        QLabel::mousePressEvent(event);
    }
};

// "Length = m:ss" and "File Type:" with the rate (kbit/s for MP3) and bits of one record.
QString FileInfoText(const TUNERECORD& r)
{
    // The length is in whole seconds, split into minutes and a two-digit remainder without hours:
    // 3725 gives 62:05. The rate is divided by 1000 as an integer for MP3, so 128000 shows as
    // 128kbps, while other types show it undivided in Hz.
    const int32_t length = int32_t(r.Length);
    const bool mp3 = r.Type.compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0;
    return mp3 ? QString::asprintf("Length = %d:%02d\nFile Type:%s, %dkbps, %dbits", length / 60,
                                   length % 60, qPrintable(r.Type), r.SampleRate / 1000, r.Bits)
               : QString::asprintf("Length = %d:%02d\nFile Type:%s, %dHz, %dbits", length / 60,
                                   length % 60, qPrintable(r.Type), r.SampleRate, r.Bits);
}

}  // namespace

CTkPropsDlg::CTkPropsDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Track Properties"));
    BuildControls();
}

// Every widget gets the dialog or another widget as its parent, so Qt deletes them with the
// window. The boxes stay empty here; ToControls fills them when the window is shown.
void CTkPropsDlg::BuildControls()
{
    m_title = new QLineEdit(this);
    m_album = new QLineEdit(this);
    m_artist = new QLineEdit(this);
    m_genre = new QComboBox(this);
    m_genre->setEditable(true);
    // This policy acts only when Return is pressed in the box. A genre that is typed and followed
    // by a click on Update is put in the list by accept.
    m_genre->setInsertPolicy(QComboBox::InsertAlphabetically);
    m_track = new QLineEdit(this);
    m_disc = new QLineEdit(this);
    m_year = new QLineEdit(this);
    for (QLineEdit* number : {m_track, m_disc, m_year}) {
        number->setAlignment(Qt::AlignCenter);
        // The upper limit fits in an int, so toInt in FromControls cannot overflow on accepted
        // input. The validator does not apply to setText, and an emptied box reads back as 0.
        number->setValidator(new QIntValidator(0, 999999999, number));
    }
    auto* fileName = new TkPropsClickLabel(this);
    fileName->clicked = [this] {
        // showEvent disables the Browse button for several tracks but not this label, so the label
        // has to check the count itself.
        if (m_nRecords < 2) OnBrowse();
    };
    m_fileName = fileName;
    m_path = new QLabel(this);
    m_info = new QLabel(this);
    m_date = new QLabel(this);
    m_browse = new QPushButton(QStringLiteral("Browse"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Title"), m_title);
    form->addRow(QStringLiteral("Album"), m_album);
    form->addRow(QStringLiteral("Artist"), m_artist);
    form->addRow(QStringLiteral("Genre"), m_genre);
    form->addRow(QStringLiteral("Track Number"), m_track);
    form->addRow(QStringLiteral("Disc Number"), m_disc);
    form->addRow(QStringLiteral("Year"), m_year);
    form->addRow(QStringLiteral("Filename"), m_fileName);
    form->addRow(QStringLiteral("Path:"), m_path);
    form->addRow(QString(), m_info);
    form->addRow(QStringLiteral("Date Added:"), m_date);
    form->addRow(QString(), m_browse);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Update"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // accept is virtual, so connecting the base class's slot still runs CTkPropsDlg::accept, which
    // stores the genres and checks the fields before the window closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

// Only the count needs resetting: the next AddRecord then takes the first-record branch, which
// overwrites the stored values and clears the mixed flags.
void CTkPropsDlg::Reset()
{
    m_nRecords = 0;
}

void CTkPropsDlg::AddRecord(const TUNERECORD& r)
{
    // The count is raised here for both branches, so the text built for further records already
    // includes the current one.
    if (m_nRecords++ == 0) {
        m_strTitle = r.Title;
        m_strAlbum = r.Album;
        m_strArtist = r.Artist;
        m_strGenre = r.Genre;
        m_nTrackNum = r.TrackNum;
        m_nAlbumNum = r.AlbumNum;
        m_nYear = r.Year;
        m_strPath = r.Path;
        m_strFileName = r.FileName;
        m_strType = r.Type;
        m_strInfo = FileInfoText(r);
        m_strDate = TuneDateText(r.Added) + QLatin1Char('\n');
        std::fill(std::begin(m_mixed), std::end(m_mixed), false);
    } else {
        // Emptying the value alone would not be enough to mark a difference: with albums "A", "B"
        // and "", the second record empties the value and the third then compares equal. The flag
        // is set once and never taken back, so the field still counts as mixed.
        auto merge = [](QString& value, const QString& other, bool& mixed) {
            if (value.compare(other, Qt::CaseInsensitive) != 0) {
                value.clear();
                mixed = true;
            }
        };
        merge(m_strAlbum, r.Album, m_mixed[kAlbum]);
        merge(m_strArtist, r.Artist, m_mixed[kArtist]);
        merge(m_strGenre, r.Genre, m_mixed[kGenre]);
        // These comparisons must come before the assignments below, which replace the previous
        // record's numbers. Each record is compared with the one before it, and the flag is
        // sticky: discs 1, 2, 2 stay mixed although the last two agree.
        m_mixed[kDisc] = m_mixed[kDisc] || m_nAlbumNum != r.AlbumNum;
        m_mixed[kYear] = m_mixed[kYear] || m_nYear != r.Year;
        m_nTrackNum = r.TrackNum;
        m_nAlbumNum = r.AlbumNum;
        m_nYear = r.Year;
        // These texts are for display, yet GetResult hands them out as Path and FileName too;
        // ApplyResult does not copy either field to a record.
        m_strPath = m_strFileName = QStringLiteral("Multiple Values");
        m_strDate.clear();
        m_strInfo = QString::asprintf("%d tracks selected, Multiple Values", m_nRecords);
    }
    // The snapshot is renewed after each record, so it matches the final merge once the last one
    // is added. ApplyResult compares the result with it to tell an untouched mixed field from an
    // edited one.
    m_shown.Album = m_strAlbum;
    m_shown.Artist = m_strArtist;
    m_shown.Genre = m_strGenre;
    m_shown.AlbumNum = m_nAlbumNum;
    m_shown.Year = m_nYear;
}

void CTkPropsDlg::GetResult(TUNERECORD& r) const
{
    r.Clear();
    r.Album = m_strAlbum;
    r.Artist = m_strArtist;
    r.Genre = m_strGenre;
    r.Title = m_strTitle;
    r.TrackNum = m_nTrackNum;
    r.AlbumNum = m_nAlbumNum;
    r.Year = m_nYear;
    r.Path = m_strPath;
    r.FileName = m_strFileName;
}

// A field is kept only if the tracks differed in it and its merged value still equals the
// snapshot. For albums "A" and "B" the box shows empty: left so, both albums stay and kTagAlbum is
// returned; with "C" typed, both records get "C" and the bit is not set.
unsigned CTkPropsDlg::ApplyResult(const TUNERECORD& merged, TUNERECORD& r, bool single) const
{
    unsigned kept = 0;
    if (single) {
        r.Title = merged.Title;
        r.TrackNum = merged.TrackNum;
    } else {
        kept |= CTuneDb::kTagTitle | CTuneDb::kTagTrack;
    }
    // Exactly one thing happens per field: its tag bit is added to the result or its value is
    // written. Fields that were not mixed are written even when the user changed nothing.
    auto apply = [&kept](bool leave, auto& field, const auto& value, unsigned tag) {
        if (leave)
            kept |= tag;
        else
            field = value;
    };
    apply(m_mixed[kAlbum] && merged.Album == m_shown.Album, r.Album, merged.Album,
          CTuneDb::kTagAlbum);
    apply(m_mixed[kArtist] && merged.Artist == m_shown.Artist, r.Artist, merged.Artist,
          CTuneDb::kTagArtist);
    apply(m_mixed[kGenre] && merged.Genre == m_shown.Genre, r.Genre, merged.Genre,
          CTuneDb::kTagGenre);
    apply(m_mixed[kDisc] && merged.AlbumNum == m_shown.AlbumNum, r.AlbumNum, merged.AlbumNum,
          CTuneDb::kTagDisc);
    apply(m_mixed[kYear] && merged.Year == m_shown.Year, r.Year, merged.Year, CTuneDb::kTagYear);
    return kept;
}

// "Rock;Pop;;Jazz;" gives Rock and Pop, because the empty piece ends the list before Jazz.
// "Rock;Pop" gives only Rock, and an empty value gives an empty list.
QStringList CTkPropsDlg::ParseGenreList(const QString& value)
{
    QStringList genres;
    int from = 0;
    for (;;) {
        const int at = value.indexOf(QLatin1Char(';'), from);
        if (at < 0 || at == from) break;  // no ";" left, or an empty piece first
        genres.append(value.mid(from, at - from));
        from = at + 1;
    }
    return genres;
}

// The closing ";" is needed, since ParseGenreList would otherwise drop the last genre.
QString CTkPropsDlg::DefaultGenreList()
{
    return QStringLiteral(
        "Alternative;Blues;Bluegrass;Classical;Country;Electronic;Folk;Heavy "
        "Metal;Hip Hop;Pop;Industrial;Jazz;Latin;Punk;Reggae;Rock;");
}

void CTkPropsDlg::showEvent(QShowEvent* event)
{
    // The check replaces only the info text, and has to run before ToControls copies that text to
    // its label.
    if (m_nRecords < 2) {
        // Only asks whether the file could be written; never opens it. A file that is there
        // but cannot be written is told as such, not as missing.
        const QString path = m_strPath + QLatin1Char('/') + m_strFileName;
        if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
            m_strInfo =
                LoadStringId(errno == ENOENT || errno == ENOTDIR ? kStringTrackFileNotFound
                                                                 : kStringTrackFileNotWritable);
    } else {
        m_browse->setEnabled(false);
        m_title->setEnabled(false);
        m_track->setEnabled(false);
    }
    // The list is filled before ToControls runs, because adding the first item to an empty combo
    // box makes it current and would replace the track's genre in the edit field. As the box is
    // editable, a genre that is not in the list can still be shown.
    m_genre->clear();
    for (const QString& genre : ParseGenreList(kGenreList.ReadOr(DefaultGenreList())))
        m_genre->addItem(genre);
    m_genre->model()->sort(0);
    ToControls();
    QDialog::showEvent(event);
}

void CTkPropsDlg::ToControls()
{
    m_title->setText(m_strTitle);
    m_album->setText(m_strAlbum);
    m_artist->setText(m_strArtist);
    m_genre->setCurrentText(m_strGenre);
    m_track->setText(QString::number(m_nTrackNum));
    m_disc->setText(QString::number(m_nAlbumNum));
    m_year->setText(QString::number(m_nYear));
    m_fileName->setText(m_strFileName);
    m_path->setText(m_strPath);
    m_info->setText(m_strInfo);
    m_date->setText(m_strDate);
}

// The disc number is checked before any member is written, so a refused value such as 10000 leaves
// all stored values as they were. The message names the limit, the focus goes to the box, and
// false keeps the window open.
bool CTkPropsDlg::FromControls()
{
    const int disc = m_disc->text().toInt();
    if (disc < 0 || disc > kMaxDisc) {
        ShowMessage(LoadStringId(kStringDiscNumberRange).arg(kMaxDisc), Msg::Ok | Msg::IconWarning);
        m_disc->setFocus();
        return false;
    }
    m_strTitle = m_title->text();
    m_strAlbum = m_album->text();
    m_strArtist = m_artist->text();
    m_strGenre = m_genre->currentText();
    m_nTrackNum = m_track->text().toInt();
    m_nAlbumNum = disc;
    m_nYear = m_year->text().toInt();
    return true;
}

// Only what describes the file changes: the name, the folder and the chosen file's own length
// and type. What the user typed in the boxes stays, and goes with Update.
void CTkPropsDlg::BrowseTo(const QString& chosen)
{
    const QFileInfo file(chosen);
    m_strPath = file.absolutePath();
    m_strFileName = file.fileName();
    TUNERECORD found;
    found.Path = m_strPath;
    found.FileName = m_strFileName;
    CTuneDb().ReadFileInfo(found);
    // The type read from the file comes first; if there is none, the extension is used, so
    // "Song.MP3" gives "mp3". It is put back into the record because FileInfoText chooses between
    // kbps and Hz by it.
    m_strType = found.Type.isEmpty() ? file.suffix().toLower() : found.Type;
    found.Type = m_strType;
    m_strInfo = FileInfoText(found);
    // A track whose file was missing takes the chosen file's name as its title, in the stored
    // value (shown when the window opens) and in the box when it still says so.
    const QString notFound = LoadStringId(kStringFileNotFound);
    // completeBaseName drops only the last extension: "Song.v2.wav" becomes "Song.v2". The stored
    // title and the box are tested separately, as the user may already have typed another title.
    if (m_strTitle.compare(notFound, Qt::CaseInsensitive) == 0)
        m_strTitle = file.completeBaseName();
    if (m_title->text().compare(notFound, Qt::CaseInsensitive) == 0)
        m_title->setText(file.completeBaseName());
    // Only these labels are set, since calling ToControls would overwrite unsaved typing in the
    // boxes with the stored values.
    m_fileName->setText(m_strFileName);
    m_path->setText(m_strPath);
    m_info->setText(m_strInfo);
}

void CTkPropsDlg::OnBrowse()
{
    const QString chosen = QFileDialog::getOpenFileName(
        this, QString(), m_strPath + QLatin1Char('/') + m_strFileName,
        QStringLiteral("Wave Files (*.wav);;MP3 Files (*.mp3);;Windows Media Files "
                       "(*.wma);;All Files (*)"));
    // The dialog returns an empty string when cancelled, and then nothing changes.
    if (!chosen.isEmpty()) BrowseTo(chosen);
}

// The genre list is written before FromControls checks the fields, so a newly typed genre is kept
// in the setting even if a bad disc number leaves the window open.
void CTkPropsDlg::accept()
{
    const QString typed = m_genre->currentText();
    bool listed = false;
    // Case is ignored, so typing "rock" adds nothing when "Rock" is listed. The track itself still
    // gets the spelling that was typed.
    for (int i = 0; i < m_genre->count(); ++i)
        listed = listed || m_genre->itemText(i).compare(typed, Qt::CaseInsensitive) == 0;
    if (!listed && !typed.isEmpty()) {
        m_genre->addItem(typed);
        m_genre->model()->sort(0);
    }
    QString list;
    // Each genre, including the last, gets a ";" after it, as ParseGenreList requires.
    for (int i = 0; i < m_genre->count(); ++i) list += m_genre->itemText(i) + QLatin1Char(';');
    kGenreList.Write(list);
    if (!FromControls()) return;
    QDialog::accept();
}

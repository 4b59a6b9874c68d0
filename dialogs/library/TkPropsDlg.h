// dialogs/library/TkPropsDlg.h — CTkPropsDlg, "Track Properties": the tag fields of one track, or
// the merged fields of several, to edit; for one track also the file it points at (Browse).
// Merging: the first record gives every value; each further one empties Album, Artist and Genre
// where they differ (ignoring case) and gives its own Disc Number and Year; Path and Filename
// read "Multiple Values". On Update, a field that showed mixed values and that the user left as
// it was stays as it was on every track (ApplyResult); changed fields go to all of them.
// "GenreList" (section "Wavor") holds the genre box's list, each genre followed by ";".
#pragma once
#include "library/TuneRecord.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CTkPropsDlg : public QDialog {
public:
    static constexpr int kMaxDisc = 9999;

    explicit CTkPropsDlg(QWidget* parent = nullptr);

    void Reset();
    void AddRecord(const TUNERECORD& record);
    // Clears the record, then sets Album, Artist, Genre, Title, TrackNum, AlbumNum, Year, Path and
    // FileName from the dialog's values.
    void GetResult(TUNERECORD& record) const;
    // The merged result onto one selected record: Title and TrackNum only for a single track;
    // Album, AlbumNum, Artist, Genre and Year unless that field showed mixed values and was left
    // unchanged.
    // Returns the fields left as they were (CTuneDb::TagField bits), whose tags stay untouched.
    unsigned ApplyResult(const TUNERECORD& merged, TUNERECORD& record, bool single) const;

    int RecordCount() const { return m_nRecords; }
    const QString& InfoText() const { return m_strInfo; }
    const QString& DateText() const { return m_strDate; }

    // The genres of a "GenreList" value: each piece before a ";" from the start; a ";" at the
    // start of what is left ends the list; a last piece without ";" is ignored.
    static QStringList ParseGenreList(const QString& value);
    static QString DefaultGenreList();

    // Browse with a chosen file (the file dialog's result): the window names that file and
    // shows its length and type; what was typed in the boxes stays.
    void BrowseTo(const QString& path);

    // Controls, for tests.
    QLineEdit* TitleEdit() const { return m_title; }
    QLineEdit* AlbumEdit() const { return m_album; }
    QLineEdit* ArtistEdit() const { return m_artist; }
    QComboBox* GenreBox() const { return m_genre; }
    QLineEdit* TrackEdit() const { return m_track; }
    QLineEdit* DiscEdit() const { return m_disc; }
    QLineEdit* YearEdit() const { return m_year; }
    QPushButton* BrowseButton() const { return m_browse; }

    void accept() override;  // Update

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum Mixed { kAlbum, kArtist, kGenre, kDisc, kYear, kMixedCount };
    void BuildControls();
    void ToControls();
    bool FromControls();
    void OnBrowse();

    int m_nRecords = 0;
    QString m_strTitle, m_strAlbum, m_strArtist, m_strGenre, m_strPath, m_strFileName, m_strType;
    QString m_strInfo, m_strDate;
    int m_nTrackNum = 0, m_nAlbumNum = 0, m_nYear = 0;
    TUNERECORD m_shown;              // the merged values as first shown
    bool m_mixed[kMixedCount] = {};  // the tracks differed in that field

    QLineEdit *m_title, *m_album, *m_artist, *m_track, *m_disc, *m_year;
    QComboBox* m_genre;
    QLabel *m_fileName, *m_path, *m_info, *m_date;
    QPushButton* m_browse;
};

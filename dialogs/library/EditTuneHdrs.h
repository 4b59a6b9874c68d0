// dialogs/library/EditTuneHdrs.h — CEditTuneHdrs, "Edit Tune Library Column Titles": the user's
// names for the track list's Title, Artist, Album, Genre and Track# columns ("TuneDB" settings
// "TitleCol", "ArtistCol", "AlbumCol", "GenreCol", "TrackCol"). Reset puts the default titles in
// the edits; Save writes the five settings and ends with OK; Cancel writes nothing.
#pragma once
#include <QDialog>

#include <array>

class QLineEdit;
struct StringKey;

class CEditTuneHdrs : public QDialog {
public:
    struct Title {
        int editId;
        const char* label;
        const StringKey* setting;
        int defaultId;  // string id of the default title
    };
    static const std::array<Title, 5>& Titles();

    explicit CEditTuneHdrs(QWidget* parent = nullptr);

    void OnReset();
    QLineEdit* Edit(int index) const { return m_edits[size_t(index)]; }

    void accept() override;  // Save

private:
    std::array<QLineEdit*, 5> m_edits{};
};

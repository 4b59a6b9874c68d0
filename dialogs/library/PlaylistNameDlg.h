// dialogs/library/PlaylistNameDlg.h — CPlaylistNameDlg, "Enter A Playlist Name": the name of a
// new playlist or the new name of one. The caller sets m_strName before running the window and
// reads it after OK. OK reads the edit into m_strName, refuses an empty name ("Name cannot be
// blank") and keeps the window open; any other text, spaces included, is taken as it is.
// Cancel does not read the edit.
#pragma once
#include <QDialog>

class QLineEdit;

class CPlaylistNameDlg : public QDialog {
public:
    static constexpr int kNameId = 1020;

    explicit CPlaylistNameDlg(QWidget* parent = nullptr);

    QString m_strName = QStringLiteral("Default");

    QLineEdit* NameEdit() const { return m_name; }

    void accept() override;  // OnOK

protected:
    void showEvent(QShowEvent* event) override;  // the name into the edit

private:
    QLineEdit* m_name;
};

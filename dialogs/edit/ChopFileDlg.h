// dialogs/edit/ChopFileDlg.h — CChopFileDlg, "Chop File Into Pieces (CD Prep)": how the pieces of a
// recording cut at its markers are named (number, letter or marker-label suffix; the first
// piece's name only for labels), where they go, and whether the original stays, a play list is
// made and the pieces open afterwards. The document fills the choice before opening and reads
// it back after "Chop".
#pragma once
#include "document/EditDialogServices.h"
#include "filters/widgets/FancyDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CChopFileDlg : public CFancyDialog {
public:
    using Choice = EditDialogServices::ChopChoice;

    explicit CChopFileDlg(QWidget* parent = nullptr);

    // Shows the choice; the naming radios and the first-name edit follow its suffix type.
    void SetChoice(const Choice& choice);
    Choice GetChoice() const;

    QLineEdit* BaseNameEdit() const { return m_baseName; }
    QLineEdit* FirstNameEdit() const { return m_firstName; }
    QLineEdit* FolderEdit() const { return m_folder; }
    QRadioButton* SuffixButton(int type) const { return m_suffix[type]; }
    QCheckBox* PreserveCheck() const { return m_preserve; }
    QPushButton* BrowseButton() const { return m_browse; }

private:
    int SuffixType() const;
    void FollowSuffixType();
    void OnBrowse();

    QLabel* m_source;
    QCheckBox* m_preserve;
    QCheckBox* m_playList;
    QCheckBox* m_open;
    QLineEdit* m_baseName;
    QRadioButton* m_suffix[3];
    QLineEdit* m_firstName;
    QLineEdit* m_folder;
    QPushButton* m_browse;
    QPushButton* m_chop;
};

// shell/TuneLibPrefs.h — CTuneLibPrefDlg, the "Tune Library" page of the Preferences sheet
// (index 7): the library folder, the duplicate test, the use of tags, and the order and choice
// of the folder-name fields used when a file has no tags (shown as a path preview, the ticked
// fields joined by "/", with one after the last ticked field unless it is the list's last row).
// The page shows the "TuneDB" settings (engine/SettingKeys.h) and writes them back on OK.
#pragma once
#include "PreferencePage.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class CTuneLibPrefDlg final : public CPreferencePage {
public:
    static constexpr int kPageIndex = 7;

    explicit CTuneLibPrefDlg(QWidget* parent = nullptr);

    // CPreferencePage
    bool OnApply() override;

    void OnMoveUp();
    void OnBrowse();
    void OnEditTitles();
    QString Preview() const;

    QLineEdit* PathEdit() const { return m_path; }
    QListWidget* PatternList() const { return m_list; }
    QCheckBox* DupesBox() const { return m_dupes; }
    QCheckBox* TagsBox() const { return m_tags; }

    // The field name of a code ('0' "<Title>", '1' "<Album>", '2' "<Artist>", '3' "<Genre>").
    static QString FieldName(QChar code);

private:
    void UpdatePreview();

    QLineEdit* m_path;
    QCheckBox* m_dupes;
    QCheckBox* m_tags;
    QLineEdit* m_preview;
    QListWidget* m_list;
};

// shell/CdRipOptions.h — CCDRipOptions, the "CD Rip Options" page of the Preferences sheet:
// what happens around a rip (open the files, a playlist, overwrite without asking), how the
// drive is read (jitter correction, a speed limit of 1X-12X) and the naming template built from
// up to four ticked name parts in the order of their rows, joined by the chosen separator, with
// a sample name. The rows, ticks and separator shown are those that build the stored template
// whenever they can. The five flags, the factor and the template are the program's "CDRip"
// settings (engine/SettingKeys.h), saved on OK; the rows, ticks and separator are the page's
// own settings.
#pragma once
#include "PreferencePage.h"

#include <QString>

#include <array>
#include <optional>

class COvGlobals;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CCDRipOptions final : public CPreferencePage {
public:
    static constexpr int kPageIndex = 6;  // its place in the Preferences sheet
    static constexpr int kRowCount = 4;

    explicit CCDRipOptions(COvGlobals& globals, QWidget* parent = nullptr);

    // The template of the ticked rows joined by the separator (0 "-", 1 " ", 2 ",").
    static QString BuildTemplate(const std::array<QString, kRowCount>& rows,
                                 const std::array<bool, kRowCount>& ticked, int separator);
    // The sample name of a template: track 1, "Song Title", "Artist", "Album".
    static QString SampleName(const QString& nameTemplate);

    // The rows (in order), ticks and separator that BuildTemplate turns into the template, when
    // it is the rows' texts joined by one separator; nullopt for a template typed by hand. Rows
    // the template names come first in its order, the others follow untouched and unticked.
    struct Naming {
        std::array<QString, kRowCount> rows;
        std::array<bool, kRowCount> ticked{};
        int separator = 0;
    };
    static std::optional<Naming> NamingOfTemplate(const QString& nameTemplate,
                                                  const std::array<QString, kRowCount>& rows,
                                                  int separator);

    // CPreferencePage
    bool OnApply() override;

    void Rebuild();  // after a separator or row change
    void MoveUp();

    QCheckBox* OpenFilesCheck() const { return m_openFiles; }
    QCheckBox* PlaylistCheck() const { return m_playlist; }
    QCheckBox* OverwriteCheck() const { return m_overwrite; }
    QCheckBox* JitterCheck() const { return m_jitter; }
    QCheckBox* LimitSpeedCheck() const { return m_limitSpeed; }
    QComboBox* SpeedList() const { return m_speed; }
    QListWidget* PartList() const { return m_parts; }
    QButtonGroup* SeparatorGroup() const { return m_separator; }
    QLineEdit* TemplateEdit() const { return m_template; }
    QLabel* SampleText() const { return m_sample; }
    QPushButton* MoveUpButton() const { return m_moveUp; }

private:
    void BuildControls();
    void Load();

    COvGlobals& m_globals;
    QCheckBox* m_openFiles;
    QCheckBox* m_playlist;
    QCheckBox* m_overwrite;
    QCheckBox* m_jitter;
    QCheckBox* m_limitSpeed;
    QComboBox* m_speed;
    QListWidget* m_parts;
    QButtonGroup* m_separator;
    QLineEdit* m_template;
    QLabel* m_sample;
    QPushButton* m_moveUp;
};
